#pragma once
// The built-in tables of the board, the passes, the skills and the fruits.
// Everything is fixed except the pass weights, which lose rewards for the
// rest of the run once today's count of them is reached (one table per App).
#include <array>
#include <span>

#include "client/data/reward_config.h"

namespace engine {
class App;
}

class GConfig {
 public:
  GConfig() = delete;

  static constexpr int kTotalFruit = 25;
  static constexpr int kPassRewardCount = 15;
  static constexpr int kSkillCount = 8;

  /// Dollars a player may collect on login day `loginDay`; 0 outside days 1–15.
  static int GetTodayDollarNumLimit(int loginDay);
  /// Money blocks the board may place on login day `loginDay`; 0 outside days 1–15.
  static int GetTodayDollarGridLimit(int loginDay);

  /// The pass reward weights of table `i` (1–4; any other i is 4), in
  /// PassReward order. Rewards whose count today (the App's game record)
  /// is past its daily cap are zeroed in the table itself, so they stay at 0
  /// for the rest of the App's run.
  static std::array<int, kPassRewardCount> GetRewardWeight(engine::App& app, int i);

  /// Edge cells, where stones sit (row and column from 1).
  static bool GridStoneChecker(int row, int column);
  /// Cells where a bomb block may be placed (row and column from 1).
  static bool GridBoomChecker(int row, int column);

  /// Fruit ids of level 1 (normal), 2 (rare) or 3; none for another level.
  static std::span<const int> GetFruitByLevel(int level);
  /// Level 2 for i = 2, level 1 for anything else.
  static std::span<const int> GetFruit(int i);

  /// Skill weights of table `i` (2, or 1 for anything else), in SkillType order.
  static std::span<const int> GetSkillConfigByIndex(int i);
  /// The descriptor of skill `type` (1–8; anything else is 1). `order` is 0.
  static SkillObject GetSkillDataByType(int type);
  /// The single mode's skill `i` (1–4; anything else is 1).
  static MSkillObject GetSkillObjectByIndex(int i);
};
