/*
 * Drives a stage from its start to its last ball. StartGame resets the counters and then tells the
 * stage manager, the board and the goal panel; hits and scores update the header, and RecoverBall
 * ends the stage. The board, the stage manager and the callbacks are optional, and a missing one
 * is skipped.
 */
#include "client/single/m_game_controller.h"

#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/system_panel.h"
#include "client/net/login_manager.h"
#include "client/single/m_game_data.h"
#include "client/single/stage_manager.h"
#include "engine/app/app.h"
#include "engine/app/service.h"

namespace {

// Holds the running controller per App, so that code outside the scene can reach it.
struct RunningController final : engine::Service {
  explicit RunningController(engine::App&) {}
  MGameController* controller = nullptr;
};

}  // namespace

MGameController* MGameController::Instance(engine::App& app) { return app.Get<RunningController>().controller; }

void MGameController::Awake() { GetApp().Get<RunningController>().controller = this; }

void MGameController::OnDestroy() {
  RunningController& running = GetApp().Get<RunningController>();
  // Clears the pointer only if it is still this one: another controller may have registered in the
  // meantime.
  if (running.controller == this) running.controller = nullptr;
}

void MGameController::Start() {
  engine::App& app = GetApp();
  MGameData::InitUserData(app);
  MGameData::InitRankData(app);
  if (SystemPanel* holder = SystemPanel::Instance(app); holder && holder->appflyerErrPanel)
    PanelMgr::HidePanel(*holder->appflyerErrPanel);
  StartGame(MGameData::GetPlayerstage(app));
  if (LoginManager* login = LoginManager::Instance(app)) login->AdminLogin();
}

void MGameController::SetCurrentBall(int balls) {
  stageBalls = balls;
  EventCenter::Get(GetApp()).Dispatch(GEventId::kRefreshBall);
}

void MGameController::StartGame(int stageNum) {
  engine::App& app = GetApp();
  playReward = false;
  stage = stageNum;
  currentScore = 0;
  currentGoalCount = 0;
  diedBalls = 0;
  SetCurrentBall(kStageBalls);
  maxBalls = kStageBalls;
  if (mStageManager) mStageManager->UpdateStageProcess(0, 0);
  currentShape = static_cast<MGridShape>(app.Rng().Range(1, 6));
  if (mStageManager) mStageManager->StarStage(stage, currentShape);
  if (mBoard) mBoard->StartStage();
  if (mOpenGoal) mOpenGoal(stage, currentShape);
  MGameData::SetPlayerstage(app, stage);
}

void MGameController::AddStageScore(int x) {
  currentScore += x;
  RefreshHeader();
}

void MGameController::HitGrid(MGridShape shape) {
  // Only blocks of the goal colour count toward the stars.
  if (shape == currentShape) ++currentGoalCount;
  RefreshHeader();
}

void MGameController::RecoverBall() {
  ++diedBalls;
  // Both must hold: every granted ball has finished and none is left to drop. With 30 balls, the
  // 30th finish ends the stage only if currentBall() is 0.
  if (diedBalls != maxBalls || stageBalls != 0) return;
  if (mStageManager) mStageManager->StageOver();
  // With no rewarded video watched, the first stage end only raises the counter from 0 to 1, and
  // the second shows the interstitial. A stage with a rewarded video shows none.
  if (!playReward && noPlayInterTimes > 0) {
    if (mShowInterstitial) mShowInterstitial();
  } else {
    ++noPlayInterTimes;
  }
}

void MGameController::RefreshHeader() {
  if (mStageManager) mStageManager->UpdateStageProcess(currentScore, currentGoalCount);
}
