/*
 * Creates the single mode's panels under one canvas and connects them to each other and to the
 * game. Awake builds them and sets the links among them, such as the menu's doors; Attach adds the
 * links to the stage controller and the header, which open the goal and result panels. Closing a
 * result leads back to the controller.
 */
#include "client/single/panels/m_panels.h"

#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/toast.h"
#include "client/single/m_game_controller.h"
#include "client/single/panels/m_fruit_panel.h"
#include "client/single/panels/m_goal_panel.h"
#include "client/single/panels/m_menu_panel.h"
#include "client/single/panels/m_rank_panel.h"
#include "client/single/panels/m_shop_panel.h"
#include "client/single/panels/m_stage_result.h"
#include "client/single/stage_manager.h"
#include "client/ui/language_panel.h"
#include "client/ui/settings_panel.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

MPanels* MPanels::Find(engine::App& app) {
  // A destroyed instance can still be listed, so it is passed over and the search goes on.
  for (engine::Component* c : app.AllComponents())
    if (auto* panels = dynamic_cast<MPanels*>(c); panels && !panels->IsDestroyed()) return panels;
  return nullptr;
}

MPanels& MPanels::Build(engine::App& app) {
  engine::GameObject& canvas = app.CreateObject(kCanvasName);
  // The Canvas goes on before MPanels, so it is already there when Awake builds the panels under
  // it.
  canvas.AddComponent<engine::Canvas>().SetSortOrder(kSortOrder);
  return canvas.AddComponent<MPanels>();
}

void MPanels::Awake() {
  engine::GameObject& canvas = Object();
  engine::App& app = GetApp();
  goal = &MGoalPanel::Build(canvas);
  success = &MStageResult::BuildSuccess(canvas);
  fail = &MStageResult::BuildFail(canvas);
  menu = &MMenuPanel::Build(canvas);
  shop = &MShopPanel::Build(canvas);
  fruit = &MFruitPanel::Build(canvas);
  rank = &MRankPanel::Build(canvas);
  settings = &SettingsPanel::Build(canvas);
  languages = &LanguagePanel::Build(canvas);
  toast = &Toast::Build(canvas);
  GameTools::SetTipsToast(app, toast);

  menu->openShop = [this] { PanelMgr::OpenPanel(*shop); };
  menu->openFruits = [this] { PanelMgr::OpenPanel(*fruit); };
  menu->openRank = [this] { PanelMgr::OpenPanel(*rank); };
  menu->openSettings = [this] { PanelMgr::OpenPanel(*settings); };
  settings->openLanguages = [this] { PanelMgr::OpenPanel(*languages); };
  // The stage that follows a result is the running controller's.
  success->onClosed = [this] {
    // Looked up when the panel closes rather than captured, so a controller that is gone by then
    // is simply skipped.
    if (MGameController* game = MGameController::Instance(GetApp())) game->NextStage();
  };
  fail->onClosed = [this] {
    if (MGameController* game = MGameController::Instance(GetApp())) game->StartGame(1);
  };
}

// GameTools was given a bare pointer to this canvas's toast in Awake; it must not outlive the
// toast.
void MPanels::OnDestroy() { GameTools::SetTipsToast(GetApp(), nullptr); }

// The stored functions hold references to this object, the controller and the header, so all three
// must live as long as the functions can be called. Stage, stars and score are read when the
// result opens, not when Attach runs.
void MPanels::Attach(MGameController& controller, StageManager& header) {
  controller.SetGoalPanelOpener([this](int stage, MGridShape shape) { goal->Show(stage, shape); });
  header.SetResultPanels(
      [this, &controller, &header] { success->ShowSuccess(header.currentStage, header.stageStar, controller.currentScore); },
      [this, &header](int goalCount, MGridShape shape) { fail->ShowFail(header.currentStage, goalCount, shape); });
}

void MPanels::OpenMenu() { PanelMgr::OpenPanel(*menu); }
void MPanels::OpenFruits() { PanelMgr::OpenPanel(*fruit); }
