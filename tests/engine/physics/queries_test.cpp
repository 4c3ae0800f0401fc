// Ray casts and overlap circles: what they find, and that they see the
// components as they are now, not as of the last step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::test {
namespace {

using ::testing::UnorderedElementsAre;

std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> out;
  for (auto* c : colliders) out.push_back(c->Object().Name());
  return out;
}

class Queries : public ::testing::Test {
 protected:
  // A row of pegs at x = 0, 0.3, 0.6 (radius 0.04), a trigger at x = -0.3 and a
  // wall at x = 1. Nothing has stepped yet.
  Queries() {
    // The pegs lie at z = 2, the boxes at z = 0 and the rays below start at z = 5, so only x and y
    // can decide what is hit.
    MakePeg(app, {0, 0, 2}, 0.04f, "peg0");
    MakePeg(app, {0.3f, 0, 2}, 0.04f, "peg1");
    MakePeg(app, {0.6f, 0, 2}, 0.04f, "peg2");
    MakeBox(app, {-0.3f, 0, 0}, {0.1f, 0.1f, 1}, true, "trigger");
    MakeBox(app, {1, 0, 0}, {0.2f, 2, 1}, false, "wall");
  }
  App app;
  PhysicsWorld& physics = app.Get<PhysicsWorld>();
};

TEST_F(Queries, RaycastReturnsTheNearestHitWithPointNormalAndDistance) {
  struct Case {
    Vec3 origin, direction;
    float maxDistance;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
    float hitX;
  } cases[] = {
      {{-1, 0, 5}, {1, 0, 0}, 10, QueryTriggers::Collide, "trigger", -0.35f},
      {{-1, 0, 5}, {1, 0, 0}, 10, QueryTriggers::Ignore, "peg0", -0.04f},
      {{0.15f, 0, 5}, {3, 0, 7}, 10, QueryTriggers::Ignore, "peg1", 0.26f},  // z of the direction is ignored
      {{0.15f, 0, 5}, {-1, 0, 0}, 0.05f, QueryTriggers::Ignore, nullptr, 0},   // too short
      {{0.15f, 0.5f, 5}, {1, 0, 0}, 10, QueryTriggers::Ignore, "wall", 0.9f},  // above the pegs
      {{2, 0, 5}, {1, 0, 0}, 10, QueryTriggers::Ignore, nullptr, 0},           // facing away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected ? c.expected : "no hit");
    auto hit = physics.Raycast(c.origin, c.direction, c.maxDistance, c.triggers);
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->gameObject->Name(), c.expected);
    EXPECT_EQ(hit->collider->Object().Name(), c.expected);
    EXPECT_NEAR(hit->point.x, c.hitX, 2e-3f);
    EXPECT_NEAR(hit->point.y, c.origin.y, 1e-4f);
    EXPECT_FLOAT_EQ(hit->point.z, 5.0f);
    // Measured in world units, not in multiples of the direction: the ray along (3, 0, 7) still
    // reports 0.26 - 0.15 = 0.11.
    EXPECT_NEAR(hit->distance, std::abs(c.hitX - c.origin.x), 2e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  }
}

// From x = 0.15 a radius of 0.12 spans 0.03 to 0.27 and passes the peg edges at 0.04 and 0.26; a
// radius of 0.10 spans 0.05 to 0.25 and touches neither.
TEST_F(Queries, OverlapCircleFindsEveryColliderItTouchesOnce) {
  struct Case {
    Vec3 center;
    float radius;
    QueryTriggers triggers;
    std::vector<std::string> expected;
  } cases[] = {
      {{0.15f, 0, 0}, 0.12f, QueryTriggers::Collide, {"peg0", "peg1"}},  // reaches both edges
      {{0.15f, 0, 0}, 0.10f, QueryTriggers::Collide, {}},                 // falls short of both
      {{0, 0, 0}, 0.31f, QueryTriggers::Collide, {"peg0", "peg1", "trigger"}},
      {{0, 0, 0}, 0.31f, QueryTriggers::Ignore, {"peg0", "peg1"}},
      {{0.6f, 0, 0}, 0, QueryTriggers::Collide, {"peg2"}},  // a point inside a peg
      {{0.5f, 0, 0}, 5, QueryTriggers::Ignore, {"peg0", "peg1", "peg2", "wall"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " at " << c.center.x);
    auto names = Names(physics.OverlapCircle(c.center, c.radius, c.triggers));
    // The order of the query's result is not tested. Sorting it means the expected lists must be
    // written in sorted order too.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expected);
  }
}

TEST_F(Queries, SeeMovesAndDestroysDoneSinceTheLastStep) {
  // Steps the world first, with the pegs in their old places. No frame runs after this, so the
  // queries themselves have to pick up the changes made below.
  app.AdvanceFrames(3);
  GameObject* peg1 = app.Scenes().Find("peg1");
  ASSERT_NE(peg1, nullptr);
  peg1->SetPosition({5, 5, 0});
  app.Destroy(*app.Scenes().Find("peg0"));
  // This circle spans x from -0.05 to 0.35 and would touch peg0 and peg1 where they were. A
  // destroyed peg must be gone for queries at once, without waiting for a frame.
  EXPECT_THAT(Names(physics.OverlapCircle({0.15f, 0, 0}, 0.2f)), UnorderedElementsAre());
  EXPECT_THAT(Names(physics.OverlapCircle({5, 5, 0}, 0.01f)), UnorderedElementsAre("peg1"));
  MakePeg(app, {0, 0, 0}, 0.04f, "new peg");
  EXPECT_THAT(Names(physics.OverlapCircle({0.15f, 0, 0}, 0.2f)), UnorderedElementsAre("new peg"));
}

TEST_F(Queries, CompoundCollidersAndBodiesAreFoundAsColliders) {
  GameObject& capsule = app.CreateObject("capsule");
  capsule.SetPosition({0, 1, 0});
  auto& c = capsule.AddComponent<CapsuleCollider>();
  c.radius = 0.05f;
  c.height = 0.5f;
  capsule.AddComponent<Rigidbody>();
  // The capsule reaches 0.25 up and down from its centre, so a radius of 0.3 covers all its parts
  // and would show duplicates.
  auto found = physics.OverlapCircle({0, 1, 0}, 0.3f);
  ASSERT_EQ(found.size(), 1u);  // three fixtures, one collider
  EXPECT_EQ(found[0], &c);
  EXPECT_EQ(found[0]->AttachedRigidbody(), capsule.GetComponent<Rigidbody>());
}

TEST_F(Queries, BadArgumentsAreReportedAndFindNothing) {
  std::vector<std::string> warnings;
  ScopedLogSink sink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });
  // A direction along z alone has no length in the plane. With the zero distance, the infinite
  // distance and the negative radius that makes four bad calls, each adding one warning. A radius
  // of 0 is valid, as the overlap table shows.
  EXPECT_FALSE(physics.Raycast({-1, 0, 0}, {0, 0, 1}, 10).has_value());
  EXPECT_FALSE(physics.Raycast({-1, 0, 0}, {1, 0, 0}, 0).has_value());
  EXPECT_FALSE(physics.Raycast({-1, 0, 0}, {1, 0, 0}, INFINITY).has_value());
  EXPECT_TRUE(physics.OverlapCircle({0, 0, 0}, -1).empty());
  EXPECT_EQ(warnings.size(), 4u);
}

}  // namespace
}  // namespace engine::test
