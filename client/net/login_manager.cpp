/*
 * Passes the version check to the API manager, whose completion returns through the hand-over
 * registered in Awake and lets the launch driver load the game. Awake must therefore run before
 * that completion. On iOS an administration login also repeats itself until it is confirmed.
 */
#include "client/net/login_manager.h"

#include "client/app/debuger.h"
#include "client/data/game_config.h"
#include "client/framework/utils.h"
#include "client/app/game_platform.h"
#include "client/app/t_logger.h"
#include "client/net/admin_api.h"
#include "client/net/api_manager.h"
#include "client/net/net_bridge.h"
#include "engine/app/app.h"

void LoginManager::Awake() {
  engine::App& app = GetApp();
  Debuger::SetEnableLog(app, GameConfig::IsDebug(app));
  // The launch scene's instance, when it has one, takes the hand-over.
  if (APIManager* api = APIManager::Instance(app))
    api->SetLaunchHandOver([&app] {
      if (LoginManager* login = LoginManager::Instance(app)) login->LoadingAPICompleted();
    });
}

void LoginManager::SendLoginRequest() {
  if (APIManager* api = APIManager::Instance(GetApp())) api->UpgradeCheck();
}

void LoginManager::LoadingAPICompleted() {
  if (launch)
    launch->StartLoadMainGame();
  else
    TLogger::Warning("LoginManager: no launch driver to load the game scene");
  if (auto& load = NetBridge::Of(GetApp()).loadRewardVideos) load();
}

void LoginManager::AdminLogin() {
  engine::App& app = GetApp();
  if (app.Get<GamePlatform>().Name() != GamePlatform::kIos) return;
  auto self = engine::MakeRef(this);
  AdminApi::Instance(app).login([self](std::int64_t code, int status, const std::string& info) {
    LoginManager* manager = self.Get();
    // All three values must match: code 200 with status 0 still leads to another attempt after 1.5
    // s. A destroyed manager ends the loop, since nothing more is scheduled.
    if (!manager || (code == 200 && status == 1 && info == "ok")) return;
    Utils::DelayInvoke(
        *manager,
        [self] {
          if (LoginManager* again = self.Get()) again->AdminLogin();
        },
        kAdminRetrySeconds);
  });
}
