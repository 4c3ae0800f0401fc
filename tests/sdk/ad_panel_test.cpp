/*
 * Drives the panel that offers balls for a video or for dollars, and checks the effect on balls,
 * daily chances, currency, analytics and the panel itself. A test logs in with a chosen number of
 * chances and A/B tags, opens the panel, presses a button and advances the app clock until the
 * video has closed. Login has to come first, since it supplies the state machine and the tags the
 * panel shows. The panel belongs to the app, so tests that loop over cases hide it before the next
 * one.
 */
#include "client/sdk/ad_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/data/analytics.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/panel_mgr.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/sdk_manager.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/net/net_fixture.h"
#include "tests/sdk/sdk_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using Answer = NativeStandIn::VideoAnswer;

/// A logged-in player (day 2 of the account) with the ball offer open.
class AdPanelTest : public nettest::NetTest {
 protected:
  AdPanelTest() {
    // Answers every request with an empty success envelope. It is set up before the SDK starts, so
    // requests made during the start get a reply too.
    fake.OnMatch([](const engine::HttpRequest&) { return true; }).Reply(200, nettest::Envelope(Json::object()));
    SDKManager::Get(app).Start();
    Analytics::SetSink(app, events);
  }

  /// Logs in with `videoBalls` video chances left today and the given A/B tags.
  economy::StateMachine& LogIn(int videoBalls, Json tags = Json::object()) {
    Json data = nettest::LoginData();
    // The login data carries the count as text, hence the conversion.
    data["game_info"]["opportunity_ad_ball"] = std::to_string(videoBalls);
    data["abtest_tags"] = std::move(tags);
    Server().SetLoginData(data);
    return *Server().get_stateMachine();
  }
  AdPanel& Panel() { return AdPanel::Get(app); }
  void OpenPanel() {
    AdPanel::Open(app);
    app.AdvanceFrames(2);
  }
  // Sets the answer before pressing the button, then runs half a second past the full video, which
  // also covers a video closed early.
  void WatchVideo(Answer answer) {
    NativeStandIn::Get(app).SetVideoAnswer(answer);
    Panel().OnVideoButton();
    app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  }
  // Counts play calls since the app was created, so a test that loops over cases compares the
  // difference.
  int Played() {
    int n = 0;
    for (const auto& call : NativeStandIn::Get(app).Calls())
      n += call.action == NimboActions::ACTION_VOID_PLAY_HIGHER_REWARDED;
    return n;
  }

  // Shared with the analytics sink. Member initializers run before the constructor body, so the
  // log exists when SetSink receives it.
  std::shared_ptr<pegtest::EventLog> events = std::make_shared<pegtest::EventLog>();
};

TEST_F(AdPanelTest, AWatchedVideoPaysThirtyBallsBookedWithItsNetwork) {
  economy::StateMachine& machine = LogIn(5);
  const int before = machine.GetBallCount();
  OpenPanel();
  ASSERT_TRUE(Panel().isShow);
  EXPECT_EQ(Panel().freeChances->GetText(), "Free chances today:5");
  EXPECT_TRUE(Panel().notOranicBtn->ActiveSelf());
  EXPECT_FALSE(Panel().videoBtn->ActiveSelf());
  EXPECT_FALSE(Panel().dollarBtn->ActiveSelf());
  EXPECT_FALSE(Panel().adGroupB->ActiveSelf());

  WatchVideo(Answer::Complete);
  // A full view pays 30 balls, uses one of the 5 chances, counts as one purchase and closes the
  // panel.
  EXPECT_EQ(machine.GetBallCount(), before + 30);
  EXPECT_EQ(machine.GetTodayADBallCount(), 4);
  EXPECT_EQ(PlayerData::Account(app).powerBuyCount, 1);
  EXPECT_FALSE(Panel().isShow);
  // The state change must carry the network that paid, as the manager reported it for this video.
  const economy::AdRecord& ads = machine.GetStateChange().GetAds();
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_EQ(ads.begin()->second, (economy::AdInfo{"standin_rewarded", "standin"}));
  EXPECT_THAT(events->names, Contains("Ball_add_AD_watch"));
}

TEST_F(AdPanelTest, AVideoClosedEarlyOrMissingPaysNothing) {
  struct Case {
    Answer answer;
    const char* event;
    int played;
  };
  for (const Case& c : {Case{Answer::Incomplete, "Ball_add_AD_fail", 1}, Case{Answer::NotReady, "Ad_not_ready", 0}}) {
    // Events pile up in the shared log; without clearing, a name from the first case could satisfy
    // the second.
    events->names.clear();
    economy::StateMachine& machine = LogIn(5);
    const int before = machine.GetBallCount();
    const int playedBefore = Played();
    OpenPanel();
    WatchVideo(c.answer);
    EXPECT_EQ(machine.GetBallCount(), before) << c.event;
    EXPECT_EQ(machine.GetTodayADBallCount(), 5) << c.event;
    EXPECT_TRUE(Panel().isShow) << c.event;
    EXPECT_THAT(events->names, Contains(c.event));
    EXPECT_EQ(Played() - playedBefore, c.played) << c.event;
    EXPECT_TRUE(machine.GetStateChange().GetAds().empty());
    // An unpaid video leaves the panel open, so it is hidden here for the next case to open it
    // afresh.
    PanelMgr::HidePanel(Panel());
    app.AdvanceFrames(2);
  }
}

TEST_F(AdPanelTest, NoChanceLeftTodayPlaysNoVideo) {
  LogIn(0);
  OpenPanel();
  Panel().OnVideoButton();
  app.Advance(1);
  // The button must stop before the native player is called, not merely withhold the reward.
  EXPECT_EQ(Played(), 0);
  EXPECT_TRUE(Panel().isShow);
}

TEST_F(AdPanelTest, GroupBIsOfferedMoreBallsForEachVideoWatchedToday) {
  struct Case {
    const char* adBall;  ///< the AD_Bll group: "B" allows 40 videos a day, else 30
    int left;
    int balls;
    bool badge;
  };
  // Videos watched today are the group's allowance less the chances left. None watched offers 30
  // balls, one (30 - 29, or 40 - 39) offers 40 and three (30 - 27) offers 50, not 60. The badge
  // shows when the offer is above 30.
  const Case cases[] = {
      {"A", 30, 30, false}, {"A", 29, 40, true}, {"A", 27, 50, true},
      {"B", 39, 40, true},  {"B", 40, 30, false}, {"A", 31, 30, false},  // more than allowed: unchanged
  };
  for (const Case& c : cases) {
    LogIn(c.left, {{"new_ball_ad", "B"}, {"ad_ball", c.adBall}});
    // The panel keeps addBalls between cases. The last row leaves it unchanged, so without this
    // reset it would show an earlier case's amount.
    Panel().addBalls = 30;
    OpenPanel();
    EXPECT_TRUE(Panel().adGroupB->ActiveSelf());
    EXPECT_EQ(Panel().addBalls, c.balls) << c.adBall << " " << c.left;
    EXPECT_EQ(Panel().ballUpBadge->ActiveSelf(), c.badge) << c.adBall << " " << c.left;
    EXPECT_EQ(Panel().ballCount->GetText(), std::to_string(c.balls));
    EXPECT_EQ(Panel().extraBalls->GetText(), " 30 + Extra" + std::to_string(c.balls - 30));
    PanelMgr::HidePanel(Panel());
    app.AdvanceFrames(2);
  }
}

TEST_F(AdPanelTest, TheEighteenthVideoOfTheDayPaysTheJackpotOnce) {
  economy::StateMachine& machine = LogIn(20, {{"new_ball_ad", "B"}});
  const int day = Server().GetJackpotDays();
  ASSERT_EQ(day, 2);
  // Books 17 videos in advance, one short of the jackpot, for the account day that the panel will
  // look up.
  for (int i = 0; i < AdPanel::kJackpotVideos - 1; ++i) PlayerData::AddJackpotADTimesByIndex(app, day);
  std::vector<std::pair<float, CurrencyType>> banners;
  // Records the banner instead of showing it, so both the amount and the number of banners can be
  // checked.
  Panel().bigWinBanner = [&](float amount, CurrencyType currency) { banners.emplace_back(amount, currency); };
  const float tokens = PlayerCurrency::GetCoin(app);

  OpenPanel();
  EXPECT_EQ(Panel().jackpotCount->GetText(), "17/18");
  EXPECT_TRUE(Panel().jackpotTokens->ActiveSelf());
  EXPECT_FALSE(Panel().jackpotDollar->ActiveSelf());
  EXPECT_FALSE(Panel().jackpotComplete->ActiveSelf());
  WatchVideo(Answer::Complete);
  EXPECT_TRUE(PlayerData::GetJackpotRewardState(app, day));
  EXPECT_EQ(PlayerCurrency::GetCoin(app), tokens + AdPanel::kJackpotTokens);
  EXPECT_THAT(banners, ElementsAre(std::pair<float, CurrencyType>{50000.0f, CurrencyType::Coin}));
  // The jackpot is sent at once: it is in the cut sections, not the open log.
  std::string sent;
  // Joins the commands of all cut sections into one text, so the check does not depend on which
  // section holds the jackpot.
  for (const auto& section : machine.GetLastChanges()) sent += section.mCommand + ",";
  EXPECT_THAT(sent, ::testing::HasSubstr("m"));

  // A further video on the same day: the counter already reads 18/18, and neither a second banner
  // nor more tokens may follow.
  OpenPanel();
  EXPECT_EQ(Panel().jackpotCount->GetText(), "18/18");
  EXPECT_TRUE(Panel().jackpotComplete->ActiveSelf());
  WatchVideo(Answer::Complete);
  EXPECT_EQ(banners.size(), 1u);
  EXPECT_EQ(PlayerCurrency::GetCoin(app), tokens + AdPanel::kJackpotTokens);
}

TEST_F(AdPanelTest, TheJackpotCountdownShowsWhatIsLeftOfTheAccountDay) {
  LogIn(20, {{"new_ball_ad", "B"}});
  OpenPanel();
  app.Advance(3);
  EventCenter::Get(app).Dispatch(GEventId::kRefreshJackpotTme);
  // The account was made a whole number of days before the server clock's start.
  const std::int64_t into = (Api().GetServerTime() - Server().userCreatTime) % 86400;
  // The expected text below has fixed hours and minutes, which holds only during the first minute
  // of the day.
  ASSERT_LT(into, 60);
  EXPECT_EQ(Panel().jackpotTime->GetText(), "23 : 59 : " + std::to_string(60 - into));
  PanelMgr::HidePanel(Panel());
  app.AdvanceFrames(2);
  // Blanks the label so that any write shows: a hidden panel must not react to the refresh event.
  Panel().jackpotTime->SetText("");
  EventCenter::Get(app).Dispatch(GEventId::kRefreshJackpotTme);
  EXPECT_EQ(Panel().jackpotTime->GetText(), "");
}

TEST_F(AdPanelTest, HalfADollarBuysThirtyBalls) {
  economy::StateMachine& machine = LogIn(5);
  const int before = machine.GetBallCount();
  // Below the price of 0.5, so the press changes nothing and leaves the panel open for the second
  // try.
  PlayerCurrency::UpdateDollarFromServer(app, 0.4f);
  OpenPanel();
  Panel().OnDollarButton();
  EXPECT_EQ(machine.GetBallCount(), before);
  EXPECT_TRUE(Panel().isShow);
  PlayerCurrency::UpdateDollarFromServer(app, 1.0f);
  Panel().OnDollarButton();
  EXPECT_EQ(machine.GetBallCount(), before + 30);
  // 1.0 less the price of 0.5.
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(app), 0.5f);
  EXPECT_FALSE(Panel().isShow);
}

TEST_F(AdPanelTest, CloseReportsAndHides) {
  LogIn(5);
  OpenPanel();
  Panel().OnCloseButton();
  EXPECT_FALSE(Panel().isShow);
  // An exact list: logging in and opening the panel must not report any event of their own.
  EXPECT_THAT(events->names, ElementsAre("Ball_add_click_close"));
}

}  // namespace
