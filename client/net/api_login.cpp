// The login flow: guest or automatic login, installing the login, the
// configuration, the hand-over to the launch driver, the refresh monitor.
#include <nlohmann/json.hpp>

#include "client/data/data_manager.h"
#include "client/data/player_config.h"
#include "client/data/player_data.h"
#include "client/data/pref_keys.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/json_tool.h"
#include "client/framework/u_timer.h"
#include "client/app/t_logger.h"
#include "client/net/api_manager.h"
#include "client/net/api_protocol.h"
#include "client/net/dev_log.h"
#include "client/net/server_alerts.h"
#include "client/net/server_values.h"
#include "client/net/state_shot_cache.h"
#include "engine/app/app.h"
#include "engine/storage/preferences.h"

namespace {

constexpr std::string_view kLaunchSceneName = "Launch";
constexpr std::string_view kLoginRefresh = "login";

}  // namespace

void APIManager::Login() {
  if (PlayerData::Account(GetApp()).auth.empty())
    UserGuestLogin();
  else
    UserAutoLogin();
}

void APIManager::LoginSuccessful(const Json& data) {
  engine::App& app = GetApp();
  if (const std::optional<std::string> fault = net::CheckLoginData(data)) {
    // A server fault: the login is not taken over, the stored shot and the
    // player record stay as they were, and the player sees the network error.
    TLogger::Error("login reply refused: " + *fault);
    // The stored token is not touched on this path, so a later Login() makes the same choice
    // between guest and automatic login.
    ServerAlerts::Get(app).NetWorkError();
    EventCenter::Get(app).Dispatch(GEventId::kLoginFail);
    if (isCheckout) EventCenter::Get(app).Dispatch(GEventId::kCheckoutFail);
    return;
  }
  net::DevLog(app, [&] { return ">>>>>登录成功，设置登录数据: " + data.dump(); });
  // Emptied only after the reply has passed the check. A stored shot goes out with the login as
  // "sync_data", so it must not be offered again.
  StateShotCache::Set(app, "");
  if (mServerData) mServerData->SetLoginData(data);
  DataManager::SetInt(app, PrefKeys::GameServerUser, kGameServerUser);
  (void)app.Get<engine::Preferences>().SaveInBackground();
  // The local progress travelled with this login; later logins must not offer it again.
  bNeedUpgrade = false;
  PostFlyerID();
  // Success is not announced yet: kLoginSuccess waits until the configuration reply has reached
  // OnConfigs.
  GetConfigs();
}

void APIManager::AutoLoginFailure(std::int64_t code) {
  net::DevLog(GetApp(), "登录失败" + std::to_string(code));
  if (code == ApiCode::kLoginExpired) UserGuestLogin();
}

void APIManager::OnConfigs(const Json& data) {
  engine::App& app = GetApp();
  net::DevLog(app, [&] { return ">>>>>获取用户配置返回: " + data.dump(); });
  // The Christmas flag comes from the sink, so SetLoginData has to run before this. Init comes
  // before the two calls below because the monitor reads "refresh" from this configuration.
  if (PlayerConfig* config = PlayerConfig::Instance(app)) config->Init(data, mServerData && mServerData->XmasEnabled());
  LoadingAPICompleted();
  StartMonitorRefresh();
}

void APIManager::LoadingAPICompleted() {
  engine::App& app = GetApp();
  if (app.Scenes().ActiveScene().Name() == kLaunchSceneName && mLaunchHandOver) mLaunchHandOver();
  EventCenter::Get(app).Dispatch(GEventId::kLoginSuccess);
  if (isCheckout) EventCenter::Get(app).Dispatch(GEventId::kCheckoutSuccess);
}

void APIManager::StartMonitorRefresh() {
  if (mRefreshTimer) return;
  MonitorRefresh();
  auto self = engine::MakeRef(this);
  mRefreshTimer = UTimer::Second(
      GetApp(),
      [self] {
        if (APIManager* manager = self.Get()) manager->MonitorRefresh();
      },
      0, -1, kRefreshGap);
}

void APIManager::MonitorRefresh() {
  PlayerConfig* config = PlayerConfig::Instance(GetApp());
  const Json* refresh = config ? config->ConfigAt("refresh") : nullptr;
  if (!refresh || !refresh->is_object()) return;
  for (const auto& [name, times] : refresh->items()) {
    // A name seen for the first time starts at the current server time, so moments already past
    // are not made up for.
    if (!refreshTimes.contains(name)) refreshTimes[name] = GetServerTime();
    std::int64_t last = refreshTimes[name];
    std::int64_t now = GetServerTime();
    if (!times.is_array() || name != kLoginRefresh) continue;
    for (const Json& moment : times) {
      std::int64_t t = JsonTool::ToLong(moment);
      // With last = 1000 and now = 1005, a moment at 1003 triggers a login; 1000 and 1006 do not.
      if (!(last < t && t <= now)) continue;
      auto self = engine::MakeRef(this);
      UserPassDayLogin()->AddSuccessedHandler([self, name = name, now](const Json&) {
        // Moves forward only on success, so after a failed login the moment is still due at a
        // later run. The value is the run's time, not the reply's: if a run at 1005 is answered at
        // 1008, a moment at 1007 stays due.
        if (APIManager* manager = self.Get()) manager->refreshTimes[name] = now;
      });
    }
  }
}
