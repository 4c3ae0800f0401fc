/*
 * Drives the launch from the first scene load to the hand-over to a game mode. Start loads
 * "Launch"; once it is there, the panels are built, the login is sent and the attribution wait
 * begins. The main mode then needs two things in either order: OnSceneLoaded after
 * StartLoadMainGame, and EndWait. Both call TryEnterGame, and the later one enters. sceneCount,
 * sceneSuc, organicSuc and isEnter carry the state between these callbacks. The single mode passes
 * this gate by and goes from OnSingleLoaded straight to Complate.
 */
#include "client/launch/mo_launch.h"

#include <nlohmann/json.hpp>

#include "client/board/pegfall_fight.h"
#include "client/data/analytics.h"
#include "client/data/data_manager.h"
#include "client/data/game_config.h"
#include "client/data/player_ab_test.h"
#include "client/data/player_config.h"
#include "client/data/player_data.h"
#include "client/data/pref_keys.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/json.h"
#include "client/framework/json_tool.h"
#include "client/framework/u_timer.h"
#include "client/app/debuger.h"
#include "client/app/game_platform.h"
#include "client/launch/launch_scene.h"
#include "client/launch/main_mode_hooks.h"
#include "client/launch/main_scene.h"
#include "client/launch/pegfall_controller.h"
#include "client/lotto/lotto_data_check.h"
#include "client/app/scene_mgr.h"
#include "client/app/singleton_manager.h"
#include "client/app/t_logger.h"
#include "client/net/api_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/player_data_server.h"
#include "client/net/server_alerts.h"
#include "client/net/system_panels.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/text.h"

namespace {

// The values of `Language`: EN 0 … FR 9.
constexpr int kEnglish = 0, kLastLanguage = 9;

}  // namespace

void MoLaunch::Start() {
  if (mStarted) return;
  mStarted = true;
  // Set before anything else, since the attribution steps and the single mode's end branch on the
  // platform.
  mApp.Get<GamePlatform>().Set(GameConfig::Settings(mApp).platform);
  PegfallController::Install(mApp);
  main_scene::Install(mApp);
  mApp.Scenes().Register(kSceneName, [this](engine::App& app, engine::Scene&) {
    LaunchScreen& screen = LaunchScene::Build(app);
    screen.onGone = [this] { OnDriverGone(); };
    mScreen = engine::MakeRef(&screen);
    app.CreateObject("SingletonManager").AddComponent<SingletonManager<APIManager, PlayerConfig, PlayerDataServer, LottoDataCheck>>();
  });
  main_scene::Register(mApp);
  SceneMgr::LoadSceneAsync(mApp, kSceneName, engine::LoadSceneMode::Single,
                           [this](const std::string&) { OnLaunchLoaded(); });
}

void MoLaunch::OnLaunchLoaded() {
  // The panels move to the persistent scene on their first frame, so a
  // failed login can still show them after "Launch" is gone.
  SystemPanels::Build(mApp);
  // The login manager needs its driver before StartStep sends the login request.
  if (LoginManager* login = LoginManager::Instance(mApp)) login->launch = this;
  OnCreated();
  StartStep();
}

void MoLaunch::OnCreated() {
  // Server replies are read loosely by JsonTool (numbers as text and text as
  // numbers), so nothing needs registering with the JSON layer here.
  PlayerData::InitAbTest(mApp);
  // Listening starts before StartStep opens the wait; OnDriverGone removes the entry.
  EventCenter::Get(mApp).Add(GEventId::kOranicGeted, this, &MoLaunch::OnOranicGeted);
}

void MoLaunch::StartStep() {
  Analytics::EventTrigger(mApp, "Game_start");
  // Applied before the captions below are looked up, so that they come in the stored language.
  ApplyStoredLanguage();
  LaunchScreen* screen = mScreen.Get();
  if (screen && screen->descText) screen->descText->SetText(Caption());
  if (screen && screen->offlineText) screen->offlineText->SetText(LocalText(kPlayOfflineKey, kPlayOfflineFallback));
  if (screen) screen->onPlayOffline = [this] { StartLoadSingleGame(); };
  if (LoginManager* login = LoginManager::Instance(mApp)) login->SendLoginRequest();
  RequestAdvertisingId();
  // This may end the wait at once. organicSuc is then already set, and TryEnterGame returns
  // because no scene has loaded yet.
  TryGetOranic();
  NimboAttributionInit();
  sceneCount = 1;
  // -359640 degrees is a multiple of 360 and ends where it began, so the turns have to be counted
  // in full.
  if (screen && screen->circleImage)
    mApp.Get<engine::TweenManager>()
        .Rotate(*screen->circleImage, kSpinTo, kSpinSeconds, engine::RotateMode::FullTurns)
        .SetEase(engine::Ease::OutCubic);
  if (screen) screen->StartProgress([this] { return StepProgress(); });
}

void MoLaunch::ApplyStoredLanguage() {
  // The default of -1 lies outside the range, so a missing value and a stored 12 both become
  // English, while 4 is kept.
  int language = DataManager::GetInt(mApp, PrefKeys::LocalLanguage, -1);
  if (language < kEnglish || language > kLastLanguage) language = kEnglish;
  if (auto& apply = NetBridge::Of(mApp).applyLanguage) apply(language);
}

std::string MoLaunch::Caption() const { return LocalText(kCaptionKey, kCaptionFallback); }

std::string MoLaunch::LocalText(std::string_view key, std::string_view fallback) const {
  // The fallback serves both an unfilled hook and a key without text.
  if (auto& localize = MainModeHooks::Of(mApp).localizedText)
    if (std::optional<std::string> text = localize(key)) return *text;
  return std::string(fallback);
}

void MoLaunch::RequestAdvertisingId() {
  auto& request = MainModeHooks::Of(mApp).requestAdvertisingId;
  if (!request) return;
  engine::App* app = &mApp;
  // The answer comes after this call has returned, so the callback carries its own copy of the app
  // pointer.
  request([app](std::string id) {
    PlayerData::Account(*app).idfa = id;
    Debuger::Log(*app, "取得的idfa:" + id);
    PlayerData::Save(*app);
  });
}

// --- Attribution wait -------------------------------------------------------------

void MoLaunch::TryGetOranic() {
  const GamePlatform& platform = mApp.Get<GamePlatform>();
  // Only a player whose isOranic is set waits, and never on Android.
  if (platform.IsAndroid() || !PlayerData::Account(mApp).isOranic) {
    EndWait();
    return;
  }
  mCapped = true;
  maxProcess = kWaitCeiling;
  if (platform.Name() == GamePlatform::kIos)
    StartWaitTimer(kIosWaitSeconds, &MoLaunch::OnIosWaitTimeout);
  else
    StartWaitTimer(kEditorWaitSeconds, &MoLaunch::OnEditorWaitTimeout);
}

// Starts the single-shot wait; `fired` is the handler for the platform's time-out. The handle is
// cleared before the handler runs, so no later step removes a timer that has already finished.
void MoLaunch::StartWaitTimer(int seconds, void (MoLaunch::*fired)()) {
  mWaitTimer = UTimer::Second(
      mApp,
      [this, fired] {
        mWaitTimer = nullptr;  // its last call: the handle goes back to the pool
        (this->*fired)();
      },
      0, 1, seconds);
}

void MoLaunch::OnIosWaitTimeout() {
  Analytics::EventTrigger(mApp, "appsflyer_data_timeout");
  EndWait();
}

void MoLaunch::OnEditorWaitTimeout() {
  PlayerData::Account(mApp).isOranic = true;
  EndWait();
}

void MoLaunch::OnOranicGeted() {
  // The wait is over: a timer still running would report a time-out that did
  // not happen (and the editor's would undo the attribution's verdict).
  if (mWaitTimer) {
    UTimer::Remove(mApp, mWaitTimer);
    mWaitTimer = nullptr;
  }
  EndWait();
}

// Ends the wait for every path. With sceneCount at 2 the ceiling rises from 90 to 100 here; at 1
// it stays at 90, and StartLoadMainGame lifts it, since mCapped is now false. A repeated call does
// no harm, because isEnter stops a second entry.
void MoLaunch::EndWait() {
  if (mCapped) {
    mCapped = false;
    if (sceneCount > 1) maxProcess = kFullCeiling;
  }
  organicSuc = true;
  TryEnterGame();
}

// --- Native attribution -------------------------------------------------------------

void MoLaunch::NimboAttributionInit() {
  if (!mApp.Get<GamePlatform>().IsAndroid()) {
    if (LoginManager* login = LoginManager::Instance(mApp)) login->AdminLogin();
    return;
  }
  MainModeHooks::Call(MainModeHooks::Of(mApp).initNativeAttribution);
  EventCenter& events = EventCenter::Get(mApp);
  events.Add(GEventId::sNimboAttributionLogin, this, &MoLaunch::OnAttributionLogin);
  events.Add(GEventId::sNimboAttributionConfig, this, &MoLaunch::OnAttributionConfig);
}

void MoLaunch::OnAttributionLogin(bool success, const std::string&) {
  if (!success) MainModeHooks::Call(MainModeHooks::Of(mApp).reportNativeLogin);
}

void MoLaunch::OnAttributionConfig(bool success, const std::string& data) {
  if (!success) return;
  Json answer;
  try {
    answer = Json::parse(data);
  } catch (const nlohmann::json::parse_error&) {
    TLogger::Warning("native attribution: the configuration answer is not JSON; native ads stay off");
    return;
  }
  // Static, so that `map` can refer to it safely. An answer without a "data" object reads as empty
  // and gives 0, which loads no ads; {"data":{"nimbo_compete":2}} gives 2.
  static const Json kNoData = Json::object();
  auto entries = answer.is_object() ? answer.find("data") : answer.end();
  const Json& map = entries != answer.end() && entries->is_object() ? *entries : kNoData;
  NimboAdConfig(JsonTool::GetInt(map, "nimbo_compete", 0));
}

// 0 does nothing, 1 loads the ads with the race flag off, and 2 loads them with it on.
void MoLaunch::NimboAdConfig(int compete) {
  if (compete == 0) return;
  MainModeHooks& hooks = MainModeHooks::Of(mApp);
  MainModeHooks::Call(hooks.loadNativeAds);
  MainModeHooks::Call(hooks.setAdRace, compete == 2);
}

// --- Loading and the hand-over -----------------------------------------------------

int MoLaunch::StepProgress() {
  // At 30 when the scene arrives, the counter goes to 31, jumps to 70 and then climbs by one a
  // step to the ceiling. The floor lies below both ceilings, so the jump cannot pass them.
  if (process < maxProcess) ++process;
  if (sceneSuc && process < kLoadedFloor) process = kLoadedFloor;
  return process;
}

void MoLaunch::StartLoadMainGame() {
  // A count of 1 means started with no load running. It is 1 again after the entry, so isEnter has
  // to block a second load.
  if (sceneCount != 1 || isEnter || mApp.Scenes().ActiveScene().Name() != kSceneName) return;
  // A running attribution wait keeps its ceiling; it is lifted when the wait ends.
  if (!mCapped) maxProcess = kFullCeiling;
  ++sceneCount;
  SceneMgr::LoadSceneAsync(mApp, pegfall_fight::kSceneName, engine::LoadSceneMode::Additive,
                           [this](const std::string& name) { OnSceneLoaded(name); });
}

// Sets mStarted as Start does, so whichever of the two runs first shuts out the other. No launch
// scene exists here, which is why the later steps test mScreen and the scene.
void MoLaunch::StartSingle() {
  if (mStarted) return;
  mStarted = true;
  mApp.Get<GamePlatform>().Set(GameConfig::Settings(mApp).platform);
  sceneCount = 1;
  StartLoadSingleGame();
}

void MoLaunch::StartLoadSingleGame() {
  // Checked before any state changes, so the launch can still go on to the main mode.
  if (!mApp.Scenes().IsRegistered(kSingleSceneName)) {
    TLogger::Error(std::string("the single mode cannot load: no scene \"") + kSingleSceneName + "\" is registered");
    return;
  }
  maxProcess = kFullCeiling;
  // A count of 2 means a game scene, main or single, has already been asked for.
  if (sceneCount > 1) return;
  ++sceneCount;
  ServerAlerts::Get(mApp).GoOffline();
  SceneMgr::LoadSceneAsync(mApp, kSingleSceneName, engine::LoadSceneMode::Additive,
                           [this](const std::string& name) { OnSingleLoaded(name); });
}

void MoLaunch::OnSceneLoaded(const std::string& name) {
  Debuger::Log(mApp, "场景加载完成:" + name);
  // Also switches on the counter's floor in StepProgress.
  sceneSuc = true;
  TryEnterGame();
}

// sceneSuc stays false on this path, so an attribution wait that ends later cannot enter the main
// mode.
void MoLaunch::OnSingleLoaded(const std::string&) {
  if (LaunchScreen* screen = mScreen.Get(); screen && screen->processText) screen->processText->SetText("100%");
  if (mApp.Get<GamePlatform>().Name() == GamePlatform::kIos) {
    Debuger::Log(mApp, "ios加载广告");
    MainModeHooks::Call(MainModeHooks::Of(mApp).loadIosVideoAds);
  }
  Complate();
}

void MoLaunch::TryEnterGame() {
  if (isEnter || !sceneSuc || !organicSuc) return;
  // Set before the hand-over, so a call arriving during EnterGame returns at the top.
  isEnter = true;
  // The count falls from 2 to 1 when one game scene was loading; with another count nothing is
  // entered.
  if (--sceneCount != 1) return;
  PegfallController::EnterGame(mApp);
  mEntered = true;
  Complate();
}

void MoLaunch::Complate() {
  // After StartSingle there is no "Launch" to unload.
  if (mApp.Scenes().GetScene(kSceneName)) SceneMgr::UnloadSceneAsync(mApp, kSceneName);
}

// Called through onGone when the launch screen is destroyed. The timer's callback would otherwise
// still fire on this driver, which outlives the scene.
void MoLaunch::OnDriverGone() {
  EventCenter::Get(mApp).Delete(GEventId::kOranicGeted);
  if (mWaitTimer) {
    UTimer::Remove(mApp, mWaitTimer);
    mWaitTimer = nullptr;
  }
  mScreen = {};
}
