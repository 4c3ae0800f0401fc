#pragma once
// The board-wide state of the 49 cells: the cell list, the empty list and its
// refills, the stone counter, the persisted boom and split progress, the
// whole-board conversions and blasts. One per App (`GridController::Get`).
// Every change of a cell's kind is written through to the state machine;
// the board never reads the state machine back except in RefreshAll. It is
// also the main mode's rules for its cells: hits go to the state machine,
// payouts into the player's currencies.
#include <array>
#include <string>
#include <vector>

#include "client/board/cell_rules.h"
#include "client/board/grid_attr.h"
#include "client/board/grid_data.h"
#include "engine/app/service.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
class Component;
}  // namespace engine

class GridController final : public engine::Service, public GridHost, public CellRules {
 public:
  /// Refill weights by GridShape 0–3 (Empty, Dollar, Coin, Stone).
  static constexpr std::array<int, 4> w1{0, 20, 60, 20};
  static constexpr std::array<int, 4> w2{0, 40, 60, 0};
  static constexpr std::array<int, 4> w3{0, 0, 100, 0};
  static constexpr std::array<int, 4> w4{0, 0, 80, 20};
  /// Stones drawn before refills stop making them.
  static constexpr int kGrayLimit = 10;
  /// Coins paid by blocks that place a boom block; balls dropped that place a split block.
  static constexpr int kBoomProcessGoal = 3000;
  static constexpr int kSplitProcessGoal = 20;
  /// Scene units around a boom block that its blast reaches.
  static constexpr float kBlastRadius = 0.7f;
  static constexpr const char* kBoomProcessKey = "Player_Boom_Process";
  static constexpr const char* kSplitProcessKey = "Player_Split_Process";

  explicit GridController(engine::App& app) : mApp(app) {}
  static GridController& Get(engine::App& app);

  /// The scene's 49 cells, once; their order decides every first-suitable
  /// choice. `scheduler` (a component of the game scene) runs the timed
  /// conversions, so they end with the scene.
  void SetGrids(std::vector<GridAttr*> grids, engine::Component& scheduler);
  /// A cell that is going away leaves every list.
  void Forget(GridAttr* cell) override;

  void RefreshAll();
  void SetRender(GridAttr& cell, GridShape shape, int hp);
  void SetEmpty(GridAttr& cell) override;
  void CheckEmptyGridCount();
  GridShape RandomShape(const GridAttr& cell);
  bool HaveGrayLeftorRight(const GridAttr& cell) const;

  void AddDollarGridByCount(int count);
  void RecoverGoldGrid();
  /// Every row to dollars, row r after 0.1 × r s of game time.
  void SlotsRewardR777();
  void OneRow2Dollar(int row);
  void SkillFullFill();
  void SkillNoGrayGridIn60s();

  void AddBoomProcess(int amount) override;
  void AddSplitProcess();
  void SpawnBoomGrid();
  void SpawnSplitGrid();
  GridAttr* GetAvliableBoomIndex();
  GridAttr* GetAvliableSplitIndex();
  void ResetSplitPorcess() override;
  void BoomByPosition(GridAttr& boom, int row, int column) override;
  void StopSpawn() override { spawnEnable = false; }
  BallAttr& GetABall2Split() override;
  void RestartSpawn() override;

  // CellRules
  void BookHit(GridAttr& cell) override;
  void BookKill(GridAttr& cell) override;
  void PayCoins(GridAttr& cell, int amount) override;
  void PayDollars(GridAttr& cell, float amount) override;
  engine::Color Look(const GridAttr& cell) const override { return cell.KindLook(); }

  const std::vector<GridAttr*>& AllGrid() const { return sAllGrid; }
  const std::vector<GridAttr*>& EmptyList() const { return sEmptyList; }
  /// The cell at (row, column), both from 1; null when there is none.
  GridAttr* At(int row, int column) const;
  int GrayGridCount() const { return grayGridCount; }
  int BoomProcess() const { return boomProcess; }
  int SplitProcess() const { return splitProcess; }
  bool SpawnEnable() const { return spawnEnable; }

 private:
  /// Refills list entry `k` with a random kind and takes it off the list.
  void RefillEntry(std::size_t k);
  void RemoveFromEmpty(GridAttr* cell);
  /// Where a new boom or split block goes: nowhere while a cell `blocks` it;
  /// else the first `allowed` empty cell (taken off the empty list), else the
  /// first allowed stone, then token block, then money block.
  GridAttr* TakeSpecialCell(bool (*allowed)(const GridAttr&), bool (*blocks)(const GridAttr&));
  /// Gives `cell` a new kind and hits outside the refill path (conversions).
  void Convert(GridAttr& cell, GridShape shape, int hp);
  std::string ProcessKey(const char* name) const;
  void SaveProcess(const char* name, int value);
  /// No dollar may appear in a refill: no allowance left, or over today's ceiling.
  bool DollarBlocked() const;

  engine::App& mApp;
  engine::Ref<engine::Component> mScheduler;
  std::vector<GridAttr*> sAllGrid;
  std::vector<GridAttr*> sEmptyList;
  int grayGridCount = 0;
  int boomProcess = 0;
  int splitProcess = 0;
  bool spawnEnable = true;
};
