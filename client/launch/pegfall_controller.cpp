/*
 * Brings up the main mode and keeps it running. Install stores the callbacks that the board, the
 * network layer and the Christmas event use later, so it has to come before EnterGame, which calls
 * some of the same hooks. EnterGame builds the board first, then the panels, and only then applies
 * the A/B groups and login state to them. From there a one-second timer drives SecondUpdate, whose
 * events refresh the panels.
 */
#include "client/launch/pegfall_controller.h"

#include "client/board/board_context.h"
#include "client/board/feature_scene.h"
#include "client/board/skill_controller.h"
#include "client/board/xmas_controller.h"
#include "client/board/pegfall_fight.h"
#include "client/data/analytics.h"
#include "client/data/data_manager.h"
#include "client/data/game_enums.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/data/pref_keys.h"
#include "client/data/server_ab_test_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/system_panel.h"
#include "client/framework/u_timer.h"
#include "client/app/game_platform.h"
#include "client/launch/main_mode_hooks.h"
#include "client/launch/redeem_entrance.h"
#include "client/net/api_manager.h"
#include "client/net/login_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"

void PegfallController::Install(engine::App& app) {
  BoardContext& board = BoardContext::Get(app);
  board.SetStateMachineSource([&app] { return PlayerDataServer::GetStateMachine(app); });
  board.SetRatePrompt([&app] { TriggerRateAndroid(app); });
  NetBridge::Of(app).refreshGame = [&app] { RefreshGame(app); };
  // The Christmas event runs while the server's record says so, until its end time.
  XmasController::Get(app).SetDataSource([&app]() -> XmasData* {
    // The source is asked anew each time, so a login or a passed end time takes effect without
    // another Install. A null answer means the event is off.
    PlayerDataServer* server = PlayerDataServer::Instance(app);
    if (!server || !server->xmasEnable) return nullptr;
    const std::int64_t end = server->xmasData.end_timestamp;
    APIManager* api = APIManager::Instance(app);
    // An end of 0 or less means no end time. With an end of 1000 the record is still given at
    // server time 999 and withheld from 1000 on. Without an API manager the end is not checked.
    if (end > 0 && api && api->GetServerTime() >= end) return nullptr;
    return &server->xmasData;
  });
  // The board's own entries, where nothing else holds them yet.
  MainModeHooks& hooks = MainModeHooks::Of(app);
  // Only empty hooks are filled, so an entry set before Install stays in force.
  if (!hooks.spawnOneSkill) hooks.spawnOneSkill = [&app] { SkillController::Get(app).SpawnOneSkill(); };
  if (!hooks.initXmasFromServer) hooks.initXmasFromServer = [&app] { XmasController::Get(app).InitFromServer(); };
  if (!hooks.showRoadBlocks) {
    hooks.showRoadBlocks = [&app](bool showB, bool showC) { feature_scene::ShowRoadBlocks(app, showB, showC); };
  }
}

void PegfallController::EnterGame(engine::App& app) {
  MainModeHooks& hooks = MainModeHooks::Of(app);
  Analytics::EventTrigger(app, "Game_enter");
  // The board comes before the redemption area, because redeem_entrance::Install looks up the game
  // scene by name to place the area in it.
  pegfall_fight::Enter(app);
  redeem_entrance::Install(app);
  MainModeHooks::Call(hooks.spawnOneSkill);
  MainModeHooks::Call(hooks.initXmasFromServer);

  MainModeHooks::Call(hooks.openMainPanels);
  if (SystemPanel* holder = SystemPanel::Instance(app))
    if (PanelBase* error = holder->appflyerErrPanel) PanelMgr::HidePanel(*error);

  PegfallController& self = app.Get<PegfallController>();
  // The timer repeats without end, so the flag lets only the first entry start it; a second timer
  // would double each refresh.
  if (!self.mPulsing) {
    self.mPulsing = true;
    UTimer::Second(app, [&app] { SecondUpdate(app); }, 0, -1, 1);
  }

  // Runs after openMainPanels because the door hooks act on existing panels and do nothing without
  // them.
  DoAbGroupTest(app);
  ShowFbLogin(app);
  if (APIManager* api = APIManager::Instance(app)) api->GetMessage();
  if (LoginManager* login = LoginManager::Instance(app)) login->AdminLogin();
  if (hooks.hasNotchInScreen && hooks.hasNotchInScreen()) UIAdapter(app);
  ShieldTime(app);
}

void PegfallController::RefreshGame(engine::App& app) {
  pegfall_fight::RefreshBoard(app);
  MainModeHooks::Call(MainModeHooks::Of(app).spawnOneSkill);
  EventCenter& events = EventCenter::Get(app);
  events.Dispatch(GEventId::kRefreshCurrency);
  events.Dispatch(GEventId::kRefreshFruit);
  events.Dispatch(GEventId::kRefreshPower);
}

// The lotto event drives the countdown in LottoManager, which ignores it unless it is waiting for
// a draw.
void PegfallController::SecondUpdate(engine::App& app) {
  EventCenter& events = EventCenter::Get(app);
  events.Dispatch(GEventId::kRefreshPower);
  events.Dispatch(GEventId::kRefreshLottoTime);
  events.Dispatch(GEventId::kRefreshJackpotTme);
}

void PegfallController::DoAbGroupTest(engine::App& app) {
  const ServerABTestData& ab = ServerABTestData::Of(app);
  MainModeHooks& hooks = MainModeHooks::Of(app);
  // The two flags are for groups B and C; a player in neither gets false for both.
  MainModeHooks::Call(hooks.showRoadBlocks, ab.IsGroup(ABTestType::RoadBlock, "B"),
                      ab.IsGroup(ABTestType::RoadBlock, "C"));
  // Group B gets slot variant 2, any other group variant 1.
  MainModeHooks::Call(hooks.setSlotVariant, ab.IsGroup(ABTestType::New_Slots, "B") ? 2 : 1);
  MainModeHooks::Call(hooks.showLottoDoor, ab.IsGroup(ABTestType::Lotto, "B"));
  MainModeHooks::Call(hooks.showWheelDoor, ab.IsGroup(ABTestType::Span, "B"));
  PlayerDataServer* server = PlayerDataServer::Instance(app);
  // Without a server record the button is hidden, as it is when the event is disabled.
  MainModeHooks::Call(hooks.showXmasButton, server && server->xmasEnable);
}

void PegfallController::ShowFbLogin(engine::App& app) {
  MainModeHooks& hooks = MainModeHooks::Of(app);
  PlayerDataServer* server = PlayerDataServer::Instance(app);
  // A missing server record is treated like a missing Facebook id: the offer opens and no banner
  // is loaded.
  if (!server || server->facebookID.empty()) {
    MainModeHooks::Call(hooks.openFbTips);
    return;
  }
  MainModeHooks::Call(hooks.loadBannerAd);
  MainModeHooks::Call(hooks.hideFbTips);
}

void PegfallController::UIAdapter(engine::App& app) {
  // The HUD is the canvas child the board scene builds under "MainCanvas".
  engine::GameObject* canvas = app.Scenes().Find("MainCanvas");
  engine::GameObject* hud = canvas ? canvas->FindChild("Hud") : nullptr;
  if (!hud) return;
  engine::Vec3 at = hud->LocalPosition();
  // The shift is relative to the current place: a y of 500 becomes 455, and another call on the
  // same HUD would lower it again.
  at.y -= kNotchShift;
  hud->SetLocalPosition(at);
}

void PegfallController::ShieldTime(engine::App& app) {
  PlayerAccountData& account = PlayerData::Account(app);
  const std::int64_t now = NetClock::Of(app).UnixSeconds();
  // The stamp only moves forward. With 2000 stored and a clock of 1900 nothing changes and nothing
  // is saved; with a clock of 2100 it becomes 2100.
  if (account.lastLoginTimeStamp >= now) return;
  account.lastLoginTimeStamp = now;
  PlayerData::Save(app);
}

void PegfallController::TriggerRateAndroid(engine::App& app) {
  const GamePlatform& platform = app.Get<GamePlatform>();
  // Strictly above the limit: a balance of exactly 10 dollars does not count.
  const bool rich = PlayerCurrency::GetDollar(app) > kRateDollars;
  if (platform.Name() == GamePlatform::kIos) {
    // iOS only records the mark, once, and never dispatches the rating event.
    if (rich && DataManager::GetInt(app, PrefKeys::IosRateTag) <= 0)
      DataManager::SetInt(app, PrefKeys::IosRateTag, kIosRateMark);
    return;
  }
  const PlayerAccountData& account = PlayerData::Account(app);
  if (!platform.IsAndroid() || account.isOranic || !rich || account.isTriggerRate) return;
  // A stamp of -1 means the player was never asked, so the day count is skipped. Otherwise two
  // calendar days must have passed and no five-star rating been given: asked on Monday, the next
  // chance is Wednesday.
  const bool neverAsked = account.lastRateTimeStamp == -1;
  const bool askAgain =
      !account.rate5Star &&
      GameTools::GetTimesDtDays(account.lastRateTimeStamp, NetClock::Of(app).UnixSeconds()) >= kRateDays;
  if (neverAsked || askAgain) EventCenter::Get(app).Dispatch(GEventId::kTriggerRate);
}
