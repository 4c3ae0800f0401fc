#include "client/sdk/sdk_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/data/server_ab_test_data.h"
#include "client/sdk/sdk_settings.h"
#include "tests/sdk/sdk_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Call = NativeStandIn::Call;
using A = NimboActions;

class SDKManagerTest : public ::testing::Test, protected pegtest::SdkFixture {
 protected:
  void Tags(const char* json) {
    Json tags = Json::parse(json);
    ServerABTestData::Of(app).SetTags(&tags);
  }
};

TEST_F(SDKManagerTest, AdsLoadForThePlayersGroups) {
  const std::string reward = SdkSettings::Get(app).rewardUnitId;
  const std::string inter = SdkSettings::Get(app).interstitialUnitId;
  struct Case {
    const char* tags;
    std::vector<Call> expected;
  };
  // The two tags act separately. bidding picks the init action, A without a parameter or B with
  // the reward unit; inter decides whether the last call ends in "NoInter" or in the interstitial
  // unit.
  const Case cases[] = {
      {R"({"bidding":"A","inter":"A"})",
       {{A::ACTION_IRONSOURCE_AD, reward}, {A::ACTION_VOID_MOPUB_INIT_A, ""},
        {A::ACTION_SET_MOPUB_PLAYHOSTSID, reward + ";NoInter"}}},
      {R"({"bidding":"B","inter":"B"})",
       {{A::ACTION_IRONSOURCE_AD, reward}, {A::ACTION_VOID_MOPUB_INIT_B, reward},
        {A::ACTION_SET_MOPUB_PLAYHOSTSID, reward + ";" + inter}}},
  };
  for (const Case& c : cases) {
    // Each row gets an app of its own, because recorded calls add up and the first row's would
    // otherwise appear in the second.
    pegtest::SdkFixture fresh;
    Json tags = Json::parse(c.tags);
    ServerABTestData::Of(fresh.app).SetTags(&tags);
    SDKManager::Get(fresh.app).LoadMopubAds();
    EXPECT_EQ(NativeStandIn::Get(fresh.app).Calls(), c.expected) << c.tags;
  }
}

TEST_F(SDKManagerTest, TheBannerLoadsForGroupBOnly) {
  Tags(R"({"banner":"A"})");
  SDKManager::Get(app).LoadBanner();
  EXPECT_THAT(StandIn().Calls(), IsEmpty());
  // The record is still empty after group A, so the single call found below belongs to group B.
  Tags(R"({"banner":"B"})");
  SDKManager::Get(app).LoadBanner();
  EXPECT_THAT(StandIn().Calls(), ElementsAre(Call{A::ACTION_VOID_MOPUB_BANNER_INIT, SdkSettings::Get(app).bannerUnitId}));
}

}  // namespace
