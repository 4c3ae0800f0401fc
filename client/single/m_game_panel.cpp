/*
 * Puts a stage on the board, pays out the stage's balls one drop at a time and unhooks the mode
 * when the scene goes.
 */
#include "client/single/m_game_panel.h"

#include "client/board/pass_controller.h"
#include "client/board/skill_controller.h"
#include "client/single/m_grid_controller.h"
#include "client/single/m_main_panel.h"
#include "client/single/m_pass_controller.h"
#include "client/single/m_skill_controller.h"
#include "engine/app/app.h"

void MGamePanel::StartStage() {
  engine::App& app = GetApp();
  MGridController::Get(app).RefreshAll();
  MPassController::Get(app).RefreshAll();
  MSkillController::Get(app).InitSkillQueue();
  // currentShape is read here, so the stage's goal colour must be chosen before StartStage runs.
  if (mainPanel && controller) mainPanel->ShowGoal(controller->currentShape);
}

// The count goes down before the drop is granted; at 0, or without a controller, the answer is
// false and nothing changes.
bool MGamePanel::TakeDrop() {
  if (!controller || controller->currentBall() <= 0) return false;
  controller->SetCurrentBall(controller->currentBall() - 1);
  return true;
}

void MGamePanel::OnDestroy() {
  // The board's controllers outlive the scene: they go back to the main mode's rules.
  engine::App& app = GetApp();
  BallController::Get(app).SetDropSupply(nullptr);
  PassController::Get(app).SetRules(nullptr);
  SkillController::Get(app).SetRules(nullptr);
}
