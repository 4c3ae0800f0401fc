/*
 * Plays reward videos through the native bridge and reports closed ads, with their revenue, to the
 * ad and game back ends. A reward ad runs in a fixed order: ShowRewardVideo registers the caller's
 * callback, PlayRewardVideo resets the state, the bridge signals completion, and the close handler
 * parses the impression JSON and passes the result on. The steps share the ad type, completion
 * flag, network, source and revenue members, so they describe one reward ad at a time.
 * Interstitials and banners skip that state and go straight to ReportOtherAd.
 */
#include "client/sdk/ad_manager.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "client/app/game_platform.h"
#include "client/app/t_logger.h"
#include "client/data/analytics.h"
#include "client/data/game_config.h"
#include "client/data/player_config.h"
#include "client/data/server_ab_test_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/json.h"
#include "client/i18n/language_manager.h"
#include "client/net/admin_api.h"
#include "client/net/api_manager.h"
#include "client/sdk/android_native.h"
#include "client/sdk/apps_flyer_tool.h"
#include "client/sdk/nimbo_utils.h"
#include "client/sdk/sdk_settings.h"
#include "engine/app/app.h"

// The callbacks capture this, so each handle is kept in mSubscriptions for the destructor to
// remove. The index ties a handle to its event, and both places must use the same order.
AdManager::AdManager(engine::App& app) : mApp(app) {
  NimboUtils& bridge = NimboUtils::Get(app);
  mSubscriptions[0] = bridge.OnGetFreeRewardVideoCallback.Add(
      [this](const std::string& value, const std::string& key, int tag) { OnAndroidRewardVideoComplete(value, key, tag); });
  mSubscriptions[1] = bridge.OnGetFreeRewardVideoClose.Add(
      [this](const std::string& value, const std::string& key, int tag) { OnAndroidRewardVideoClose(value, key, tag); });
  mSubscriptions[2] =
      bridge.OnInterstitialVideoClose.Add([this](const std::string& value, int tag) { OnAndroidInterAdClose(value, tag); });
  mSubscriptions[3] =
      bridge.OnBannerVideoDisplay.Add([this](const std::string& value, int tag) { OnAndroidBannerDisplay(value, tag); });
}

AdManager::~AdManager() {
  NimboUtils& bridge = NimboUtils::Get(mApp);
  bridge.OnGetFreeRewardVideoCallback.Remove(mSubscriptions[0]);
  bridge.OnGetFreeRewardVideoClose.Remove(mSubscriptions[1]);
  bridge.OnInterstitialVideoClose.Remove(mSubscriptions[2]);
  bridge.OnBannerVideoDisplay.Remove(mSubscriptions[3]);
}

AdManager& AdManager::Get(engine::App& app) { return app.Get<AdManager>(); }

bool AdManager::RewardVideoReady() {
  return NimboUtils::Get(mApp).IsLeastOneRewardVideoReady(false, SdkSettings::Get(mApp).rewardUnitId);
}

// The type is kept in mAdType because the close handler ignores the tag it receives and the report
// needs the type later. Clearing mIsComplete stops a finished earlier ad from counting for this
// one. Without a PlayerConfig the built-in unit is played.
void AdManager::PlayRewardVideo(AdType type) {
  mAdType = type;
  mIsComplete = false;
  const std::string& builtIn = SdkSettings::Get(mApp).rewardUnitId;
  PlayerConfig* config = PlayerConfig::Instance(mApp);
  const std::string unit = config ? config->GetRewardVideoADID(builtIn) : builtIn;
  NimboUtils::Get(mApp).PlayHigherEcpmVideo(std::to_string(static_cast<int>(type)), mIsRace, unit);
}

// On false nothing was started and onClosed will not run; the player has seen a tip and
// notReadyEvent was tracked.
bool AdManager::ShowRewardVideo(AdType type, EventCallback<> onClosed, std::string_view notReadyEvent) {
  if (!RewardVideoReady()) {
    GameTools::ShowTips(mApp, LanguageManager::Text(mApp, "string_ad_not_ready"));
    Analytics::EventTrigger(mApp, notReadyEvent);
    return false;
  }
  // The event is cleared first so that a callback left from an earlier ad does not answer this
  // one, and the new callback is in place before playback starts.
  EventCenter& events = EventCenter::Get(mApp);
  events.Delete(GEventId::kRewardVideoClose);
  events.Add(GEventId::kRewardVideoClose, std::move(onClosed));
  PlayRewardVideo(type);
  return true;
}

void AdManager::OnAndroidRewardVideoComplete(const std::string&, const std::string&, int) { mIsComplete = true; }

// An empty value leaves mIsComplete as it was, so a finished video still counts, with revenue "0".
// JSON that fails to parse, or lacks a numeric publisher_revenue, throws and turns the view into
// an incomplete one.
void AdManager::OnAndroidRewardVideoClose(const std::string& value, const std::string&, int) {
  if (value.empty()) {
    // The maker's own network reports no record; the last network stays.
    mReven = "0";
    Json nimbo = Json::object();
    nimbo["network_name"] = "nimbo";
    nimbo["network_placement_id"] = "nimbo_network";
    nimbo["publisher_revenue"] = "0";
    mImpressionData = nimbo.dump();
  } else {
    mImpressionData = value;
    try {
      Json data = Json::parse(value);
      const double revenue = data.at("publisher_revenue").get<double>();
      const std::string networkName = data.value("network_name", "");
      const std::string placement = data.value("network_placement_id", "");
      const std::string adgroup = data.value("adgroup_name", "");
      // For this adgroup prefix the placement comes from the SDK settings, test or release,
      // instead of from the impression data.
      if (adgroup.starts_with("HyprMx")) {
        const SdkSettings& sdk = SdkSettings::Get(mApp);
        mNetworkId = GameConfig::IsTest(mApp) ? sdk.hyprmxTestPlacement : sdk.hyprmxReleasePlacement;
        mAdSource = "hyprmx";
      } else {
        mNetworkId = placement;
        mAdSource = networkName;
      }
      // to_chars writes no terminator, so the length comes from the returned end pointer. A small
      // revenue may come out as "1.5e-05", which ChangeDataToD turns into "0.000015".
      char buffer[64];
      auto end = std::to_chars(buffer, buffer + sizeof buffer, revenue).ptr;
      mReven = ChangeDataToD(std::string_view(buffer, end - buffer));
    } catch (const std::exception& e) {
      TLogger::Error(std::string("解析出错了") + e.what());
      mIsComplete = false;
    }
  }
  OnRewardVideoClosed(mIsComplete);
}

// The close event goes out for unfinished ads too, so the waiting caller hears of either outcome;
// reports and analytics follow only for a completed one.
void AdManager::OnRewardVideoClosed(bool flag) {
  mIsComplete = flag;
  EventCenter::Get(mApp).Dispatch(GEventId::kRewardVideoClose);
  if (!mIsComplete) return;
  if (mApp.Get<GamePlatform>().IsAndroid())
    AndroidNative::Get(mApp).NimboAttrbutionAdReport(mAdType, mImpressionData);
  else
    SendInterAd2CommonServer(static_cast<int>(mAdType), mNetworkId, mAdSource, mReven);
  // A player without a group is tracked as "RoadBlock_ad_X".
  const std::optional<std::string> group = ServerABTestData::Of(mApp).GetServerABTestInfo(ABTestType::RoadBlock);
  Analytics::EventTrigger(mApp, "RoadBlock_ad_" + group.value_or("X"));
  GameTools::WorthTrigger(mApp, mReven);
}

void AdManager::OnAndroidInterAdClose(const std::string& value, int) {
  TLogger::Ad("插屏展示成功" + value);
  ReportOtherAd(value, AdType::InterAd, 501, "上报插屏成功", "上报插屏失败");
}

void AdManager::OnAndroidBannerDisplay(const std::string& value, int) {
  TLogger::Ad("banner展示成功" + value);
  ReportOtherAd(value, AdType::BannerAd, 1501, "上报banner成功", "上报banne失败");
}

// The native report gets the raw text before parsing, so malformed JSON stops only the game
// server's report.
void AdManager::ReportOtherAd(const std::string& value, AdType impression, int serverType, const char* sentLog,
                              const char* failedLog) {
  AndroidNative::Get(mApp).NimboAttrbutionAdReport(impression, value);
  std::string placement, network;
  try {
    Json data = Json::parse(value);
    placement = data.value("network_placement_id", "");
    network = data.value("network_name", "");
  } catch (const std::exception&) {
    return;  // nothing to tell the game server
  }
  APIManager* api = APIManager::Instance(mApp);
  if (!api) return;
  // The handlers keep only the log pointers, so sentLog and failedLog must outlive the request;
  // the callers pass string literals.
  api->ReportAd(serverType, placement, network)
      ->AddSuccessedHandler([sentLog](const Json& reply) { TLogger::Ad(sentLog + reply.dump()); })
      .AddFailedHandler([failedLog](std::int64_t code, const std::string& content) {
        TLogger::Ad(std::string(failedLog) + std::to_string(code) + " " + content);
      });
}

// Converting again is harmless for text already in plain form and covers a revenue stored
// unconverted by SetAdInfo.
void AdManager::SendInterAd2CommonServer(int type, std::string networdID, std::string adSource, std::string_view reven) {
  AdminApi::Instance(mApp).adWordthUpload(std::to_string(type), std::move(networdID), std::move(adSource),
                                          ChangeDataToD(reven));
}

void AdManager::SetAdInfo(std::string networkId, std::string adsource, std::string value) {
  mNetworkId = std::move(networkId);
  mAdSource = std::move(adsource);
  mReven = std::move(value);
}

// Text that is empty, out of a double's range or not a number to its last character gives "0", as
// "12abc" does.
std::string AdManager::ChangeDataToD(std::string_view strData) {
  double value = 0;
  const char* end = strData.data() + strData.size();
  auto [ptr, ec] = std::from_chars(strData.data(), end, value);
  if (strData.empty() || ec != std::errc() || ptr != end) return "0";
  // Fifteen significant digits, as a decimal holds a double; then the
  // shortest fixed-point text of that.
  char rounded[64];
  // Rounding removes binary noise: 0.30000000000000004 prints as "0.3" and is read back as that.
  // The fixed format then avoids exponents, and 400 characters hold even the longest such text,
  // over 300 digits.
  std::snprintf(rounded, sizeof rounded, "%.15g", value);
  std::from_chars(rounded, rounded + std::char_traits<char>::length(rounded), value);
  char buffer[400];
  auto out = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
  return std::string(buffer, out);
}
