#pragma once
// A headless App with the player record set up, a state machine built from
// a login whose board the test chooses, and the "PegfallFight" content built
// and entered.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "client/board/board_context.h"
#include "client/board/game_panel.h"
#include "client/board/grid_attr.h"
#include "client/board/grid_controller.h"
#include "client/board/pegfall_fight.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "rules/change_grammar.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "tests/economy/economy_fakes.h"
#include "tests/support/temp_folder.h"

namespace boardtest {

/// Cell values by server position: `fill` everywhere but the listed cells.
inline std::string Board(int fill, std::initializer_list<std::pair<int, int>> cells = {}) {
  std::string board(49, static_cast<char>(fill + '0'));
  for (auto [position, value] : cells) board[static_cast<std::size_t>(position)] = static_cast<char>(value + '0');
  return board;
}

/// Server position of the cell at (row, column), both from 1.
inline int Pos(int row, int column) { return economy::StateMachine::GetIndexByRC(row - 1, column - 1); }

class BoardTest : public testing::Test {
 protected:
  BoardTest() {
    SaveSecret secret{"board-test-secret", {}};
    for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(0x21 + i));
    PlayerData::Setup(app, PlayerDataOptions{secret, [] { return 20240301; }});
    PlayerData::Account(app).userId = "u42";
    PlayerData::Account(app).loginDay = 1;
    app.Get<engine::AudioService>().LoadClips(std::string(PEGFALL_SOURCE_DIR) + "/assets/sounds");
  }

  /// Logs in with `board` (and any other changes to the login), builds the scene and enters it.
  void Start(const std::string& board, const std::function<void(Json&)>& edit = {}) {
    Json info = econtest::LoginInfo();
    info["desktop_stage"] = board;
    if (edit) edit(info);
    machine = std::make_unique<economy::StateMachine>(app, info, host.Host());
    BoardContext::Get(app).SetStateMachineSource([this] { return machine.get(); });
    panel = &pegfall_fight::Build(app);
    pegfall_fight::Enter(app);
  }

  GridController& Grid() { return GridController::Get(app); }
  GridAttr& Cell(int row, int column) {
    GridAttr* cell = Grid().At(row, column);
    if (!cell) throw std::out_of_range("no such cell");
    return *cell;
  }
  /// The state machine's cell value at (row, column).
  int ServerValue(int row, int column) { return machine->SnapShot().mDesktopStage[Pos(row, column)] - '0'; }
  /// Whether the open change log holds `change` (its letter and value, as "ff").
  bool Logged(const std::string& change) {
    for (const economy::Change& c : economy::ParseCommand(machine->GetStateChange().GetCommand()).changes) {
      if (c.letter + c.value == change) return true;
    }
    return false;
  }
  /// Hits the cell until it breaks (at most `limit` hits).
  void Break(GridAttr& cell, int limit = 10) {
    for (int i = 0; i < limit && cell.data.life > 0; ++i) cell.OnResult();
  }

  pegtest::TempFolder folder;
  engine::App app{folder.AppOptions()};
  econtest::FakeHost host;
  std::unique_ptr<economy::StateMachine> machine;
  GamePanel* panel = nullptr;
};

}  // namespace boardtest
