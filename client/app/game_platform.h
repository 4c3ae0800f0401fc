#pragma once
// Which phone platform's paths the game takes. The desktop build plays the
// Android paths (through the native-bridge stand-in) unless the settings say
// otherwise; "ios" and "editor" exist to exercise the other paths.
#include <string>
#include <string_view>

#include "engine/app/service.h"

namespace engine {
class App;
}

class GamePlatform : public engine::Service {
 public:
  static constexpr std::string_view kAndroid = "android";
  static constexpr std::string_view kIos = "ios";
  static constexpr std::string_view kEditor = "editor";

  explicit GamePlatform(engine::App&) {}

  const std::string& Name() const { return mName; }
  bool IsAndroid() const { return mName == kAndroid; }
  /// Throws std::invalid_argument for a name other than the three above.
  void Set(std::string_view name);

 private:
  std::string mName{kAndroid};
};
