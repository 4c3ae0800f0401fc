/*
 * Builds the main mode's panels under one canvas object and links them, so that a button in one
 * panel opens another. Get returns the living component or creates the canvas with it; Awake then
 * builds the panels, fills the pointers and connects the openers, so the fields are usable only
 * after Awake has run. OpenMain goes through Get and dereferences main at once. Doors that lead
 * outside arrive later through SetDoor and SetFacebookDoor, and OnDestroy takes back the event
 * handler and the toast registered in Awake.
 */
#include "client/ui/main_panels.h"

#include "client/board/pegfall_fight.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/toast.h"
#include "client/sdk/ad_panel.h"
#include "client/ui/fruit_panel.h"
#include "client/ui/language_panel.h"
#include "client/ui/menu_panel.h"
#include "client/ui/rate_panel.h"
#include "client/ui/settings_panel.h"
#include "client/ui/shop_panel.h"
#include "client/ui/token_2x_panel.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace {

/// The board's own counters, which the main panel replaces.
constexpr const char* kBoardCanvas = "MainCanvas";
constexpr const char* kBoardHud = "Hud";

}  // namespace

// Walks the components of the whole app and skips one already marked destroyed, so Get builds a
// new set instead of handing out a dying one.
MainPanels* MainPanels::Find(engine::App& app) {
  for (engine::Component* c : app.AllComponents())
    if (auto* panels = dynamic_cast<MainPanels*>(c); panels && !panels->IsDestroyed()) return panels;
  return nullptr;
}

MainPanels& MainPanels::Get(engine::App& app) {
  if (MainPanels* panels = Find(app)) return *panels;
  // In the game scene, not the launch scene that is still the active one
  // when the game enters the main mode and goes right after.
  engine::SceneManager& scenes = app.Scenes();
  engine::Scene& active = scenes.ActiveScene();
  // The new object is meant to land in whichever scene is active, hence the switch around
  // CreateObject. When GetScene gives null, the canvas goes to the scene that is active now.
  if (engine::Scene* game = scenes.GetScene(pegfall_fight::kSceneName)) scenes.SetActiveScene(*game);
  engine::GameObject& canvas = app.CreateObject(kCanvasName);
  // Put back before the components are added, so the caller's active scene is unchanged and Awake
  // runs under it.
  scenes.SetActiveScene(active);
  canvas.AddComponent<engine::Canvas>().SetSortOrder(kSortOrder);
  return canvas.AddComponent<MainPanels>();
}

void MainPanels::OpenMain(engine::App& app) {
  MainPanels& panels = Get(app);
  // The counters are reached through components, so a board canvas with several components is met
  // several times; repeating SetActive(false) changes nothing.
  for (engine::Component* c : app.AllComponents())
    if (c && !c->IsDestroyed() && c->Object().Name() == kBoardCanvas)
      if (engine::GameObject* hud = c->Object().FindChild(kBoardHud)) hud->SetActive(false);
  SettingsPanel::ApplySound(app);
  PanelMgr::OpenPanel(*panels.main);
}

void MainPanels::Awake() {
  engine::GameObject& canvas = Object();
  engine::App& app = GetApp();
  main = &MainPanel::Build(canvas);
  menu = &MenuPanel::Build(canvas);
  shop = &ShopPanel::Build(canvas);
  fruit = &FruitPanel::Build(canvas);
  settings = &SettingsPanel::Build(canvas);
  languages = &LanguagePanel::Build(canvas);
  rate = &RatePanel::Build(canvas);
  token2x = &Token_2x_Panel::Build(canvas);
  main->token2xPanel = token2x;
  // The driver stays on the always-shown canvas: it applies a group asked
  // for while the offer is hidden.
  ABC_Token_2x& driver = canvas.AddComponent<ABC_Token_2x>();
  driver.panel = token2x;
  driver.Group_A = {token2x->groupA};
  driver.Group_B = {token2x->groupB};
  toast = &Toast::Build(canvas);
  // The tips show through this toast from here on; OnDestroy sets it back to null because the
  // toast goes away with this canvas.
  GameTools::SetTipsToast(app, toast);

  main->SetDoor(MainPanel::Door::Menu, [this] { PanelMgr::OpenPanel(*menu); });
  main->SetDoor(MainPanel::Door::Fruit, [this] { PanelMgr::OpenPanel(*fruit); });
  // Capturing app by reference binds to the App object itself, not to the local name, so the
  // lambda stays valid after Awake returns.
  main->SetDoor(MainPanel::Door::Ball, [&app] { AdPanel::Open(app); });
  menu->openShop = [this] { PanelMgr::OpenPanel(*shop); };
  menu->openFruits = [this] { PanelMgr::OpenPanel(*fruit); };
  menu->openSettings = [this] { PanelMgr::OpenPanel(*settings); };
  settings->openLanguages = [this] { PanelMgr::OpenPanel(*languages); };
  settings->onAudioChanged = [this] { main->RefreshAudioSwitch(); };
  EventCenter::Get(app).Add(GEventId::kTriggerRate, EventCallback<>(this, &MainPanels::OpenRate));
}

void MainPanels::OnDestroy() {
  engine::App& app = GetApp();
  // The callback is built anew from the same object and method as in Awake; the two pairs must
  // stay alike for the removal to match.
  EventCenter::Get(app).Remove(GEventId::kTriggerRate, EventCallback<>(this, &MainPanels::OpenRate));
  GameTools::SetTipsToast(app, nullptr);
}

void MainPanels::OpenRate() { PanelMgr::OpenPanel(*rate); }

void MainPanels::SetDoor(MainPanel::Door door, std::function<void()> open) {
  // The copy for the menu has to come before the move below, which may leave open empty. The
  // menu's button follows at its next OnShow.
  if (door == MainPanel::Door::Redeem) menu->openRedeem = open;
  main->SetDoor(door, std::move(open));
}

void MainPanels::SetFacebookDoor(std::function<void()> open) {
  menu->openFacebook = std::move(open);
  // Refreshed at once, because the menu may already be on screen when the opener arrives.
  menu->RefreshFacebook();
}
