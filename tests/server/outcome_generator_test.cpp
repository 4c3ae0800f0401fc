/*
 * Checks what an OutcomeGenerator draws from game rules and a seed: a new player's state, refilled
 * queues, a configured first board and A/B groups. It also covers the daily counters RollDay
 * resets and the text a PlayerState is stored as. Times, seeds and user ids are passed in as plain
 * numbers, so results repeat.
 */
#include <gmock/gmock.h>

#include <set>

#include "server/game/outcome_generator.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;

class OutcomeGeneratorTest : public ::testing::Test {
 protected:
  ServerConfig config = test::DefaultConfig();
  // Refers into config, and outcomes is built from it. Members are initialized in order of
  // declaration, so these three must keep this order.
  const GameRules& rules = config.game;
  OutcomeGenerator outcomes{rules, 7};
};

TEST_F(OutcomeGeneratorTest, ANewPlayerHasAFullGameFromTheConfiguredTables) {
  const PlayerState state = outcomes.NewPlayer(1, kNow);
  for (std::size_t i = 0; i < kReserveCount; ++i) {
    const ReserveTable& table = rules.reserves[i];
    const std::string& queue = state.reserves[i];
    ASSERT_EQ(static_cast<int>(queue.size()), table.length) << kReserveKeys[i];
    // A queue holds its outcomes end to end, table.group characters each, so it is cut in steps of
    // that width.
    for (std::size_t at = 0; at < queue.size(); at += static_cast<std::size_t>(table.group)) {
      const std::string outcome = queue.substr(at, static_cast<std::size_t>(table.group));
      EXPECT_NE(std::find(table.outcomes.begin(), table.outcomes.end(), outcome), table.outcomes.end()) << outcome;
    }
  }
  EXPECT_EQ(state.jarStage.size(), 4u);
  EXPECT_EQ(state.jarFruitStage, "0000");
  EXPECT_EQ(state.BallCount(kNow), 30);
  EXPECT_EQ(state.Counter(Daily::DailyOutput), 2000);
  const std::set<int> values(state.board.begin(), state.board.end());
  for (int v : values) EXPECT_TRUE(v == 0 || v == 5 || v == 6 || v == 7) << v;
}

TEST_F(OutcomeGeneratorTest, TheSameSeedPlaysTheSameGame) {
  EXPECT_EQ(outcomes.NewPlayer(1, kNow), OutcomeGenerator(rules, 7).NewPlayer(1, kNow));
  // The user id and the seed both feed the draw: changing either alone, 1 to 2 or 7 to 8, gives
  // other reserves.
  EXPECT_NE(outcomes.NewPlayer(1, kNow).reserves, outcomes.NewPlayer(2, kNow).reserves);
  EXPECT_NE(outcomes.NewPlayer(1, kNow).reserves, OutcomeGenerator(rules, 8).NewPlayer(1, kNow).reserves);

  PlayerState a = outcomes.NewPlayer(1, kNow);
  PlayerState b = a;
  // Emptied in both copies so that Refill has to draw. Equal results show that a draw does not
  // depend on what the generator drew before.
  a.Queue(Reserve::SlotsCommon).clear();
  b.Queue(Reserve::SlotsCommon).clear();
  outcomes.Refill(a, 1);
  outcomes.Refill(b, 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Queue(Reserve::SlotsCommon).size(), 40u);
}

TEST_F(OutcomeGeneratorTest, AFirstLayoutIsTakenAsConfigured) {
  ServerConfig fixed = test::DefaultConfig();
  // 48 times '5' and one 'c' make 49 cells. The last comes out as 51, the character code of 'c'
  // (99) less that of '0' (48).
  fixed.game.board.firstLayout = std::string(48, '5') + "c";
  const PlayerState state = OutcomeGenerator(fixed.game, 1).NewPlayer(1, kNow);
  EXPECT_EQ(state.board[0], 5);
  EXPECT_EQ(state.board[48], 51);
}

TEST_F(OutcomeGeneratorTest, AllowancesResetWhenTheConfiguredDayBegins) {
  ServerConfig shifted = test::DefaultConfig();
  shifted.game.day = {60, 240};  // UTC+1, days begin at 04:00
  const GameRules& r = shifted.game;
  PlayerState state = OutcomeGenerator(r, 1).NewPlayer(1, r.day.DayStart(20000) + 10);
  // Spent to zero, so that the reset to 20 and 5 at the first second of day 20001 can be told from
  // untouched counters.
  state.Counter(Daily::DailyBoom) = 0;
  state.Counter(Daily::DailySpan) = 0;
  EXPECT_FALSE(RollDay(state, r, r.day.DayStart(20001) - 1, 2));
  EXPECT_EQ(state.Counter(Daily::DailyBoom), 0);
  EXPECT_TRUE(RollDay(state, r, r.day.DayStart(20001), 2));
  EXPECT_EQ(state.Counter(Daily::DailyBoom), 20);
  EXPECT_EQ(state.Counter(Daily::DailySpan), 5);
  EXPECT_EQ(state.Counter(Daily::DailyOutput), 1000);  // login day 2
}

TEST_F(OutcomeGeneratorTest, AbGroupsComeFromTheConfiguredTests) {
  const auto groups = outcomes.AbGroups(config.accounts.abtests, "device-1");
  ASSERT_EQ(groups.size(), config.accounts.abtests.size());
  EXPECT_EQ(groups, outcomes.AbGroups(config.accounts.abtests, "device-1"));
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const auto& test = config.accounts.abtests[i];
    EXPECT_EQ(groups[i].first, test.name);
    EXPECT_TRUE(std::any_of(test.groups.begin(), test.groups.end(), [&](const auto& g) { return g.first == groups[i].second; }));
  }
}

TEST(PlayerState, StoredTextReadsBackExactly) {
  const ServerConfig config = test::DefaultConfig();
  PlayerState state = OutcomeGenerator(config.game, 3).NewPlayer(9, kNow);
  state.currentSkill = 'c';
  state.fruits[4] = 7;
  state.lotto.entries[20000] = {{{1, 2, 3, 4, 5}, 6}, false, true, 50000, 0, {1}};
  state.xmas.sock = 12;
  EXPECT_EQ(ReadPlayerState(WritePlayerState(state)), state);
  // Text without the expected fields is refused, not read as a default state.
  EXPECT_THROW(ReadPlayerState("{}"), std::runtime_error);
}

}  // namespace
}  // namespace pegfall::server
