/*
 * Keeps a block kind for each board cell next to the cell's own plainer shape, fills the board for
 * a stage and answers the cells when blocks pay or go. SetGrids has to run before RefreshAll,
 * which otherwise has no cells to fill. After that, block changes pass through ChangeShape, which
 * writes the kind and the cell together. The goal colour and the score belong to MGameController,
 * and the code copes with there being none.
 */
#include "client/single/m_grid_controller.h"

#include <algorithm>
#include <utility>

#include "client/board/ball_controller.h"
#include "client/data/g_config.h"
#include "client/framework/random_tool.h"
#include "client/single/m_game_controller.h"
#include "client/single/m_pictures.h"
#include "engine/app/app.h"

namespace {

constexpr MGridShape kColours[] = {MGridShape::GridB, MGridShape::GridG, MGridShape::GridP, MGridShape::GridR,
                                   MGridShape::GridY};

/// The main board's kind that plays a single-mode kind: a colour is a token block.
GridShape CellShape(MGridShape shape) {
  if (shape == MGridShape::Stone) return GridShape::Stone;
  if (shape == MGridShape::Empty) return GridShape::Empty;
  // All five colours become the same kind here, so the cell alone cannot tell them apart; mShapes
  // is where the colour is kept.
  return GridShape::Coin;
}

}  // namespace

MGridController& MGridController::Get(engine::App& app) { return app.Get<MGridController>(); }

// Clearing mShapes drops the keys of an earlier set of cells. The kinds are only noted as Empty
// here; the cells themselves change shape at the next RefreshAll.
void MGridController::SetGrids(std::vector<GridAttr*> grids) {
  sAllGrid = std::move(grids);
  mShapes.clear();
  for (GridAttr* cell : sAllGrid) {
    cell->SetHost(this);
    cell->SetRules(*this);
    mShapes[cell] = MGridShape::Empty;
  }
}

// Both containers hold bare pointers and the fills dereference every one in sAllGrid, so a cell
// that goes away must be taken out of both.
void MGridController::Forget(GridAttr* cell) {
  std::erase(sAllGrid, cell);
  mShapes.erase(cell);
}

BallAttr& MGridController::GetABall2Split() { return BallController::Get(mApp).GetABall2Split(); }

MGridShape MGridController::ShapeOf(const GridAttr& cell) const {
  auto it = mShapes.find(&cell);
  // A cell that was never set or has been forgotten counts as Empty.
  return it == mShapes.end() ? MGridShape::Empty : it->second;
}

MGridShape MGridController::GoalShape() const {
  const MGameController* game = MGameController::Instance(mApp);
  return game ? game->currentShape : MGridShape::GridB;
}

// The colours are 1 to 5, so the upper bound must be exclusive: a 6 would be Empty.
MGridShape MGridController::RandomColour() { return static_cast<MGridShape>(mApp.Rng().Range(1, 6)); }

void MGridController::ChangeShape(GridAttr& cell, MGridShape shape) {
  // Look reads mShapes, so the kind is noted first: a cell that asks for its colour while changing
  // gets the new one.
  mShapes[&cell] = shape;
  cell.ChangeShape(CellShape(shape), IsColour(shape) ? kColourLife : -1);
}

// The order matters: both fills pick among empty cells, and the stones go first because they are
// the ones with placement limits.
void MGridController::RefreshAll() {
  for (GridAttr* cell : sAllGrid) ChangeShape(*cell, MGridShape::Empty);
  fillGrayGrid();
  fillColorGrid();
}

void MGridController::fillGrayGrid() {
  std::vector<GridAttr*> candidates;
  for (GridAttr* cell : sAllGrid)
    if (!GConfig::GridStoneChecker(cell->row, cell->colmn)) candidates.push_back(cell);
  int placed = 0;
  // A pick beside a stone is drawn again; a row of candidates that all touch
  // stones cannot hold the last ones, so the draw stops when none can take one.
  while (placed < kStones && !candidates.empty()) {
    const bool anyFree = std::any_of(candidates.begin(), candidates.end(), [this](const GridAttr* cell) {
      return ShapeOf(*cell) == MGridShape::Empty && !HaveGrayLeftorRight(*cell);
    });
    if (!anyFree) break;
    const auto k = static_cast<std::size_t>(RandomTool::Range(mApp.Rng(), 0, static_cast<int>(candidates.size())));
    GridAttr* cell = candidates[k];
    // A refused candidate stays in the list, but the check above ensures that another can still be
    // drawn. A stone in column 3, for instance, rules out columns 2 and 4 of its row.
    if (ShapeOf(*cell) != MGridShape::Empty || HaveGrayLeftorRight(*cell)) continue;
    ChangeShape(*cell, MGridShape::Stone);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
    ++placed;
  }
}

// With 49 cells and 9 stones, 40 are empty, and 5 colours of 8 blocks fill them exactly. If fewer
// stones were placed, some cells stay empty; if cells run out, the last colours get fewer blocks.
void MGridController::fillColorGrid() {
  std::vector<GridAttr*> empties = GetEmptyList();
  for (MGridShape colour : kColours) {
    for (int n = 0; n < kBlocksPerColour && !empties.empty(); ++n) {
      const auto k = static_cast<std::size_t>(RandomTool::Range(mApp.Rng(), 0, static_cast<int>(empties.size())));
      ChangeShape(*empties[k], colour);
      // A filled cell leaves the list so that no later colour overwrites it.
      empties.erase(empties.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
}

std::vector<GridAttr*> MGridController::GetEmptyList() const {
  std::vector<GridAttr*> empties;
  for (GridAttr* cell : sAllGrid)
    if (ShapeOf(*cell) == MGridShape::Empty) empties.push_back(cell);
  return empties;
}

MGridShape MGridController::RandomAShape() {
  const MGridShape goal = GoalShape();
  MGridShape shape = RandomColour();
  while (shape == goal) shape = RandomColour();
  return shape;
}

// Only the same row counts, so stones may stand above one another. At the edge of the board the
// missing neighbour simply matches no cell.
bool MGridController::HaveGrayLeftorRight(const GridAttr& cell) const {
  for (const GridAttr* other : sAllGrid)
    if (other->row == cell.row && (other->colmn == cell.colmn - 1 || other->colmn == cell.colmn + 1) &&
        ShapeOf(*other) == MGridShape::Stone)
      return true;
  return false;
}

void MGridController::SetEmpty(GridAttr& cell) {
  const MGridShape was = ShapeOf(cell);
  if (MGameController* game = MGameController::Instance(mApp); game && IsColour(was)) game->HitGrid(was);
  // The list is taken while this cell still holds its block. With 5 empty cells nothing is
  // refilled and 6 are empty afterwards; with 6, one is refilled and this one empties, so the
  // number stays at 6.
  const std::vector<GridAttr*> empties = GetEmptyList();
  if (static_cast<int>(empties.size()) > kEmptyKept) {
    GridAttr* refill = empties[static_cast<std::size_t>(RandomTool::Range(mApp.Rng(), 0, static_cast<int>(empties.size())))];
    ChangeShape(*refill, RandomAShape());
  }
  // Emptied last, so that the cell cannot be drawn as its own refill and then be wiped.
  ChangeShape(cell, MGridShape::Empty);
}

void MGridController::Gray2Color() {
  for (GridAttr* cell : sAllGrid)
    if (ShapeOf(*cell) == MGridShape::Stone) ChangeShape(*cell, RandomColour());
}

// Cells already in the goal colour are left out so that none of the five is wasted on them. Within
// a kind the order is that of sAllGrid, not random: with 3 empty cells and 9 stones, the 3 empties
// and the first 2 stones change.
void MGridController::Add5GoalColor() {
  const MGridShape goal = GoalShape();
  std::vector<GridAttr*> order;
  for (MGridShape kind : {MGridShape::Empty, MGridShape::Stone})
    for (GridAttr* cell : sAllGrid)
      if (ShapeOf(*cell) == kind) order.push_back(cell);
  for (GridAttr* cell : sAllGrid)
    if (IsColour(ShapeOf(*cell)) && ShapeOf(*cell) != goal) order.push_back(cell);
  const std::size_t n = std::min<std::size_t>(order.size(), kGoalBlocksReward);
  for (std::size_t i = 0; i < n; ++i) ChangeShape(*order[i], goal);
}

void MGridController::PayCoins(GridAttr&, int amount) {
  if (MGameController* game = MGameController::Instance(mApp)) game->AddStageScore(amount);
}

engine::Color MGridController::Look(const GridAttr& cell) const { return MPictures::GridColour(ShapeOf(cell)); }
