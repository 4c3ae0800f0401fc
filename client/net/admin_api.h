#pragma once
// The administration server's three calls: the iOS login confirmation, the
// named common configuration and the ad revenue report. Each is signed with
// the administration authorization text of the settings, which is also sent
// as "Authorization".
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "client/framework/json.h"
#include "engine/scene/component.h"

/// The reply of the configuration call.
struct CommonServerData {
  std::string info;
  int status = 0;
  std::map<std::string, std::string> data;

  /// The reply read leniently: absent members stay empty; `data` keeps the
  /// members of an object, each as its text.
  static CommonServerData FromJson(const Json& reply);
};

class AdminApi : public engine::Component {
 public:
  static constexpr std::string_view kObjectName = "[AdminApi]";
  static constexpr std::string_view kBundleId = "com.zorbo.pegfall.coin";
  static constexpr std::string_view kCommonConfigKey = "nimbo_compete";

  /// The App's instance on the persistent object "[AdminApi]", made on first use.
  static AdminApi& Instance(engine::App& app);

  /// (HTTP status, the reply's "status" or 0, its "info" or the error text).
  using LoginComplete = std::function<void(std::int64_t code, int status, const std::string& info)>;
  using ConfigComplete =
      std::function<void(std::int64_t code, int status, const std::optional<CommonServerData>& data)>;

  void login(LoginComplete complete);
  void commonServerConfig(ConfigComplete complete);
  /// Reports one video's or interstitial's revenue; the answer is not read.
  void adWordthUpload(std::string type, std::string ad_id, std::string ad_source, std::string revenue);

 private:
  std::string Authorization() const;
};
