/*
 * Drives the main panel as a player would: each test enters the main mode through the shared
 * fixture, then taps buttons, dispatches refresh events or advances the app's time, and reads the
 * labels and the active state of objects. The balances come from the currency and the ball
 * machine, while the fruit count comes from the login data. Doors are callbacks handed to the
 * panels object, so a test sees which target a tap reached by what its callback recorded. Entering
 * has to come first, because it fills in the panels the later calls use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/time_util.h"
#include "client/framework/u_check_box.h"
#include "client/i18n/language_manager.h"
#include "client/sdk/ad_panel.h"
#include "client/ui/fruit_panel.h"
#include "client/ui/menu_panel.h"
#include "engine/app/app.h"
#include "tests/ui/ui_fixture.h"

namespace {

using Door = MainPanel::Door;

class MainPanelTest : public uitest::PanelsTest {};

TEST_F(MainPanelTest, ShowsTheBalancesAndTheBallsWhenShownAndAfterEachRefresh) {
  Enter();
  // No refresh event is dispatched here, so the labels must follow from the balance updates
  // themselves.
  PlayerCurrency::UpdateCoinFromServer(app, 1234567);
  PlayerCurrency::UpdateDollarFromServer(app, 12.5f);
  EXPECT_EQ(TextOf(Main().coinLabel), "1,234,567");
  EXPECT_EQ(TextOf(Main().dollarLabel), "12.50");
  EXPECT_EQ(TextOf(Main().powerLabel), std::to_string(Machine().GetBallCount()));
}

TEST_F(MainPanelTest, TheNextBallCountdownShowsOnlyBelowThirtyBalls) {
  Enter();
  // The start must be at or above the threshold, or the hidden countdown below would prove
  // nothing.
  ASSERT_GE(Machine().GetBallCount(), MainPanel::kFullBalls);
  EventCenter::Get(app).Dispatch(GEventId::kRefreshPower);
  EXPECT_FALSE(Main().powerLeftLabel->Object().ActiveInHierarchy());

  while (Machine().GetBallCount() >= MainPanel::kFullBalls) ASSERT_TRUE(Machine().CostBall());
  EventCenter::Get(app).Dispatch(GEventId::kRefreshPower);
  EXPECT_TRUE(Main().powerLeftLabel->Object().ActiveInHierarchy());
  EXPECT_EQ(TextOf(Main().powerLeftLabel), "Next in:" + TimeUtil::FormatSecond(Machine().GetNextBallTime()));
  // The loop stops at the first count under the threshold, so exactly one ball fewer than
  // kFullBalls is left.
  EXPECT_EQ(TextOf(Main().powerLabel), std::to_string(MainPanel::kFullBalls - 1));

  LanguageManager::Apply(app, Language::GER);  // a composed text follows the language too
  // Searching backwards from position 0 can match only at the start, so this is a prefix check and
  // the remaining time is left out of the comparison.
  EXPECT_EQ(TextOf(Main().powerLeftLabel).rfind("Nächste in:", 0), 0u) << TextOf(Main().powerLeftLabel);
}

TEST_F(MainPanelTest, TheFruitLabelCountsTheKindsCollected) {
  // The label counts entries above zero, not pieces: 3, 1 and 7 are eleven pieces but three kinds,
  // hence "3/25". In the last row a second piece of one kind still leaves 25.
  const std::pair<const char*, const char*> cases[] = {
      {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "0/25"},
      {"3,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7", "3/25"},
      {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,2", "25/25"}};
  for (auto [fruits, shown] : cases) {
    // The panel is entered only on the first round. Later rounds replace the login data under the
    // open panel and rely on the fruit event to have it read again.
    Server().SetLoginData(uitest::LoginWithFruits(fruits));
    if (!panels) Enter(uitest::LoginWithFruits(fruits));
    EventCenter::Get(app).Dispatch(GEventId::kRefreshFruit);
    EXPECT_EQ(TextOf(Main().fruitLabel), shown) << fruits;
  }
}

TEST_F(MainPanelTest, ADoorWithoutItsPanelOrLeftOutByItsGroupIsHidden) {
  Enter();
  EXPECT_TRUE(Main().DoorShown(Door::Menu));
  EXPECT_TRUE(Main().DoorShown(Door::Fruit));
  EXPECT_TRUE(Main().DoorShown(Door::Ball));
  // No target was set for the ball door, yet it is shown: without one, its button opens the ad
  // panel.
  Tap(*Main().powerAddBtn);
  EXPECT_TRUE(AdPanel::Get(app).isShow);  // the ball offer
  PanelMgr::HidePanel(AdPanel::Get(app));
  Settle();
  for (Door door : {Door::Redeem, Door::Lotto, Door::Dial, Door::Xmas}) {
    EXPECT_FALSE(Main().DoorShown(door));
    EXPECT_FALSE(Main().DoorButton(door)->ActiveInHierarchy());
  }
  int opened = 0;
  // Giving the door a target shows its button at once, with no refresh or reopening.
  panels->SetDoor(Door::Lotto, [&] { ++opened; });
  EXPECT_TRUE(Main().lottoBtn->ActiveInHierarchy());
  Tap(*Main().lottoBtn);
  EXPECT_EQ(opened, 1);
  // The target is still set here, so a door needs both a target and its group's permission to be
  // visible.
  panels->main->AllowDoor(Door::Lotto, false);  // the player's group has no lotto
  EXPECT_FALSE(Main().lottoBtn->ActiveInHierarchy());
}

TEST_F(MainPanelTest, EachDoorOpensItsOwnTarget) {
  Enter();
  std::vector<std::string> opened;
  // Each callback owns a copy of its name, while the shared list is captured by reference and
  // outlives the taps.
  for (auto [door, name] : {std::pair{Door::Redeem, "redeem"}, {Door::Lotto, "lotto"}, {Door::Dial, "wheel"},
                            {Door::Xmas, "tree"}, {Door::Ball, "balls"}})
    panels->SetDoor(door, [&opened, name = std::string(name)] { opened.push_back(name); });
  // The redeem button and both balance backgrounds lead to the same door, so seven taps record
  // "redeem" three times and then the other four in tap order.
  for (engine::GameObject* button : {Main().redeemBtn, Main().coinBg, Main().dollarBg, Main().lottoBtn, Main().dialBtn,
                                     Main().xmasBtn, Main().powerAddBtn})
    Tap(*button);
  EXPECT_THAT(opened, ::testing::ElementsAre("redeem", "redeem", "redeem", "lotto", "wheel", "tree", "balls"));

  Tap(*Main().fruitBtn);
  EXPECT_TRUE(panels->fruit->isShow);
  // The fruit panel has to be gone before the next tap, or it would lie over the menu button.
  PanelMgr::HidePanel(*panels->fruit);
  Settle();
  Tap(*Main().menuBtn);
  EXPECT_TRUE(panels->menu->isShow);
}

TEST_F(MainPanelTest, AClockBeforeTheLastLoginKeepsTheRedeemDoorShutWithATip) {
  Enter();
  int opened = 0;
  panels->SetDoor(Door::Redeem, [&] { ++opened; });
  // A last login one hour ahead of the present stands for a clock that was set back; ten seconds
  // in the past, further down, is the ordinary case.
  Account().lastLoginTimeStamp = TimeUtil::GetUTCTimeStamp() + 3600;
  Tap(*Main().redeemBtn);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(Toast(), LanguageManager::Text(app, "string_time_error"));
  Account().lastLoginTimeStamp = TimeUtil::GetUTCTimeStamp() - 10;
  Tap(*Main().redeemBtn);
  EXPECT_EQ(opened, 1);
}

TEST_F(MainPanelTest, TheSoundSwitchSetsTheAccountsSoundSetting) {
  Enter();
  EXPECT_TRUE(Main().audioSwitch->isOn);
  Tap(*Main().audioSwitch->on);
  EXPECT_FALSE(Account().audio);
  EXPECT_FALSE(Main().audioSwitch->isOn);
}

TEST_F(MainPanelTest, ATipStaysTwoSecondsOfRealTime) {
  Enter();
  panels->SetDoor(Door::Redeem, [] {});
  Account().lastLoginTimeStamp = TimeUtil::GetUTCTimeStamp() + 3600;
  Tap(*Main().redeemBtn);  // the tap itself settles 0.7 s
  EXPECT_NE(Toast(), "");
  // Together with the tap's 0.7 s this makes 1.9 s, just short of the limit; the next 0.2 s brings
  // it to 2.1 s.
  app.Advance(1.2);
  EXPECT_NE(Toast(), "");
  app.Advance(0.2);
  EXPECT_EQ(Toast(), "");
}

TEST_F(MainPanelTest, TheSockFliesToTheChristmasButtonInTwoSecondsAndGoes) {
  Enter();
  // A door without a target is hidden, so the flight's destination button needs one to be on
  // screen.
  panels->SetDoor(Door::Xmas, [] {});
  Main().XmaxCollectAni({0, 0, 0});
  EXPECT_TRUE(Main().xmasMan->ActiveInHierarchy());
  app.Advance(1.9);
  EXPECT_TRUE(Main().xmasMan->ActiveInHierarchy());
  app.Advance(0.2);
  EXPECT_FALSE(Main().xmasMan->ActiveInHierarchy());
  // The sock is already inactive, but its rectangle keeps the final position, so the two centres
  // can still be compared, within one unit on each axis.
  engine::Rect target = engine::RectTransform::Of(*Main().xmasBtn).CanvasRect();
  engine::Rect sock = engine::RectTransform::Of(*Main().xmasMan).CanvasRect();
  EXPECT_NEAR(sock.x + sock.w / 2, target.x + target.w / 2, 1);
  EXPECT_NEAR(sock.y + sock.h / 2, target.y + target.h / 2, 1);
}

}  // namespace
