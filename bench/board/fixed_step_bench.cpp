// One fixed step of the real board with 10, 50 or 200 balls in flight,
// against raw Box2D stepping the same bodies, in one run.
//
//   BM_RawBox2D      the colliders of the real board scene (cells, cell
//                    triggers, walls, hole, passes, kill zone) as bare Box2D
//                    bodies, taken over from a real board that runs
//                    alongside after every step (untimed), the same number
//                    of balls, the hole sliding; Step only.
//   BM_BoardStep     the App's fixed phase with the scene's components:
//                    physics sync and step, collision and trigger delivery,
//                    block hits and payouts, refills, passes, the state
//                    machine's calls, FixedUpdate of every component.
//
// Both keep their balls in flight the same way, outside the timed part: a ball
// that reaches the kill zone, or has been on the board longer than
// kMaxFlightSeconds, is dropped again from the drop line at a fresh x.
// Prints ours / raw last. The board's counters say where its step goes: the
// physics hook's share, state machine changes and file saves per step, and
// what one save costs in the data folder (PEGFALL_BENCH_TMP picks its file
// system; the handlers save on coin payouts and passes).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/board/board_geometry.h"
#include "bench/board/board_scene.h"
#include "bench/support/goals.h"
#include "bench/support/median_reporter.h"
#include "client/board/ball_attr.h"
#include "client/board/hole_attr.h"
#include "client/board/pegfall_fight.h"
#include "client/data/player_data.h"
#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/storage/preferences.h"
#include "engine/time/clock.h"

namespace {

using boardbench::AverageMaterials;
using boardbench::Geometry;
using boardbench::SceneGeometry;
using boardbench::StaticPiece;
using Steady = std::chrono::steady_clock;
constexpr float kScale = engine::PhysicsWorld::kMetresPerUnit;
constexpr int kWarmUpSteps = 600;
/// A ball resting on a block for good would leave the raw board with fewer
/// balls in flight than the real one (where resting balls wear blocks away).
/// Both sides therefore drop again a ball that has flown this long or has
/// come to rest (Box2D put it to sleep): resting balls cost Box2D nothing,
/// and the raw board, whose blocks never break, would collect them.
constexpr double kMaxFlightSeconds = 12.0;
constexpr float kBallBounciness = 0.45f, kBallFriction = 0.1f;  // the pool's ball material

class DropPoints {
 public:
  float Next() { return mX(mRng); }

 private:
  std::mt19937 mRng{77};
  std::uniform_real_distribution<float> mX{-BallController::kDropLimit, BallController::kDropLimit};
};

// --- raw Box2D -------------------------------------------------------------------

class RawBoard {
 public:
  RawBoard(const Geometry& g, int balls) : mWorld(b2Vec2(0, -pegfall_fight::kGravity * kScale)), mBallCount(balls) {
    mWorld.SetContactListener(&mListener);
    mKillTop = g.killTop;
    for (const StaticPiece& piece : g.pieces) {
      if (!piece.hole) continue;
      mHole = CreateStatic(piece);
      mHoleX = piece.at.x;
    }
    Mirror(g);
  }

  /// Outside the timed part: the static colliders follow the real scene's,
  /// so blocks broken, refilled or converted there are gone or new here too
  /// and the balls meet the same board.
  void Mirror(const Geometry& g) {
    std::map<std::string, const StaticPiece*> wanted;
    for (const StaticPiece& piece : g.pieces)
      if (!piece.hole) wanted.emplace(Key(piece), &piece);
    for (auto it = mStatics.begin(); it != mStatics.end();) {
      if (wanted.count(it->first)) {
        ++it;
        continue;
      }
      // As the engine does: what rested on it falls now.
      for (b2ContactEdge* e = it->second->GetContactList(); e; e = e->next) e->other->SetAwake(true);
      mWorld.DestroyBody(it->second);
      it = mStatics.erase(it);
    }
    for (const auto& [key, piece] : wanted)
      if (!mStatics.count(key)) mStatics.emplace(key, CreateStatic(*piece));
  }

  /// The timed part: the hole slides as HoleAttr moves it, then one step.
  void Step() {
    if (mHole) {
      const float target = mHoleReverse ? HoleAttr::kSpan : -HoleAttr::kSpan;
      const float step = HoleAttr::kDefaultSpeed * static_cast<float>(engine::Clock::kFixedStep);
      if (std::fabs(target - mHoleX) <= step) {
        mHoleX = target;
        mHoleReverse = !mHoleReverse;
      } else {
        mHoleX += target > mHoleX ? step : -step;
      }
      mHole->SetTransform(b2Vec2(mHoleX * kScale, mHole->GetPosition().y), 0);
    }
    mWorld.Step(static_cast<float>(engine::Clock::kFixedStep), 8, 3);
    mTime += engine::Clock::kFixedStep;
  }

  /// Outside the timed part: balls that left come back on the drop line.
  void KeepInFlight(int maxNew) {
    for (Ball& ball : mBalls) {
      const bool gone = ball.body->GetPosition().y < (mKillTop + pegfall_fight::kBallRadius) * kScale;
      const bool stuck = mTime - ball.born > kMaxFlightSeconds || !ball.body->IsAwake();
      if (!gone && !stuck) continue;
      ++(gone ? left : stuckOut);
      Place(ball);
    }
    for (int i = 0; i < maxNew && static_cast<int>(mBalls.size()) < mBallCount; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      bd.bullet = true;
      bd.linearDamping = BallAttr::kPlainDrag;
      bd.angularDamping = BallAttr::kPlainAngularDrag;
      b2CircleShape circle;
      circle.m_radius = pegfall_fight::kBallRadius * kScale;
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.density = 1.0f / (b2_pi * circle.m_radius * circle.m_radius);  // mass 1, as the engine sets it
      fd.friction = kBallFriction;
      fd.restitution = kBallBounciness;
      b2Body* body = mWorld.CreateBody(&bd);
      body->CreateFixture(&fd);
      mBalls.push_back({body, 0});
      Place(mBalls.back());
    }
  }

  int left = 0, stuckOut = 0;
  engine::PhysicsWorld::Counts Counts() const {
    engine::PhysicsWorld::Counts c;
    c.bodies = mWorld.GetBodyCount();
    c.proxies = mWorld.GetProxyCount();
    c.contacts = mWorld.GetContactCount();
    c.lastStepMs = mWorld.GetProfile().step;
    for (const b2Body* b = mWorld.GetBodyList(); b; b = b->GetNext()) c.awakeBodies += b->IsAwake();
    for (const b2Contact* k = mWorld.GetContactList(); k; k = k->GetNext()) c.touchingContacts += k->IsTouching();
    return c;
  }

 private:
  struct Ball {
    b2Body* body;
    double born;
  };
  void Place(Ball& ball) {
    ball.body->SetTransform(b2Vec2(mDrops.Next() * kScale, pegfall_fight::kDropY * kScale), 0);
    ball.body->SetLinearVelocity(b2Vec2_zero);
    ball.body->SetAngularVelocity(0);
    ball.body->SetAwake(true);
    ball.born = mTime;
  }

  static std::string Key(const StaticPiece& piece) {
    char text[96];
    std::snprintf(text, sizeof text, "%.4f,%.4f,%d,%.3f,%.3f", piece.at.x, piece.at.y, piece.sensor ? 1 : 0,
                  piece.material.friction, piece.material.bounciness);
    std::string key = text;
    for (const engine::ColliderShape& s : piece.shapes) {
      std::snprintf(text, sizeof text, "|%d:%.4f,%.4f,%.4f,%.4f,%.4f", static_cast<int>(s.kind), s.center.x, s.center.y,
                    s.radius, s.halfSize.x, s.halfSize.y);
      key += text;
    }
    return key;
  }

  b2Body* CreateStatic(const StaticPiece& piece) { return boardbench::CreateStatic(mWorld, piece, kScale); }

  AverageMaterials mListener;
  b2World mWorld;
  int mBallCount;
  std::map<std::string, b2Body*> mStatics;
  std::vector<Ball> mBalls;
  b2Body* mHole = nullptr;
  float mHoleX = 0;
  bool mHoleReverse = false;
  float mKillTop = 0;
  double mTime = 0;
  DropPoints mDrops;
};

// --- the real board -------------------------------------------------------------

class Board {
 public:
  explicit Board(int balls) : mApp(boardbench::Options(mFolder, true)), mScene(mApp), mBallCount(balls) {
    mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mWatch >= 0) inotify_add_watch(mWatch, mFolder.Path().c_str(), IN_MOVED_TO);
    // First and last of the fixed phase: Physics hooks, FixedUpdate of every
    // component, FixedLate hooks.
    mApp.AddHook(engine::App::Phase::Physics, INT_MIN, [this] { mStart = Steady::now(); });
    // After the physics world's own hook (order 0): the step and its events.
    mApp.AddHook(engine::App::Phase::Physics, 1, [this] { mAfterPhysics = Steady::now(); });
    mApp.AddHook(engine::App::Phase::FixedLate, INT_MAX, [this] {
      const auto end = Steady::now();
      mFixed += end - mStart;
      physicsSeconds += std::chrono::duration<double>(mAfterPhysics - mStart).count();
      ++mSteps;
    });
    mApp.AdvanceFrames(1);
  }

  /// One frame carrying one fixed step; returns the seconds of its fixed phase.
  double Step() {
    mFixed = {};
    mSteps = 0;
    while (mSteps == 0) mApp.Frame(engine::Clock::kFixedStep);
    return std::chrono::duration<double>(mFixed).count() / mSteps;
  }

  ~Board() {
    if (mWatch >= 0) close(mWatch);
  }
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  void KeepInFlight(int maxNew) {
    const double now = mApp.Time().Time();
    BallController& balls = mScene.Balls();
    std::vector<BallAttr*> stuck;
    std::map<BallAttr*, double> born;
    int stillThere = 0;
    for (BallAttr* ball : balls.UseList()) {
      auto it = mBorn.find(ball);
      stillThere += it != mBorn.end();
      const double at = it == mBorn.end() ? now : it->second;  // free balls of split blocks start now
      if (now - at > kMaxFlightSeconds || (ball->rd && ball->rd->IsSleeping()))
        stuck.push_back(ball);
      else
        born[ball] = at;
    }
    left += static_cast<int>(mBorn.size()) - stillThere;
    for (BallAttr* ball : stuck) {
      ++stuckOut;
      ball->Die();
    }
    mBorn = std::move(born);
    for (int i = 0; i < maxNew && mScene.InFlight() < mBallCount; ++i) {
      mScene.Drop(mDrops.Next());
      for (BallAttr* ball : balls.UseList()) mBorn.try_emplace(ball, now);
    }
    mScene.Pump();
  }

  int InFlight() { return mScene.InFlight(); }
  engine::App& App() { return mApp; }
  engine::PhysicsWorld::Counts Counts() { return mApp.Get<engine::PhysicsWorld>().NativeCounts(); }
  int Syncs() const { return mScene.syncs; }
  /// Changes the state machine has recorded so far (hits, fills, passes, balls).
  int Changes() { return mScene.Machine().SnapShot().mChangeIndex; }
  /// Colliders taking part in physics now.
  int Colliders() {
    int n = 0;
    for (engine::Component* c : mApp.AllComponents())
      if (auto* collider = dynamic_cast<engine::Collider*>(c); collider && collider->IsActiveAndEnabled()) ++n;
    return n;
  }
  /// Saves of the stored preferences since the last call (each replaces the
  /// file); other files replaced go to `otherSaves`.
  int Saves() {
    int n = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(mWatch, buffer, sizeof buffer)) > 0;)
      for (char* at = buffer; at < buffer + got;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        if (event->mask & IN_MOVED_TO) {
          const bool prefs = std::string_view(event->name) == engine::Preferences::kFileName;
          n += prefs;
          otherSaves += !prefs;
        }
        at += sizeof(inotify_event) + event->len;
      }
    return n;
  }
  /// Mean seconds of one save of the stored preferences in this App's folder,
  /// which the board does on every coin payout and every drop.
  double SaveSeconds(int saves) {
    auto& prefs = mApp.Get<engine::Preferences>();
    const auto start = Steady::now();
    for (int i = 0; i < saves; ++i) {
      prefs.SetInt("bench_probe", i);
      prefs.Save();
    }
    return std::chrono::duration<double>(Steady::now() - start).count() / saves;
  }
  /// The same for the player's encrypted record, which every pass collected saves.
  double RecordSaveSeconds(int saves) {
    const auto start = Steady::now();
    for (int i = 0; i < saves; ++i) PlayerData::Save(mApp);
    return std::chrono::duration<double>(Steady::now() - start).count() / saves;
  }
  int left = 0, stuckOut = 0, saves = 0, otherSaves = 0;
  double physicsSeconds = 0;

 private:
  boardbench::DataFolder mFolder;
  int mWatch = -1;
  engine::App mApp;
  boardbench::BoardScene mScene;
  int mBallCount;
  std::map<BallAttr*, double> mBorn;
  DropPoints mDrops;
  Steady::time_point mStart, mAfterPhysics;
  Steady::duration mFixed{};
  int mSteps = 0;
};

/// Box2D's load, averaged over the timed steps: how much more work the
/// game's world asks of it than the bare one.
struct NativeLoad {
  double bodies = 0, awake = 0, contacts = 0, touching = 0, proxies = 0, stepUs = 0;
  long samples = 0;
  void Add(const engine::PhysicsWorld::Counts& c) {
    bodies += c.bodies;
    awake += c.awakeBodies;
    contacts += c.contacts;
    touching += c.touchingContacts;
    proxies += c.proxies;
    stepUs += c.lastStepMs * 1000.0;
    ++samples;
  }
  void Report(benchmark::State& state) const {
    const double n = samples > 0 ? static_cast<double>(samples) : 1.0;
    state.counters["b2_bodies"] = bodies / n;
    state.counters["b2_awake"] = awake / n;
    state.counters["b2_contacts"] = contacts / n;
    state.counters["b2_touching"] = touching / n;
    state.counters["b2_proxies"] = proxies / n;
    state.counters["b2_step_us"] = stepUs / n;
  }
};

void WarmUp(Board& board) {
  for (int i = 0; i < kWarmUpSteps; ++i) {
    board.Step();
    board.KeepInFlight(1);
  }
}

void BM_RawBox2D(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  // The real board runs alongside, untimed, and the raw side takes over its
  // colliders after every step: the same cells, refilled, converted and
  // broken as they are in play.
  Board real(balls);
  WarmUp(real);
  RawBoard board(SceneGeometry(real.App()), balls);
  for (int i = 0; i < kWarmUpSteps; ++i) {
    board.Step();
    board.KeepInFlight(1);
  }
  board.left = board.stuckOut = 0;
  NativeLoad load;
  double colliders = 0;
  for (auto _ : state) {
    const auto start = Steady::now();
    board.Step();
    state.SetIterationTime(std::chrono::duration<double>(Steady::now() - start).count());
    load.Add(board.Counts());
    real.Step();
    real.KeepInFlight(balls);
    const Geometry geometry = SceneGeometry(real.App());
    colliders += static_cast<double>(geometry.pieces.size());
    board.Mirror(geometry);
    board.KeepInFlight(balls);
  }
  load.Report(state);
  state.counters["left"] = board.left;
  state.counters["stuck"] = board.stuckOut;
  state.counters["colliders"] = colliders / static_cast<double>(state.iterations());
}

void BM_BoardStep(benchmark::State& state) {
  const int balls = static_cast<int>(state.range(0));
  Board board(balls);
  WarmUp(board);
  board.left = board.stuckOut = 0;
  board.physicsSeconds = 0;
  double inFlight = 0, fixed = 0;
  const int changes = board.Changes();
  board.Saves();
  board.saves = board.otherSaves = 0;
  NativeLoad load;
  for (auto _ : state) {
    const double seconds = board.Step();
    state.SetIterationTime(seconds);
    fixed += seconds;
    board.saves += board.Saves();
    const int others = board.otherSaves;
    board.KeepInFlight(balls);
    board.Saves();  // the drops' saves are not the step's
    board.otherSaves = others;
    inFlight += board.InFlight();
    load.Add(board.Counts());
  }
  load.Report(state);
  const auto steps = static_cast<double>(state.iterations());
  state.counters["left"] = board.left;
  state.counters["stuck"] = board.stuckOut;
  state.counters["in_flight"] = inFlight / steps;
  state.counters["syncs"] = board.Syncs();
  // Where the fixed phase goes: the physics hook (step and event delivery,
  // which runs the board's handlers) against FixedUpdate of the components.
  state.counters["physics_share"] = fixed > 0 ? board.physicsSeconds / fixed : 0;
  state.counters["changes_per_step"] = (board.Changes() - changes) / steps;
  state.counters["saves_per_step"] = board.saves / steps;
  state.counters["other_saves_per_step"] = board.otherSaves / steps;
  state.counters["colliders"] = board.Colliders();
  state.counters["pref_save_us"] = board.SaveSeconds(50) * 1e6;
  state.counters["record_save_us"] = board.RecordSaveSeconds(50) * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  for (int balls : {10, 50, 200}) {
    benchmark::RegisterBenchmark("BM_RawBox2D", BM_RawBox2D)->Arg(balls)->UseManualTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_BoardStep", BM_BoardStep)->Arg(balls)->UseManualTime()->Unit(benchmark::kMicrosecond);
  }
  std::vector<char*> args = pegbench::Interleaved(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  pegbench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  pegbench::Goals goals;
  std::printf("\n| balls | raw Box2D (µs/step) | board fixed step (µs/step) | ratio |\n|---:|---:|---:|---:|\n");
  for (const char* balls : {"10", "50", "200"}) {
    const double raw = reporter.Micros("BM_RawBox2D", balls), ours = reporter.Micros("BM_BoardStep", balls);
    std::printf("| %s | %.1f | %.1f | %.2f× |\n", balls, raw, ours, raw > 0 ? ours / raw : 0.0);
    goals.RatioAtMost(std::string("board fixed phase, ") + balls + " balls: ours / raw Box2D", ours, raw, 1.5, "us");
  }
  benchmark::Shutdown();
  return goals.Finish();
}
