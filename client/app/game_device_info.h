#pragma once
// Device and app facts, read once per App from the engine's device service.
#include <string>

namespace engine {
class App;
}

struct GameDeviceInfo {
  static constexpr const char* kBundleId = "com.zorbo.pegfall.coin";

  std::string UDID;          ///< device unique identifier
  std::string DeviceName;    ///< device model
  std::string SystemVision;  ///< operating system text
  std::string BundleID;      ///< app identifier
  std::string Platform;      ///< GamePlatform's name: "android", "ios" or "editor"
  std::string Language;      ///< system language

  /// The facts of `app`, filled on first use. Set GamePlatform before that.
  static const GameDeviceInfo& Get(engine::App& app);
};
