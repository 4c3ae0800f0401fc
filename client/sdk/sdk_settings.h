#pragma once
// The account values of the outside services and ad networks (ad unit ids,
// placement ids). They belong to a deployment, not to the code: the client's
// settings file may name them in its "sdk" object; the defaults below are the
// desktop stand-in's own, which no real network knows.
#include <string>

#include "client/framework/json.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class SdkSettings : public engine::Service {
 public:
  explicit SdkSettings(engine::App&) {}
  static SdkSettings& Get(engine::App& app);

  /// Takes the members present in `sdk` (an object; anything else changes nothing):
  /// "attribution_server", "attribution_app_id", "attribution_app_key", "attribution_status",
  /// "attribution_media_source", "reward_unit",
  /// "interstitial_unit", "banner_unit", "facebook_id", "facebook_name", "facebook_secret",
  /// "hyprmx_test", "hyprmx_release".
  void Read(const Json& sdk);

  /// The native attribution library's server and account (the stand-in checks none of them).
  std::string attributionServer = "http://127.0.0.1:8701/attribution";
  std::string attributionAppId = "standin1";
  std::string attributionAppKey;
  /// The attribution stand-in's conversion answer: "Organic", "Non-organic" or "fail", and the media source.
  std::string attributionStatus = "Organic";
  std::string attributionMediaSource;
  std::string rewardUnitId = "5f0c7a2e9d1b4c3a8e6f2b1d0c9a8e7f";        ///< built-in rewarded-video unit
  std::string interstitialUnitId = "a1b2c3d4e5f60718293a4b5c6d7e8f90";  ///< built-in interstitial unit
  std::string bannerUnitId = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";        ///< built-in banner unit
  /// The Facebook sign-in stand-in's test identity, and the secret of the
  /// game server's local verifier that its answers are signed with (never logged).
  std::string facebookId = "1000000000000001";
  std::string facebookName = "Pegfall Tester";
  std::string facebookSecret;
  std::string hyprmxTestPlacement = "1000000001";                       ///< HyprMX placement, test build
  std::string hyprmxReleasePlacement = "10000000001";                   ///< HyprMX placement, release build
};
