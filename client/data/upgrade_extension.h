#pragma once
// Reads the version check's reply: whether the server asks for an upgrade,
// and of which kind.
#include <functional>
#include <string>
#include <string_view>

#include "client/framework/json.h"

enum class UpgradeType : int {
  None = 0,
  HotUpgrade = 1,
  ForceUpgrade = 2,
  SoftUpgrade = 3,
};

class UpgradeExtension {
 public:
  UpgradeExtension() = delete;

  static constexpr std::string_view UpgradeStr = "upgrade";
  static constexpr std::string_view URLStr = "url";
  static constexpr std::string_view VersionStr = "version";

  /// What the login flow does with the answer.
  struct Actions {
    std::function<void(const std::string& url)> forceUpgrade;  ///< open the version-update panel with the download link
    std::function<void()> login;                               ///< go on with the login request
  };

  /// Whether the reply object has "upgrade".
  static bool IsExistUpgradeData(const Json& data);
  /// False when the reply has no "upgrade". Otherwise true, after calling
  /// `forceUpgrade` with "url" (empty when absent) for ForceUpgrade or `login`
  /// for None; the other kinds ask for nothing.
  static bool ParseUpgradeData(const Json& data, const Actions& actions);
};
