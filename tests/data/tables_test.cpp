/*
 * Checks the built-in game tables and the draws made from them: daily limits, reward weights,
 * board cells, fruit levels, skills, wheel multiples and upgrade replies. Most lookups depend on
 * their arguments alone and run without an app. Only the pass reward test uses the data fixture,
 * because those weights depend on the player's counts for today and keep their changes until a
 * restart. The random draws use fixed seeds so that a result can be repeated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "client/data/dial_config.h"
#include "client/data/g_config.h"
#include "client/data/player_data.h"
#include "client/data/tool_creater.h"
#include "client/data/upgrade_extension.h"
#include "client/framework/json.h"
#include "tests/data/data_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using TablesTest = DataTest;

TEST(GConfigTables, DailyLimitsFollowTheLoginDay) {
  struct Case {
    int day, dollars, blocks;
  };
  // The two limits end on different days: dollars run from day 1 to 15, blocks only to day 14.
  // Outside its range, day 0 and negative days included, a limit is 0.
  const Case cases[] = {{0, 0, 0},     {1, 20, 2000}, {2, 30, 1000}, {3, 35, 500},
                        {14, 90, 500}, {15, 90, 0},   {16, 0, 0},    {-1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GConfig::GetTodayDollarNumLimit(c.day), c.dollars) << c.day;
    EXPECT_EQ(GConfig::GetTodayDollarGridLimit(c.day), c.blocks) << c.day;
  }
}

TEST_F(TablesTest, PassRewardsPastTheirDailyCapDropOutForTheRestOfTheRun) {
  EXPECT_THAT(GConfig::GetRewardWeight(*app, 1),
              ElementsAre(400, 250, 80, 150, 50, 50, 10, 150, 100, 50, 50, 25, 200, 50, 10));
  // An index with no table of its own, such as 9, gets the weights of table 4.
  EXPECT_EQ(GConfig::GetRewardWeight(*app, 9), GConfig::GetRewardWeight(*app, 4));

  std::vector<int>& counts = PlayerData::Game(*app).todayPassCount;
  // A reward drops out only when its count is greater than its cap, so 4 against a cap of 4 stays.
  // Its weight becomes 0 and the entry remains, which keeps the other rewards at their positions.
  counts[3] = 5;    // past 4
  counts[4] = 4;    // not past 4
  counts[5] = 2;    // past 1
  counts[6] = 1;    // past 0
  counts[10] = 9;   // not past 9
  counts[11] = 1;   // past 0
  counts[12] = 99;  // no cap
  EXPECT_THAT(GConfig::GetRewardWeight(*app, 1),
              ElementsAre(400, 250, 80, 0, 50, 0, 0, 150, 100, 50, 50, 0, 200, 50, 10));

  // The zeros are written into the table itself, so resetting the counts leaves entries 3, 5, 6
  // and 11 of table 1 at 0. Table 2 is first read after the reset, so its zeros at 5 and 6 are its
  // own weights.
  std::fill(counts.begin(), counts.end(), 0);  // a new day does not bring them back
  EXPECT_THAT(GConfig::GetRewardWeight(*app, 1),
              ElementsAre(400, 250, 80, 0, 50, 0, 0, 150, 100, 50, 50, 0, 200, 50, 10));
  // Only the table that was asked for lost them.
  EXPECT_THAT(GConfig::GetRewardWeight(*app, 2),
              ElementsAre(400, 200, 80, 100, 40, 0, 0, 300, 200, 100, 100, 50, 300, 10, 10));

  Restart();  // a new run starts from the built-in tables
  EXPECT_EQ(GConfig::GetRewardWeight(*app, 1)[3], 150);
}

TEST(GConfigTables, EdgeAndBombCells) {
  std::vector<std::pair<int, int>> stones, bombs;
  // The scan starts at 0 and runs past the last stones, so a checker that also accepts cells
  // outside the expected ones fails. Going row by row gives the order that ElementsAre expects.
  for (int row = 0; row <= 8; ++row)
    for (int column = 0; column <= 9; ++column) {
      if (GConfig::GridStoneChecker(row, column)) stones.emplace_back(row, column);
      // Bomb cells are collected for rows 1 and 6 only; two single cells are checked separately
      // below. Row 6 has a gap at column 3.
      if (GConfig::GridBoomChecker(row, column) && (row == 1 || row == 6)) bombs.emplace_back(row, column);
    }
  using P = std::pair<int, int>;
  EXPECT_THAT(stones, ElementsAre(P{1, 1}, P{1, 6}, P{2, 1}, P{2, 7}, P{3, 1}, P{3, 8}, P{5, 1}, P{5, 8}, P{6, 1},
                                  P{6, 5}, P{7, 1}, P{7, 8}));
  EXPECT_THAT(bombs,
              ElementsAre(P{1, 1}, P{1, 2}, P{1, 3}, P{1, 4}, P{1, 5}, P{1, 6}, P{6, 1}, P{6, 2}, P{6, 4}, P{6, 5}));
  EXPECT_TRUE(GConfig::GridBoomChecker(7, 8));
  EXPECT_FALSE(GConfig::GridBoomChecker(3, 3));
}

TEST(GConfigTables, FruitLevelsCoverEachFruitOnce) {
  // A multiset keeps repeats, so 25 entries here and 25 in the plain set together prove that no
  // fruit sits in two levels.
  std::multiset<int> all;
  for (int level = 1; level <= 3; ++level)
    for (int id : GConfig::GetFruitByLevel(level)) all.insert(id);
  EXPECT_EQ(all.size(), 25u);
  EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), 25u);
  // The two lookups treat an unknown number differently: GetFruitByLevel returns an empty list,
  // while GetFruit falls back to level 1.
  EXPECT_TRUE(GConfig::GetFruitByLevel(4).empty());
  EXPECT_THAT(GConfig::GetFruitByLevel(3), ElementsAre(6, 7, 9, 22));
  EXPECT_THAT(GConfig::GetFruit(7), ElementsAreArray(GConfig::GetFruitByLevel(1)));
  EXPECT_THAT(GConfig::GetFruit(2), ElementsAreArray(GConfig::GetFruitByLevel(2)));
}

TEST(GConfigTables, SkillLookupsFallBackToTheFirstEntry) {
  SkillObject fallback = GConfig::GetSkillDataByType(0);
  EXPECT_EQ(fallback.type, SkillType::CoinDouble);
  EXPECT_EQ(fallback.coolTime, 60);
  EXPECT_EQ(fallback.skillTitle, "string_title_double");
  // Types 0 and 9 both give the CoinDouble entry, so a caller cannot tell a miss from a real match
  // by the result.
  EXPECT_EQ(GConfig::GetSkillDataByType(9), fallback);
  SkillObject slow = GConfig::GetSkillDataByType(4);
  EXPECT_EQ(slow.type, SkillType::SlotsCircle);
  EXPECT_EQ(slow.skillDesc, "string_slow_down");
  EXPECT_EQ(slow.skillUsingEffect, 1);
  SkillObject bomb = GConfig::GetSkillDataByType(8);
  // Titles and descriptions are mixed: some entries hold a string_ name, others ready English
  // text.
  EXPECT_EQ(bomb.skillTitle, "Big Bomb");
  EXPECT_EQ(bomb.skillDesc, "Destroy all obstacles and win everything.");

  EXPECT_THAT(GConfig::GetSkillConfigByIndex(2), ElementsAre(100, 0, 100, 100, 200, 50, 50, 0));
  EXPECT_THAT(GConfig::GetSkillConfigByIndex(5), ElementsAreArray(GConfig::GetSkillConfigByIndex(1)));

  MSkillObject fill = GConfig::GetSkillObjectByIndex(4);
  EXPECT_EQ(fill.type, MSkillType::M_Gray2Color);
  EXPECT_EQ(fill.skillTitle, "Fulfill");
  EXPECT_EQ(fill.skillDesc, "Fill the space with regular blocks");
  EXPECT_EQ(GConfig::GetSkillObjectByIndex(3).coolTime, 15);
}

TEST(DialConfigTables, MultiplesAreDrawnOnlyWhereTheirOrderHasWeight) {
  engine::Random random(11);
  // Orders without weights give 1. Each is drawn 50 times, since a single 1 could also come from a
  // weighted draw.
  for (int order : {0, 1, 10, 19, 22, 25})
    for (int i = 0; i < 50; ++i) EXPECT_EQ(DialConfig::GetOneMultiByConfig(random, order), 1.0f) << order;

  std::map<float, int> drawn;
  for (int i = 0; i < 2000; ++i) ++drawn[DialConfig::GetOneMultiByConfig(random, 2)];  // 10, 40, 0, 50, 0, 0
  // Checked before the lookups below, because operator[] would add a missing multiple to the map.
  // The weights sum to 100, so 2000 draws should give about 200, 800 and 1000, and the multiples
  // with weight 0 must not appear.
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_NEAR(drawn[0.5f], 200, 60);
  EXPECT_NEAR(drawn[1.0f], 800, 100);
  EXPECT_NEAR(drawn[2.0f], 1000, 100);

  // The multiples sit 60 degrees apart, with 5 at 0. A multiple that is not on the ring, such as
  // 4, also gives 0.
  const std::pair<float, int> angles[] = {{0.5f, 60},  {1.0f, 120}, {1.5f, 180}, {2.0f, 240},
                                          {3.0f, 300}, {5.0f, 0},   {4.0f, 0}};
  for (auto [multiple, angle] : angles) EXPECT_EQ(DialConfig::GetAngleByMultiple(multiple), angle) << multiple;
}

TEST(ToolCreaterDraws, RandomFruitComesFromTheGroupsLevels) {
  engine::Random random(5);
  // Finds the level by searching the lists. An id found in none gives 0, which no case expects, so
  // a stray fruit fails the comparison.
  auto level = [](int id) {
    for (int l = 1; l <= 3; ++l)
      for (int f : GConfig::GetFruitByLevel(l))
        if (f == id) return l;
    return 0;
  };
  struct Case {
    int group;
    std::set<int> levels;
  };
  // Group 0 mixes levels 1 and 2, groups 1 to 3 keep to their own level, and an unknown group such
  // as 8 draws from level 1.
  const Case cases[] = {{0, {1, 2}}, {1, {1}}, {2, {2}}, {3, {3}}, {8, {1}}};
  for (const Case& c : cases) {
    std::set<int> levels, ids;
    for (int i = 0; i < 400; ++i) {
      int id = ToolCreater::RandomOneFruit(random, c.group);
      levels.insert(level(id));
      ids.insert(id);
    }
    EXPECT_EQ(levels, c.levels) << c.group;
    if (c.group == 1) {
      EXPECT_EQ(ids.size(), GConfig::GetFruitByLevel(1).size());
    }
  }
}

TEST(UpgradeReplies, OnlyAForcedUpgradeOrNoneAsksForSomething) {
  struct Case {
    const char* reply;
    bool parsed;
    std::string called;
  };
  // Only a reply without the upgrade field counts as not parsed. The value may be a number or a
  // string; 0 goes on to login, 2 forces the upgrade even with no url, and 1 and 3 are accepted
  // but call nothing.
  const Case cases[] = {
      {R"({"version": 21})", false, ""},
      {R"({"upgrade": 0})", true, "login"},
      {R"({"upgrade": "0"})", true, "login"},
      {R"({"upgrade": 1, "url": "https://x"})", true, ""},
      {R"({"upgrade": 2, "url": "https://store/pegfall"})", true, "force https://store/pegfall"},
      {R"({"upgrade": 2})", true, "force "},
      {R"({"upgrade": 3})", true, ""},
  };
  for (const Case& c : cases) {
    // Stays empty when neither action runs, which is how the cases that ask for nothing are told
    // apart.
    std::string called;
    UpgradeExtension::Actions actions{[&](const std::string& url) { called = "force " + url; },
                                      [&] { called = "login"; }};
    Json reply = Json::parse(c.reply);
    EXPECT_EQ(UpgradeExtension::IsExistUpgradeData(reply), c.parsed) << c.reply;
    EXPECT_EQ(UpgradeExtension::ParseUpgradeData(reply, actions), c.parsed) << c.reply;
    EXPECT_EQ(called, c.called) << c.reply;
  }
}

}  // namespace
