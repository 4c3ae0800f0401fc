// What the ad manager tells the attribution library and the servers about
// the adverts shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/app/game_platform.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/attribution_stand_in.h"
#include "client/sdk/native_callback.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/nimbo_utils.h"
#include "client/sdk/sdk_manager.h"
#include "tests/net/net_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AdReportsTest : public nettest::NetTest {
 protected:
  AdReportsTest() {
    fake.OnMatch([](const engine::HttpRequest&) { return true; }).Reply(200, nettest::Envelope(Json::object()));
    SDKManager::Get(app).Start();
  }
  AdManager& Ads() { return AdManager::Get(app); }
  NimboUtils& Bridge() { return NimboUtils::Get(app); }
  // Requests whose address starts with the administration server's base followed by path, in the
  // order they were made. They are returned as copies, so the result stays valid if more requests
  // follow.
  std::vector<engine::HttpRequest> AdminSent(std::string_view path) const {
    std::vector<engine::HttpRequest> out;
    for (const auto& r : fake.Requests())
      if (r.url.starts_with(std::string(nettest::kAdminBase) + std::string(path))) out.push_back(r);
    return out;
  }
};

TEST_F(AdReportsTest, ACompleteVideosImpressionGoesToTheAttributionLibraryOnAndroid) {
  Ads().PlayRewardVideo(AdType::SpanVideo);
  app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  ASSERT_TRUE(Ads().isComplete());
  EXPECT_THAT(AttributionStandIn::Get(app).Impressions(),
              ElementsAre(std::pair<std::string, std::string>{"10009", NativeStandIn::ImpressionRecord("rewarded")}));
  EXPECT_THAT(AdminSent("/api/ad_worth"), IsEmpty());
}

TEST_F(AdReportsTest, ElsewhereTheRevenueGoesToTheAdministrationServerInPlainNotation) {
  // Must be set before the video closes, because the platform decides where the revenue is
  // reported. The test above leaves it alone and gets the Android route.
  app.Get<GamePlatform>().Set(GamePlatform::kIos);
  Ads().PlayRewardVideo(AdType::BuyBallAd);
  app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  EXPECT_THAT(AttributionStandIn::Get(app).Impressions(), IsEmpty());
  std::vector<engine::HttpRequest> sent = AdminSent("/api/ad_worth");
  ASSERT_EQ(sent.size(), 1u);
  Json form = nettest::FormOf(sent[0]);
  EXPECT_EQ(form["type"], "10003");
  EXPECT_EQ(form["network_id"], "standin_rewarded");
  EXPECT_EQ(form["ad_source"], "standin");
  // The server gets plain decimals, not the 1.5e-05 form.
  EXPECT_EQ(form["revenue"], "0.000015");
}

TEST_F(AdReportsTest, InterstitialsAndBannersAreReportedToBoth) {
  Bridge().PlayMoPubInterstitial();
  // Lets the interstitial finish before the banner is loaded, so its report comes first and the
  // indexes below are fixed.
  app.Advance(NativeStandIn::kInterstitialSeconds + 0.5);
  Bridge().LoadMopubBannerAds("banner-unit");
  app.Advance(1);
  std::vector<engine::HttpRequest> sent = Sent("sync/otherAd");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(nettest::FormOf(sent[0])["type"], "501");
  EXPECT_EQ(nettest::FormOf(sent[0])["network_id"], "standin_interstitial");
  EXPECT_EQ(nettest::FormOf(sent[1])["type"], "1501");
  EXPECT_EQ(nettest::FormOf(sent[1])["network_name"], "standin");
  ASSERT_EQ(AttributionStandIn::Get(app).Impressions().size(), 2u);
  // The library and the server use different numbers for the same advert: 20002 against 501 for
  // the interstitial, 30001 against 1501 for the banner.
  EXPECT_EQ(AttributionStandIn::Get(app).Impressions()[0].first, "20002");
  EXPECT_EQ(AttributionStandIn::Get(app).Impressions()[1].first, "30001");
}

TEST_F(AdReportsTest, AnUnreadableInterstitialRecordIsReportedToTheLibraryOnly) {
  // The text is not valid JSON, so no network can be read from it for the server's form; the
  // library still receives one impression.
  Bridge().Native_Callback(FormatNativeCallback(0, "{broken", 114));
  // Gives a request time to go out, so that finding none means something.
  app.Advance(1);
  EXPECT_THAT(Sent("sync/otherAd"), IsEmpty());
  EXPECT_EQ(AttributionStandIn::Get(app).Impressions().size(), 1u);
}

}  // namespace
