/*
 * Holds the accounts and ad unit ids of the outside services, starting from built-in defaults that
 * Read overlays with the settings file's values.
 */
#include "client/sdk/sdk_settings.h"

#include <nlohmann/json.hpp>

#include "engine/app/app.h"

SdkSettings& SdkSettings::Get(engine::App& app) { return app.Get<SdkSettings>(); }

void SdkSettings::Read(const Json& sdk) {
  if (!sdk.is_object()) return;
  // A missing member or one that is not a string leaves the field as it was, so {"reward_unit": 5}
  // keeps the default unit. An empty string does replace it.
  auto take = [&sdk](const char* name, std::string& field) {
    auto it = sdk.find(name);
    if (it != sdk.end() && it->is_string()) field = it->get<std::string>();
  };
  take("attribution_server", attributionServer);
  take("attribution_app_id", attributionAppId);
  take("attribution_app_key", attributionAppKey);
  take("attribution_status", attributionStatus);
  take("attribution_media_source", attributionMediaSource);
  take("reward_unit", rewardUnitId);
  take("interstitial_unit", interstitialUnitId);
  take("banner_unit", bannerUnitId);
  take("facebook_id", facebookId);
  take("facebook_name", facebookName);
  take("facebook_secret", facebookSecret);
  take("hyprmx_test", hyprmxTestPlacement);
  take("hyprmx_release", hyprmxReleasePlacement);
}
