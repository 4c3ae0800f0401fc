#pragma once
// A headless App on a temporary data folder with the single mode's
// controller and stage header, and the result panels it opened.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/single/m_game_controller.h"
#include "client/single/stage_manager.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "tests/support/temp_folder.h"

class SingleTest : public ::testing::Test {
 protected:
  SingleTest() { Start(); }

  /// A fresh App on the same folder: a new run of the game.
  void Restart() {
    app.reset();
    Start();
  }

  MGameController& Game() { return *controller; }

  /// Drops every ball left and lets each finish.
  void PlayOutStage() {
    while (Game().currentBall() > 0) Game().SetCurrentBall(Game().currentBall() - 1);
    while (Game().diedBalls < Game().maxBalls) Game().RecoverBall();
  }

  void ClearGoalBlocks(int n) {
    for (int i = 0; i < n; ++i) Game().HitGrid(Game().currentShape);
  }

  pegtest::TempFolder dir;
  std::unique_ptr<engine::App> app;
  MGameController* controller = nullptr;
  StageManager* header = nullptr;
  int successes = 0;
  std::vector<int> failGoalCounts;
  int interstitials = 0;

 private:
  void Start() {
    app = std::make_unique<engine::App>(dir.AppOptions());
    engine::GameObject& root = app->CreateObject("MGamePanel");
    header = &root.AddComponent<StageManager>();
    header->SetResultPanels([this] { ++successes; },
                            [this](int goalCount, MGridShape) { failGoalCounts.push_back(goalCount); });
    controller = &root.AddComponent<MGameController>();
    controller->SetStageManager(header);
    controller->SetInterstitial([this] { ++interstitials; });
    app->AdvanceFrames(1);  // Start: the stage last started begins
  }
};
