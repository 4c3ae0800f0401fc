// Bodies: gravity, drag, bounce, mass, kinematic motion, transform sync,
// sleeping and the colliders' shapes.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "engine/app/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::test {
namespace {

// The tests below treat 50 of these steps as one second, so a step is 0.02 s.
constexpr double kStep = Clock::kFixedStep;

/// Highest point the bottom of the ball (radius 0.05) reaches once it has
/// started back up within `seconds`; 0 if it never does.
float PeakAfterFirstBounce(App& app, GameObject& ball, double seconds) {
  auto& body = *ball.GetComponent<Rigidbody>();
  bool bounced = false;
  float peak = 0;
  for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
    AdvanceSteps(app, 1);
    // Latched at the first upward speed. Heights before that belong to the fall and would report
    // the drop height as the peak.
    if (body.Velocity().y > 0) bounced = true;
    // Taking off the radius measures the bottom of the ball, so a drop from a centre height of
    // 1.05 is a drop of 1.
    if (bounced) peak = std::max(peak, ball.Position().y - 0.05f);
  }
  return peak;
}

struct BounceCase {
  const char* name;
  float ball, floor;
  PhysicsMaterial::Combine combine;
  float minPeak, maxPeak;  ///< centre height after the first bounce, dropped from 1
  friend void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }
};

class Bounciness : public ::testing::TestWithParam<BounceCase> {};

// Only the ball's combine rule is set; the floor keeps its default. With bounciness 1 and 0 the
// average is 0.5, and 0.5² = 0.25 of the drop lies inside the 0.18 to 0.32 allowed for that case.
TEST_P(Bounciness, SetsHowHighTheBallComesBack) {
  const BounceCase& c = GetParam();
  App app;
  GameObject& floor = MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 1.05f, 0});
  auto& ballMaterial = ball.GetComponent<CircleCollider>()->material;
  ballMaterial.bounciness = c.ball;
  ballMaterial.bounceCombine = c.combine;
  floor.GetComponent<BoxCollider>()->material.bounciness = c.floor;
  float peak = PeakAfterFirstBounce(app, ball, 1.5);
  EXPECT_GE(peak, c.minPeak);
  EXPECT_LE(peak, c.maxPeak);
}

// A bounciness e sends the ball back to about e² of the drop height (Box2D's
// solver adds a few per cent at e = 1).
INSTANTIATE_TEST_SUITE_P(Cases, Bounciness,
                         ::testing::Values(BounceCase{"None", 0, 0, PhysicsMaterial::Combine::Average, 0, 0.01f},
                                           BounceCase{"Full", 1, 1, PhysicsMaterial::Combine::Average, 0.9f, 1.1f},
                                           BounceCase{"AverageOfFullAndNone", 1, 0,
                                                      PhysicsMaterial::Combine::Average, 0.18f, 0.32f},
                                           BounceCase{"MaximumOfFullAndNone", 1, 0,
                                                      PhysicsMaterial::Combine::Maximum, 0.9f, 1.1f},
                                           BounceCase{"MinimumOfFullAndNone", 1, 0,
                                                      PhysicsMaterial::Combine::Minimum, 0, 0.01f}),
                         [](const auto& info) { return std::string(info.param.name); });

// When two materials ask for different rules, one rule wins. The table puts Average below the
// other three, Multiply above Minimum, and Maximum above Minimum. For example Minimum against
// Multiply gives 0.2 * 0.8 = 0.16, not 0.2.
TEST(PhysicsMaterial, StrongerCombineRuleWins) {
  using C = PhysicsMaterial::Combine;
  struct Case {
    C a, b;
    float expected;  // of 0.2 and 0.8
  } cases[] = {
      {C::Average, C::Average, 0.5f},  {C::Average, C::Minimum, 0.2f},  {C::Minimum, C::Multiply, 0.16f},
      {C::Multiply, C::Average, 0.16f}, {C::Average, C::Maximum, 0.8f}, {C::Maximum, C::Minimum, 0.8f},
  };
  for (const Case& c : cases) {
    // Friction and bounciness get the same numbers and the same rule, so one expected value serves
    // both.
    PhysicsMaterial a{0.2f, 0.2f, c.a, c.a}, b{0.8f, 0.8f, c.b, c.b};
    EXPECT_FLOAT_EQ(PhysicsMaterial::CombineBounciness(a, b), c.expected);
    // Swapped arguments must give the same result, since which collider comes first in a contact
    // should not change the bounce.
    EXPECT_FLOAT_EQ(PhysicsMaterial::CombineBounciness(b, a), c.expected);
    EXPECT_FLOAT_EQ(PhysicsMaterial::CombineFriction(a, b), c.expected);
  }
}

TEST(PhysicsMaterial, FrictionDecidesWhetherABoxSlidesDownASlope) {
  // Builds a new world for each call, so the two friction values cannot affect each other. The
  // result is how far the crate got in x.
  auto slide = [](float friction) {
    App app;
    GameObject& slope = MakeBox(app, {0, 0, 0}, {4, 0.2f, 1}, false, "slope");
    slope.SetLocalEulerAngles({0, 0, -20});
    // Set on both the slope and the crate: 1 with 1 gives 1 and 0 with 0 gives 0 under each of the
    // combine rules, so the test does not depend on the default rule.
    slope.GetComponent<BoxCollider>()->material.friction = friction;
    // The centres are 0.1 + 0.05 = 0.15 apart across the slope, which is 0.15 / cos 20° ≈ 0.16
    // straight up. The crate therefore starts on the surface, without a drop that could move it.
    GameObject& crate = MakeBox(app, {0, 0.16f, 0}, {0.1f, 0.1f, 1}, false, "crate");
    crate.SetLocalEulerAngles({0, 0, -20});
    crate.GetComponent<BoxCollider>()->material.friction = friction;
    crate.AddComponent<Rigidbody>();
    app.Advance(1.0);
    return crate.Position().x;
  };
  EXPECT_NEAR(slide(1.0f), 0.0f, 0.02f);  // tan 20° ≈ 0.36 < 1: it holds
  // Without friction the crate gains 9.81 * sin 20° ≈ 3.4 per second, which takes it about 1.6 in
  // x within the second, well past 0.5.
  EXPECT_GT(slide(0.0f), 0.5f);
}

TEST(Rigidbody, DragSlowsTheBallByOneOverOnePlusDtTimesDragEachStep) {
  for (float drag : {0.0f, 0.8f, 5.0f}) {
    App app;
    GameObject& ball = MakeBall(app, {0, 0, 0});
    auto& body = *ball.GetComponent<Rigidbody>();
    body.useGravity = false;
    body.drag = drag;
    body.angularDrag = drag;
    body.SetVelocity({2, 0, 0});
    body.SetAngularVelocity(90);
    AdvanceSteps(app, 50);
    // For a drag of 0.8 each step divides by 1.016, which leaves about 0.45 after 50 steps, so 2
    // becomes about 0.90. A drag of 0 gives a factor of 1 and the speed must not change.
    float factor = std::pow(1.0f / (1.0f + static_cast<float>(kStep) * drag), 50.0f);
    EXPECT_NEAR(body.Velocity().x, 2 * factor, 1e-3f) << "drag " << drag;
    EXPECT_NEAR(body.AngularVelocity(), 90 * factor, 0.05f) << "drag " << drag;
  }
}

struct GravityCase {
  const char* name;
  Vec3 worldGravity;
  bool useGravity;
  Vec3 velocityAfterOneSecond;
  friend void PrintTo(const GravityCase& c, std::ostream* os) { *os << c.name; }
};

class Gravity : public ::testing::TestWithParam<GravityCase> {};

// Each step adds gravity times the step length: -9.81 * 0.02 = -0.1962, and 50 of them make -9.81.
// Turning gravity off on the body and having none in the world must look the same.
TEST_P(Gravity, AcceleratesOnlyBodiesThatUseIt) {
  const GravityCase& c = GetParam();
  App app;
  app.Get<PhysicsWorld>().SetGravity(c.worldGravity);
  GameObject& ball = MakeBall(app, {0, 0, 0});
  ball.GetComponent<Rigidbody>()->useGravity = c.useGravity;
  AdvanceSteps(app, 50);
  Vec3 v = ball.GetComponent<Rigidbody>()->Velocity();
  EXPECT_NEAR(v.x, c.velocityAfterOneSecond.x, 1e-3f);
  EXPECT_NEAR(v.y, c.velocityAfterOneSecond.y, 1e-3f);
  // A body that nothing accelerates must stay exactly where it was, so this check allows no
  // tolerance.
  if (c.velocityAfterOneSecond == Vec3{}) {
    EXPECT_EQ(ball.Position(), Vec3{});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Gravity,
                         ::testing::Values(GravityCase{"Default", {0, -9.81f, 0}, true, {0, -9.81f, 0}},
                                           GravityCase{"GravityOff", {0, -9.81f, 0}, false, {}},
                                           GravityCase{"NoWorldGravity", {}, true, {}},
                                           GravityCase{"Sideways", {2, 0, 0}, true, {2, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, NewGravityWakesASleepingBall) {
  App app;
  MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 0.05f, 0});
  app.Advance(1.5);
  ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
  // A sleeping ball is not simulated, so without a wake-up it would stay on the floor. Pulled
  // upwards for half a second it rises about 1.2.
  app.Get<PhysicsWorld>().SetGravity({0, 9.81f, 0});
  app.Advance(0.5);
  EXPECT_GT(ball.Position().y, 0.5f);
}

TEST(Rigidbody, MassScalesTheAnswerToImpulseAndForce) {
  for (float mass : {0.5f, 1.0f, 4.0f}) {
    App app;
    GameObject& ball = MakeBall(app, {0, 0, 0});
    auto& body = *ball.GetComponent<Rigidbody>();
    body.useGravity = false;
    body.mass = mass;
    AdvanceSteps(app, 1);  // the mass applies at the step
    // An impulse changes the velocity at once, before any step: 2 / 0.5 = 4 for the lightest ball
    // and 2 / 4 = 0.5 for the heaviest.
    body.AddImpulse({2, 0, 0});
    EXPECT_NEAR(body.Velocity().x, 2 / mass, 1e-4f) << "mass " << mass;
    // A force waits for the next step and acts for its length: with mass 4 it adds 10 / 4 * 0.02 =
    // 0.05. If it were not cleared, the second step would double that.
    body.AddForce({0, 10, 0});
    AdvanceSteps(app, 1);
    EXPECT_NEAR(body.Velocity().y, 10 / mass * kStep, 1e-4f) << "mass " << mass;
    AdvanceSteps(app, 1);  // a force lasts one step
    EXPECT_NEAR(body.Velocity().y, 10 / mass * kStep, 1e-4f) << "mass " << mass;
  }
}

TEST(Rigidbody, ZeroMassIsReportedAndReplacedByOne) {
  App app;
  std::vector<std::string> warnings;
  ScopedLogSink sink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  GameObject& ball = MakeBall(app, {0, 0, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  body.useGravity = false;
  body.mass = 0;
  // Three steps with the same bad mass must give one warning, not one per step.
  AdvanceSteps(app, 3);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"ball\""), std::string::npos);
  // An impulse of 1 giving a speed of 1 shows that the mass in use is 1.
  body.AddImpulse({1, 0, 0});
  EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
}

TEST(Rigidbody, KinematicBodyMovesByItsVelocityAndPushesBalls) {
  App app;
  GameObject& paddle = MakeBox(app, {0, 0, 0}, {0.1f, 1, 1}, false, "paddle");
  auto& paddleBody = paddle.AddComponent<Rigidbody>();
  paddleBody.bodyType = Rigidbody::BodyType::Kinematic;
  GameObject& ball = MakeBall(app, {0.3f, 0, 0});
  ball.GetComponent<Rigidbody>()->useGravity = false;
  AdvanceSteps(app, 1);
  // One unit per second for 50 steps moves the paddle to x = 1. Its front is 0.05 ahead of its
  // centre, so it meets the ball's near edge at 0.25 once it has gone 0.2.
  paddleBody.SetVelocity({1, 0, 0});
  AdvanceSteps(app, 50);
  // Gravity and the ball leave the paddle's motion alone.
  EXPECT_NEAR(paddle.Position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(paddle.Position().y, 0.0f, 1e-6f);
  EXPECT_NEAR(paddleBody.Velocity().x, 1.0f, 1e-6f);
  // In contact the centres are 0.05 + 0.05 = 0.1 apart; 0.09 leaves room for a little overlap.
  EXPECT_GT(ball.Position().x, paddle.Position().x + 0.09f);  // pushed ahead of it
  EXPECT_GE(ball.GetComponent<Rigidbody>()->Velocity().x, 0.99f);
}

TEST(Rigidbody, CodeMovesTheBodyAndTheBodyMovesTheObject) {
  App app;
  GameObject& holder = app.CreateObject("holder");
  holder.SetPosition({1, 2, 3});
  holder.SetLocalEulerAngles({0, 0, 90});
  GameObject& ball = holder.CreateChild("ball");
  ball.SetLocalPosition({0.5f, 0, 0});  // world (1, 2.5, 3)
  ball.AddComponent<CircleCollider>().radius = 0.05f;
  auto& body = ball.AddComponent<Rigidbody>();
  body.useGravity = false;
  // The velocity is in world axes. The holder's turn points the ball's own x along world y, yet
  // ten steps move it 10 * 0.02 = 0.2 along world x, from 1 to 1.2.
  body.SetVelocity({1, 0, 0});
  AdvanceSteps(app, 10);
  Vec3 p = ball.Position();
  EXPECT_NEAR(p.x, 1.2f, 1e-4f);
  EXPECT_NEAR(p.y, 2.5f, 1e-4f);
  EXPECT_NEAR(p.z, 3.0f, 1e-4f);  // z is the drawing's, physics keeps it

  // A jump by code: the body follows and keeps its velocity.
  ball.SetPosition({-1, 0, 3});
  AdvanceSteps(app, 10);
  // Starting from the new place, the kept velocity adds the same 0.2: -1 + 0.2 = -0.8.
  EXPECT_NEAR(ball.Position().x, -0.8f, 1e-4f);
  EXPECT_NEAR(ball.Position().y, 0.0f, 1e-4f);
  // So does moving the parent.
  holder.SetPosition({1, 3, 3});
  // The holder went up by 1, so its child goes from y = 0 to y = 1, and the body must take that
  // over as it does a direct move.
  AdvanceSteps(app, 1);
  EXPECT_NEAR(ball.Position().y, 1.0f, 1e-4f);

  // The body's spin turns the object about z: 90° of the holder plus 45°.
  body.SetVelocity({});
  // With any angular drag the spin would fade and one second would turn the ball by less than 45°.
  body.angularDrag = 0;
  body.SetAngularVelocity(45);
  AdvanceSteps(app, 50);
  // The local angle leaves out the holder's 90°, which must not be counted into the child's
  // rotation.
  EXPECT_NEAR(ball.LocalEulerAngles().z, 45.0f, 0.01f);
}

TEST(Rigidbody, StaticColliderFollowsItsObjectAndWakesWhatRestedOnIt) {
  // A collider without a Rigidbody and one with a static Rigidbody have to behave alike here, so
  // both go through the same checks.
  for (bool staticBody : {false, true}) {
    SCOPED_TRACE(staticBody ? "static Rigidbody" : "no Rigidbody");
    App app;
    GameObject& shelf = MakeBox(app, {0, -0.05f, 0}, {0.4f, 0.1f, 1}, false, "shelf");
    if (staticBody) shelf.AddComponent<Rigidbody>().bodyType = Rigidbody::BodyType::Static;
    GameObject& ball = MakeBall(app, {0, 0.05f, 0});
    app.Advance(1.5);
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    // The shelf now spans x from 1.8 to 2.2 and nothing is left under the ball at 0. If the move
    // did not wake it, the ball would keep sleeping in mid-air.
    shelf.SetPosition({2, -0.05f, 0});
    app.Advance(0.5);
    EXPECT_LT(ball.Position().y, -0.5f);
    EXPECT_FLOAT_EQ(shelf.Position().x, 2.0f);
    // And a ball dropped on the shelf's new place lands on it.
    GameObject& second = MakeBall(app, {2, 0.5f, 0}, 0.05f, "second");
    app.Advance(1.0);
    EXPECT_NEAR(second.Position().y, 0.05f, 0.01f);
  }
}

TEST(Rigidbody, SleepingBodiesWakeWhenMovedByCodeOrWhenWhatTheyRestOnIsMoved) {
  App app;
  MakeFloor(app);
  GameObject& crate = MakeBox(app, {0, 0.05f, 0}, {0.3f, 0.1f, 1}, false, "crate");
  crate.AddComponent<Rigidbody>();
  // The crate's top is at 0.1, so the ball's resting centre is 0.15; it starts 0.001 above that
  // and settles almost without a bounce.
  GameObject& ball = MakeBall(app, {0, 0.151f, 0});
  app.Advance(1.5);
  ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
  // The crate's left side is now at 0.21 - 0.15 = 0.06 and the ball reaches to 0.05, so it falls
  // past the crate to the floor.
  crate.SetPosition({0.21f, 0.05f, 0});  // pulled from under the ball, still close by
  app.Advance(0.5);
  EXPECT_NEAR(ball.Position().y, 0.05f, 0.01f);

  // The ball has to fall asleep again, or the next part would not show that moving it wakes it.
  app.Advance(1.5);
  ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
  ball.SetPosition({-1, 1, 0});  // lifted: it falls again
  app.Advance(0.1);
  EXPECT_LT(ball.Position().y, 0.99f);
}

TEST(Rigidbody, DestroyedFloorWakesTheSleepingBallOnIt) {
  App app;
  GameObject& floor = MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 0.05f, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  app.Advance(1.5);
  ASSERT_TRUE(body.IsSleeping());
  // The floor is removed rather than moved, so the ball has to be woken by the loss of its
  // contact.
  app.Destroy(floor);
  app.Advance(0.5);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_LT(ball.Position().y, -0.5f);
}

TEST(Rigidbody, SleepAndWakeUpOnRequest) {
  App app;
  GameObject& ball = MakeBall(app, {0, 0, 0});
  auto& body = *ball.GetComponent<Rigidbody>();
  AdvanceSteps(app, 1);
  body.Sleep();
  AdvanceSteps(app, 25);
  EXPECT_TRUE(body.IsSleeping());
  // The step updates the speed first and then moves by it, so one step from rest falls 9.81 * 0.02
  // * 0.02 ≈ 0.0039. The 25 steps asleep must add nothing.
  EXPECT_NEAR(ball.Position().y, -9.81 * kStep * kStep, 1e-6);  // only the first step moved it
  body.WakeUp();
  AdvanceSteps(app, 1);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_LT(ball.Position().y, -9.81f * kStep * kStep);
}

TEST(Rigidbody, FreezeRotationKeepsARollingBallUpright) {
  for (bool freeze : {false, true}) {
    App app;
    GameObject& slope = MakeBox(app, {0, 0, 0}, {4, 0.2f, 1}, false, "slope");
    slope.SetLocalEulerAngles({0, 0, -40});  // steep enough to slide at friction 0.6
    // Across the slope the centres are 0.15 apart when touching, which is 0.15 / cos 40° ≈ 0.196
    // straight up, so the ball starts just above the surface.
    GameObject& ball = MakeBall(app, {0, 0.2f, 0});
    ball.GetComponent<Rigidbody>()->freezeRotation = freeze;
    app.Advance(1.0);
    EXPECT_GT(ball.Position().x, 0.3f) << "it goes down the slope";
    if (freeze) {
      // Compared exactly: a frozen body may not pick up even a small turn from friction.
      EXPECT_EQ(ball.LocalEulerAngles().z, 0.0f);
    } else {
      // A ball of radius 0.05 rolls about 0.08 in a quarter turn, and it has gone more than 0.3 by
      // now.
      EXPECT_LT(ball.LocalEulerAngles().z, -90.0f);  // rolling clockwise
    }
  }
}

struct ShapeCase {
  const char* name;
  std::function<void(GameObject&)> build;
  // Equals the distance from the object's centre down to the lowest point of its collider, after
  // scale and offset are applied.
  float restHeight;  ///< of the object's centre above the floor
  friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class ColliderShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ColliderShapes, RestOnTheFloorAtTheirScaledSize) {
  App app;
  MakeFloor(app);
  GameObject& o = app.CreateObject(GetParam().name);
  o.SetPosition({0, 0.6f, 0});
  GetParam().build(o);
  // Keeps the shape in the pose it was built in. An upright capsule that tipped over would rest at
  // 0.05 instead of 0.15.
  o.AddComponent<Rigidbody>().freezeRotation = true;
  app.Advance(2.0);
  EXPECT_NEAR(o.Position().y, GetParam().restHeight, 0.005f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColliderShapes,
    ::testing::Values(
        ShapeCase{"Circle", [](GameObject& o) { o.AddComponent<CircleCollider>().radius = 0.05f; }, 0.05f},
        ShapeCase{"CircleScaledTwice",
                  [](GameObject& o) {
                    // The scale applies to the radius as well: 2 * 0.05 = 0.1.
                    o.SetLocalScale({2, 2, 2});
                    o.AddComponent<CircleCollider>().radius = 0.05f;
                  },
                  0.1f},
        ShapeCase{"CircleWithOffset",
                  [](GameObject& o) {
                    auto& c = o.AddComponent<CircleCollider>();
                    c.radius = 0.05f;
                    // The circle hangs below the object, so the centre rests at 0.1 + 0.05 = 0.15.
                    c.offset = {0, -0.1f, 0};
                  },
                  0.15f},
        ShapeCase{"Box", [](GameObject& o) { o.AddComponent<BoxCollider>().size = {0.3f, 0.2f, 1}; }, 0.1f},
        ShapeCase{"BoxScaledInY",
                  [](GameObject& o) {
                    // The scaled height is 0.2 * 0.5 = 0.1, and half of it is below the centre.
                    o.SetLocalScale({1, 0.5f, 1});
                    o.AddComponent<BoxCollider>().size = {0.3f, 0.2f, 1};
                  },
                  0.05f},
        ShapeCase{"UprightCapsule",
                  [](GameObject& o) {
                    auto& c = o.AddComponent<CapsuleCollider>();
                    c.radius = 0.05f;
                    // The height counts the round ends too, so half of 0.3 is below the centre. If
                    // it were only the straight part, the centre would rest at 0.2.
                    c.height = 0.3f;
                  },
                  0.15f},
        ShapeCase{"LyingCapsule",
                  [](GameObject& o) {
                    auto& c = o.AddComponent<CapsuleCollider>();
                    c.radius = 0.05f;
                    c.height = 0.3f;
                    // The height now runs along x, so only the radius is left between centre and
                    // floor.
                    c.direction = CapsuleCollider::Direction::X;
                  },
                  0.05f},
        ShapeCase{"ShortCapsuleIsACircle",
                  [](GameObject& o) {
                    auto& c = o.AddComponent<CapsuleCollider>();
                    c.radius = 0.05f;
                    // The height is less than the two round ends need, 2 * 0.05 = 0.1. The radius
                    // wins and the shape is a plain circle.
                    c.height = 0.05f;
                  },
                  0.05f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColliderShapes, GrowingABallInPlaceKeepsItsContactAndLiftsIt) {
  App app;
  GameObject& floor = MakeFloor(app);
  GameObject& ball = MakeBall(app, {0, 0.05f, 0});
  auto floorLog = Record(floor);
  app.Advance(1.5);
  ASSERT_EQ(floorLog->Count(EventKind::Enter), 1);
  // The radius becomes 0.075 while the centre is still at 0.05, so the ball overlaps the floor by
  // 0.025 and has to be pushed up.
  ball.SetLocalScale({1.5f, 1.5f, 1.5f});
  ball.GetComponent<CircleCollider>()->material.bounciness = 0.5f;
  app.Advance(1.0);
  EXPECT_NEAR(ball.Position().y, 0.075f, 0.005f);
  // Neither the new size nor the new material may replace the contact; if one did, the floor would
  // hear an exit and a second enter.
  EXPECT_EQ(floorLog->Count(EventKind::Enter), 1);
  EXPECT_EQ(floorLog->Count(EventKind::Exit), 0);
}

TEST(ColliderShapes, ShrinkingAFloorWakesTheBallAsleepOnIt) {
  App app;
  GameObject& floor = MakeFloor(app);  // 1 thick, top at 0
  GameObject& ball = MakeBall(app, {0, 0.05f, 0});
  app.Advance(1.5);
  ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
  // The box shrinks around its centre at y = -0.5, so the top drops by 0.25. The sleeping ball has
  // to wake to follow it, and rests at -0.25 + 0.05 = -0.2.
  floor.GetComponent<BoxCollider>()->size = {10, 0.5f, 1};  // top now at -0.25
  app.Advance(1.0);
  EXPECT_NEAR(ball.Position().y, -0.2f, 0.01f);
}

TEST(ColliderShapes, SizeOfZeroIsReportedOnce) {
  App app;
  std::vector<std::string> warnings;
  ScopedLogSink sink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  GameObject& peg = MakePeg(app, {0, 0, 0}, 0.0f, "flat peg");
  // Many steps run in this time with the radius still at 0, and together they may warn only once.
  app.Advance(0.5);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"flat peg\""), std::string::npos);
  peg.GetComponent<CircleCollider>()->radius = 0.05f;  // a real size is taken silently
  app.Advance(0.5);
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace engine::test
