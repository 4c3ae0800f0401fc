/*
 * Runs the event against the record that Data() returns, changing it in place and reporting
 * bookings to the economy's state machine. Drops counted by CostOneBall lead to SpawnOneGrid,
 * which places a block and stores its row; the block's onHit leads to HitOneGrid, which moves one
 * sock from today's allowance to the total. That total decides in ClaimLevel what a tap on the
 * tree does. Without a record, these steps do nothing.
 */
#include "client/board/xmas_controller.h"

#include <string>

#include "client/board/board_context.h"
#include "client/board/game_res_pool.h"
#include "client/board/xmas_attr.h"
#include "client/board/xmas_reward_panels.h"
#include "client/data/cash_item.h"
#include "client/data/data_manager.h"
#include "client/data/player_config.h"
#include "client/economy/state_machine.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/random_tool.h"
#include "client/net/xmas_data.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"

namespace {

/// The last column of the rows the block may glide along.
int LastColumn(int row) { return row == 4 ? 7 : row == 5 ? 8 : 5; }

}  // namespace

XmasController& XmasController::Get(engine::App& app) { return app.Get<XmasController>(); }

void XmasController::SetScene(engine::GameObject& cellsParent, XmasDailyPanel* daily, XmasRewardPanel* reward) {
  mCells = engine::MakeRef(&cellsParent);
  mDaily = engine::MakeRef(daily);
  mReward = engine::MakeRef(reward);
}

int XmasController::GridRow() const { return DataManager::GetInt(mApp, kRowKey); }
void XmasController::SetGridRow(int row) { DataManager::SetInt(mApp, kRowKey, row); }

// The upper bound is exclusive, so the result is 4, 5 or 6.
int XmasController::RandomRow() const { return RandomTool::Range(mApp.Rng(), 4, 7); }

// Finds the block by its name under the cells, so it keeps no pointer that could outlive the
// block.
XmasAttr* XmasController::Block() const {
  engine::GameObject* cells = mCells.Get();
  engine::GameObject* block = cells ? cells->FindChild(kBlockName) : nullptr;
  return block ? block->GetComponent<XmasAttr>() : nullptr;
}

void XmasController::InitFromServer() {
  XmasData* data = Data();
  if (!data) return;
  if (GridRow() > 0 && data->today > 0) SpawnOneGrid();
  if (data->login != 1) return;
  // With 3 activity days the panel announces 3 * 2 + 2 = 8 socks for tomorrow; from day 10 on it
  // announces 0.
  const int tomorrow = data->activity_days >= kLastDay ? 0 : data->activity_days * 2 + 2;
  if (XmasDailyPanel* daily = mDaily.Get()) {
    daily->Fill(data->login_reward, tomorrow);
    PanelMgr::OpenPanel(*daily);
  }
  // The panel's opening hands the socks over; the record stops asking for
  // it, so a second entry in this login cannot count them again.
  data->sock += data->login_reward;
  data->login = 0;
  if (economy::StateMachine* sm = BoardContext::Get(mApp).Machine()) sm->GetXmasDailyReward();
}

void XmasController::CostOneBall() {
  XmasData* data = Data();
  if (!data || data->today <= 0) return;
  ++ballProcess;
  // Drops 20 to 27 each have an even chance of bringing a block, and drop 28 brings it without a
  // draw. All eight draws fail about once in 256 runs.
  if (ballProcess >= kFirstChanceDrop &&
      (ballProcess > kSureAfterDrop || RandomTool::Range(mApp.Rng(), 0, 100) < 50)) {
    SpawnOneGrid();
  }
}

void XmasController::SpawnOneGrid() {
  const int row = SpawnOneXmasGrid(GridRow());
  // The drop count starts over at each attempt, including one that finds a block still on the
  // board.
  ballProcess = 0;
  SetGridRow(row);
}

int XmasController::SpawnOneXmasGrid(int lasRow) {
  engine::GameObject* cells = mCells.Get();
  if (!cells || Block()) return RandomRow();
  // A stored row outside 4–6 (none yet, or an unreadable value) picks a fresh one.
  const int row = lasRow >= 4 && lasRow <= 6 ? lasRow : RandomRow();
  engine::GameObject* first = cells->FindChild("Grid" + std::to_string(row) + "1");
  // The names join row and column: row 5 runs from Grid51 to Grid58, row 4 ends at Grid47 and row
  // 6 at Grid65.
  engine::GameObject* last = cells->FindChild("Grid" + std::to_string(row) + std::to_string(LastColumn(row)));
  if (!first || !last) return row;
  XmasAttr& block = GameResPool::Get(mApp).MakeXmasGrid(*cells);
  // Block() searches for this name, which is how a second block is kept off the board.
  block.Object().SetName(kBlockName);
  block.Object().SetLocalEulerAngles({0, 0, 0});
  block.Object().SetLocalScale(XmasAttr::kScale);
  block.InitPos(first->LocalPosition(), last->LocalPosition());
  block.onHit = [this](XmasAttr& hit) { HitOneGrid(hit); };
  return row;
}

void XmasController::HitOneGrid(XmasAttr& block) {
  XmasData* data = Data();
  if (!data) return;
  if (economy::StateMachine* sm = BoardContext::Get(mApp).Machine()) sm->HiyXmasGrid();
  ++data->sock;
  // Once this reaches 0, CostOneBall stops counting drops and no further block comes today.
  --data->today;
  if (mSockFlight) mSockFlight(block.Object().Position());
}

bool XmasController::GetRewardStateByIndex(int index) const {
  const XmasData* data = Data();
  if (!data || index < 1 || index > static_cast<int>(kThresholds.size())) return false;
  const auto at = static_cast<std::size_t>(index - 1);
  // A status list shorter than the index counts as not claimed.
  return at < data->reward_status.size() && data->reward_status[at] == 1;
}

void XmasController::ClaimLevel(int index) {
  XmasData* data = Data();
  if (!data || index < 1 || index > static_cast<int>(kThresholds.size()) || GetRewardStateByIndex(index)) return;
  const bool reached = data->sock >= kThresholds[static_cast<std::size_t>(index - 1)];
  // The last level goes on whether or not it is reached, because Get10DollarCard checks the socks
  // itself and has an answer for both cases. Levels 1 to 5 ignore a tap until their threshold is
  // met.
  if (index == static_cast<int>(kThresholds.size())) {
    Get10DollarCard();
  } else if (reached) {
    GetReward(index);
  }
}

// Checks neither the socks nor an earlier claim; ClaimLevel does both before calling.
void XmasController::GetReward(int index) {
  XmasData* data = Data();
  if (!data || index < 1 || index > static_cast<int>(rewards.size())) return;
  const int amount = rewards[static_cast<std::size_t>(index - 1)];
  XmasRewardPanel* panel = mReward.Get();
  if (panel) panel->Fill(amount);
  // Makes room for all six levels before the write. With an empty list, level 3 yields six zeros,
  // then sets entry 2 to 1 and pays 150000.
  if (data->reward_status.size() < kThresholds.size()) data->reward_status.resize(kThresholds.size(), 0);
  data->reward_status[static_cast<std::size_t>(index - 1)] = 1;
  if (economy::StateMachine* sm = BoardContext::Get(mApp).Machine()) sm->GetXmasReward(index, amount);
  if (panel) PanelMgr::OpenPanel(*panel);
}

void XmasController::Get10DollarCard() {
  const XmasData* data = Data();
  if (!data) return;
  // Below 320 socks the tap opens the list; from 320 on it opens the gift card, provided the
  // config holds an item and the door is installed.
  if (data->sock < kThresholds.back()) {
    if (mOpenDollarList) mOpenDollarList();
    return;
  }
  PlayerConfig* config = PlayerConfig::Instance(mApp);
  if (config && config->xmasItem && mOpenGiftCard) mOpenGiftCard(*config->xmasItem);
}
