/*
 * Assembles the single mode by building the main board and plugging this mode's rules into the
 * controllers the board shares. Build works in dependency order: the board and its triggers, then
 * the ball, pass and skill controllers, then the HUD canvas, then the stage controller and the
 * menus that need both. One StageManager, created on the canvas, is handed to the HUD, the game
 * panel, the stage controller and the menus, so they all work on the same stage header.
 */
#include "client/single/single_scene.h"

#include "client/board/ball_controller.h"
#include "client/board/feature_scene.h"
#include "client/board/game_res_pool.h"
#include "client/board/pass_controller.h"
#include "client/board/pegfall_fight.h"
#include "client/board/player_handle_panel.h"
#include "client/board/skill_manager.h"
#include "client/board/skill_panel.h"
#include "client/board/sound_manager.h"
#include "client/single/m_board_triggers.h"
#include "client/single/m_game_controller.h"
#include "client/single/m_game_panel.h"
#include "client/single/m_grid_controller.h"
#include "client/single/m_main_panel.h"
#include "client/single/m_pass_controller.h"
#include "client/single/m_skill_controller.h"
#include "client/single/panels/m_panels.h"
#include "client/single/stage_manager.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "client/ui/settings_panel.h"
#include "engine/ui/canvas.h"

namespace single_scene {

namespace {

/// The main board's ball with what the single mode counts and dresses it with.
engine::GameObject& MakeBall(engine::GameObject& holder) {
  // Given to BallController as its ball factory, so the balls it makes through this carry
  // MBallAttr as well.
  engine::GameObject& ball = pegfall_fight::MakeBall(holder);
  ball.AddComponent<MBallAttr>();
  return ball;
}

}  // namespace

MGamePanel& Build(engine::App& app) {
  GameResPool::Load(app);
  engine::GameObject& root = app.CreateObject("MGamePanel");
  auto& panel = root.AddComponent<MGamePanel>();
  pegfall_fight::BoardParts parts = pegfall_fight::BuildBoard(app, root);
  panel.grids = parts.grids;
  panel.hole = parts.hole;
  panel.ballHolder = parts.ballHolder;
  panel.originalBall = parts.originalBall;
  // The trigger takes the pass number counted from 1, while the array counts from 0.
  for (int i = 0; i < PassController::kPasses; ++i)
    parts.passes[static_cast<std::size_t>(i)].pass->AddComponent<MRewardTrigger>(i + 1);
  parts.killZone->AddComponent<MBallDieTrigger>();

  MGridController::Get(app).SetGrids(parts.grids);
  BallController& balls = BallController::Get(app);
  balls.SetScene(*parts.ballHolder, *parts.originalBall, MakeBall, panel);
  balls.SetDropSupply(&panel);
  balls.SetSlotStarter({});  // the hole only marks the ball here
  PassController& passes = PassController::Get(app);
  passes.SetScene(parts.passes);
  // Passes stay with the shared PassController; MPassController supplies only the rules. The
  // skills are split the same way further down.
  passes.SetRules(&MPassController::Get(app));
  root.AddComponent<PlayerHandlePanel>();

  engine::GameObject& canvas = app.CreateObject("MCanvas");
  canvas.AddComponent<engine::Canvas>();
  // Has to exist before the main panel, which is built around it.
  auto& header = canvas.AddComponent<StageManager>();
  panel.stageManager = &header;
  panel.mainPanel = &MMainPanel::Build(canvas, header);
  panel.skillPanel = &feature_scene::BuildSkillArea(app, panel, canvas);
  panel.skillPanel->SetVideo(AdType::MSkillVideoAd, "M_");
  SkillManager::Get(app).SetScene(panel, panel.hole);
  MSkillController::Get(app).SetScheduler(panel);
  SkillController::Get(app).SetRules(&MSkillController::Get(app));

  // Added once the board panel and the header are complete, as it is given both.
  auto& controller = root.AddComponent<MGameController>();
  controller.SetStageManager(&header);
  controller.SetBoard(&panel);
  panel.controller = &controller;

  // The menu, its doors and the stage's goal and result panels, over the HUD.
  MPanels& panels = MPanels::Build(app);
  panels.Attach(controller, header);
  // The callbacks below hold Refs instead of plain pointers and test them on use, so a call after
  // the menus or the HUD are gone does nothing.
  auto menus = engine::MakeRef(&panels);
  auto hud = engine::MakeRef(panel.mainPanel);
  panel.mainPanel->openMenu = [menus] {
    if (MPanels* p = menus.Get()) p->OpenMenu();
  };
  panel.mainPanel->openFruits = [menus] {
    if (MPanels* p = menus.Get()) p->OpenFruits();
  };
  // The settings panel belongs to the menus and the HUD to the canvas, so a sound change made in
  // one has to be passed on for the other to redraw.
  panels.settings->onAudioChanged = [hud] {
    if (MMainPanel* h = hud.Get()) h->Refresh();
  };
  // A paid skill counts as the stage's rewarded video.
  panel.skillPanel->onEarned = [&app] {
    // The reward is marked before the skill is used, so whatever the skill sets off already finds
    // it set. Without a controller the skill is still used.
    if (MGameController* game = MGameController::Instance(app)) game->playReward = true;
    SkillController::Get(app).UseCurntSkill();
  };
  SoundManager::Get(app).StartMusic();
  return panel;
}

void Register(engine::App& app) {
  // Stores only the recipe; the content is built when the scene manager runs the callback. The
  // panel Build returns is not needed here.
  app.Scenes().Register(kSceneName, [](engine::App& a, engine::Scene&) { Build(a); });
}

}  // namespace single_scene
