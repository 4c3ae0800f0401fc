#pragma once
// A headless App talking to a scripted game server: settings with known
// keys, the player record in a temporary folder, the network clock on the
// App's virtual time, the system panels, and helpers to script replies and
// read what was sent.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/client_settings.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/framework/json.h"
#include "client/framework/panel_base.h"
#include "client/framework/system_panel.h"
#include "client/net/api_manager.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "client/net/system_panels.h"
#include "engine/app/app.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "tests/support/temp_folder.h"

namespace nettest {

inline constexpr std::string_view kApiBase = "http://game.test/api/";
inline constexpr std::string_view kAdminBase = "http://admin.test:9000";
inline constexpr std::string_view kSigningKey = "K3yK3yK3yK3yK3yK3yK3yK3yK3yK3y12";
inline constexpr std::string_view kAdminAuthorization = "qwert";
/// Unix seconds of the App's time 0.
inline constexpr std::int64_t kClockStart = 1'700'000'000;

inline ClientSettings TestSettings(std::string apiBase = std::string(kApiBase),
                                   std::string adminBase = std::string(kAdminBase)) {
  ClientSettings settings;
  settings.apiUrl = settings.testApiUrl = std::move(apiBase);
  settings.adminUrl = std::move(adminBase);
  settings.signingKey = kSigningKey;
  settings.adminAuthorization = kAdminAuthorization;
  settings.savePassword = "test password";
  settings.saveSalt.assign(32, 7);
  return settings;
}

/// The path of a request to the test API ("configs"), without the query.
inline std::string PathOf(std::string_view url) {
  if (url.starts_with(kApiBase)) url.remove_prefix(kApiBase.size());
  return std::string(url.substr(0, url.find('?')));
}

/// The parameters a request carries: a GET's query (decoded) or a POST's body.
Json FormOf(const engine::HttpRequest& request);

/// {"code": code, "time": time, "data": data}.
inline std::string Envelope(const Json& data, int code = 0, std::int64_t time = kClockStart) {
  return Json{{"code", code}, {"time", time}, {"data", data}}.dump();
}

/// A login `game_info` whose queues last a long session; 10 changes confirmed.
Json GameInfo(int lastChange = 10);
/// A login reply's "data" with `game_info` and a token.
Json LoginData(std::string token = "tok-1", int lastChange = 10);

class NetTest : public testing::Test {
 protected:
  NetTest() : NetTest(TestSettings()) {}
  explicit NetTest(ClientSettings settings);

  engine::FakeHttpClient::Rule& On(std::string path) {
    return fake.OnMatch([path = std::move(path)](const engine::HttpRequest& r) { return PathOf(r.url) == path; });
  }
  /// The paths of every request sent so far, in order.
  std::vector<std::string> Paths() const;
  /// The requests sent to `path`, in order.
  std::vector<engine::HttpRequest> Sent(std::string_view path) const;

  APIManager& Api() { return *APIManager::Instance(app); }
  PlayerDataServer& Server() { return *PlayerDataServer::Instance(app); }
  PlayerAccountData& Account() { return PlayerData::Account(app); }

  bool Shown(PanelBase* SystemPanel::*which) { return (holder->*which)->isShow; }

  pegtest::TempFolder folder;
  engine::App app{folder.AppOptions()};
  /// Seconds the device clock runs ahead of the App's time (a jump of the wall clock).
  std::int64_t clockJump = 0;
  engine::FakeHttpClient& fake;
  SystemPanel* holder = nullptr;
};

}  // namespace nettest
