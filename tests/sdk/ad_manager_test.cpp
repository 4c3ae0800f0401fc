#include "client/sdk/ad_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/data/server_ab_test_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/sdk/native_callback.h"
#include "client/sdk/sdk_settings.h"
#include "tests/sdk/sdk_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using Answer = NativeStandIn::VideoAnswer;

/// What a placement sees when its video closes.
struct Closed {
  bool complete;
  std::string networkId, source;
  bool operator==(const Closed&) const = default;
};

class AdManagerTest : public ::testing::Test, protected pegtest::SdkFixture {
 protected:
  AdManager& Ads() { return AdManager::Get(app); }

  // Asks for a video and returns whether it started. The handler reads the manager at the moment
  // of the close, so closed records what a placement would see then, one entry per close.
  bool Show(AdType type) {
    return Ads().ShowRewardVideo(type, EventCallback<>(this, [this] {
                                   closed.push_back({Ads().isComplete(), Ads().network_id(), Ads().ad_source()});
                                 }));
  }
  std::vector<Closed> closed;
};

TEST_F(AdManagerTest, EachPlacementIsPaidOnlyForAVideoWatchedToTheEnd) {
  struct Case {
    Answer answer;
    bool started;
    double closesAfter;  ///< seconds; negative: never closes
    std::vector<Closed> expected;
  };
  const Closed watched{true, "standin_rewarded", "standin"};
  const Closed skipped{false, "standin_rewarded", "standin"};
  const Case cases[] = {
      {Answer::Complete, true, NativeStandIn::kVideoSeconds, {watched}},
      {Answer::Incomplete, true, NativeStandIn::kSkipSeconds, {skipped}},
      {Answer::NotReady, false, -1, {}},
  };
  const AdType placements[] = {AdType::SlotsOnceMore, AdType::SkillVideoAd, AdType::BuyBallAd,
                               AdType::Token_2xAD,    AdType::MSkillVideoAd, AdType::LottoRepick,
                               AdType::LottoMore30,   AdType::LottlOnePick,  AdType::SpanVideo};
  for (const Case& c : cases)
    for (AdType type : placements) {
      // Every pair of answer and placement gets its own app, so no network, revenue or event is
      // left from the pair before. closed belongs to the outer fixture and has to be cleared by
      // hand, and Show() can't be used because it works on the outer app.
      pegtest::SdkFixture fresh;
      closed.clear();
      AdManager& ads = AdManager::Get(fresh.app);
      NativeStandIn::Get(fresh.app).SetVideoAnswer(c.answer);
      const bool started = ads.ShowRewardVideo(type, EventCallback<>(this, [this, &ads] {
                                                 closed.push_back({ads.isComplete(), ads.network_id(), ads.ad_source()});
                                               }));
      const std::string label = std::to_string(static_cast<int>(type)) + " answer " +
                                std::to_string(static_cast<int>(c.answer));
      EXPECT_EQ(started, c.started) << label;
      if (c.closesAfter > 0) {
        // Stops 0.2 seconds short of the expected close, to prove that the handler is not called
        // early and the placement is still current.
        fresh.app.Advance(c.closesAfter - 0.2);
        EXPECT_THAT(closed, IsEmpty()) << label;
        EXPECT_EQ(ads.adType(), type) << label;
      }
      // Runs well past the full length of a video, so a second close would add an entry and a
      // video that never started would have had time to report one.
      fresh.app.Advance(NativeStandIn::kVideoSeconds + 1);
      EXPECT_EQ(closed, c.expected) << label;
      if (!c.started) {
        EXPECT_THAT(fresh.events->names, ElementsAre("Ad_not_ready")) << label;
      }
    }
}

TEST_F(AdManagerTest, OnlyTheLastPlacementsHandlerHearsTheClose) {
  int earlier = 0;
  // Registered straight on the close event before the video is asked for; the handler passed to
  // ShowRewardVideo must displace it.
  EventCenter::Get(app).Add(GEventId::kRewardVideoClose, EventCallback<>(this, [&earlier] { ++earlier; }));
  ASSERT_TRUE(Show(AdType::SpanVideo));
  app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  EXPECT_EQ(earlier, 0);
  EXPECT_EQ(closed.size(), 1u);
}

TEST_F(AdManagerTest, ClosingTheOverlayEarlyIsAnIncompleteView) {
  ASSERT_TRUE(Show(AdType::BuyBallAd));
  app.Advance(1);
  // Makes sure a video is on screen, otherwise closing it would prove nothing.
  ASSERT_EQ(StandIn().NowShowing(), NativeStandIn::Showing::RewardVideo);
  StandIn().CloseVideo();
  app.AdvanceFrames(1);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_FALSE(closed[0].complete);
}

TEST_F(AdManagerTest, ACompleteVideoReportsRoadBlockGroupAndRevenue) {
  // The tag's value becomes the end of the event name, RoadBlock_ad_B.
  Json tags = Json::parse(R"({"road_block": "B"})");
  ServerABTestData::Of(app).SetTags(&tags);
  ASSERT_TRUE(Show(AdType::SkillVideoAd));
  app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  EXPECT_THAT(events->names, ElementsAre("RoadBlock_ad_B"));
  // The same revenue appears in two notations: the manager exposes plain decimals, while the
  // native tracking call carries 1.5e-05.
  EXPECT_EQ(Ads().reven(), "0.000015");
  EXPECT_THAT(StandIn().Calls(), Contains(NativeStandIn::Call{NimboActions::ACTION_VOID_TRACK_REVENUE, "1;1.5e-05"}));
}

TEST_F(AdManagerTest, AnIncompleteVideoReportsNothing) {
  StandIn().SetVideoAnswer(Answer::Incomplete);
  ASSERT_TRUE(Show(AdType::SkillVideoAd));
  app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  EXPECT_THAT(events->names, IsEmpty());
  EXPECT_THAT(StandIn().Calls(), Not(Contains(NativeStandIn::Call{NimboActions::ACTION_VOID_TRACK_REVENUE, "1;1.5e-05"})));
}

// After callback 101, a 102 with empty text still counts as complete. Revenue drops to "0"
// although SetAdInfo gave "0.2", while network id and source stay as set; the impression data,
// however, names "nimbo".
TEST_F(AdManagerTest, AnEmptyCloseAfterARewardIsCompleteAtNoRevenueOnTheLastNetwork) {
  Ads().SetAdInfo("net-7", "mopub", "0.2");
  Ads().PlayRewardVideo(AdType::BuyBallAd);
  Bridge().Native_Callback("0#$##$#101");
  Bridge().Native_Callback("0#$##$#102");
  EXPECT_TRUE(Ads().isComplete());
  EXPECT_EQ(Ads().reven(), "0");
  EXPECT_EQ(Ads().network_id(), "net-7");
  EXPECT_EQ(Ads().ad_source(), "mopub");
  EXPECT_EQ(Json::parse(Ads().impressionData()).at("network_name"), "nimbo");
}

TEST_F(AdManagerTest, ImpressionRecordsNameTheNetwork) {
  struct Case {
    const char* record;
    bool complete;
    Closed expected;
  };
  // An ad group naming HyprMx overrides the record: the id comes from this setting, not "p-2", and
  // the source is "hyprmx".
  const std::string release = SdkSettings::Get(app).hyprmxReleasePlacement;
  // The order of the rows matters. The manager is shared by all of them, so the two unreadable
  // records report the network left by the HyprMx row before them.
  const Case cases[] = {
      {R"({"publisher_revenue":0.01,"network_name":"ironsource","network_placement_id":"p-1","adgroup_name":"G"})",
       true, {true, "p-1", "ironsource"}},
      {R"({"publisher_revenue":0.01,"network_name":"x","network_placement_id":"p-2","adgroup_name":"HyprMx rewarded"})",
       true, {true, release, "hyprmx"}},
      // An unreadable record voids the view, reward or not.
      {R"({"network_name":"x"})", false, {false, release, "hyprmx"}},
      {"not json", false, {false, release, "hyprmx"}},
  };
  for (const Case& c : cases) {
    closed.clear();
    ASSERT_TRUE(Show(AdType::SpanVideo));
    Bridge().Native_Callback("0#$##$#101");
    Bridge().Native_Callback(FormatNativeCallback(0, c.record, 102));
    EXPECT_THAT(closed, ElementsAre(c.expected)) << c.record;
  }
}

TEST(AdManagerRevenue, RevenueTextsAreWrittenInPlainNotation) {
  // Exponents are written out and floating-point noise is rounded away. Text that is not a number
  // from start to end gives "0", so "1.5E-05x" is not read up to the x.
  const std::pair<const char*, const char*> cases[] = {
      {"1.5E-05", "0.000015"}, {"0.0012", "0.0012"},  {"12", "12"},
      {"2.5e3", "2500"},       {"0.30000000000000004", "0.3"}, {"0", "0"},
      {"abc", "0"},            {"", "0"},            {"1.5E-05x", "0"},
  };
  for (auto [text, plain] : cases) EXPECT_EQ(AdManager::ChangeDataToD(text), plain) << text;
}

}  // namespace
