// The wheel on virtual time: the segment layout, the named prize stopping
// under the pointer for every order, and token, free and video spins at
// their limits, each recorded and paid.
#include <gmock/gmock.h>

#include <cmath>

#include "client/data/dial_config.h"
#include "client/data/player_config.h"
#include "client/dial/dial_panel.h"
#include "client/net/player_data_server.h"
#include "tests/lotto/lotto_fixture.h"

namespace lottotest {
namespace {

// Whole degrees in [0, 360).
int Degrees(float angle) { return ((static_cast<int>(std::lround(angle)) % 360) + 360) % 360; }

// Prize i + 1 of 24: tokens, balls and dollars in turn.
Json SpanRewards() {
  Json list = Json::array();
  for (int order = 1; order <= DialPanel::kSegments; ++order) {
    const int type = order % 3 == 0 ? 3 : order % 3 == 1 ? 2 : 1;
    const double amount = type == 2 ? order * 100 : type == 3 ? order : order / 100.0;
    list.push_back(Json{{"order", order}, {"type", type}, {"amount", amount}});
  }
  return list;
}

TEST(DialSegmentTest, ASegmentShowsTheBaseAmountThatItsMultiplierSplits) {
  struct Case {
    ItemType type;
    float amount, multiple;
    const char* shown;
  };
  for (const Case& c : {Case{ItemType::Token, 50, 2, "25"}, Case{ItemType::Ball, 10, 5, "X 2"},
                        Case{ItemType::Dollar, 0.1f, 2, "0.05"}, Case{ItemType::Ball, 5, 2, "X 2.5"}}) {
    DialReward reward;
    reward.type = c.type;
    reward.amount = c.amount;
    reward.multiple = c.multiple;
    EXPECT_EQ(DialPanel::SegmentText(reward), c.shown);
  }
}

class DialPanelTest : public GameTest {
 protected:
  /// Logs in with the free queue `free`, the day's counts, and `tokens`.
  DialPanel& OpenWith(std::string free, int freeSpins, int videoSpins, int tokens) {
    Json info = nettest::GameInfo();
    info["span_free_reserve"] = free;
    info["span_ad_reserve"] = std::string(30, 'c');
    info["daily_span_free_ad"] = freeSpins;
    info["daily_span"] = videoSpins;
    info["daily_span_max"] = 3;
    LogIn(Record(kClockStart + 3600, NoGroup(), NoGroup(), NoGroup(), Reward(2, 0, 0)), Json::object(), info);
    PlayerConfig::Instance(app)->Init(Json{{"reward_configs", {{"span_reward", SpanRewards()}}}}, false);
    PlayerCurrency::UpdateCoinFromServer(app, tokens);
    DialPanel& panel = DialPanel::Open(app);
    app.AdvanceFrames(2);
    return panel;
  }
  const DialReward& RewardOfOrder(DialPanel& panel, int order) {
    for (const DialReward& r : panel.Rewards())
      if (r.order == order) return r;
    throw std::logic_error("no such order");
  }
  /// Long enough for any spin and its one-second settling.
  void Spin() { app.Advance(9.5); }
};

TEST_F(DialPanelTest, TheShuffledPrizesSitFifteenDegreesApart) {
  DialPanel& panel = OpenWith(std::string(30, 'a'), 0, 3, 0);
  ASSERT_EQ(panel.Rewards().size(), 24u);
  ASSERT_EQ(panel.Segments().size(), 24u);
  std::vector<int> orders;
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(panel.Rewards()[i].angle, 360 - 15 * static_cast<int>(i));
    EXPECT_EQ(panel.Segments()[i].angle, 15 * static_cast<int>(i));
    orders.push_back(panel.Rewards()[i].order);
  }
  std::vector<int> sorted = orders;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted.front(), 1);
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_NE(sorted, orders);  // shuffled
}

// Every order the server can name comes to rest under the pointer, with its
// multiplier under the pointer of the inner ring, and is paid in full.
TEST_F(DialPanelTest, EveryOrderStopsUnderThePointerAndPaysItsWholePrize) {
  std::string free;
  for (int order = 1; order <= 24; ++order) free.push_back(static_cast<char>('a' + order - 1));
  DialPanel& panel = OpenWith(free + "aaaa", 0, 0, 24 * 4000);
  for (int order = 1; order <= 24; ++order) {
    const DialReward reward = RewardOfOrder(panel, order);
    const float coinsBefore = PlayerCurrency::GetCoin(app);
    const int ballsBefore = Machine().GetBallCount();
    panel.OnToken();
    EXPECT_TRUE(panel.IsPlaying()) << order;
    EXPECT_TRUE(Server().dialPlaying);
    panel.OnClose();  // ignored while it turns
    EXPECT_TRUE(panel.isShow);
    Spin();
    EXPECT_FALSE(panel.IsPlaying());
    EXPECT_FALSE(Server().dialPlaying);
    const auto at = std::find_if(panel.Rewards().begin(), panel.Rewards().end(),
                                 [&](const DialReward& r) { return r.order == order; }) - panel.Rewards().begin();
    EXPECT_EQ(Degrees(panel.RewardRingAngle() + panel.Segments()[static_cast<std::size_t>(at)].angle), 0) << order;
    EXPECT_EQ(Degrees(panel.MultiRingAngle()), DialConfig::GetAngleByMultiple(reward.multiple)) << order;
    const float paidTokens = reward.type == ItemType::Token ? reward.amount : 0;
    EXPECT_FLOAT_EQ(PlayerCurrency::GetCoin(app) - coinsBefore, paidTokens - 4000) << order;
    if (reward.type == ItemType::Ball) {
      EXPECT_EQ(Machine().GetBallCount() - ballsBefore, reward.amount) << order;
    }
    EXPECT_EQ(panel.RewardPanel().AmountText(), "X" + DialPanel::AmountText(reward.amount));
  }
  std::string spins;
  for (int order = 1; order <= 24; ++order) {  // a ball prize adds its balls above the 30
    spins += std::string(order == 1 ? "" : ",") + "pa" + (order % 3 == 0 ? ",e" + std::to_string(order) : "");
  }
  EXPECT_EQ(Changes(), spins);
}

TEST_F(DialPanelTest, ATokenSpinNeedsFourThousandTokens) {
  DialPanel& panel = OpenWith(std::string(30, 'a'), 0, 0, 3999);
  panel.OnToken();
  EXPECT_FALSE(panel.IsPlaying());
  PlayerCurrency::UpdateCoinFromServer(app, 4000);
  panel.OnToken();
  EXPECT_TRUE(panel.IsPlaying());
  EXPECT_EQ(PlayerCurrency::GetCoin(app), 0);
}

TEST_F(DialPanelTest, TheFreeSpinGoesFirstThenVideosUpToTheDaysCount) {
  DialPanel& panel = OpenWith(std::string(30, 'a'), 1, 1, 0);
  EXPECT_EQ(panel.FreeTimesText(), "FREE");
  EXPECT_FALSE(panel.VideoIconShown());
  panel.OnAd();
  Spin();
  EXPECT_EQ(Machine().GetDailyFreeTimes(), 0);
  EXPECT_EQ(panel.FreeTimesText(), "1/3");
  EXPECT_TRUE(panel.VideoIconShown());
  EXPECT_EQ(Changes(), "pb,e3");  // the ad queue's "c": order 3, three balls

  CatchTips();
  Videos(NativeStandIn::VideoAnswer::Incomplete);
  panel.OnAd();
  app.Advance(NativeStandIn::kSkipSeconds + 0.5);  // closed early, the tip still showing
  EXPECT_FALSE(panel.IsPlaying());  // closed early: no spin, no count
  EXPECT_EQ(Tip(), "Watch the whole video to get the reward.");  // the key's text, not the key
  EXPECT_EQ(Machine().GetDailyAdSpanTimes(), 1);

  Videos(NativeStandIn::VideoAnswer::Complete);
  panel.OnAd();
  WatchVideo();
  EXPECT_TRUE(panel.IsPlaying());
  EXPECT_TRUE(panel.AdShown());
  Spin();
  EXPECT_EQ(Machine().GetDailyAdSpanTimes(), 0);
  EXPECT_EQ(panel.FreeTimesText(), "0/3");
  EXPECT_EQ(panel.RefreshTimeText(), "No more free chance, come back tomorrow");
  EXPECT_EQ(Changes(), "pb,e3,pb,e3");

  panel.OnAd();  // the day's spins are gone
  EXPECT_FALSE(panel.IsPlaying());
  EXPECT_EQ(Machine().GetDailyAdSpanTimes(), 0);
}

}  // namespace
}  // namespace lottotest
