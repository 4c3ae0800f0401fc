#pragma once
// Where the administration server is and what version the client reports to it.
#include <string>
#include <string_view>

namespace engine {
class App;
}

class HTTPConfig {
 public:
  HTTPConfig() = delete;

  /// The application's version code on the Android paths; 0 on the others.
  static int serverVision(engine::App& app);
  /// The administration base URL of the settings, without a trailing "/".
  static std::string adminBaseUrl(engine::App& app);
  /// adminBaseUrl + `path` (a path of HTTPApi).
  static std::string AdminUrl(engine::App& app, std::string_view path);
};

/// Paths of the administration server, appended to HTTPConfig::adminBaseUrl.
struct HTTPApi {
  static constexpr std::string_view admin_login = "/api/login";                ///< iOS login confirmation
  static constexpr std::string_view admin_ad_worth = "/api/ad_worth";          ///< ad revenue report
  static constexpr std::string_view admin_getcommonconfig = "/api/configuration";  ///< a named common configuration
};
