#include "client/sdk/nimbo_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/data/server_ab_test_data.h"
#include "engine/audio/audio_service.h"
#include "tests/sdk/sdk_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The three arguments of a reward callback in the order they arrive. The defaulted comparison lets
// ElementsAre match whole entries.
struct Seen {
  std::string value, key;
  int tag;
  bool operator==(const Seen&) const = default;
};

class NimboUtilsTest : public ::testing::Test, protected pegtest::SdkFixture {};

TEST_F(NimboUtilsTest, RewardCallbackUnlocksTheLastKeyAndReachesItsSubscribers) {
  std::vector<Seen> seen;
  Bridge().OnGetFreeRewardVideoCallback.Add(
      [&](const std::string& v, const std::string& k, int t) { seen.push_back({v, k, t}); });
  // Playing stores the key but unlocks nothing yet; that waits for the reward message.
  Bridge().PlayHigherEcpmVideo("10003", false, "unit");
  EXPECT_EQ(Bridge().GetLastRewardVideoLockKey(), "10003");
  EXPECT_FALSE(Bridge().IsGetFreeUnlocked("10003"));
  // Tag 0, an empty value and action 101. The message names no key, so the one unlocked and passed
  // to subscribers is the key remembered from the last play, "10003".
  Bridge().Native_Callback("0#$##$#101");
  EXPECT_TRUE(Bridge().IsGetFreeUnlocked("10003"));
  EXPECT_FALSE(Bridge().IsGetFreeUnlocked("10002"));
  EXPECT_THAT(seen, ElementsAre(Seen{"", "10003", 0}));
  Bridge().ClearGetFreeUnlocked();
  EXPECT_FALSE(Bridge().IsGetFreeUnlocked("10003"));
}

TEST_F(NimboUtilsTest, MalformedMessagesReachNobody) {
  int calls = 0;
  Bridge().OnGetFreeRewardVideoClose.Add([&](const std::string&, const std::string&, int) { ++calls; });
  Bridge().last_callback_delegate = [&](int, const std::string&) { ++calls; };
  // Two parts, a tag that is not a number, four parts and no text at all. Neither the subscriber
  // nor the fallback delegate may hear of them, so both raise the same counter.
  for (const char* text : {"0#$#102", "a#$#b#$#102", "0#$#x#$#102#$#", ""}) Bridge().Native_Callback(text);
  EXPECT_EQ(calls, 0);
}

TEST_F(NimboUtilsTest, UnhandledActionsGoToTheRememberedDelegate) {
  std::vector<std::pair<int, std::string>> seen;
  Bridge().last_callback_delegate = [&](int tag, const std::string& value) { seen.emplace_back(tag, value); };
  // Action 77 has no handler, so the call returns false and the delegate gets tag and value.
  // Action 100 is handled and returns true, and the delegate is not called a second time.
  EXPECT_FALSE(Bridge().HandleActionCallback(4, "v", 77));
  EXPECT_TRUE(Bridge().HandleActionCallback(4, "v", 100));
  EXPECT_THAT(seen, ElementsAre(std::pair<int, std::string>{4, "v"}));
}

TEST_F(NimboUtilsTest, AVideoSilencesTheGameUntilItClosesUnlessMuted) {
  auto& audio = app.Get<engine::AudioService>();
  // Action 100 starts a video and takes the volume to 0; action 102 closes it and brings the
  // volume back to 1.
  Bridge().Native_Callback("0#$##$#100");
  EXPECT_EQ(audio.MasterVolume(), 0);
  Bridge().Native_Callback("0#$##$#102");
  EXPECT_EQ(audio.MasterVolume(), 1);

  Bridge().SetMute(true);
  EXPECT_TRUE(Bridge().Mute());
  Bridge().Native_Callback("0#$##$#100");
  // With the mute on, closing the video must not bring the sound back; the volume returns only
  // when the mute is lifted.
  Bridge().Native_Callback("0#$##$#102");
  EXPECT_EQ(audio.MasterVolume(), 0);
  Bridge().SetMute(false);
  EXPECT_EQ(audio.MasterVolume(), 1);
}

TEST_F(NimboUtilsTest, InterstitialReadinessIsAskedOnlyForGroupB) {
  // No group has been set yet, so the answer is false without asking the native side. Once the
  // player is in group B, exactly one query goes out.
  EXPECT_FALSE(Bridge().IsMoPubInterstitialReady());
  EXPECT_THAT(StandIn().Calls(), IsEmpty());
  Json tags = Json::parse(R"({"inter": "B"})");
  ServerABTestData::Of(app).SetTags(&tags);
  ASSERT_TRUE(ServerABTestData::Of(app).IsGroup(ABTestType::InterAD, "B"));
  EXPECT_TRUE(Bridge().IsMoPubInterstitialReady());
  EXPECT_THAT(StandIn().Calls(), ElementsAre(NativeStandIn::Call{NimboActions::ACTION_RETSTR_MOPUB_HAS_INTERSTITIAL, ""}));
}

TEST_F(NimboUtilsTest, ParametersAreEncodedAsTheLibraryReadsThem) {
  // The calls are compared in this order. The duration does not fit 32 bits, so a narrowing on the
  // way would show. Flags become Y or N, parts are joined by semicolons, and the small amount
  // comes out as 1.5e-05.
  Bridge().Vibrate(1234567890123);
  Bridge().TrackRevenue(1, 0.000015);
  Bridge().IsLeastOneRewardVideoReady(true, "unit-r");
  // The key "10009" stays on the game's side; the native call carries only the flag and the unit.
  Bridge().PlayHigherEcpmVideo("10009", false, "unit-r");
  Bridge().LoadMopubPlayhostsAds("unit-r", "NoInter");
  using A = NimboActions;
  EXPECT_THAT(StandIn().Calls(), ElementsAre(NativeStandIn::Call{A::ACTION_VOID_CALLBACK_VIBRATE, "1234567890123"},
                                             NativeStandIn::Call{A::ACTION_VOID_TRACK_REVENUE, "1;1.5e-05"},
                                             NativeStandIn::Call{A::ACTION_VOID_LEAST_ONE_HAS_REWARDED, "Y;unit-r"},
                                             NativeStandIn::Call{A::ACTION_VOID_PLAY_HIGHER_REWARDED, "N;unit-r"},
                                             NativeStandIn::Call{A::ACTION_SET_MOPUB_PLAYHOSTSID, "unit-r;NoInter"}));
}

TEST_F(NimboUtilsTest, TheStandInAnswersEveryTextAction) {
  EXPECT_FALSE(Bridge().GetPackageName().empty());
  EXPECT_TRUE(Bridge().IsNetworkAvailable());
  EXPECT_TRUE(Bridge().IsGAIDGot());
  EXPECT_THAT(Bridge().GetGAID(), ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
  // Two calls in a row must give the same id, so it may not be made up anew for each request.
  EXPECT_EQ(Bridge().GetGAID(), Bridge().GetGAID());
  EXPECT_FALSE(Bridge().GetAppsFlyerId().empty());
  EXPECT_FALSE(Bridge().GetUUID().empty());
  EXPECT_FALSE(Bridge().GetDeviceInfo().empty());
  EXPECT_FALSE(Bridge().GetVersionCode().empty());
  EXPECT_FALSE(Bridge().GetVersionName().empty());
  EXPECT_FALSE(Bridge().HasNotchInScreen());
  EXPECT_FALSE(Bridge().GetTimeZone().empty());
  EXPECT_FALSE(Bridge().GetLanguage().empty());
  EXPECT_TRUE(Bridge().IsNimboRewardVideoReady());
  EXPECT_TRUE(Bridge().IsMoPubRewardVideoReady());
  // One switch turns off both readiness answers that were positive before.
  StandIn().SetVideoAnswer(NativeStandIn::VideoAnswer::NotReady);
  EXPECT_FALSE(Bridge().IsLeastOneRewardVideoReady(false, "u"));
  EXPECT_FALSE(Bridge().IsMoPubRewardVideoReady());
}

TEST_F(NimboUtilsTest, TheStandInsCallbacksComeLaterOnTheAppsClock) {
  std::vector<std::string> order;
  Bridge().OnGetFreeRewardVideoStart.Add([&](const std::string&, const std::string&, int) { order.push_back("start"); });
  Bridge().OnGetFreeRewardVideoCallback.Add([&](const std::string&, const std::string&, int) { order.push_back("reward"); });
  // The close event brings JSON in its value, and the network name found there is what goes into
  // the list. That is why the last entry expected below is "standin" rather than a word for
  // closing.
  Bridge().OnGetFreeRewardVideoClose.Add([&](const std::string& v, const std::string&, int) {
    order.push_back(Json::parse(v).at("network_name").get<std::string>());
  });
  Bridge().PlayMoPubAds("1");
  EXPECT_THAT(order, IsEmpty());
  app.AdvanceFrames(1);
  EXPECT_THAT(order, ElementsAre("start"));
  // Stops half a second short of the end, where only the start has been heard. The next second
  // crosses the end, and the reward must come before the close.
  app.Advance(NativeStandIn::kVideoSeconds - 0.5);
  EXPECT_EQ(order.size(), 1u);
  app.Advance(1);
  EXPECT_THAT(order, ElementsAre("start", "reward", "standin"));
}

TEST_F(NimboUtilsTest, TheStandInShowsInterstitialsAndBanners) {
  std::vector<std::string> seen;
  Bridge().OnInterstitialVideoStart.Add([&](const std::string&, int) { seen.push_back("inter start"); });
  // An empty value is recorded as an empty string, so the final comparison also fails if a close
  // or a banner arrives without its data.
  Bridge().OnInterstitialVideoClose.Add([&](const std::string& v, int) { seen.push_back(v.empty() ? "" : "inter close"); });
  Bridge().OnBannerVideoDisplay.Add([&](const std::string& v, int) { seen.push_back(v.empty() ? "" : "banner"); });
  Bridge().PlayMoPubInterstitial();
  app.AdvanceFrames(1);
  EXPECT_EQ(StandIn().NowShowing(), NativeStandIn::Showing::Interstitial);
  // An interstitial ends by itself after its time, without anyone closing it.
  app.Advance(NativeStandIn::kInterstitialSeconds + 0.1);
  EXPECT_EQ(StandIn().NowShowing(), NativeStandIn::Showing::Nothing);
  Bridge().LoadMopubBannerAds("banner-unit");
  app.Advance(NativeStandIn::kAnswerSeconds + 0.1);
  EXPECT_TRUE(StandIn().BannerShown());
  EXPECT_THAT(seen, ElementsAre("inter start", "inter close", "banner"));
}

}  // namespace
