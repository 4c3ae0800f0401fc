/*
 * Holds the game's tuning tables and the lookups on them: login-day limits, pass reward weights,
 * obstacle cells, fruits and skills. The lookups take numbers counted from 1 and answer an
 * unexpected one with 0, false, an empty span or a default row instead of failing. GetRewardWeight
 * alone depends on the app: it combines the app's own copy of the weights with the reward counts
 * in PlayerData.
 */
#include "client/data/g_config.h"

#include <initializer_list>

#include "client/data/player_data.h"
#include "engine/app/app.h"

namespace {

using Weights = std::array<int, GConfig::kPassRewardCount>;

// The row is chosen by GetRewardWeight's `i`, the column by the number of the PassReward, so the
// columns must keep the enum's order.
constexpr std::array<Weights, 4> kPassWeights{{
    {400, 250, 80, 150, 50, 50, 10, 150, 100, 50, 50, 25, 200, 50, 10},
    {400, 200, 80, 100, 40, 0, 0, 300, 200, 100, 100, 50, 300, 10, 10},
    {500, 25, 80, 50, 0, 0, 0, 350, 250, 100, 100, 50, 300, 10, 10},
    {500, 0, 80, 0, 0, 0, 0, 350, 250, 100, 100, 50, 300, 10, 10},
}};

// A pass reward drops out of the draw once today's count of it exceeds its cap.
struct DailyCap {
  PassReward reward;
  int cap;
};
// A cap is the highest count that still keeps the reward in: Dollar1 stays at 4 and drops out at
// 5, and a cap of 0 allows one.
constexpr DailyCap kDailyCaps[] = {
    {PassReward::Dollar0_5, 4}, {PassReward::Dollar1, 4},  {PassReward::Dollar2, 1},
    {PassReward::Dollar3, 0},   {PassReward::Coin5000, 9}, {PassReward::Coin10000, 0},
};

// A changeable copy of the constant tables for each app, so that GetRewardWeight can set weights
// to 0.
struct PassWeightTables : engine::Service {
  explicit PassWeightTables(engine::App&) {}
  std::array<Weights, 4> tables = kPassWeights;
};

// The edge and bomb cells of each row (from 1): bit c − 1 stands for column c.
constexpr unsigned Columns(std::initializer_list<int> columns) {
  unsigned mask = 0;
  // Columns 1 and 6 set bits 0 and 5, giving 1 + 32 = 33.
  for (int c : columns) mask |= 1u << (c - 1);
  return mask;
}
constexpr std::array<unsigned, 7> kStoneColumns{
    Columns({1, 6}), Columns({1, 7}), Columns({1, 8}), Columns({}), Columns({1, 8}), Columns({1, 5}), Columns({1, 8}),
};
constexpr std::array<unsigned, 7> kBoomColumns{
    Columns({1, 2, 3, 4, 5, 6}),
    Columns({1, 2, 6, 7}),
    Columns({1, 2, 7, 8}),
    Columns({1, 2, 6, 7}),
    Columns({1, 2, 7, 8}),
    Columns({1, 2, 4, 5}),
    Columns({1, 2, 3, 4, 5, 6, 7, 8}),
};

bool InRow(const std::array<unsigned, 7>& table, int row, int column) {
  // Guards both the array index and the shift below. For row 1, column 6 of kStoneColumns, 33 >> 5
  // leaves 1, so the cell is set.
  if (row < 1 || row > static_cast<int>(table.size()) || column < 1 || column > 8) return false;
  return (table[static_cast<std::size_t>(row - 1)] >> (column - 1)) & 1u;
}

// Login days 1–15.
constexpr int kDollarNumLimit[15] = {20, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 90};
// Day 15 holds 0, the same answer ByLoginDay gives for a day outside the table.
constexpr int kDollarGridLimit[15] = {2000, 1000, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 0};

// Taking the array by reference with its size makes a table of any other length fail to compile.
int ByLoginDay(const int (&table)[15], int loginDay) {
  return loginDay >= 1 && loginDay <= 15 ? table[loginDay - 1] : 0;
}

constexpr int kNormalFruits[] = {1, 2, 10, 11, 13, 14, 17, 18, 19, 21, 24, 25};
constexpr int kRareFruits[] = {3, 4, 5, 8, 12, 15, 16, 20, 23};
constexpr int kLevel3Fruits[] = {6, 7, 9, 22};

constexpr int kSkillWeights1[GConfig::kSkillCount] = {100, 50, 100, 100, 200, 50, 50, 0};
constexpr int kSkillWeights2[GConfig::kSkillCount] = {100, 0, 100, 100, 200, 50, 50, 0};

struct SkillRow {
  SkillType type;
  int coolTime;
  const char* title;
  const char* desc;
  int effect;
};
// GetSkillDataByType finds a row by position, not by its `type` field: type 4 reads the fourth
// row. Keep the order when editing.
constexpr SkillRow kSkills[GConfig::kSkillCount] = {
    {SkillType::CoinDouble, 60, "string_title_double", "string_2x_reward", 0},
    {SkillType::FillDollar, 0, "string_title_fulfill", "string_fulfill", 0},
    {SkillType::Slots, 0, "string_spin_now", "string_spin_now", 0},
    {SkillType::SlotsCircle, 60, "string_slot_down", "string_slow_down", 1},
    {SkillType::BouceBall, 0, "string_title_pinball", "string_pinball", 0},
    {SkillType::Ball10by15s, 15, "string_10balls", "string_drop_10balls", 0},
    {SkillType::NoGray60s, 60, "string_title_unstopable", "string_gray_block", 1},
    {SkillType::BoomBall, 0, "Big Bomb", "Destroy all obstacles and win everything.", 0},
};

struct MSkillRow {
  MSkillType type;
  int coolTime;
  const char* title;
  const char* desc;
};
constexpr MSkillRow kMSkills[] = {
    {MSkillType::M_TokensDouble, 60, "string_title_double", "string_2x_reward"},
    {MSkillType::M_Pinball, 0, "string_title_pinball", "string_pinball"},
    {MSkillType::M_15s10balls, 15, "string_10balls", "string_drop_10balls"},
    {MSkillType::M_Gray2Color, 0, "Fulfill", "Fill the space with regular blocks"},
};

}  // namespace

int GConfig::GetTodayDollarNumLimit(int loginDay) { return ByLoginDay(kDollarNumLimit, loginDay); }
int GConfig::GetTodayDollarGridLimit(int loginDay) { return ByLoginDay(kDollarGridLimit, loginDay); }

std::array<int, GConfig::kPassRewardCount> GConfig::GetRewardWeight(engine::App& app, int i) {
  // Any `i` outside 1–4 uses the fourth table. This is a reference into the app's copy, not a
  // local one.
  Weights& table = app.Get<PassWeightTables>().tables[static_cast<std::size_t>(i >= 1 && i <= 4 ? i - 1 : 3)];
  const PlayerGameData& game = PlayerData::Game(app);
  for (const DailyCap& cap : kDailyCaps) {
    const int index = static_cast<int>(cap.reward);
    // The 0 is written into the app's table, so it also holds for later calls with the same `i`.
    if (game.GetPassRewardByIndex(index) > cap.cap) table[static_cast<std::size_t>(index)] = 0;
  }
  // Returned by value, so a caller may change the result without touching the app's table.
  return table;
}

bool GConfig::GridStoneChecker(int row, int column) { return InRow(kStoneColumns, row, column); }
bool GConfig::GridBoomChecker(int row, int column) { return InRow(kBoomColumns, row, column); }

// The spans point at constants that last for the whole run, so callers may keep them.
std::span<const int> GConfig::GetFruitByLevel(int level) {
  switch (level) {
    case 1:
      return kNormalFruits;
    case 2:
      return kRareFruits;
    case 3:
      return kLevel3Fruits;
    default:
      return {};
  }
}

// Only 2 selects the rare fruits; any other value, 3 included, gives the normal ones.
std::span<const int> GConfig::GetFruit(int i) { return GetFruitByLevel(i == 2 ? 2 : 1); }

std::span<const int> GConfig::GetSkillConfigByIndex(int i) { return i == 2 ? kSkillWeights2 : kSkillWeights1; }

SkillObject GConfig::GetSkillDataByType(int type) {
  // A type outside 1 to kSkillCount falls back to the first row.
  const SkillRow& row = kSkills[type >= 1 && type <= kSkillCount ? type - 1 : 0];
  SkillObject skill;
  skill.coolTime = row.coolTime;
  skill.type = row.type;
  skill.skillTitle = row.title;
  skill.skillDesc = row.desc;
  skill.skillUsingEffect = row.effect;
  return skill;
}

MSkillObject GConfig::GetSkillObjectByIndex(int i) {
  // The 4 is the number of rows in kMSkills and must change with it.
  const MSkillRow& row = kMSkills[i >= 1 && i <= 4 ? i - 1 : 0];
  // The description goes before the title here, the reverse of MSkillRow. Both are text, so a
  // mix-up would still compile.
  return MSkillObject{row.coolTime, row.type, row.desc, row.title};
}
