#pragma once
// The single mode's rules for the board's cells: coloured blocks that pay
// stage score, stones, and the board filled on the device at every stage
// start. The cells are the main board's GridAttr; this is their host and
// their rules. A coloured block is a token block of 5 hits to the cell; its
// colour lives here. One per App (`MGridController::Get`).
#include <unordered_map>
#include <vector>

#include "client/board/cell_rules.h"
#include "client/board/grid_attr.h"
#include "client/single/m_grid_shape.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class MGridController final : public engine::Service, public GridHost, public CellRules {
 public:
  /// A stage starts with this many stones and this many blocks of every colour.
  static constexpr int kStones = 9;
  static constexpr int kBlocksPerColour = 8;
  /// Hits a coloured block takes.
  static constexpr int kColourLife = 5;
  /// A destroyed block refills one empty cell while more than this many are empty.
  static constexpr int kEmptyKept = 5;
  /// Cells the pass reward "goal blocks" turns into the goal colour.
  static constexpr int kGoalBlocksReward = 5;

  explicit MGridController(engine::App& app) : mApp(app) {}
  static MGridController& Get(engine::App& app);

  /// The scene's 49 cells; they take this controller as their host and rules.
  void SetGrids(std::vector<GridAttr*> grids);

  /// At every stage start: 9 stones, none beside another in a row nor on a
  /// stone-free cell, then 8 blocks of each colour in the 40 cells left.
  void RefreshAll();
  void fillGrayGrid();
  void fillColorGrid();
  /// The cell's block is gone: one empty cell is refilled (never with the goal
  /// colour) while more than 5 are empty, then the cell empties.
  void SetEmpty(GridAttr& cell) override;
  /// Every stone becomes a random colour, the goal colour included.
  void Gray2Color();
  /// Up to 5 cells become the goal colour: empty ones first, then stones,
  /// then blocks of another colour.
  void Add5GoalColor();
  std::vector<GridAttr*> GetEmptyList() const;
  /// A random colour other than the stage's goal colour.
  MGridShape RandomAShape();
  bool HaveGrayLeftorRight(const GridAttr& cell) const;
  void ChangeShape(GridAttr& cell, MGridShape shape);

  MGridShape ShapeOf(const GridAttr& cell) const;
  const std::vector<GridAttr*>& AllGrid() const { return sAllGrid; }

  // GridHost: the single mode has no bomb or split blocks.
  void Forget(GridAttr* cell) override;
  void AddBoomProcess(int) override {}
  void ResetSplitPorcess() override {}
  void StopSpawn() override {}
  void RestartSpawn() override {}
  void BoomByPosition(GridAttr&, int, int) override {}
  BallAttr& GetABall2Split() override;

  // CellRules: nothing is booked anywhere; hits pay stage score.
  void BookHit(GridAttr&) override {}
  void BookKill(GridAttr&) override {}
  void PayCoins(GridAttr& cell, int amount) override;
  void PayDollars(GridAttr&, float) override {}
  engine::Color Look(const GridAttr& cell) const override;

 private:
  MGridShape GoalShape() const;
  MGridShape RandomColour();

  engine::App& mApp;
  std::vector<GridAttr*> sAllGrid;
  std::unordered_map<const GridAttr*, MGridShape> mShapes;
};
