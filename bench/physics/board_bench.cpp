// Cost of one physics step on the game's board: 49 pegs in rows of
// 6/7/8/7/8/5/8, walls at the sides, and 10, 50 or 200 balls falling through
// and coming back in at the top. The same board is stepped twice in one run:
// by raw Box2D (the baseline) and through PhysicsWorld with components on
// every peg and ball, so the ratio prices our syncing and event delivery.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/goals.h"
#include "bench/support/median_reporter.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace {

using engine::Vec2;
constexpr float kScale = engine::PhysicsWorld::kMetresPerUnit;
constexpr int kRows[] = {6, 7, 8, 7, 8, 5, 8};
constexpr float kPegRadius = 0.07f, kBallRadius = 0.06f;
constexpr float kHalfWidth = 1.5f, kTop = 2.6f, kBottom = -2.0f;
constexpr float kBallDrag = 0.8f, kBallAngularDrag = 0.1f;
constexpr float kFriction = 0.4f, kBounciness = 0.3f;
constexpr int kWarmUpSteps = 200;

std::vector<Vec2> PegPositions() {
  std::vector<Vec2> out;
  for (int row = 0; row < 7; ++row)
    for (int i = 0; i < kRows[row]; ++i)
      out.push_back({-1.2f + 2.4f * (i + 0.5f) / kRows[row], 2.0f - 0.5f * row});
  return out;
}

class Spawner {
 public:
  Vec2 Next() { return {mX(mRng), kTop + mY(mRng)}; }

 private:
  std::mt19937 mRng{20240611};
  std::uniform_real_distribution<float> mX{-1.3f, 1.3f}, mY{0.0f, 1.0f};
};

// --- raw Box2D ---------------------------------------------------------------

class RawBoard {
 public:
  // The bodies PhysicsWorld makes of the same scene: one static body per
  // peg and wall object, one dynamic body per ball.
  explicit RawBoard(int balls) : mWorld(b2Vec2(0, -9.81f * kScale)) {
    b2FixtureDef fd;
    fd.friction = kFriction;
    fd.restitution = kBounciness;
    auto staticBody = [&](Vec2 at) {
      b2BodyDef bd;
      bd.position.Set(at.x * kScale, at.y * kScale);
      return mWorld.CreateBody(&bd);
    };
    for (Vec2 p : PegPositions()) {
      b2CircleShape circle;
      circle.m_radius = kPegRadius * kScale;
      fd.shape = &circle;
      staticBody(p)->CreateFixture(&fd);
    }
    for (float side : {-1.0f, 1.0f}) {
      b2PolygonShape wall;
      wall.SetAsBox(0.05f * kScale, 3.0f * kScale);
      fd.shape = &wall;
      staticBody({side * kHalfWidth, 0})->CreateFixture(&fd);
    }
    b2CircleShape ball;
    ball.m_radius = kBallRadius * kScale;
    fd.shape = &ball;
    fd.density = 1.0f / (b2_pi * ball.m_radius * ball.m_radius);  // mass 1, as the engine sets it
    for (int i = 0; i < balls; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      Vec2 p = mSpawner.Next();
      bd.position.Set(p.x * kScale, p.y * kScale);
      bd.linearDamping = kBallDrag;
      bd.angularDamping = kBallAngularDrag;
      b2Body* body = mWorld.CreateBody(&bd);
      body->CreateFixture(&fd);
      mBalls.push_back(body);
    }
  }

  void Step() {
    mWorld.Step(static_cast<float>(engine::Clock::kFixedStep), 8, 3);
    for (b2Body* b : mBalls)
      if (b->GetPosition().y < kBottom * kScale) {
        Vec2 p = mSpawner.Next();
        b->SetTransform(b2Vec2(p.x * kScale, p.y * kScale), 0);
        b->SetLinearVelocity(b2Vec2_zero);
      }
  }

 private:
  b2World mWorld;
  std::vector<b2Body*> mBalls;
  Spawner mSpawner;
};

// --- through the engine ------------------------------------------------------

/// What board code does with a hit: look at the tag, count.
class PegHits final : public engine::Component {
 public:
  int hits = 0, leaves = 0;
  void OnCollisionEnter(const engine::Collision& c) override { hits += c.gameObject->CompareTag("Ball"); }
  void OnCollisionExit(const engine::Collision& c) override { leaves += c.gameObject->CompareTag("Ball"); }
};

class BallHits final : public engine::Component {
 public:
  int hits = 0;
  void OnCollisionEnter(const engine::Collision&) override { ++hits; }
};

class EngineBoard {
 public:
  explicit EngineBoard(int balls) : mPhysics(mApp.Get<engine::PhysicsWorld>()) {
    engine::GameObject& board = mApp.CreateObject("board");
    engine::PhysicsMaterial material{kBounciness, kFriction};
    int n = 0;
    for (Vec2 p : PegPositions()) {
      engine::GameObject& peg = board.CreateChild("peg" + std::to_string(n++));
      peg.SetLocalPosition({p.x, p.y, 0});
      auto& c = peg.AddComponent<engine::CircleCollider>();
      c.radius = kPegRadius;
      c.material = material;
      peg.AddComponent<PegHits>();
    }
    for (float side : {-1.0f, 1.0f}) {
      engine::GameObject& wall = board.CreateChild("wall");
      wall.SetLocalPosition({side * kHalfWidth, 0, 0});
      auto& c = wall.AddComponent<engine::BoxCollider>();
      c.size = {0.1f, 6.0f, 1};
      c.material = material;
    }
    for (int i = 0; i < balls; ++i) {
      engine::GameObject& ball = mApp.CreateObject("ball");
      ball.SetTag("Ball");
      Vec2 p = mSpawner.Next();
      ball.SetPosition({p.x, p.y, 0});
      auto& c = ball.AddComponent<engine::CircleCollider>();
      c.radius = kBallRadius;
      c.material = material;
      auto& rb = ball.AddComponent<engine::Rigidbody>();
      rb.drag = kBallDrag;
      rb.angularDrag = kBallAngularDrag;
      ball.AddComponent<BallHits>();
      mBalls.push_back({&ball, &rb});
    }
  }

  void Step() {
    mPhysics.Step();
    for (auto& [ball, body] : mBalls)
      if (ball->Position().y < kBottom) {
        Vec2 p = mSpawner.Next();
        ball->SetPosition({p.x, p.y, 0});
        ball->SetLocalEulerAngles({});
        body->SetVelocity({});
      }
  }

 private:
  engine::App mApp;
  engine::PhysicsWorld& mPhysics;
  std::vector<std::pair<engine::GameObject*, engine::Rigidbody*>> mBalls;
  Spawner mSpawner;
};

template <class Board>
void StepBoard(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmUpSteps; ++i) board.Step();
  for (auto _ : state) board.Step();
  state.SetLabel(std::to_string(state.range(0)) + " balls");
}

void BM_RawBox2D(benchmark::State& state) { StepBoard<RawBoard>(state); }
void BM_PhysicsWorld(benchmark::State& state) { StepBoard<EngineBoard>(state); }

// Interleaved per ball count, so both sides of a ratio run close together.
void Register() {
  for (int balls : {10, 50, 200}) {
    benchmark::RegisterBenchmark("BM_RawBox2D", BM_RawBox2D)->Arg(balls);
    benchmark::RegisterBenchmark("BM_PhysicsWorld", BM_PhysicsWorld)->Arg(balls);
  }
}

/// A markdown table of the ratios and one goal per ball count.
void AddGoals(const pegbench::MedianReporter& reporter, pegbench::Goals& goals) {
  constexpr double kGoal = 1.25;
  std::printf("\n| balls | raw Box2D (µs/step) | PhysicsWorld (µs/step) | ratio |\n|---:|---:|---:|---:|\n");
  for (const char* balls : {"10", "50", "200"}) {
    const double raw = reporter.Micros("BM_RawBox2D", balls), ours = reporter.Micros("BM_PhysicsWorld", balls);
    std::printf("| %s | %.1f | %.1f | %.2f× |\n", balls, raw, ours, raw > 0 ? ours / raw : 0.0);
    goals.RatioAtMost(std::string("physics step, ") + balls + " balls: PhysicsWorld / raw Box2D", ours, raw, kGoal,
                      "us");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Register();
  std::vector<char*> args = pegbench::Interleaved(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  pegbench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  pegbench::Goals goals;
  AddGoals(reporter, goals);
  benchmark::Shutdown();
  return goals.Finish();
}
