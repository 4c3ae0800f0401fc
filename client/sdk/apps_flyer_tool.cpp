/*
 * Records analytics events and settles whether an account counts as organic. Setup installs the
 * sink that sends each analytics event to both trackers, then posts a simulated conversion answer
 * for later. That answer updates the account flag and goes on to HandleUserAF, which waits for a
 * second answer before it makes its one decision and posts the source to the server. The flag
 * isOranic is shared by all these steps, so their order matters.
 */
#include "client/sdk/apps_flyer_tool.h"

#include <charconv>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "client/app/debuger.h"
#include "client/app/game_platform.h"
#include "client/app/t_logger.h"
#include "client/data/analytics.h"
#include "client/data/game_config.h"
#include "client/data/player_config.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/json.h"
#include "client/net/api_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/player_data_server.h"
#include "client/sdk/delayed_calls.h"
#include "client/sdk/nimbo_utils.h"
#include "client/sdk/sdk_settings.h"
#include "engine/app/app.h"
#include "engine/storage/storage.h"

namespace {

// Compared by exact spelling, case included; the lower-case "organic" used further down is a
// source name, not a status.
constexpr std::string_view kOrganic = "Organic";
constexpr std::string_view kNonOrganic = "Non-organic";

/// Every analytics event: the native library's event, then the attribution service's.
class GameToolsSink final : public AnalyticsSink {
 public:
  explicit GameToolsSink(engine::App& app) : mApp(app) {}
  void EventTrigger(std::string_view name) override {
    NimboUtils::Get(mApp).TrackEvent(name);
    AppsFlyerTool::Get(mApp).TrackEvent(name);
  }

 private:
  engine::App& mApp;
};

/// The stand-in's answer comes later, as the service's does.
struct ConversionAnswer : engine::Service {
  explicit ConversionAnswer(engine::App& app) : later(app) {}
  DelayedCalls later;
};

}  // namespace

AppsFlyerTool& AppsFlyerTool::Get(engine::App& app) { return app.Get<AppsFlyerTool>(); }

void AppsFlyerTool::Setup() {
  Analytics::SetSink(mApp, std::make_shared<GameToolsSink>(mApp));
  const SdkSettings& sdk = SdkSettings::Get(mApp);
  const std::string status = sdk.attributionStatus;
  const std::string source = sdk.attributionMediaSource;
  // Status and source are captured by value because the callback runs after Setup has returned.
  mApp.Get<ConversionAnswer>().later.Post(kAnswerSeconds, [this, status, source] {
    if (status == "fail") {
      onConversionDataFail("the attribution service did not answer");
      return;
    }
    Json data = Json::object();
    data["is_first_launch"] = true;
    data["install_time"] = "2026-01-01 00:00:00";
    data["af_status"] = status;
    data["media_source"] = source;
    onConversionDataSuccess(data.dump());
  });
}

void AppsFlyerTool::TrackEvent(std::string_view name, const Values& values) {
  Json line = Json::object();
  line["time"] = static_cast<std::int64_t>(std::time(nullptr));
  line["name"] = name;
  line["values"] = Json::object();
  for (const auto& [key, value] : values) line["values"][key] = value;
  // Opened for appending on each call, so earlier events stay and the file holds one JSON object
  // per line. A failed write is logged and the game goes on.
  std::ofstream out(mApp.Get<engine::Storage>().PathOf(kEventsFile), std::ios::app);
  out << line.dump() << '\n';
  if (!out) TLogger::Warning("analytics: the events file cannot be written");
}

void AppsFlyerTool::onConversionDataSuccess(const std::string& coversionInfo) {
  Debuger::Log(mApp, ">>>>>>>获取到归因信息" + coversionInfo);
  // Both stay empty when the text cannot be parsed or is no object. The method still continues:
  // the source becomes "organic" and the account flag keeps its value.
  std::string status, mediaSource;
  try {
    Json data = Json::parse(coversionInfo);
    if (data.is_object()) {
      status = data.value("af_status", "");
      mediaSource = data.value("media_source", "");
    }
  } catch (const std::exception& e) {
    TLogger::Warning(std::string("attribution: the conversion answer cannot be read: ") + e.what());
  }
  Analytics::EventTrigger(mApp, "appsflyer_data_success_" + status + "_" + std::string(GameConfig::ServerVersion));
  const std::string sources = mediaSource.empty() ? "organic" : mediaSource;
  PlayerAccountData& account = PlayerData::Account(mApp);
  const bool wasOrganic = account.isOranic;
  // Works in one direction: a non-organic answer clears the flag, while an organic one leaves an
  // account already marked non-organic as it is.
  if (status == kNonOrganic) account.isOranic = false;
  PlayerData::Save(mApp);
  HandleUserAF(1, std::string(account.isOranic ? kOrganic : kNonOrganic), sources);
  EventCenter& events = EventCenter::Get(mApp);
  events.Dispatch(GEventId::kOranicGeted);
  // Compared after HandleUserAF, which may change the flag again, so the event reports the final
  // move from organic to non-organic and is not repeated for an account that was already
  // non-organic.
  if (wasOrganic && !account.isOranic) events.Dispatch(GEventId::gSystemOrganic);
}

void AppsFlyerTool::onConversionDataFail(const std::string& error) {
  Analytics::EventTrigger(mApp, "appsflyer_data_fail_" + std::string(GameConfig::ServerVersion));
  // Without an answer the account counts as organic, and listeners to kOranicGeted still get their
  // signal.
  PlayerData::Account(mApp).isOranic = true;
  EventCenter::Get(mApp).Dispatch(GEventId::kOranicGeted);
  Debuger::Log(mApp, ">>>>>获取自然量判断失败 ERROR: " + error);
}

// Takes the two answers in either order, index 1 for the af fields and index 2 for lg_organic, and
// tries the decision after each.
void AppsFlyerTool::HandleUserAF(int index, const std::string& organic, const std::string& sources) {
  PlayerDataServer* server = PlayerDataServer::Instance(mApp);
  if (!server) return;
  if (index == 1) {
    server->af_organic = organic;
    server->af_sources = sources;
  } else if (index == 2) {
    server->lg_organic = organic;
  }
  if (mDecided) return;
  PlayerConfig* config = PlayerConfig::Instance(mApp);
  const std::optional<std::string> mark = config ? config->GetAppleMark() : std::nullopt;
  // Leaves mDecided false while an answer or the mark is missing, so a later call can try again.
  if (server->af_organic.empty() || server->lg_organic.empty() || !mark || mark->empty()) return;
  // Once set, later answers still update the server fields but no longer change the account or
  // post again.
  mDecided = true;
  server->isAFFinished = true;
  Debuger::Log(mApp, ">>>>>【归因开始】服务器返回: " + server->lg_organic + " AF返回: " + server->af_organic +
                         " 渠道: " + server->af_sources);
  PlayerAccountData& account = PlayerData::Account(mApp);
  // Tested first, so on iOS a source equal to the mark outweighs a non-organic answer from either
  // side.
  if (mApp.Get<GamePlatform>().Name() == GamePlatform::kIos && server->af_sources == *mark) {
    account.isOranic = true;
    Debuger::Log(mApp, ">>>>>【归因完成】苹果渠道，强制改为自然量");
  } else if (server->af_organic == kNonOrganic || server->lg_organic == kNonOrganic || !account.isOranic) {
    // One non-organic sign is enough: "Organic" from af with "Non-organic" from lg ends here, as
    // does an account already marked non-organic.
    account.isOranic = false;
    Debuger::Log(mApp, ">>>>>【归因完成】非自然量");
  } else {
    account.isOranic = true;
    Debuger::Log(mApp, ">>>>>【归因完成】自然量");
  }
  PlayerData::Save(mApp);
  if (APIManager* api = APIManager::Instance(mApp)) api->PostAFOrganic(server->af_sources);
}

namespace GameTools {

void WorthTrigger(engine::App& app, std::string_view value) {
  double revenue = 0;
  // Reads the text without regard to the locale, with a dot as decimal point. Text that does not
  // start with a number leaves revenue at 0, while the event below carries the original text
  // unchanged.
  std::from_chars(value.data(), value.data() + value.size(), revenue);
  NimboUtils::Get(app).TrackRevenue(1, revenue);
  AppsFlyerTool::Get(app).TrackEvent(
      "af_purchase", {{"af_currency", "USD"}, {"af_revenue", std::string(value)}, {"af_quantity", "1"}});
}

}  // namespace GameTools
