/*
 * Builds three POST requests for the administration server and sends them through HTTPClient with
 * the authorization text from the settings. The login and configuration calls move the caller's
 * callback into the reply handler, which turns the JSON into a few plain values. The revenue
 * report passes no handler at all.
 */
#include "client/net/admin_api.h"

#include <nlohmann/json.hpp>

#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/framework/game_tools.h"
#include "client/framework/json_tool.h"
#include "client/net/http_client.h"
#include "client/net/http_config.h"
#include "client/net/net_bridge.h"
#include "client/net/persistent_object.h"

CommonServerData CommonServerData::FromJson(const Json& reply) {
  CommonServerData out;
  out.info = JsonTool::GetString(reply, "info");
  out.status = JsonTool::GetInt(reply, "status");
  // Text members are taken as they are, because dump would put quotes around them; other values
  // are kept as JSON text, so 5 becomes "5" and {"x":1} stays {"x":1}. A reply that is not an
  // object, or whose "data" is not one, leaves the map empty.
  if (auto it = reply.find("data"); reply.is_object() && it != reply.end() && it->is_object())
    for (const auto& [name, value] : it->items()) out.data[name] = value.is_string() ? value.get<std::string>() : value.dump();
  return out;
}

AdminApi& AdminApi::Instance(engine::App& app) { return PersistentInstance<AdminApi>(app, kObjectName); }

std::string AdminApi::Authorization() const { return GameConfig::Settings(GetApp()).adminAuthorization; }

void AdminApi::login(LoginComplete complete) {
  engine::App& app = GetApp();
  HTTPClient::Parameters parameters{
      {"af_id", NetBridge::Of(app).AttributionId()},
      {"bundle_id", std::string(kBundleId)},
      {"idfa", PlayerData::Account(app).idfa},
      {"version", std::int64_t{HTTPConfig::serverVision(app)}},
      {"timezone", GameTools::GetTimeZone(app)},
  };
  // Without a JSON reply the callback still runs, with status 0 and the HTTP client's status text
  // in place of "info". An empty callback is allowed and skips the reading.
  HTTPClient::Instance(app).Post(
      HTTPConfig::AdminUrl(app, HTTPApi::admin_login), std::move(parameters),
      [complete = std::move(complete)](std::int64_t code, const std::string& statusText, const std::string*,
                                       const Json* reply) {
        if (!complete) return;
        if (reply)
          complete(code, JsonTool::GetInt(*reply, "status"), JsonTool::GetString(*reply, "info"));
        else
          complete(code, 0, statusText);
      },
      Authorization());
}

// The caller gets std::nullopt when no JSON came back, which differs from a reply whose members
// were absent: that one yields a CommonServerData with empty fields.
void AdminApi::commonServerConfig(ConfigComplete complete) {
  engine::App& app = GetApp();
  HTTPClient::Parameters parameters{
      {"af_id", NetBridge::Of(app).AttributionId()},
      {"bundle_id", std::string(kBundleId)},
      {"key", std::string(kCommonConfigKey)},
  };
  HTTPClient::Instance(app).Post(
      HTTPConfig::AdminUrl(app, HTTPApi::admin_getcommonconfig), std::move(parameters),
      [complete = std::move(complete)](std::int64_t code, const std::string&, const std::string*, const Json* reply) {
        if (!complete) return;
        if (reply)
          complete(code, JsonTool::GetInt(*reply, "status"), CommonServerData::FromJson(*reply));
        else
          complete(code, 0, std::nullopt);
      },
      Authorization());
}

// `ad_id` travels under the name "network_id". The empty braces stand where the other calls pass
// their handler.
void AdminApi::adWordthUpload(std::string type, std::string ad_id, std::string ad_source, std::string revenue) {
  engine::App& app = GetApp();
  HTTPClient::Parameters parameters{
      {"af_id", NetBridge::Of(app).AttributionId()},
      {"bundle_id", std::string(kBundleId)},
      {"network_id", std::move(ad_id)},
      {"ad_source", std::move(ad_source)},
      {"type", std::move(type)},
      {"revenue", std::move(revenue)},
  };
  HTTPClient::Instance(app).Post(HTTPConfig::AdminUrl(app, HTTPApi::admin_ad_worth), std::move(parameters), {},
                                 Authorization());
}
