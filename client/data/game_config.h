#pragma once
// The client's fixed version and the settings it runs with, per App. Until
// the launch code applies the settings file, an App runs on the defaults of
// ClientSettings (a local server, no secrets).
#include <string>
#include <string_view>

#include "client/data/client_settings.h"

namespace engine {
class App;
}

class GameConfig {
 public:
  GameConfig() = delete;

  /// Sent as the request parameter `version` and appended to attribution events.
  static constexpr std::string_view ServerVersion = "21";

  static void Apply(engine::App& app, ClientSettings settings);
  static const ClientSettings& Settings(engine::App& app);

  static bool IsDebug(engine::App& app) { return Settings(app).isDebug; }
  static bool IsTest(engine::App& app) { return Settings(app).isTest; }
  /// The API base URL: the test one while IsTest.
  static const std::string& ServerUrl(engine::App& app);
  static const std::string& AdminUrl(engine::App& app) { return Settings(app).adminUrl; }
};
