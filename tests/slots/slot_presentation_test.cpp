// What the player sees of a win: the big-win banner's text, the hit tips, the
// flying pictures and their offsets, and the once-more panel's video.
#include <gtest/gtest.h>

#include "client/framework/panel_mgr.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/inter_ad_manager.h"
#include "client/slots/big_win_panel.h"
#include "client/slots/slot_hit_tips.h"
#include "client/slots/slot_winning_ani_new.h"
#include "client/slots/slots_once_more_panel.h"
#include "engine/ui/rect_transform.h"
#include "tests/slots/slots_fixture.h"

namespace slotstest {

namespace {

// Checks how a win is presented: the banner's text and lifetime, which hit tips are listed and
// where, the spread of the flying pictures, and both endings of the once-more video. The spin
// tests set the reserves through Open, get three rows with ThreeRows, then stop the clock at
// judgement for the tips and 1.6 s later for the pictures. The video tests let one row lose, wait
// for the offer and call the panel's handlers directly.
TEST(BigWinPanel, TheAmountGetsABlankAfterThePlusBetweenOneAndTen) {
  const struct {
    float amount;
    const char* text;
  } cases[] = {{2, "+ 2"}, {0.5f, "+0.5"}, {10, "+10"}, {50, "+50"}, {1, "+1"}, {9.5f, "+ 9.5"}, {2.5f, "+ 2.5"}};
  // Both bounds are exclusive: 1 gives "+1" and 10 gives "+10", while 2.5 gives "+ 2.5". Amounts
  // below one get no blank either.
  for (const auto& c : cases) EXPECT_EQ(BigWinPanel::AmountText(c.amount), c.text) << c.amount;
}

TEST_F(SlotTest, TheBannerShowsItsCurrencyAndGoesAfterItsClip) {
  Open();
  BigWinPanel::Show(app, 3, CurrencyType::Coin);
  EXPECT_TRUE(scene.bigWin->Playing());
  EXPECT_EQ(scene.bigWin->currencyIcon->GetText(), BigWinPanel::kTokenIcon);
  EXPECT_EQ(scene.bigWin->mAmountText->GetText(), "+ 3");
  app.Advance(BigWinPanel::kClipSeconds + 0.1);
  EXPECT_FALSE(scene.bigWin->Playing());
}

TEST_F(SlotTest, TwoFruitRowsAndABallRowShowOneFruitTipAtTheSinglePlace) {
  Open([](Json& info) {
    // The first three letters go to rows 1 to 3: fruit, fruit, balls. The two fruit rows take one
    // letter each from "ab".
    info["super_slots2_reserve"] = "bbdaaa";
    info["fruit_1_reserve"] = "ab";
  });
  ThreeRows();
  app.Advance(kReelsSeconds);
  ASSERT_EQ(Active().RewardCount(), 3);
  // All three rows win, yet one tip is listed: the two fruits share it and the ball row gets none.
  // Without a fruit, equal wins are listed once per row, as the next test shows.
  EXPECT_EQ(scene.hitTips->Listed(), std::vector<Result_State>{Result_State::NormalFruit});
  engine::GameObject* tip = scene.hitTips->TipOf(Result_State::NormalFruit);
  EXPECT_TRUE(tip->ActiveSelf());
  EXPECT_EQ(engine::RectTransform::Of(*tip).AnchoredPosition().x, scene.hitTips->hitTipsPos.x);
  app.Advance(SlotHitTips::kTipSeconds);
  EXPECT_FALSE(tip->ActiveSelf());
}

TEST_F(SlotTest, ThreeBallRowsFlyThreePicturesFromMinus150ZeroAnd150) {
  Open([](Json& info) { info["super_slots2_reserve"] = "dddaaa"; });
  ThreeRows();
  app.Advance(kReelsSeconds);
  EXPECT_EQ(scene.hitTips->Listed(), std::vector<Result_State>(3, Result_State::Balls_x5));
  // Just past the payment at about 1.5 s, so the pictures exist but are still growing at their
  // starting places.
  app.Advance(1.6);
  const float start = scene.winningAni->StartPos().x;
  for (int row = 1; row <= 3; ++row) {
    ASSERT_TRUE(scene.winningAni->Flying(row)) << row;
    const engine::Vec2 at = engine::RectTransform::Of(*scene.winningAni->winning_Images[row - 1]).AnchoredPosition();
    // The offset is 150 * (row - 2): -150 for row 1, 0 for row 2 and 150 for row 3.
    EXPECT_NEAR(at.x, start + 150.0f * float(row - 2), 1) << row;
  }
  // Grow half a second, wait half a second, then fly at 400 units a second to the ball badge.
  app.Advance(6);
  for (int row = 1; row <= 3; ++row) EXPECT_FALSE(scene.winningAni->Flying(row)) << row;
}

TEST_F(SlotTest, AFruitAndABallInRowsTwoAndThreeFlyFromMinus100AndPlus100) {
  Open([](Json& info) {
    // Row 1 loses, row 2 wins a fruit and row 3 wins balls, so two pictures fly and stand 100
    // either side of the start.
    info["super_slots2_reserve"] = "abdaaa";
    info["fruit_1_reserve"] = "a";
  });
  ThreeRows();
  app.Advance(kReelsSeconds + 1.6);
  const float start = scene.winningAni->StartPos().x;
  EXPECT_FALSE(scene.winningAni->Flying(1));
  // winning_Images is indexed by row - 1, so entries 1 and 2 belong to rows 2 and 3 even though
  // row 1 has no picture.
  EXPECT_NEAR(engine::RectTransform::Of(*scene.winningAni->winning_Images[1]).AnchoredPosition().x, start - 100, 1);
  EXPECT_NEAR(engine::RectTransform::Of(*scene.winningAni->winning_Images[2]).AnchoredPosition().x, start + 100, 1);
}

TEST_F(SlotTest, AWatchedVideoOnTheOfferSpinsForTheVideo) {
  Open();
  NativeStandIn::Get(app).SetVideoAnswer(NativeStandIn::VideoAnswer::Complete);
  Balls(1);
  app.Advance(kReelsSeconds + 1.1);
  ASSERT_TRUE(OfferShown());
  scene.onceMore->OnVideo();
  EXPECT_EQ(EventCount("Slots_turn_more_AD_watch"), 1);
  // The half second after the video leaves time for the panel to close and the ad spin to start,
  // but not for that spin to end.
  app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  EXPECT_FALSE(OfferShown());
  EXPECT_EQ(EventCount("NewSlots_ad_B"), 1);
  EXPECT_TRUE(Active().CurrentSlotIsAd());
  app.Advance(kReelsSeconds + 0.1);
  EXPECT_EQ(Count('f', "e"), 1);
  EXPECT_FALSE(machine->GetStateChange().GetAds().empty());
}

TEST_F(SlotTest, AVideoClosedEarlyLeavesTheOfferOpen) {
  Open();
  NativeStandIn::Get(app).SetVideoAnswer(NativeStandIn::VideoAnswer::Incomplete);
  Balls(1);
  app.Advance(kReelsSeconds + 1.1);
  ASSERT_TRUE(OfferShown());
  scene.onceMore->OnVideo();
  // An incomplete video counts as a failure: the event is sent, no spin is queued and the player
  // can still answer the offer.
  app.Advance(NativeStandIn::kVideoSeconds);
  EXPECT_TRUE(OfferShown());
  EXPECT_EQ(EventCount("Slots_turn_more_AD_fail"), 1);
  EXPECT_EQ(Active().QueueSize(), 0u);
  scene.onceMore->OnClose();
  // Closing is given 30 frames to finish before the panel is checked. The close is also counted by
  // InterAdManager.
  app.AdvanceFrames(30);
  EXPECT_FALSE(OfferShown());
  EXPECT_EQ(EventCount("Slots_turn_more_click_close"), 1);
  EXPECT_EQ(InterAdManager::Get(app).closeSlotsTimes(), 1);
}

}  // namespace
}  // namespace slotstest
