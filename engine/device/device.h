#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/service.h"

namespace engine {

class App;

/// Facts about the device and the few things the game asks of it. A headless
/// App opens no URL: it records them for tests to read.
class Device : public Service {
 public:
  /// Preference key under which the device id is kept.
  static constexpr const char* kDeviceIdKey = "engine.device_id";

  explicit Device(App& app);

  /// A random UUID v4 ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx"), made on first
  /// run and kept in Preferences from then on.
  const std::string& DeviceId() const { return mDeviceId; }
  /// The machine type, e.g. "x86_64".
  const std::string& Model() const { return mModel; }
  /// The platform and kernel release, e.g. "Linux 6.1.0".
  const std::string& OperatingSystem() const { return mOperatingSystem; }
  /// The user's first preferred language as a lower-case code ("en", "de"); "en" when unknown.
  std::string Language() const;
  /// Local time minus UTC, in minutes, now (it changes with daylight saving).
  int TimeZoneOffsetMinutes() const;
  /// The C library's name for the local zone now, e.g. "CET" or "UTC".
  std::string TimeZoneName() const;

  const std::string& ApplicationId() const { return mApplicationId; }
  void SetApplicationId(std::string id) { mApplicationId = std::move(id); }
  int VersionCode() const { return mVersionCode; }
  void SetVersionCode(int code) { mVersionCode = code; }

  /// Opens `url` in the system's handler without a shell. Only http, https,
  /// mailto and market URLs free of spaces and control characters are
  /// accepted; anything else is refused with a warning. True when handed over.
  bool OpenUrl(std::string_view url);
  /// URLs a headless App was asked to open (and accepted), oldest first.
  const std::vector<std::string>& OpenedUrls() const { return mOpenedUrls; }

  /// Vibrates for `milliseconds`; a desktop has no motor, so it writes a debug
  /// log line (every block hit vibrates: info would flood the console).
  void Vibrate(int milliseconds);

 private:
  bool mHeadless;
  std::string mDeviceId;
  std::string mModel;
  std::string mOperatingSystem;
  std::string mApplicationId = "com.quillmark.pegfall";
  int mVersionCode = 1;
  std::vector<std::string> mOpenedUrls;
};

}  // namespace engine
