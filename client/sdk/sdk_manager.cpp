/*
 * Connects the network layer to the SDK services and hands the ad unit ids to the native bridge.
 * Start installs hooks that the network layer calls later, among them the one that loads the
 * rewarded videos. The loading methods take each unit id from the player's configuration, or from
 * SdkSettings when there is none, and let the player's A/B groups decide what is loaded.
 */
#include "client/sdk/sdk_manager.h"

#include <string>

#include "client/app/game_platform.h"
#include "client/app/t_logger.h"
#include "client/data/player_config.h"
#include "client/data/server_ab_test_data.h"
#include "client/net/net_bridge.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/apps_flyer_tool.h"
#include "client/sdk/nimbo_utils.h"
#include "client/sdk/one_signal_tool.h"
#include "client/sdk/sdk_settings.h"
#include "engine/app/app.h"

namespace {

bool InGroupB(engine::App& app, ABTestType test) { return ServerABTestData::Of(app).IsGroup(test, "B"); }

}  // namespace

SDKManager& SDKManager::Get(engine::App& app) { return app.Get<SDKManager>(); }

void SDKManager::Start() {
  AppsFlyerTool& attribution = AppsFlyerTool::Get(mApp);
  attribution.Setup();
  OneSignalTool::Get(mApp).Init();
  // The result is dropped: the call is made so that the ad manager exists before adverts load.
  AdManager::Get(mApp);

  // The hooks below outlive this method. Capturing this reference binds them to the App itself,
  // not to the local name, so they stay valid as long as the App does.
  engine::App& app = mApp;
  NetBridge& bridge = NetBridge::Of(app);
  bridge.attributionId = [&app] { return NimboUtils::Get(app).GetAppsFlyerId(); };
  bridge.setPushTag = [&app](const std::string& name, const std::string& value) {
    OneSignalTool::Get(app).SetTag(name, value);
  };
  bridge.loadRewardVideos = [this] { LoadMopubAds(); };
  bridge.organicDecision = [&attribution](const std::string& serverOrganic) {
    attribution.HandleUserAF(2, serverOrganic, "");
  };
  // The decision also waits for the configuration's channel mark.
  if (PlayerConfig* config = PlayerConfig::Instance(app))
    config->SetOnConfigured([&attribution] { attribution.HandleUserAF(0, "", ""); });
}

void SDKManager::LoadMopubAds() {
  const SdkSettings& sdk = SdkSettings::Get(mApp);
  PlayerConfig* config = PlayerConfig::Instance(mApp);
  const std::string reward = config ? config->GetRewardVideoADID(sdk.rewardUnitId) : sdk.rewardUnitId;
  if (!mApp.Get<GamePlatform>().IsAndroid()) {
    // The phone build's iOS ad bridge loads from here; the desktop has none.
    TLogger::Ad("ios加载广告" + reward);
    return;
  }
  NimboUtils& bridge = NimboUtils::Get(mApp);
  TLogger::Ad("安卓加载广告" + reward);
  // Both Video groups get this call; only the initialisation after it differs, B passing the unit
  // id and A nothing.
  bridge.IronSourcePro(reward);
  if (InGroupB(mApp, ABTestType::Video)) {
    TLogger::Ad("广告测试——B组初始化");
    bridge.InitMopubB(reward);
  } else {
    TLogger::Ad("广告测试——A组初始化");
    bridge.InitMopubA();
  }
  const std::string inter = config ? config->GetInterVideoID(sdk.interstitialUnitId) : sdk.interstitialUnitId;
  // The unit id goes out only for InterAD group B, the same group for which NimboUtils asks
  // whether an interstitial is ready.
  bridge.LoadMopubPlayhostsAds(reward, InGroupB(mApp, ABTestType::InterAD) ? inter : "NoInter");
}

void SDKManager::LoadBanner() {
  if (!InGroupB(mApp, ABTestType::Banner)) {
    TLogger::Ad("当前分组不会加载banner广告");
    return;
  }
  const SdkSettings& sdk = SdkSettings::Get(mApp);
  PlayerConfig* config = PlayerConfig::Instance(mApp);
  NimboUtils::Get(mApp).LoadMopubBannerAds(config ? config->GetBannerVideoID(sdk.bannerUnitId) : sdk.bannerUnitId);
}
