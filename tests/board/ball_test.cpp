/*
 * Drives the ball controller, its pooled balls and the moving hole in a headless app, on time the
 * test itself advances. Start comes first in a test, because it creates the state machine and the
 * panel that the rest reads. A tap or a spawn then puts a ball at the back of UseList, and a ball
 * that dies or falls out moves to PoolList, where a later spawn can pick the same object up again.
 * Costs and counters are read back from the state machine and the grid controller, while sounds
 * are read from the audio service's record of what it played.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/eff_canvas_panel.h"
#include "client/board/effect_pool_manager.h"
#include "client/board/game_panel.h"
#include "client/board/hole_attr.h"
#include "client/board/player_handle_panel.h"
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
using testing::FloatNear;

// Tap calls the controller directly and skips the input system, so the slot-button check in
// PlayerHandlePanel plays no part in tests that use it. The play-area test injects taps into the
// input instead.
class BallTest : public BoardTest {
 protected:
  BallController& Balls() { return BallController::Get(app); }
  /// A tap at window pixel (x, y).
  void Tap(float x, float y = 640) { Balls().CreateOneBall({x, y}); }
  /// A login whose regenerating supply holds `balls` (below 30).
  static std::function<void(Json&)> WithBalls(int balls) {
    // One ball stands for 600 s of elapsed time, so the stamp is set that far back. For 2 balls it
    // is 1201 s before the start: two full periods, with the extra second keeping it clear of the
    // exact boundary.
    return [balls](Json& info) { info["ball_lifestamp"] = econtest::kStartTime - balls * 600 - 1; };
  }
};

TEST_F(BallTest, DropsLandUnderTheTapWithinTheBoard) {
  Start(Board(5));
  // Taps on the left edge, right edge and middle of the 720-pixel window. The edges must give x =
  // ±1.15, between the walls, and the middle x = 0.
  struct Case {
    float x;
    float expected;
  } cases[] = {{0, -1.15f}, {720, 1.15f}, {360, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Tap(c.x);
    // The newest ball is at the back of the list, which the tests here rely on to find the ball
    // they have just dropped.
    BallAttr* ball = Balls().UseList().back();
    EXPECT_THAT(ball->Object().LocalPosition().x, FloatNear(c.expected, 0.01f));
    EXPECT_THAT(ball->Object().LocalPosition().y, FloatNear(pegfall_fight::kDropY, 1e-4f));
    EXPECT_THAT(Balls().PlayerX(), FloatNear(c.expected, 0.01f));
  }
}

TEST_F(BallTest, ATapOnThePlayAreaDropsUnlessTheSlotButtonIsHeld) {
  Start(Board(5));
  bool held = true;
  // The lambda holds `held` by reference, so changing the local below releases the button without
  // installing a new callback.
  panel->Object().GetComponent<PlayerHandlePanel>()->slotButtonDown = [&held] { return held; };
  app.GetInput().InjectTap({360, 700});
  app.AdvanceFrames(2);
  EXPECT_TRUE(Balls().UseList().empty());
  held = false;
  app.GetInput().InjectTap({360, 700});
  app.AdvanceFrames(2);
  EXPECT_EQ(Balls().UseList().size(), 1u);
}

TEST_F(BallTest, APaidDropCostsABallAdvancesTheSplitCounterAndTellsTheRoadBlocks) {
  Start(Board(5));
  int roadBlocks = 0;
  EventCenter::Get(app).Add(GEventId::kRoadBlockPowerUp, EventCallback<>(this, [&roadBlocks] { ++roadBlocks; }));
  const int balls = machine->GetBallCount();
  Tap(360);
  Tap(200);
  // Two taps at different places, each costing one ball and adding one to the split counter and
  // one road block event.
  EXPECT_EQ(machine->GetBallCount(), balls - 2);
  EXPECT_EQ(Grid().SplitProcess(), 2);
  EXPECT_EQ(roadBlocks, 2);
  EXPECT_EQ(Balls().UseList().size(), 2u);
}

TEST_F(BallTest, WithNoBallLeftATapOpensTheAdvertPanelInstead) {
  Start(Board(5), WithBalls(0));
  int opened = 0;
  // The opener is replaced by a counter, so the test sees the request without a real panel. A
  // refused drop must also leave the split counter alone.
  Balls().SetAdPanelOpener([&opened] { ++opened; });
  Tap(360);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(Balls().UseList().empty());
  EXPECT_EQ(Grid().SplitProcess(), 0);
}

TEST_F(BallTest, TenPinBallsThenAPlainOneAndPooledPinBallsComeBackPlain) {
  Start(Board(5));
  Balls().AddPinBallCount(10);
  // A negative amount must be ignored, not subtracted: the loop below still expects ten pin balls,
  // where 10 − 3 would give seven.
  Balls().AddPinBallCount(-3);
  std::vector<BallAttr*> dropped;
  for (int i = 0; i < 11; ++i) {
    Tap(360);
    dropped.push_back(Balls().UseList().back());
  }
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    // Drops 0 to 9 use up the pin balls and drop 10 is plain. The two kinds differ in drag as well
    // as in the flag, so both are checked.
    const bool pin = i < 10;
    EXPECT_EQ(dropped[static_cast<std::size_t>(i)]->isPinBall, pin);
    EXPECT_FLOAT_EQ(dropped[static_cast<std::size_t>(i)]->rd->drag, pin ? 0.0005f : 0.8f);
  }
  EXPECT_EQ(Balls().PinBallCount(), 0);

  // The reference stays usable after Die, which deactivates the ball and pools it rather than
  // destroying it.
  BallAttr& pin = *dropped[0];
  pin.Die();
  EXPECT_FALSE(pin.Object().ActiveSelf());
  Balls().SpawnBallInRight();  // reuses the pooled pin ball
  // Addresses are compared to prove this is the same object. Otherwise the checks below would pass
  // on any new plain ball and say nothing about resetting a used one.
  EXPECT_EQ(Balls().UseList().back(), &pin);
  app.AdvanceFrames(1);
  EXPECT_FALSE(pin.isPinBall);
  EXPECT_FLOAT_EQ(pin.rd->drag, 0.8f);
  EXPECT_TRUE(pin.Object().Children().empty());
  EXPECT_EQ(pin.Object().LocalPosition(), BallController::kRightSpawn);
}

TEST_F(BallTest, AMultiBallThrowsTwoFreeWavesOfTenOnePointThreeSecondsApart) {
  Start(Board(5));
  const int balls = machine->GetBallCount();
  Balls().StartMultiBall(7);
  // One frame is enough for the first wave. Its balls start with their colliders off and have them
  // on about a quarter of a second later.
  app.AdvanceFrames(1);
  EXPECT_EQ(Balls().UseList().size(), 10u);
  for (BallAttr* ball : Balls().UseList()) {
    EXPECT_FALSE(ball->collider->Enabled());
    // The extra 0.0001 at both ends allows for float rounding around −1.0 and 0.9.
    EXPECT_THAT(ball->Object().LocalPosition().x, testing::AllOf(testing::Ge(-1.0001f), testing::Le(0.9001f)));
  }
  app.Advance(0.25);
  for (BallAttr* ball : Balls().UseList()) EXPECT_TRUE(ball->collider->Enabled());
  app.Advance(1.0);
  // About 1.27 s have passed, just short of the second wave at 1.3 s; the next 0.1 s crosses it.
  // Balls in play and in the pool are added together because some of the first wave may already
  // have fallen out.
  EXPECT_EQ(Balls().UseList().size() + Balls().PoolList().size(), 10u);
  app.Advance(0.1);
  EXPECT_EQ(Balls().UseList().size() + Balls().PoolList().size(), 20u);
  EXPECT_EQ(machine->GetBallCount(), balls);
  EXPECT_EQ(Grid().SplitProcess(), 0);
}

TEST_F(BallTest, AMultiBallAndTheSevensAskForTheRatingAfterTheirShow) {
  // Passes of tokens and balls only: a money pass would ask too.
  Start(Board(5), [](Json& info) {
    info["jar_stage"] = "bcbc";
    info["jar_reserve"] = std::string(40, 'b');
  });
  std::vector<double> asked;
  // Stores the game time of each request, so that both the number of requests and their delays can
  // be checked.
  BoardContext::Get(app).SetRatePrompt([this, &asked] { asked.push_back(app.Time().Time()); });
  const double start = app.Time().Time();
  Balls().StartMultiBall(1);
  Grid().SlotsRewardR777();
  // Both shows start at the same moment, and 4.5 s is just long enough to include the later
  // request at about 4.3 s.
  app.Advance(4.5);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NEAR(asked[0] - start, 1.1, 0.05);
  EXPECT_NEAR(asked[1] - start, 4.3, 0.05);
}

TEST_F(BallTest, ADroppedBallFallsThroughTheBoardIntoThePool) {
  Start(Board(0));  // nothing to stop it but walls
  Tap(360);
  BallAttr* ball = Balls().UseList().back();
  double t = 0;
  // The 20 s limit makes a stuck ball fail the checks below instead of looping forever.
  while (!Balls().UseList().empty() && t < 20) {
    app.Advance(0.1);
    t += 0.1;
  }
  EXPECT_TRUE(Balls().UseList().empty());
  ASSERT_EQ(Balls().PoolList().size(), 1u);
  EXPECT_EQ(Balls().PoolList().front(), ball);
  EXPECT_FALSE(ball->Object().ActiveSelf());
  EXPECT_FALSE(ball->mHasPassHole);
  // On its way down it went through a pass, which paid and played.
  int passes = 0;
  // The comparison yields 0 or 1, so the sum counts the matching sounds.
  for (const auto& played : app.Get<engine::AudioService>().Played()) passes += played.name == "trigger_pass";
  EXPECT_GE(passes, 1);
}

TEST_F(BallTest, ABallStrikingAWallPlaysTheWallSound) {
  Start(Board(5));
  Balls().SpawnBallInRight();
  BallAttr& ball = *Balls().UseList().back();
  auto& audio = app.Get<engine::AudioService>();
  // Forgets sounds from the setup and the spawn, so the exact count below covers just the two
  // contacts.
  audio.ClearPlayed();
  engine::Collision wall;
  wall.gameObject = app.Scenes().Find("LeftWall");
  ASSERT_NE(wall.gameObject, nullptr);
  // Contacts are handed to the ball directly, without physics. The wall gives one sound and the
  // block must add none from the ball's side.
  ball.OnCollisionEnter(wall);
  engine::Collision block;
  block.gameObject = &Cell(1, 1).Object();
  ball.OnCollisionEnter(block);
  ASSERT_EQ(audio.Played().size(), 1u);
  EXPECT_EQ(audio.Played()[0].name, "trigger_wall");
}

TEST_F(BallTest, TheHoleSlidesBetweenItsEndsAtItsSpeed) {
  Start(Board(5));
  HoleAttr& hole = *panel->hole;
  const float x0 = hole.Object().LocalPosition().x;
  app.Advance(1.0);
  EXPECT_THAT(hole.Object().LocalPosition().x, FloatNear(x0 - 0.9f, 0.03f));
  app.Advance(1.5);  // reached −1.26 at 1.4 s and turned
  EXPECT_TRUE(hole.mReverse);
  // The turn at 1.4 s leaves 1.1 s of travel back at 0.9 per second: −1.26 + 0.99 = −0.27. The
  // 0.03 tolerance is about two frames of movement at 60 frames a second.
  EXPECT_THAT(hole.Object().LocalPosition().x, FloatNear(-1.26f + 0.9f * 1.1f, 0.03f));
}

TEST_F(BallTest, ABallLeavingTheHoleFlashesTheLightsOncePlaysAndStartsTheSlot) {
  Start(Board(5));
  int spins = 0;
  Balls().SetSlotStarter([&spins] { ++spins; });
  HoleAttr& hole = *panel->hole;
  Balls().SpawnBallInRight();
  BallAttr& ball = *Balls().UseList().back();
  auto& audio = app.Get<engine::AudioService>();
  audio.ClearPlayed();
  hole.OnTriggerExit(*ball.collider);
  EXPECT_TRUE(hole.leftLight->ActiveSelf());
  EXPECT_TRUE(ball.mHasPassHole);
  app.Advance(0.3);
  hole.OnTriggerExit(*ball.collider);  // lights already on: they keep their timing
  // This is 0.65 s after the first exit but 0.35 s after the second. The lights must be off by
  // now, timed from the first exit.
  app.Advance(0.35);
  EXPECT_FALSE(hole.leftLight->ActiveSelf());
  EXPECT_FALSE(hole.rightLight->ActiveSelf());
  // The slot and the sound answer both exits, even though the ball was already marked as having
  // passed the hole.
  EXPECT_EQ(spins, 2);
  int passes = 0;
  for (const auto& played : audio.Played()) passes += played.name == "slots_pass";
  EXPECT_EQ(passes, 2);
}

}  // namespace

namespace {

TEST_F(BallTest, BallsDroppedAcrossAFullBoardTakeAFewSecondsAndNeverStick) {
  Start(boardtest::Board(5));
  std::vector<double> falls;
  // Balls fall one at a time on a board that is not rebuilt between them, so later ones meet
  // blocks the earlier ones may have worn down.
  for (float x : {40.0f, 333.0f, 360.0f, 690.0f}) {
    Tap(x);
    BallAttr* ball = Balls().UseList().back();
    double t = 0;
    while (ball->Object().ActiveSelf() && t < 30) {
      app.Advance(0.1);
      t += 0.1;
    }
    SCOPED_TRACE(x);
    EXPECT_FALSE(ball->Object().ActiveSelf());
    falls.push_back(t);
  }
  for (double t : falls) EXPECT_THAT(t, testing::AllOf(testing::Ge(1.5), testing::Le(25.0)));
  std::string line;
  for (double t : falls) line += std::to_string(t).substr(0, 4) + " ";
  // Four characters keep the log short: 3.400000 becomes 3.40 and 12.300000 becomes 12.3.
  RecordProperty("fall_seconds", line);
  std::cout << "fall seconds: " << line << "\n";
}

}  // namespace

namespace {

TEST_F(BallTest, AdvertBallsAreCreditedWithTheAdvertsIdsAfterTheirPicturesFly) {
  Start(boardtest::Board(5), WithBalls(2));
  EffCanvasPanel& effects = *panel->effCanvas;
  effects.ShowAddBallEffect(30, "net-7", "source-3");
  EXPECT_TRUE(effects.moreBallImg->ActiveSelf());
  app.Advance(1.05);
  EXPECT_FALSE(effects.moreBallImg->ActiveSelf());
  // At 3.0 s the count is still 2, and by 3.2 s the 30 balls are added in one go, making 32.
  app.Advance(1.95);
  EXPECT_EQ(machine->GetBallCount(), 2);
  app.Advance(0.2);
  EXPECT_EQ(machine->GetBallCount(), 32);
  app.Advance(0.6);  // the slowest picture lands 2.7 s after they start
  EXPECT_EQ(EffectPoolManager::Get(app).IdleCount(EffectEnum::BallImg), EffCanvasPanel::kBallImages);
}

}  // namespace
