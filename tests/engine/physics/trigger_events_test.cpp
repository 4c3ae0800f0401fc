// Trigger enter / stay / exit, and small fast balls that must not jump over
// thin triggers or thin pegs between two steps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using Kind = EventKind;

/// Positions of the ball at the end of every step.
class PathRecorder : public Component {
 public:
  // One entry per call of FixedUpdate, so a crossing test can look at each recorded position and
  // not just at the last one.
  std::vector<Vec3> path;
  void FixedUpdate() override { path.push_back(Object().Position()); }
};

// expectStays picks which of two proofs the test runs: a run of stays on consecutive steps, or
// recorded positions that all lie clear of the gate.
struct CrossingCase {
  const char* name;
  float speed;       ///< units per second, downwards
  float ballRadius;
  float thickness;   ///< of the trigger, along the motion
  bool bullet;
  bool expectStays;
  friend void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }
};

// The body is the same for each case, so speed, sizes and the bullet flag are what separate a
// crossing seen by overlap from one that needs a sweep.
class TriggerCrossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(TriggerCrossing, EntersOnceAndExitsOnceInOrder) {
  const CrossingCase& c = GetParam();
  App app;
  // The box is centred on the origin, so the gate reaches thickness / 2 above and below y = 0, and
  // the ball starts above it.
  GameObject& gate = MakeBox(app, {0, 0, 0}, {1, c.thickness, 1}, true, "gate");
  GameObject& ball = MakeBall(app, {0, 0.5f, 0}, c.ballRadius);
  auto& body = *ball.GetComponent<Rigidbody>();
  body.useGravity = false;
  body.isBullet = c.bullet;
  body.SetVelocity({0, -c.speed, 0});
  auto& path = ball.AddComponent<PathRecorder>().path;
  auto gateLog = Record(gate);
  auto ballLog = Record(ball);

  // Long enough for the slowest case: at 1 unit per second the ball covers 1.5 units, from y = 0.5
  // to about -1, past the -0.5 asked for below.
  app.Advance(1.5);
  ASSERT_LT(ball.Position().y, -0.5f);  // it went through: a trigger does not stop it
  // These two stop the test on failure because the entries returned by First are dereferenced
  // further down.
  ASSERT_EQ(ballLog->Count(Kind::TriggerEnter), 1);
  ASSERT_EQ(ballLog->Count(Kind::TriggerExit), 1);
  EXPECT_EQ(gateLog->Count(Kind::TriggerEnter), 1);
  EXPECT_EQ(gateLog->Count(Kind::TriggerExit), 1);
  auto kinds = ballLog->Kinds();
  EXPECT_EQ(kinds.front(), Kind::TriggerEnter);
  EXPECT_EQ(kinds.back(), Kind::TriggerExit);
  EXPECT_EQ(ballLog->First(Kind::TriggerEnter)->other, "gate");
  EXPECT_EQ(gateLog->First(Kind::TriggerEnter)->other, "ball");

  // With reach 0.05 + 0.1 = 0.15 on either side, the slow ball is inside for about 0.3 units of
  // travel, so several steps must end there.
  if (c.expectStays) {
    // One stay per step in between, on consecutive steps.
    int stays = ballLog->Count(Kind::TriggerStay);
    EXPECT_GE(stays, 3);
    // The enter and the exit take a step of their own. With an enter on step 10 and stays on 11,
    // 12 and 13, the exit must come on 14: 14 - 10 = 3 + 1. A skipped or doubled stay breaks the
    // equality.
    EXPECT_EQ(ballLog->First(Kind::TriggerExit)->step - ballLog->First(Kind::TriggerEnter)->step,
              static_cast<std::uint64_t>(stays) + 1);
  } else {
    // The ball was never inside the gate at the end of a step: only a sweep
    // between two positions can have seen it pass.
    float reach = c.ballRadius + c.thickness / 2;
    // At 0.3 units a step the 15-unit case passes through 0.5, 0.2 and -0.1, and both 0.2 and 0.1
    // exceed its reach of 0.05 + 0.005 = 0.055. A change of speed, start height or step length can
    // put a position inside the gate and fail here.
    for (Vec3 p : path) EXPECT_GT(std::abs(p.y), reach) << "the ball ended a step inside the gate";
  }
}

// The last argument turns the case name into the test name, so names must be unique and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, TriggerCrossing,
                         ::testing::Values(CrossingCase{"SlowBallThroughThickTrigger", 1.0f, 0.05f, 0.2f, false, true},
                                           CrossingCase{"FastSmallBallThroughThinTrigger", 15.0f, 0.05f, 0.01f, false,
                                                        false},
                                           CrossingCase{"FastBulletThroughThinTrigger", 18.0f, 0.04f, 0.005f, true,
                                                        false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerEvents, RestingBallInsideATriggerStaysEveryStepUntilItIsDestroyed) {
  App app;
  MakeFloor(app);
  // The zone covers y from 0 to 0.2, so the ball centred at 0.05 is inside from the start and gets
  // its enter without having to cross an edge.
  GameObject& zone = MakeBox(app, {0, 0.1f, 0}, {1, 0.2f, 1}, true, "zone");
  GameObject& ball = MakeBall(app, {0, 0.05f, 0});
  auto zoneLog = Record(zone);
  app.Advance(1.0);
  ASSERT_EQ(zoneLog->Count(Kind::TriggerEnter), 1);
  // Taken as a baseline, so the check does not depend on how many steps fit in the first second.
  int stays = zoneLog->Count(Kind::TriggerStay);
  AdvanceSteps(app, 10);
  EXPECT_EQ(zoneLog->Count(Kind::TriggerStay) - stays, 10);

  // The ball does not leave by moving here. The zone must still hear one exit, and no stay may
  // follow it, which is why the last entry is checked as well as the count.
  app.Destroy(ball);
  app.Advance(0.5);
  EXPECT_EQ(zoneLog->Count(Kind::TriggerExit), 1);
  EXPECT_EQ(zoneLog->entries.back().kind, Kind::TriggerExit);
}

TEST(TriggerEvents, ObjectSwitchedOffAndOnDuringDeliveryHearsEachExitOnlyAfterItsEnter) {
  // Both zones hear the ball in the same step. The first to hear it switches
  // the ball off (its exits are queued, its own enters skipped); the second
  // switches it back on before those exits come.
  App app;
  // Left covers x from -0.15 to 0.05 and right from -0.05 to 0.15, so a ball at x = 0 is inside
  // both at once.
  GameObject& left = MakeBox(app, {-0.05f, 0, 0}, {0.2f, 0.2f, 1}, true, "left");
  GameObject& right = MakeBox(app, {0.05f, 0, 0}, {0.2f, 0.2f, 1}, true, "right");
  GameObject& ball = MakeBall(app, {0, 0, 0});
  ball.GetComponent<Rigidbody>()->useGravity = false;
  auto ballLog = Record(ball);
  // Shared by both zones, so the order in which they are told does not matter: whichever comes
  // first switches off, the other switches on.
  int heard = 0;
  auto toggle = [&](EventKind kind, GameObject&) {
    // Exits and stays must not count, or the exits caused by switching off would shift the
    // numbering. Enters after the second change nothing, so the ball stays on.
    if (kind != EventKind::TriggerEnter) return;
    if (++heard == 1) ball.SetActive(false);
    if (heard == 2) ball.SetActive(true);
  };
  // The callback runs while events are being delivered, which is the moment this test is about.
  // Switching the ball from outside, between steps, would not exercise it.
  left.AddComponent<EventRecorder>().onEvent = toggle;
  right.AddComponent<EventRecorder>().onEvent = toggle;
  AdvanceSteps(app, 3);
  // At least two, because the ball may enter the zones again after it is switched back on.
  ASSERT_GE(heard, 2);
  for (const char* zone : {"left", "right"}) {
    // A running balance for one zone: enter, exit, enter gives 1, 0, 1 and passes, while an exit
    // that comes first gives -1. It may end at 0 or 1, as the ball need not have left.
    int inside = 0;
    for (auto& e : ballLog->entries) {
      if (e.other != zone) continue;
      if (e.kind == EventKind::TriggerEnter) ++inside;
      if (e.kind == EventKind::TriggerExit) --inside;
      EXPECT_GE(inside, 0) << "an exit from " << zone << " without its enter";
      EXPECT_LE(inside, 1) << zone;
    }
  }
}

TEST(TriggerEvents, TriggerDoesNotPushAndStaticTriggersDoNotMeet) {
  App app;
  GameObject& zone = MakeBox(app, {0, 0, 0}, {1, 1, 1}, true, "zone");
  // Shifted by 0.2, this box covers x from -0.3 to 0.7 and overlaps the first one heavily. Neither
  // has a Rigidbody, so neither may appear in the other's log.
  GameObject& other = MakeBox(app, {0.2f, 0, 0}, {1, 1, 1}, true, "other zone");
  auto zoneLog = Record(zone);
  auto otherLog = Record(other);
  GameObject& ball = MakeBall(app, {0, 0.2f, 0});
  app.Advance(0.5);
  EXPECT_LT(ball.Position().y, -0.5f);  // fell straight through both
  // This also shows that the zone's log is not empty, so the loop below has something to check.
  EXPECT_EQ(zoneLog->Count(Kind::TriggerEnter), 1);
  for (auto& e : zoneLog->entries) EXPECT_EQ(e.other, "ball");
  for (auto& e : otherLog->entries) EXPECT_EQ(e.other, "ball");
}

struct PegCase {
  const char* name;
  float speed;
  bool bullet;
  Rigidbody::BodyType pegType;
  friend void PrintTo(const PegCase& c, std::ostream* os) { *os << c.name; }
};

class FastBallOnThinPeg : public ::testing::TestWithParam<PegCase> {};

TEST_P(FastBallOnThinPeg, IsStoppedNotTunnelled) {
  const PegCase& c = GetParam();
  App app;
  GameObject& plank = MakeBox(app, {0, 0, 0}, {1, 0.01f, 1}, false, "plank");
  // The static case leaves the plank with its collider alone. Gravity is off for the others so
  // that the plank stays at y = 0, where the final check expects it.
  if (c.pegType != Rigidbody::BodyType::Static) {
    auto& rb = plank.AddComponent<Rigidbody>();
    rb.bodyType = c.pegType;
    rb.useGravity = false;
  }
  GameObject& ball = MakeBall(app, {0, 0.5f, 0}, 0.04f);
  auto& body = *ball.GetComponent<Rigidbody>();
  body.useGravity = false;
  body.isBullet = c.bullet;
  body.SetVelocity({0, -c.speed, 0});
  auto ballLog = Record(ball);

  // Unstopped, the ball would travel 7.5 units at speed 15 and end far below the plank.
  app.Advance(0.5);
  // 0.3 units a step against a plank 0.01 thick: plain overlap tests would miss it.
  ASSERT_GT(c.speed * Clock::kFixedStep, 2 * 0.04f + 0.01f);
  // Still on the side it came from, whether it rests or bounces. With gravity off nothing pulls it
  // back down, so a single contact is expected.
  EXPECT_GT(ball.Position().y, 0.0f);
  EXPECT_EQ(ballLog->Count(Kind::Enter), 1);
  EXPECT_EQ(ballLog->First(Kind::Enter)->other, "plank");
}

INSTANTIATE_TEST_SUITE_P(Cases, FastBallOnThinPeg,
                         ::testing::Values(PegCase{"StaticPeg", 15.0f, false, Rigidbody::BodyType::Static},
                                           PegCase{"StaticPegBullet", 18.0f, true, Rigidbody::BodyType::Static},
                                           PegCase{"KinematicPeg", 15.0f, false, Rigidbody::BodyType::Kinematic}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerEvents, BulletMeetsAFastBallThatAPlainBodyWouldMiss) {
  // Dynamic against dynamic, Box2D sweeps only bullets.
  auto run = [](bool bullet) {
    // A fresh app for each run, so that the bullet flag is the only difference between the two
    // results.
    App app;
    GameObject& wall = MakeBox(app, {0, 0, 0}, {1, 0.01f, 1}, false, "wall");
    auto& wallBody = wall.AddComponent<Rigidbody>();
    wallBody.useGravity = false;
    // Heavy next to the ball, so the hit moves it only a little.
    wallBody.mass = 100;
    GameObject& ball = MakeBall(app, {0, 0.5f, 0}, 0.04f);
    auto& body = *ball.GetComponent<Rigidbody>();
    body.useGravity = false;
    body.isBullet = bullet;
    body.SetVelocity({0, -15, 0});
    app.Advance(0.5);
    return ball.Position().y - wall.Position().y;  // the wall gives way a little
  };
  // The margin is the ball's radius: the bullet must end clear above the wall, and the plain body
  // clear below it.
  EXPECT_GT(run(true), 0.04f);
  EXPECT_LT(run(false), -0.04f);
}

TEST(TriggerEvents, TriggerCollidersOnTheBallReportToo) {
  App app;
  GameObject& peg = MakePeg(app, {0, 0, 0});
  GameObject& ball = MakeBall(app, {0, 0.5f, 0});
  // The peg stays solid. One trigger collider in the pair is enough to turn the contact into
  // trigger events and let the ball fall through.
  ball.GetComponent<CircleCollider>()->isTrigger = true;
  auto pegLog = Record(peg);
  app.Advance(1.0);
  EXPECT_LT(ball.Position().y, -0.5f);
  // Stays are left out because their number depends on how fast the ball is falling when it
  // passes.
  std::vector<Kind> kinds;
  for (auto& e : pegLog->entries)
    if (e.kind != Kind::TriggerStay) kinds.push_back(e.kind);
  EXPECT_THAT(kinds, ElementsAre(Kind::TriggerEnter, Kind::TriggerExit));
}

}  // namespace
}  // namespace engine::test
