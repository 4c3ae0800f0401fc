#pragma once
// A headless App with the player record set up and the scene "Single" built
// and started: the stage last started is on the board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/grid_attr.h"
#include "client/data/player_data.h"
#include "client/single/m_game_controller.h"
#include "client/single/m_game_panel.h"
#include "client/single/m_grid_controller.h"
#include "client/single/single_scene.h"
#include "client/single/stage_manager.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "tests/support/temp_folder.h"

namespace singletest {

class SingleBoardTest : public testing::Test {
 protected:
  SingleBoardTest() { Open(); }

  /// A new run of the game on the same folder.
  void Reopen() {
    app.reset();
    Open();
  }

  /// Long waits that test timers only go faster without the cells' drawing;
  /// balls then fall straight to the kill zone.
  void HideCells(bool hidden = true) {
    for (GridAttr* cell : Grid().AllGrid()) cell->Object().SetActive(!hidden);
  }

  MGameController& Game() { return *MGameController::Instance(*app); }
  MGridController& Grid() { return MGridController::Get(*app); }

  int Count(MGridShape shape) {
    int n = 0;
    for (const GridAttr* cell : Grid().AllGrid()) n += Grid().ShapeOf(*cell) == shape;
    return n;
  }
  std::vector<GridAttr*> CellsOf(MGridShape shape) {
    std::vector<GridAttr*> cells;
    for (GridAttr* cell : Grid().AllGrid())
      if (Grid().ShapeOf(*cell) == shape) cells.push_back(cell);
    return cells;
  }
  /// Hits the block until it breaks.
  void Break(GridAttr& cell) {
    for (int i = 0; i < 10 && cell.data.life > 0; ++i) cell.OnResult();
  }
  /// A colour on the board other than the goal.
  MGridShape OtherColour() {
    return Game().currentShape == MGridShape::GridB ? MGridShape::GridG : MGridShape::GridB;
  }

  pegtest::TempFolder folder;
  std::unique_ptr<engine::App> app;
  MGamePanel* panel = nullptr;
  int successes = 0;
  int failures = 0;

 private:
  void Open() {
    app = std::make_unique<engine::App>(folder.AppOptions());
    SaveSecret secret{"single-board-test", {}};
    for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(0x31 + i));
    PlayerData::Setup(*app, PlayerDataOptions{secret, [] { return 20261225; }});
    app->Get<engine::AudioService>().LoadClips(std::string(PEGFALL_SOURCE_DIR) + "/assets/sounds");
    panel = &single_scene::Build(*app);
    panel->stageManager->SetResultPanels([this] { ++successes; }, [this](int, MGridShape) { ++failures; });
    app->AdvanceFrames(1);
  }
};

}  // namespace singletest
