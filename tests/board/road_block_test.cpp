/*
 * Covers the obstacles that rise from the board after a number of drops and sink after a number of
 * hits: one moving block in group B, a row of blocks in group C, none in group A. StartInGroup()
 * chooses the variant, Drops() raises it through the event center, and Touch() or real falling
 * balls wear it down. In both variants state 1 is sunk, 3 rising and 2 risen. The moving block
 * adds 5 for stopped and 6 for sinking, while the row sinks in state 4.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/feature_scene.h"
#include "client/board/road_blocks.h"
#include "client/data/data_manager.h"
#include "client/data/server_ab_test_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "tests/board/board_fixture.h"

namespace {

using boardtest::Board;
using boardtest::BoardTest;

class RoadBlockTest : public BoardTest {
 protected:
  /// An empty board in road-block group `group`, with its variant shown.
  void StartInGroup(const std::string& group) {
    // The group tag is set before Start(), so it is in place while the board loads.
    const Json tags = {{"road_block", group}};
    ServerABTestData::Of(app).SetTags(&tags);
    Start(Board(0));
    feature_scene::ShowRoadBlocks(app, group == "B", group == "C");
    app.AdvanceFrames(1);  // the shown variant starts, sunk
  }
  RoadBlockB& MovingBlock() { return *panel->roadBlockB; }
  RoadBlockC& Row() { return *panel->roadBlockC; }
  void Drops(int n) {
    // Sends the power-up event directly, so drops are counted without any ball in play.
    for (int i = 0; i < n; ++i) EventCenter::Get(app).Dispatch<>(GEventId::kRoadBlockPowerUp);
  }
  /// A ball touching `block` from above.
  void Touch(engine::Component& block) {
    BallAttr& ball = BallController::Get(app).GetBall(false);
    const engine::Vec3 at = block.Object().Position();
    // Held just above the block, out of the physics, so only this touch counts.
    ball.Stop();
    ball.collider->SetEnabled(false);
    ball.Object().SetPosition(at + engine::Vec3{0, 0.1f, 0});
    engine::Collision hit;
    hit.gameObject = &ball.Object();
    hit.collider = ball.collider;
    // The contact point lies between the block's centre and the ball, which is held 0.1 above it,
    // so the hit comes from above.
    hit.point = at + engine::Vec3{0, 0.045f, 0};
    block.OnCollisionEnter(hit);
  }
};

TEST_F(RoadBlockTest, TheFirstRiseComesOnTheFifthDropAndEveryLaterOneOnTheTenth) {
  for (const char* group : {"B", "C"}) {
    SCOPED_TRACE(group);
    // Group B's rise leaves this at 100, which would make group C wait for ten drops instead of
    // five.
    DataManager::SetInt(app, road_block::kPlayFirstKey, 0);
    StartInGroup(group);
    const auto state = [&] { return std::string(group) == "B" ? MovingBlock().State() : Row().State(); };
    Drops(4);
    EXPECT_EQ(state(), 1);
    Drops(1);
    EXPECT_EQ(state(), 3);
    EXPECT_EQ(DataManager::GetInt(app, road_block::kPlayFirstKey), 100);
    app.Advance(1.1);
    EXPECT_EQ(state(), 2);
    if (std::string(group) == "B") {
      // Sinks the block directly, without spending hits; the sinking state has a different number
      // in each variant.
      MovingBlock().SwitchState(6);
    } else {
      Row().SwitchState(4);
    }
    app.Advance(1.3);
    ASSERT_EQ(state(), 1);
    // Nine drops do nothing here, although five were enough for the first rise.
    Drops(9);
    EXPECT_EQ(state(), 1);
    Drops(1);
    EXPECT_EQ(state(), 3);
  }
}

TEST_F(RoadBlockTest, InGroupBTheMovingBlockStopsAtItsFirstHitAndSinksOnItsFifth) {
  StartInGroup("B");
  Drops(5);
  app.Advance(1.1);
  ASSERT_EQ(MovingBlock().State(), 2);
  MovingBlock().stopPR = 0;  // no pause at a waypoint, so the block keeps moving
  app.Advance(0.5);
  const float movedTo = MovingBlock().Object().LocalPosition().x;
  EXPECT_GT(movedTo, feature_scene::kRoadBlockBPath[0]);
  // The first hit freezes the block where it is, which the unchanged x after a further second
  // confirms.
  Touch(MovingBlock());
  EXPECT_EQ(MovingBlock().State(), 5);
  app.Advance(1.0);
  EXPECT_FLOAT_EQ(MovingBlock().Object().LocalPosition().x, movedTo);
  for (int hit = 2; hit <= 4; ++hit) Touch(MovingBlock());
  EXPECT_EQ(MovingBlock().State(), 5);
  Touch(MovingBlock());
  EXPECT_EQ(MovingBlock().State(), 6);
  // The collider goes off as soon as sinking begins, not when the block is down.
  EXPECT_FALSE(MovingBlock().cpCollider->Enabled());
  app.Advance(1.3);
  EXPECT_EQ(MovingBlock().State(), 1);
  // Ten drops, because the first rise is already used up.
  Drops(10);
  app.Advance(1.1);
  ASSERT_EQ(MovingBlock().State(), 2);
  const float x = MovingBlock().Object().LocalPosition().x;
  app.Advance(0.5);
  // The stop from the previous round must not carry over; movement in either direction will do.
  EXPECT_NE(MovingBlock().Object().LocalPosition().x, x);
}

TEST_F(RoadBlockTest, ABlockIsSolidOnlyOnceItHasRisenAndAGroupWithoutBlocksCountsNoDrops) {
  StartInGroup("C");
  EXPECT_FALSE(Row().blockList[0]->cpCollider->Enabled());
  Drops(5);
  ASSERT_EQ(Row().State(), 3);
  EXPECT_FALSE(Row().blockList[0]->cpCollider->Enabled());
  // Touch() calls the handler directly, so the disabled collider does not shield the block; its
  // state has to.
  Touch(*Row().blockList[0]);  // while rising, a touch takes no life
  app.Advance(1.1);
  EXPECT_TRUE(Row().blockList[0]->cpCollider->Enabled());
  EXPECT_EQ(Row().mLife, RoadBlockC::kLives);

  StartInGroup("A");
  Drops(20);
  // Twenty drops would be enough for any rise, yet none is even counted.
  EXPECT_EQ(MovingBlock().blockPower, 0);
}

TEST_F(RoadBlockTest, ARowOfBlocksSinksAfterFiveHitsInAllFromBallsThatFallOnIt) {
  StartInGroup("C");
  Drops(5);
  app.Advance(1.1);
  ASSERT_EQ(Row().State(), 2);
  // Balls fall straight onto the row's blocks through the empty board and bounce off.
  BallController& balls = BallController::Get(app);
  for (int i = 0; i < 5 && Row().State() == 2; ++i) {
    BallAttr& ball = balls.GetBall(false);
    // Balls 0 to 3 use the four columns and ball 4 returns to the first, so the five hits are
    // shared by the whole row.
    const float x = feature_scene::kRoadBlockCColumns[i % 4];
    ball.Object().SetLocalPosition({x, pegfall_fight::kDropY, 0});
    for (int step = 0; step < 150 && ball.Object().ActiveSelf(); ++step) {
      app.AdvanceFrames(1);
      // Stops stepping once ball i has cost its life, so the check below can demand exactly one
      // life per ball. The 150 frames bound the wait for a ball that misses.
      if (Row().mLife < RoadBlockC::kLives - i) break;
    }
    EXPECT_EQ(Row().mLife, RoadBlockC::kLives - i - 1) << "ball " << i;
  }
  EXPECT_EQ(Row().State(), 4);
  app.Advance(1.3);
  EXPECT_EQ(Row().State(), 1);
  // The lives are back to full once the row has sunk, ready for its next rise.
  EXPECT_EQ(Row().mLife, RoadBlockC::kLives);
}

}  // namespace
