#include "client/launch/mo_launch.h"

#include "client/board/board_context.h"
#include "client/board/pegfall_fight.h"
#include "client/data/player_config.h"
#include "client/launch/scene_mgr.h"
#include "client/launch/t_logger.h"
#include "client/net/api_manager.h"
#include "client/net/player_data_server.h"
#include "client/net/system_panels.h"
#include "engine/app/app.h"

void MoLaunch::Start() {
  mApp.Scenes().Register(kSceneName, [](engine::App&, engine::Scene&) {});
  pegfall_fight::Register(mApp);
  SceneMgr::LoadSceneAsync(mApp, kSceneName, engine::LoadSceneMode::Single,
                           [this](const std::string&) { OnLaunchLoaded(); });
}

void MoLaunch::OnLaunchLoaded() {
  // The panels move to the persistent scene on their first frame, so a
  // failed login can still show them after "Launch" is gone.
  SystemPanels::Build(mApp);
  LoginManager::Instance(mApp)->launch = this;
  APIManager::Instance(mApp)->Setup();
  PlayerConfig::Instance(mApp);
  PlayerDataServer::Instance(mApp)->Setup();
  LoginManager::Instance(mApp)->SendLoginRequest();
}

void MoLaunch::StartLoadMainGame() {
  if (mLoading) return;
  mLoading = true;
  SceneMgr::LoadSceneAsync(mApp, pegfall_fight::kSceneName, engine::LoadSceneMode::Additive,
                           [this](const std::string& name) { OnSceneLoaded(name); });
}

void MoLaunch::OnSceneLoaded(const std::string& name) {
  TLogger::Debug("场景加载完成:" + name);
  EnterGame();
}

void MoLaunch::EnterGame() {
  engine::App& app = mApp;
  BoardContext::Get(app).SetStateMachineSource([&app] { return PlayerDataServer::GetStateMachine(app); });
  pegfall_fight::Enter(app);
  mEntered = true;
}
