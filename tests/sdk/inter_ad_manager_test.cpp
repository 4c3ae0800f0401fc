#include "client/sdk/inter_ad_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "client/data/server_ab_test_data.h"
#include "tests/sdk/sdk_fixture.h"

namespace {

class InterAdManagerTest : public ::testing::Test, protected pegtest::SdkFixture {
 protected:
  void JoinGroup(const char* group) {
    Json tags = Json::object();
    tags["inter"] = group;
    ServerABTestData::Of(app).SetTags(&tags);
  }
  int Played() {
    const auto& calls = StandIn().Calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const NativeStandIn::Call& c) {
      return c.action == NimboActions::ACTION_VOID_PLAY_MOPUB_INTERSTITIAL;
    }));
  }
  InterAdManager& Inter() { return InterAdManager::Get(app); }
};

TEST_F(InterAdManagerTest, TheSecondSlotOfferTurnedDownPlaysOneInterstitial) {
  JoinGroup("B");
  Inter().CloseSlots();
  EXPECT_EQ(Played(), 0);
  Inter().CloseSlots();
  EXPECT_EQ(Played(), 1);
  EXPECT_EQ(Inter().closeSlotsTimes(), 0);
  app.AdvanceFrames(1);
  EXPECT_EQ(StandIn().NowShowing(), NativeStandIn::Showing::Interstitial);
}

TEST_F(InterAdManagerTest, NotReadyTheCountKeepsGrowingUntilOneIs) {
  JoinGroup("B");
  StandIn().SetInterstitialReady(false);
  for (int i = 0; i < 3; ++i) Inter().CloseSlots();
  EXPECT_EQ(Played(), 0);
  // Three refusals are counted with nothing to play, and the fourth plays at once. The rule is
  // therefore "two or more", not "exactly two".
  EXPECT_EQ(Inter().closeSlotsTimes(), 3);
  StandIn().SetInterstitialReady(true);
  Inter().CloseSlots();
  EXPECT_EQ(Played(), 1);
}

TEST_F(InterAdManagerTest, LeavingRedeemTwicePlaysOnTheWayBack) {
  JoinGroup("B");
  Inter().CloseRedemm();
  // A round is a close followed by the return to the lobby. The first round only counts; the
  // second plays and resets the count.
  Inter().RedeemBackLobby();
  EXPECT_EQ(Played(), 0);
  Inter().CloseRedemm();
  Inter().RedeemBackLobby();
  EXPECT_EQ(Played(), 1);
  EXPECT_EQ(Inter().closeRedeemTims(), 0);
}

TEST_F(InterAdManagerTest, OnlyGroupBSeesInterstitials) {
  for (const char* group : {"A", "X"}) {
    JoinGroup(group);
    Inter().CloseSlots();
    Inter().CloseSlots();
    Inter().TryPlayerInterAd();
    Inter().PlayInterAd();
  }
  EXPECT_EQ(Played(), 0);
  JoinGroup("B");
  // The call that played nothing for groups A and X plays now, so it was the group that held it
  // back.
  Inter().TryPlayerInterAd();
  EXPECT_EQ(Played(), 1);
}

}  // namespace
