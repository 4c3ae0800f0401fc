// Collision enter / stay / exit: when they come, to whom, with what, and what
// handlers may do while they come.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using Kind = EventKind;

float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

TEST(CollisionEvents, BallDroppedOnPegEntersOnceAfterTheStepWithTheContactOnThePeg) {
  App app;
  GameObject& peg = MakePeg(app, {0, 0, 0.5f}, 0.04f);
  GameObject& ball = MakeBall(app, {0.02f, 1, 0.5f}, 0.05f);
  auto pegLog = Record(peg);
  auto ballLog = Record(ball);

  ASSERT_TRUE(AdvanceUntil(app, [&] { return ballLog->Count(Kind::Enter) > 0; }));
  const auto& enter = *ballLog->First(Kind::Enter);
  EXPECT_EQ(enter.other, "peg");
  EXPECT_EQ(enter.collision.gameObject, &peg);
  EXPECT_EQ(enter.collision.collider, peg.GetComponent<CircleCollider>());
  // Delivered after the step: the ball's object already sits on the peg.
  EXPECT_NEAR(Distance(enter.selfPosition, peg.Position()), 0.09f, 0.01f);
  // The point lies on both surfaces, the normal points from the peg to the
  // ball, and the peg, seen from the ball, comes up at the falling speed.
  EXPECT_NEAR(Distance(enter.collision.point, peg.Position()), 0.04f, 0.01f);
  EXPECT_NEAR(Distance(enter.collision.point, enter.selfPosition), 0.05f, 0.01f);
  EXPECT_FLOAT_EQ(enter.collision.point.z, 0.5f);
  Vec3 away = (enter.selfPosition - peg.Position()).Normalized();
  EXPECT_GT(enter.collision.normal.Dot(away), 0.95f);
  EXPECT_GT(enter.collision.relativeVelocity.y, 3.0f);

  // The peg hears the same contact once, from its side.
  ASSERT_EQ(pegLog->Count(Kind::Enter), 1);
  const auto& pegEnter = *pegLog->First(Kind::Enter);
  EXPECT_EQ(pegEnter.step, enter.step);
  EXPECT_EQ(pegEnter.collision.gameObject, &ball);
  EXPECT_LT(pegEnter.collision.normal.Dot(away), -0.95f);
  EXPECT_LT(pegEnter.collision.relativeVelocity.y, -3.0f);

  // Off centre, the ball rolls off and falls: one exit each, nothing after.
  app.Advance(2.0);
  EXPECT_EQ(ballLog->Count(Kind::Enter), 1);
  EXPECT_EQ(ballLog->Count(Kind::Exit), 1);
  EXPECT_EQ(pegLog->Count(Kind::Exit), 1);
  EXPECT_EQ(ballLog->entries.back().kind, Kind::Exit);
  EXPECT_LT(ball.Position().y, -1.0f);
}

TEST(CollisionEvents, RestingBallStaysEveryStepAndExitsOnceWhenItLeaves) {
  App app;
  GameObject& floor = MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 0.3f, 0});
  auto floorLog = Record(floor);
  auto ballLog = Record(ball);

  app.Advance(1.5);  // lands and settles
  ASSERT_EQ(ballLog->Count(Kind::Enter), 1);
  EXPECT_NEAR(ball.Position().y, 0.05f, 0.005f);
  int staysBefore = ballLog->Count(Kind::Stay);
  AdvanceSteps(app, 25);
  EXPECT_EQ(ballLog->Count(Kind::Stay) - staysBefore, 25);  // one per step, asleep or not
  EXPECT_EQ(ballLog->Count(Kind::Exit), 0);
  EXPECT_EQ(floorLog->Count(Kind::Stay), ballLog->Count(Kind::Stay));
  const auto& stay = ballLog->entries.back();
  EXPECT_NEAR(stay.collision.point.y, 0.0f, 0.01f);
  EXPECT_NEAR(stay.collision.normal.y, 1.0f, 1e-3f);

  ball.GetComponent<Rigidbody>()->SetVelocity({0, 4, 0});
  AdvanceSteps(app, 10);  // flying up
  EXPECT_EQ(ballLog->Count(Kind::Exit), 1);
  EXPECT_EQ(floorLog->Count(Kind::Exit), 1);
  EXPECT_GT(ball.Position().y, 0.3f);
  // Enter, then only stays, then the exit, and nothing while in the air.
  auto kinds = ballLog->Kinds();
  EXPECT_EQ(kinds.front(), Kind::Enter);
  EXPECT_EQ(kinds.back(), Kind::Exit);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::Stay), static_cast<long>(kinds.size()) - 2);
}

TEST(CollisionEvents, DeactivatedBallGivesTheSurvivorOneExitAtOnceAndHearsNothing) {
  App app;
  GameObject& floor = MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 0.06f, 0});
  auto floorLog = Record(floor);
  auto ballLog = Record(ball);
  app.Advance(0.5);
  ASSERT_EQ(floorLog->Count(Kind::Enter), 1);
  std::size_t ballEvents = ballLog->entries.size();

  ball.SetActive(false);
  EXPECT_EQ(floorLog->Count(Kind::Exit), 1);  // at once, while the ball still exists
  app.Advance(0.5);
  EXPECT_EQ(floorLog->Count(Kind::Exit), 1);
  EXPECT_EQ(floorLog->entries.back().kind, Kind::Exit);
  EXPECT_EQ(ballLog->entries.size(), ballEvents);

  ball.SetActive(true);  // back where it was: a new contact
  app.Advance(0.2);
  EXPECT_EQ(floorLog->Count(Kind::Enter), 2);
  EXPECT_EQ(ballLog->Count(Kind::Enter), 2);
}

TEST(CollisionEvents, DisabledColliderEndsItsContactsAndRigidbodyGoneLeavesAStaticCollider) {
  App app;
  GameObject& floor = MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 0.06f, 0});
  auto floorLog = Record(floor);
  app.Advance(0.5);
  ASSERT_EQ(floorLog->Count(Kind::Enter), 1);

  ball.GetComponent<CircleCollider>()->SetEnabled(false);
  EXPECT_EQ(floorLog->Count(Kind::Exit), 1);
  app.Advance(0.5);  // a body without colliders falls through
  EXPECT_LT(ball.Position().y, -0.5f);

  // Without its Rigidbody a ball's collider stays where it is, static.
  GameObject& held = MakeBall(app, {2, 0.5f, 0}, 0.05f, "held");
  app.Destroy(*held.GetComponent<Rigidbody>());
  app.Advance(1.0);
  EXPECT_FLOAT_EQ(held.Position().y, 0.5f);
  GameObject& dropped = MakeBall(app, {2.01f, 0.8f, 0}, 0.05f, "dropped");
  auto droppedLog = Record(dropped);
  ASSERT_TRUE(AdvanceUntil(app, [&] { return droppedLog->Count(Kind::Enter) > 0; }, 1));
  EXPECT_EQ(droppedLog->First(Kind::Enter)->other, "held");
}

// Who destroys what inside OnCollisionEnter.
struct DestroyCase {
  const char* name;
  bool handlerOnBall;  ///< the handler sits on the ball (else on the floor)
  bool destroyBall;    ///< it destroys the ball (else the floor)
  friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }
};

class DestroyInsideEnter : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyInsideEnter, IsSafeAndTheSurvivorGetsOneExit) {
  const DestroyCase& c = GetParam();
  App app;
  GameObject& floor = MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 0.3f, 0});
  auto& floorRecorder = floor.AddComponent<EventRecorder>();
  auto& ballRecorder = ball.AddComponent<EventRecorder>();
  GameObject& victim = c.destroyBall ? ball : floor;
  auto survivorLog = c.destroyBall ? floorRecorder.log : ballRecorder.log;
  auto victimLog = c.destroyBall ? ballRecorder.log : floorRecorder.log;
  auto victimRef = MakeRef(&victim);
  (c.handlerOnBall ? ballRecorder : floorRecorder).onEvent = [&app, &victim](Kind kind, GameObject&) {
    if (kind == Kind::Enter) app.Destroy(victim);
  };

  ASSERT_TRUE(AdvanceUntil(app, [&] { return !victimRef; }));  // freed at the end of that frame
  // The victim heard at most its Enter, if that came before the destroy.
  EXPECT_LE(victimLog->entries.size(), 1u);
  for (auto& e : victimLog->entries) EXPECT_EQ(e.kind, Kind::Enter);
  app.Advance(1.0);
  EXPECT_EQ(survivorLog->Count(Kind::Enter), 1);
  EXPECT_EQ(survivorLog->Count(Kind::Exit), 1);
  EXPECT_EQ(survivorLog->Count(Kind::Stay), 0);
  EXPECT_EQ(survivorLog->entries.back().kind, Kind::Exit);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyInsideEnter,
                         ::testing::Values(DestroyCase{"BallDestroysItself", true, true},
                                           DestroyCase{"FloorDestroysBall", false, true},
                                           DestroyCase{"BallDestroysFloor", true, false},
                                           DestroyCase{"FloorDestroysItself", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CollisionEvents, DestroyedObjectLeavesTheWorldAtTheNextStepNotAtTheFrameEnd) {
  App app;
  MakeFloor(app);
  GameObject& crate = MakeBox(app, {0, 0.05f, 0}, {0.3f, 0.1f, 1}, false, "crate");
  crate.AddComponent<Rigidbody>();
  GameObject& ball = MakeBall(app, {0, 0.151f, 0});
  auto ballLog = Record(ball);
  app.Advance(1.5);
  ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());

  // One frame, two fixed steps: the second already runs without the crate.
  std::uint64_t first = app.Get<PhysicsWorld>().StepCount() + 1;
  app.Destroy(crate);
  app.Frame(2 * Clock::kFixedStep);
  ASSERT_EQ(ballLog->Count(Kind::Exit), 1);
  EXPECT_EQ(ballLog->entries.back().step, first);
  EXPECT_LT(ball.GetComponent<Rigidbody>()->Velocity().y, 0.0f);  // woken and falling
  app.Advance(0.5);
  EXPECT_NEAR(ball.Position().y, 0.05f, 0.01f);
}

TEST(CollisionEvents, ComponentDestroyedDuringDeliveryHearsNoMoreAndNewObjectsJoinTheNextStep) {
  App app;
  MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 0.3f, 0});
  auto& first = ball.AddComponent<EventRecorder>();
  auto& second = ball.AddComponent<EventRecorder>();
  auto secondLog = second.log;
  GameObject* spawned = nullptr;
  first.onEvent = [&](Kind kind, GameObject&) {
    if (kind != Kind::Enter) return;
    app.Destroy(second);
    spawned = &MakeBall(app, {1, 0.3f, 0}, 0.05f, "spawned");
  };
  ASSERT_TRUE(AdvanceUntil(app, [&] { return first.log->Count(Kind::Enter) > 0; }));
  EXPECT_TRUE(secondLog->entries.empty());
  ASSERT_NE(spawned, nullptr);
  auto spawnedLog = Record(*spawned);
  app.Advance(1.0);
  EXPECT_EQ(spawnedLog->Count(Kind::Enter), 1);
  EXPECT_NEAR(spawned->Position().y, 0.05f, 0.01f);
}

TEST(CollisionEvents, GameCodeReadsTheOtherObjectsTag) {
  App app;
  GameObject& peg = MakePeg(app, {0, 0, 0});
  MakeBall(app, {0.03f, 0.5f, 0});
  std::vector<std::string> tags;
  peg.AddComponent<EventRecorder>().onEvent = [&](Kind kind, GameObject& other) {
    if (kind == Kind::Enter) tags.push_back(other.Tag());
  };
  app.Advance(1.0);
  EXPECT_THAT(tags, ElementsAre("Ball"));
}

}  // namespace
}  // namespace engine::test
