// Cost of one physics step on the game's real board: the static colliders of
// the built "PegfallFight" scene (cells, cell triggers, walls, hole, passes,
// gaps, kill zone) and 10, 50 or 200 balls falling through and coming back in
// on the drop line. The same board is stepped twice in one run: by raw Box2D
// (the baseline) and through PhysicsWorld, each piece an engine collider on an
// object of its own with a component that counts ball hits the way board code
// looks at them, so the ratio prices the engine's syncing and event delivery.
// The game's own handlers are the board-step benchmark's business.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/board/board_geometry.h"
#include "bench/board/board_scene.h"
#include "bench/support/goals.h"
#include "bench/support/median_reporter.h"
#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/pegfall_fight.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"

namespace {

using boardbench::Geometry;
using boardbench::StaticPiece;
using engine::Vec2;
constexpr float kScale = engine::PhysicsWorld::kMetresPerUnit;
constexpr float kBallDrag = BallAttr::kPlainDrag, kBallAngularDrag = BallAttr::kPlainAngularDrag;
constexpr float kBallBounciness = 0.45f, kBallFriction = 0.1f;  // the pool's ball material
constexpr int kWarmUpSteps = 200;

/// The colliders of the real scene after login, read once.
const Geometry& TheBoard() {
  static const Geometry g = [] {
    boardbench::DataFolder folder;
    engine::App app(boardbench::Options(folder, true));
    boardbench::BoardScene scene(app);
    app.AdvanceFrames(1);
    return boardbench::SceneGeometry(app);
  }();
  return g;
}

/// On the drop line; the first balls spread over the space above it, so
/// that 200 of them do not start inside one another.
class DropPoints {
 public:
  Vec2 Next() { return {mX(mRng), pegfall_fight::kDropY}; }
  Vec2 First() { return {mX(mRng), pegfall_fight::kDropY + mAbove(mRng)}; }

 private:
  std::mt19937 mRng{20240611};
  std::uniform_real_distribution<float> mX{-BallController::kDropLimit, BallController::kDropLimit};
  std::uniform_real_distribution<float> mAbove{0.0f, 4.0f};
};

// --- raw Box2D ---------------------------------------------------------------

class RawBoard {
 public:
  explicit RawBoard(int balls) : mWorld(b2Vec2(0, -pegfall_fight::kGravity * kScale)) {
    mWorld.SetContactListener(&mListener);
    const Geometry& g = TheBoard();
    mKillTop = g.killTop;
    for (const StaticPiece& piece : g.pieces) boardbench::CreateStatic(mWorld, piece, kScale);
    b2CircleShape circle;
    circle.m_radius = pegfall_fight::kBallRadius * kScale;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f / (b2_pi * circle.m_radius * circle.m_radius);  // mass 1, as the engine sets it
    fd.friction = kBallFriction;
    fd.restitution = kBallBounciness;
    for (int i = 0; i < balls; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.bullet = true;
      bd.linearDamping = kBallDrag;
      bd.angularDamping = kBallAngularDrag;
      b2Body* body = mWorld.CreateBody(&bd);
      body->CreateFixture(&fd);
      Place(body, mDrops.First());
      mBalls.push_back(body);
    }
  }

  void Step() {
    mWorld.Step(static_cast<float>(engine::Clock::kFixedStep), 8, 3);
    // A ball out at the bottom, or at rest on a block, comes back on the drop line.
    for (b2Body* b : mBalls)
      if (b->GetPosition().y < (mKillTop + pegfall_fight::kBallRadius) * kScale || !b->IsAwake())
        Place(b, mDrops.Next());
  }

 private:
  void Place(b2Body* body, Vec2 p) {
    body->SetTransform(b2Vec2(p.x * kScale, p.y * kScale), 0);
    body->SetLinearVelocity(b2Vec2_zero);
    body->SetAngularVelocity(0);
    body->SetAwake(true);
  }

  boardbench::AverageMaterials mListener;
  b2World mWorld;
  std::vector<b2Body*> mBalls;
  float mKillTop = 0;
  DropPoints mDrops;
};

// --- through the engine ------------------------------------------------------

/// A collider with the shapes a scene piece has.
class PieceCollider final : public engine::Collider {
 public:
  std::vector<engine::ColliderShape> shapes;
  int Shapes(Vec2, engine::ColliderShape (&out)[kMaxShapes]) const override {
    const int n = static_cast<int>(std::min<std::size_t>(shapes.size(), kMaxShapes));
    for (int i = 0; i < n; ++i) out[i] = shapes[static_cast<std::size_t>(i)];
    return n;
  }
};

/// What board code does with a hit: look at the tag, count.
class PieceHits final : public engine::Component {
 public:
  int hits = 0, leaves = 0, triggers = 0;
  void OnCollisionEnter(const engine::Collision& c) override { hits += c.gameObject->CompareTag("Ball"); }
  void OnCollisionExit(const engine::Collision& c) override { leaves += c.gameObject->CompareTag("Ball"); }
  void OnTriggerEnter(engine::Collider& other) override { triggers += other.Object().CompareTag("Ball"); }
};

class BallHits final : public engine::Component {
 public:
  int hits = 0;
  void OnCollisionEnter(const engine::Collision&) override { ++hits; }
};

class EngineBoard {
 public:
  explicit EngineBoard(int balls) : mPhysics(mApp.Get<engine::PhysicsWorld>()) {
    mPhysics.SetGravity({0, -pegfall_fight::kGravity, 0});
    const Geometry& g = TheBoard();
    mKillTop = g.killTop;
    int n = 0;
    for (const StaticPiece& piece : g.pieces) {
      engine::GameObject& o = mApp.CreateObject("piece" + std::to_string(n++));
      o.SetPosition({piece.at.x, piece.at.y, 0});
      auto& c = o.AddComponent<PieceCollider>();
      c.shapes = piece.shapes;
      c.isTrigger = piece.sensor;
      c.material = piece.material;
      o.AddComponent<PieceHits>();
    }
    for (int i = 0; i < balls; ++i) {
      engine::GameObject& ball = mApp.CreateObject("ball");
      ball.SetTag("Ball");
      auto& c = ball.AddComponent<engine::CircleCollider>();
      c.radius = pegfall_fight::kBallRadius;
      c.material = engine::PhysicsMaterial{kBallBounciness, kBallFriction};
      auto& rb = ball.AddComponent<engine::Rigidbody>();
      rb.drag = kBallDrag;
      rb.angularDrag = kBallAngularDrag;
      rb.isBullet = true;
      ball.AddComponent<BallHits>();
      Place(ball, rb, mDrops.First());
      mBalls.push_back({&ball, &rb});
    }
  }

  void Step() {
    mPhysics.Step();
    for (auto& [ball, body] : mBalls)
      if (ball->Position().y < mKillTop + pegfall_fight::kBallRadius || body->IsSleeping())
        Place(*ball, *body, mDrops.Next());
  }

 private:
  void Place(engine::GameObject& ball, engine::Rigidbody& body, Vec2 p) {
    ball.SetPosition({p.x, p.y, 0});
    ball.SetLocalEulerAngles({});
    body.SetVelocity({});
    body.WakeUp();
  }

  engine::App mApp;
  engine::PhysicsWorld& mPhysics;
  std::vector<std::pair<engine::GameObject*, engine::Rigidbody*>> mBalls;
  float mKillTop = 0;
  DropPoints mDrops;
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
    goals.RatioAtMost(std::string("physics step, real board, ") + balls + " balls: PhysicsWorld / raw Box2D", ours,
                      raw, kGoal, "us");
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
