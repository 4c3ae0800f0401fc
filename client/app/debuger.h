#pragma once
// The developer log: silent unless switched on for this App. The login
// manager switches it from GameConfig.IsDebug (the settings' "is_debug"),
// which is off when shipped.
#include <string_view>

namespace engine {
class App;
}

class Debuger {
 public:
  Debuger() = delete;

  /// The switch of `app` (off until set). One per App, so tests start silent.
  static bool EnableLog(engine::App& app);
  static void SetEnableLog(engine::App& app, bool enable);

  static void Log(engine::App& app, std::string_view message);
  static void LogError(engine::App& app, std::string_view message);
};
