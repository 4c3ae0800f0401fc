#pragma once
// The game part of the player record: counts of skills, blocks, passes and
// fruits. The lists have fixed lengths (the record puts any saved list
// right when it takes the record in); grid lists are indexed by block shape,
// fruit counts by fruit id − 1, skill lists by skill index.
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/player_base_data.h"

namespace engine {
class App;
}

class PlayerGameData : public PlayerBaseData {
 public:
  static constexpr int kSkillSlots = 10;
  static constexpr int kGridShapes = 10;
  static constexpr int kPassRewards = 15;
  static constexpr int kFruitKinds = 25;

  std::vector<int> skillCount = std::vector<int>(kSkillSlots);
  std::vector<int> gridCount = std::vector<int>(kGridShapes);
  std::vector<int> todayGridCount = std::vector<int>(kGridShapes);
  std::vector<int> todayPassCount = std::vector<int>(kPassRewards);
  std::vector<int> fruitCountList = std::vector<int>(kFruitKinds);
  std::vector<int> skillRefreshCount = std::vector<int>(kSkillSlots);
  std::vector<std::int64_t> skillRefreshTotal = std::vector<std::int64_t>(kSkillSlots);
  int roleId = 1001;

  /// Today's block, pass and skill-refresh counts start again.
  void OnNewDay() override;

  /// Adds `count` fruits of `id` (1–25, otherwise nothing), never below 0.
  /// Sends "Fruit_get", and "Fruit_kind_5/10/15/21" as the kinds held pass
  /// 4, 9, 14 and 20; saves the App's record and dispatches kRefreshFruit.
  void AddFruit(engine::App& app, int id, int count);
  /// 0 outside 1–25.
  int GetFruitCountById(int id) const;
  /// Fruit kinds held (counts above 0).
  int GetObtainFruitCount() const;
  /// The 25 counts joined by ",".
  std::string GetFruitString() const;

  /// Adds `n` blocks of `shape` to today's and the total counts; a shape
  /// outside the list is ignored with a warning.
  void AddGrid(int shape, int n);
  /// Money blocks placed today.
  int GetTodayDollarGridCount() const { return todayGridCount[1]; }

  /// One more pass reward `i` today (ignored with a warning outside 0–14); saves the App's record.
  void AddPassReward(engine::App& app, int i);
  /// 0 outside 0–14.
  int GetPassRewardByIndex(int i) const;

  /// One more refresh of skill `i` today and in total; an index outside the list counts as 0.
  void AddSkillRefreshDay(int i);
  int GetSkillDayRefreshTime(int i) const;
  std::int64_t GetSkillTotalTime() const;

  /// Puts every list at its fixed length: missing entries become 0, extra
  /// ones are dropped.
  void FixListLengths();

  bool operator==(const PlayerGameData&) const = default;
};
