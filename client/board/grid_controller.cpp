/*
 * Keeps the cells on screen, the list of empty ones and the economy state machine's record in
 * step. Cells report hits and deaths back here; a death empties the cell and, once enough are
 * empty, has another refilled by weighted chance, while boom and split progress turn cells into
 * special blocks. SetGrids must come first, then RefreshAll, which reads the shapes and the saved
 * progress. Where the machine is missing, refills and conversions still change the picture but are
 * not recorded.
 */
#include "client/board/grid_controller.h"

#include <algorithm>
#include <utility>

#include "client/board/ball_controller.h"
#include "client/board/board_context.h"
#include "client/board/grid_attr.h"
#include "client/board/skill_buffs.h"
#include "client/data/g_config.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/random_tool.h"
#include "client/framework/timer.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/storage/preferences.h"

namespace {

int ZeroBased(int n) { return n - 1; }

}  // namespace

GridController& GridController::Get(engine::App& app) { return app.Get<GridController>(); }

// Cells are pointed to, not owned. The empty list stays blank until RefreshAll fills it, and the
// scheduler is held by Ref so that SlotsRewardR777 can tell when it is gone.
void GridController::SetGrids(std::vector<GridAttr*> grids, engine::Component& scheduler) {
  sAllGrid = std::move(grids);
  for (GridAttr* cell : sAllGrid) {
    cell->SetHost(this);
    cell->SetRules(*this);
  }
  sEmptyList.clear();
  mScheduler = engine::MakeRef(&scheduler);
}

void GridController::BookHit(GridAttr& cell) {
  if (auto* sm = BoardContext::Get(mApp).Machine()) sm->HitAt(cell.ServerIndex());
}

void GridController::BookKill(GridAttr& cell) {
  if (auto* sm = BoardContext::Get(mApp).Machine()) sm->KillAt(cell.ServerIndex());
}

void GridController::PayCoins(GridAttr&, int amount) {
  PlayerCurrency::AddCurrency(mApp, CurrencyType::Coin, static_cast<float>(amount), true, false);
}

void GridController::PayDollars(GridAttr&, float amount) {
  PlayerCurrency::AddCurrency(mApp, CurrencyType::Dollar, amount, true, false);
}

BallAttr& GridController::GetABall2Split() { return BallController::Get(mApp).GetABall2Split(); }

void GridController::Forget(GridAttr* cell) {
  std::erase(sAllGrid, cell);
  std::erase(sEmptyList, cell);
}

// A place off the board gives null, which HaveGrayLeftorRight relies on at the edge columns.
GridAttr* GridController::At(int row, int column) const {
  for (GridAttr* cell : sAllGrid)
    if (cell->row == row && cell->colmn == column) return cell;
  return nullptr;
}

// The user id in the key keeps accounts on one device from sharing progress.
std::string GridController::ProcessKey(const char* name) const {
  return PlayerData::Account(mApp).userId + name;
}

void GridController::SaveProcess(const char* name, int value) {
  auto& prefs = mApp.Get<engine::Preferences>();
  prefs.SetInt(ProcessKey(name), value);
  prefs.SaveSoon();
}

void GridController::RefreshAll() {
  if (sAllGrid.empty()) return;
  sEmptyList.clear();
  grayGridCount = 0;
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  for (GridAttr* cell : sAllGrid) {
    // Without a point the cell reads as empty: the board must not show a
    // block the server does not know.
    economy::StatePoint point;
    if (sm) point = sm->GetGamePointAt(ZeroBased(cell->row), ZeroBased(cell->colmn)).value_or(economy::StatePoint{});
    auto shape = static_cast<GridShape>(point.type);
    if (shape == GridShape::Empty) sEmptyList.push_back(cell);
    SetRender(*cell, shape, point.hp);
  }
  auto& prefs = mApp.Get<engine::Preferences>();
  splitProcess = prefs.GetInt(ProcessKey(kSplitProcessKey), 0);
  boomProcess = prefs.GetInt(ProcessKey(kBoomProcessKey), 0);
}

void GridController::SetRender(GridAttr& cell, GridShape shape, int hp) {
  if (shape == GridShape::Stone) ++grayGridCount;
  cell.ChangeShape(shape, hp);
}

void GridController::RemoveFromEmpty(GridAttr* cell) { std::erase(sEmptyList, cell); }

// k must be a valid index into sEmptyList. SetRender is used rather than Convert, which would
// itself take the cell off the list and leave k pointing at a different one.
void GridController::RefillEntry(std::size_t k) {
  GridAttr* cell = sEmptyList[k];
  GridShape shape = RandomShape(*cell);
  if (auto* sm = BoardContext::Get(mApp).Machine())
    sm->FillAt(ZeroBased(cell->row), ZeroBased(cell->colmn), static_cast<int>(shape));
  SetRender(*cell, shape, shape == GridShape::Dollar ? 1 : 5);
  sEmptyList.erase(sEmptyList.begin() + static_cast<std::ptrdiff_t>(k));
}

// Another cell is refilled before this one joins the list, so the cell just broken cannot be the
// one drawn. With 9 empties, one refill leaves 8 and this cell makes it 9 again; with 8 or fewer
// the list simply grows.
void GridController::SetEmpty(GridAttr& cell) {
  if (sEmptyList.size() > 8 && spawnEnable) {
    RefillEntry(static_cast<std::size_t>(RandomTool::Range(mApp.Rng(), 0, static_cast<int>(sEmptyList.size()))));
    CheckEmptyGridCount();
  }
  sEmptyList.push_back(&cell);
  // Must read the shape before SetRender below replaces it with Empty.
  PlayerData::Game(mApp).AddGrid(static_cast<int>(cell.data.shape), 1);
  if (auto* sm = BoardContext::Get(mApp).Machine())
    sm->FillAt(ZeroBased(cell.row), ZeroBased(cell.colmn), static_cast<int>(GridShape::Empty));
  SetRender(cell, GridShape::Empty, -1);
}

// Each refill takes one entry off, so 12 empties need four rounds and the loop ends at 8.
void GridController::CheckEmptyGridCount() {
  while (sEmptyList.size() >= 9)
    RefillEntry(static_cast<std::size_t>(RandomTool::Range(mApp.Rng(), 0, static_cast<int>(sEmptyList.size()))));
}

// With no state machine the daily figure is 0 and money is blocked. A balance equal to the ceiling
// still passes; only one above it blocks.
bool GridController::DollarBlocked() const {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  const int dailyCoin = sm ? sm->GetDailyCoin() : 0;
  const int ceiling = GConfig::GetTodayDollarNumLimit(PlayerData::Account(mApp).loginDay);
  return dailyCoin <= 0 || PlayerCurrency::GetDollar(mApp) > static_cast<float>(ceiling);
}

// w1 and w4 serve cells that pass every stone test: switch on, count below kGrayLimit,
// GridStoneChecker false and no stone beside. Other cells use w2, or w3 while money is blocked.
// The draw is cast straight to GridShape, so it has to be a shape's number.
GridShape GridController::RandomShape(const GridAttr& cell) {
  const bool stonesOn = SkillBuffs::Get(mApp).mSpawnGrayGridSwitch;
  const bool stoneFree = GConfig::GridStoneChecker(cell.row, cell.colmn);
  const bool stoneBeside = HaveGrayLeftorRight(cell);
  const std::array<int, 4>* weights = grayGridCount < kGrayLimit ? &w1 : &w2;
  if (stoneFree || !stonesOn || stoneBeside) weights = &w2;
  if (DollarBlocked())
    weights = (grayGridCount < kGrayLimit && stonesOn && !stoneFree && !stoneBeside) ? &w4 : &w3;
  return static_cast<GridShape>(RandomTool::RandomWeight(mApp.Rng(), *weights));
}

bool GridController::HaveGrayLeftorRight(const GridAttr& cell) const {
  for (int column : {cell.colmn - 1, cell.colmn + 1})
    if (GridAttr* side = At(cell.row, column); side && side->data.shape == GridShape::Stone) return true;
  return false;
}

// The old shape is tested before SetRender replaces it. Callers inform the state machine
// themselves, and a change to Empty belongs in SetEmpty, since nothing here adds to the list.
void GridController::Convert(GridAttr& cell, GridShape shape, int hp) {
  if (cell.data.shape == GridShape::Empty) RemoveFromEmpty(&cell);
  SetRender(cell, shape, hp);
}

// Empty cells go first, then the coin blocks nearest to breaking. With count 5 and 3 empties, the
// 2 coin blocks with the fewest hits left follow; if both kinds run out, fewer than count are
// made.
void GridController::AddDollarGridByCount(int count) {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  auto toDollar = [&](GridAttr& cell) {
    if (sm) sm->AllToDollar(ZeroBased(cell.row), ZeroBased(cell.colmn));
    Convert(cell, GridShape::Dollar, 1);
  };
  std::vector<GridAttr*> empties, coins;
  for (GridAttr* cell : sAllGrid) {
    if (cell->data.shape == GridShape::Empty) empties.push_back(cell);
    if (cell->data.shape == GridShape::Coin) coins.push_back(cell);
  }
  int left = count;
  for (GridAttr* cell : empties) {
    if (left <= 0) break;
    toDollar(*cell);
    --left;
  }
  std::stable_sort(coins.begin(), coins.end(),
                   [](const GridAttr* a, const GridAttr* b) { return a->data.life < b->data.life; });
  for (GridAttr* cell : coins) {
    if (left <= 0) break;
    toDollar(*cell);
    --left;
  }
}

void GridController::RecoverGoldGrid() {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  for (GridAttr* cell : sAllGrid) {
    GridShape shape = cell->data.shape;
    if (shape == GridShape::Dollar || shape == GridShape::Boom || shape == GridShape::Split) continue;
    if (shape == GridShape::Stone) --grayGridCount;
    if (sm) sm->AllToCoin(ZeroBased(cell->row), ZeroBased(cell->colmn));
    Convert(*cell, GridShape::Coin, 5);
  }
}

// Row 1 turns at 0.1 s and row 7 at 0.7 s, and TriggerRate follows at 1.1 s. The two resets at the
// end are made at once, before the delayed rows turn.
void GridController::SlotsRewardR777() {
  if (engine::Component* host = mScheduler.Get()) {
    for (int row = 1; row <= 7; ++row)
      Timer::Schedule(*host, 0.1 * row, [this, row] { OneRow2Dollar(row); });
    Timer::Schedule(*host, 1.1, [this] { BoardContext::Get(mApp).TriggerRate(); });
  }
  grayGridCount = 0;
  sEmptyList.clear();
}

void GridController::OneRow2Dollar(int row) {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  for (GridAttr* cell : sAllGrid) {
    if (cell->row != row || cell->data.shape == GridShape::Boom || cell->data.shape == GridShape::Split) continue;
    if (sm) sm->AllToDollar(ZeroBased(cell->row), ZeroBased(cell->colmn));
    Convert(*cell, GridShape::Dollar, 1);
  }
}

// A draw below 20 out of 100, about one in five, gives a money block with 1 hit; the rest become
// coin blocks with 5.
void GridController::SkillFullFill() {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  for (GridAttr* cell : sAllGrid) {
    GridShape shape = cell->data.shape;
    if (shape != GridShape::Stone && shape != GridShape::Empty) continue;
    if (shape == GridShape::Stone) --grayGridCount;
    const bool dollar = RandomTool::Range(mApp.Rng(), 0, 100) < 20;
    const GridShape to = dollar ? GridShape::Dollar : GridShape::Coin;
    if (sm) sm->CustomTo(ZeroBased(cell->row), ZeroBased(cell->colmn), static_cast<int>(to));
    Convert(*cell, to, dollar ? 1 : 5);
  }
  sEmptyList.clear();
}

void GridController::SkillNoGrayGridIn60s() {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  for (GridAttr* cell : sAllGrid) {
    if (cell->data.shape != GridShape::Stone) continue;
    --grayGridCount;
    if (sm) sm->AllToCoin(ZeroBased(cell->row), ZeroBased(cell->colmn));
    Convert(*cell, GridShape::Coin, 5);
  }
}

// Progress is reset not when a boom block is placed but when one goes off, in BoomByPosition. So
// past the goal each coin hit tries again, and finds no cell while a boom block stands.
void GridController::AddBoomProcess(int amount) {
  boomProcess += amount;
  SaveProcess(kBoomProcessKey, boomProcess);
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  if (boomProcess >= kBoomProcessGoal && sm && sm->GetTodaySmallBoomCount() > 0) SpawnBoomGrid();
}

void GridController::SpawnBoomGrid() {
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  if (!sm || sm->GetTodaySmallBoomCount() <= 0) return;
  GridAttr* cell = GetAvliableBoomIndex();
  if (!cell) return;
  Convert(*cell, GridShape::Boom, 3);
  sm->FillAt(ZeroBased(cell->row), ZeroBased(cell->colmn), static_cast<int>(GridShape::Boom));
}

GridAttr* GridController::GetAvliableBoomIndex() {
  return TakeSpecialCell([](const GridAttr& cell) { return !GConfig::GridBoomChecker(cell.row, cell.colmn); },
                         [](const GridAttr& cell) { return cell.data.shape == GridShape::Boom; });
}

// Picks by preference an empty cell, then a stone, a coin block or a money block, taking the first
// of its kind. An empty cell is already off sEmptyList when returned, so the caller has to fill
// it.
GridAttr* GridController::TakeSpecialCell(bool (*allowed)(const GridAttr&), bool (*blocks)(const GridAttr&)) {
  std::vector<GridAttr*> stones, coins, dollars;
  for (GridAttr* cell : sAllGrid) {
    // Tested ahead of allowed, so a blocking cell counts even where no new block could go.
    if (blocks(*cell)) return nullptr;
    if (!allowed(*cell)) continue;
    if (cell->data.shape == GridShape::Stone) stones.push_back(cell);
    if (cell->data.shape == GridShape::Coin) coins.push_back(cell);
    if (cell->data.shape == GridShape::Dollar) dollars.push_back(cell);
  }
  for (auto it = sEmptyList.begin(); it != sEmptyList.end(); ++it) {
    if (!allowed(**it)) continue;
    GridAttr* cell = *it;
    sEmptyList.erase(it);
    return cell;
  }
  for (auto* list : {&stones, &coins, &dollars})
    if (!list->empty()) return list->front();
  return nullptr;
}

// Like boom progress, this keeps trying past the goal; ResetSplitPorcess takes it back to 0 when a
// split block breaks.
void GridController::AddSplitProcess() {
  ++splitProcess;
  SaveProcess(kSplitProcessKey, splitProcess);
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  if (splitProcess >= kSplitProcessGoal && sm && sm->GetSplitBallCount() > 0) SpawnSplitGrid();
}

void GridController::SpawnSplitGrid() {
  GridAttr* cell = GetAvliableSplitIndex();
  if (!cell) return;
  Convert(*cell, GridShape::Split, 5);
  if (auto* sm = BoardContext::Get(mApp).Machine())
    sm->FillAt(ZeroBased(cell->row), ZeroBased(cell->colmn), static_cast<int>(GridShape::Split));
}

GridAttr* GridController::GetAvliableSplitIndex() {
  // Split blocks go in rows 1–3 only; one standing lower does not count.
  return TakeSpecialCell([](const GridAttr& cell) { return cell.row < 4; },
                         [](const GridAttr& cell) { return cell.row < 4 && cell.data.shape == GridShape::Split; });
}

void GridController::ResetSplitPorcess() {
  splitProcess = 0;
  SaveProcess(kSplitProcessKey, 0);
}

// Distance is measured between positions as placed, so the sinking of empty cells does not affect
// it. The boom block is skipped because BoomGridEffect deals with it a second later. KillByBoom
// adds no progress, so the next boom block starts from 0.
void GridController::BoomByPosition(GridAttr& boom, int row, int column) {
  const engine::Vec3 centre = boom.OldPos();
  // The blast may empty cells and refill others: walk a copy of the list.
  const std::vector<GridAttr*> cells = sAllGrid;
  for (GridAttr* cell : cells) {
    if (cell->row == row && cell->colmn == column) continue;
    if ((cell->OldPos() - centre).Length() <= kBlastRadius) cell->KillByBoom();
  }
  boomProcess = 0;
  SaveProcess(kBoomProcessKey, 0);
}

// If a blast left 14 cells empty, six are refilled at once here, since SetEmpty refills none while
// spawnEnable is off.
void GridController::RestartSpawn() {
  spawnEnable = true;
  CheckEmptyGridCount();
}
