/*
 * Drives the economy state machine through board hits, placements, conversions, pass rewards, ball
 * supply, Christmas and fruit calls, and checks the state, totals and command text they leave.
 * Build makes a machine from a login reply, an operation runs on it, and Shot() and Command() read
 * whichever machine was built last. The change number starts at 10, so the first recorded change
 * is 11. Each Build destroys the machine before it, so a reference to the old one must not be used
 * afterwards. The host doubles live for the whole test and keep their totals across builds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <utility>

#include "client/framework/g_event_id.h"
#include "tests/economy/state_machine_fixture.h"

namespace {

using econtest::kStartTime;
using econtest::LoginInfo;

/// A board of full token blocks with the given cell values at the given positions.
std::string BoardWith(std::initializer_list<std::pair<int, int>> cells) {
  std::string board(49, '5');
  // A cell is one character, its value plus '0', so values above 9 run on through ASCII: 51 is 'c'
  // and 56 is 'h'. Positions are not checked and must lie in 0 to 48.
  for (auto [position, value] : cells) board[position] = static_cast<char>(value + '0');
  return board;
}

/// A login whose regenerating supply holds `balls` (below 30) plus `extra`.
Json WithBalls(int balls, int extra = 0) {
  Json info = LoginInfo();
  // One ball regenerates for each 600 seconds since the stamp. The extra second puts the stamp
  // just past the last ball: 12 balls give 7201 seconds, still short of the 13th.
  info["ball_lifestamp"] = kStartTime - balls * 600 - 1;
  info["ball_extra"] = extra;
  return info;
}

class BoardTest : public StateMachineTest {
 protected:
  int CellAt(int position) { return Shot().mDesktopStage[position] - '0'; }
};

TEST_F(BoardTest, HitWearsTheBlockDownAndPaysByItsValue) {
  struct Case {
    int value;
    bool doubled;
    int after;
    double tokens;
    double dollars;
    const char* command;
  } cases[] = {
      {3, false, 2, 5, 0, "1d"},   {3, true, 2, 10, 0, "4d"},  {1, false, 0, 5, 0, "1d"},
      {6, false, 0, 0, 0.01, "1d"}, {6, true, 0, 0, 0.01, "4d"}, {8, false, 0, 0, 0, "1d"},
      {49, false, 0, 0, 0, "1d"},  {51, false, 50, 0, 0, "1d"}, {52, false, 0, 0, 0, "1d"},
      {56, false, 55, 0, 0, "1d"}, {0, false, 0, 0, 0, ""},     {7, false, 7, 0, 0, ""},
      {9, false, 9, 0, 0, ""},  // no such cell value: logged, left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << (c.doubled ? " doubled" : ""));
    Json info = LoginInfo();
    info["desktop_stage"] = BoardWith({{3, c.value}});
    auto& sm = Build(info);
    sm.Double_token(c.doubled);
    sm.HitAt(3);
    EXPECT_EQ(CellAt(3), c.after);
    EXPECT_DOUBLE_EQ(Shot().mTokenChange, c.tokens);
    EXPECT_DOUBLE_EQ(Shot().mCoinChange, c.dollars);
    EXPECT_EQ(Command(), c.command);
  }
}

// The payout is the hits left times 5 tokens: a 4 pays 20, or 40 when doubled. Unlike a hit, a
// kill clears a 7, and on an empty cell it is still recorded although it pays nothing.
TEST_F(BoardTest, KillEmptiesTheCellAndPaysItsRemainingHits) {
  struct Case {
    int value;
    bool doubled;
    int after;
    double tokens;
    double dollars;
    const char* command;
  } cases[] = {
      {4, false, 0, 20, 0, "5d"}, {4, true, 0, 40, 0, "6d"},  {6, false, 0, 0, 0.01, "5d"},
      {7, false, 0, 0, 0, "5d"},  {51, false, 0, 0, 0, "5d"}, {54, true, 0, 0, 0, "6d"},
      {0, false, 0, 0, 0, "5d"},
      {8, false, 8, 0, 0, ""},  // a money bag is no blast value: logged, left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << (c.doubled ? " doubled" : ""));
    Json info = LoginInfo();
    info["desktop_stage"] = BoardWith({{3, c.value}});
    auto& sm = Build(info);
    sm.Double_token(c.doubled);
    sm.KillAt(3);
    EXPECT_EQ(CellAt(3), c.after);
    EXPECT_DOUBLE_EQ(Shot().mTokenChange, c.tokens);
    EXPECT_DOUBLE_EQ(Shot().mCoinChange, c.dollars);
    EXPECT_EQ(Command(), c.command);
  }
}

TEST_F(BoardTest, HitsAndKillsAreIgnoredOffTheBoardAndWhileAQueueIsExhausted) {
  Json info = LoginInfo();
  info["desktop_stage"] = std::string(40, '5');  // a short board
  auto& sm = Build(info);
  // Positions 40 and 48 would fit a full board of 49 cells; the limit is the length of the stage
  // the login gave, here 40.
  for (int position : {-1, 40, 48, 49}) {
    sm.HitAt(position);
    sm.KillAt(position);
  }
  EXPECT_EQ(Command(), "");

  info = LoginInfo();
  // Cells 0 and 1 hold ordinary token blocks here, so it is the empty skill queue alone that stops
  // the hit and the kill.
  info["skill_reserve"] = "";
  auto& exhausted = Build(info);
  exhausted.HitAt(0);
  exhausted.KillAt(1);
  EXPECT_EQ(Command(), "");
  EXPECT_EQ(Shot().mDesktopStage, std::string(49, '5'));
}

TEST_F(BoardTest, PlacingWritesTheShapesValueAndSpendsItsAllowance) {
  struct Case {
    int shape;
    int value;
    char cell;  ///< as the command writes it
    // What is left of each allowance after the placement. The default login starts at 100, 2 and
    // 2, so shapes 1, 4 and 5 each spend one of their own and the others spend nothing.
    int dailyCoin, booms, splits;
  } cases[] = {
      {0, 0, '0', 100, 2, 2}, {1, 6, '6', 99, 2, 2},  {2, 5, '5', 100, 2, 2},
      {3, 7, '7', 100, 2, 2}, {4, 51, 'c', 100, 1, 2}, {5, 56, 'h', 100, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.shape);
    // A new machine for each shape keeps one placement's spending out of the next case's counts.
    auto& sm = Build();
    EXPECT_TRUE(sm.FillAt(5, 1, c.shape));  // position 37, "L"
    EXPECT_EQ(CellAt(37), c.value);
    EXPECT_EQ(Command(), std::string("2L") + c.cell);
    EXPECT_EQ(sm.GetDailyCoin(), c.dailyCoin);
    EXPECT_EQ(sm.GetTodaySmallBoomCount(), c.booms);
    EXPECT_EQ(sm.GetSplitBallCount(), c.splits);
  }
  auto& sm = Build();
  EXPECT_FALSE(sm.FillAt(5, 5, 1));  // no block at row 5, column 5
  EXPECT_FALSE(sm.FillAt(0, 0, 6));  // no such shape
  EXPECT_FALSE(sm.FillAt(-1, 0, 1));
  EXPECT_EQ(Command(), "");
}

TEST_F(BoardTest, ConversionsTurnCellsIntoTokenOrMoneyBlocks) {
  Json info = LoginInfo();
  info["desktop_stage"] = BoardWith({{0, 7}, {1, 7}, {2, 7}, {3, 7}});
  auto& sm = Build(info);
  EXPECT_TRUE(sm.AllToCoin(0, 0));
  EXPECT_TRUE(sm.AllToDollar(0, 1));
  EXPECT_TRUE(sm.CustomTo(0, 2, 1));  // Dollar
  EXPECT_TRUE(sm.CustomTo(0, 3, 4));  // Boom: written, recorded as a token conversion
  EXPECT_FALSE(sm.AllToDollar(0, 6));
  EXPECT_EQ(Shot().mDesktopStage.substr(0, 4), "566c");
  // Consecutive changes of the same action share its letter: "cbc" is two dollar conversions, at
  // positions b and c.
  EXPECT_EQ(Command(), "ba,cbc,bd");
  // The two dollar conversions that succeeded took 100 down to 98; the refused one cost nothing.
  EXPECT_EQ(sm.GetDailyCoin(), 98);
}

// GetPassSkills changes state despite being a getter: a fruit slot still at '0' takes the front of
// the fruit queue, and that is recorded as a change. A second call finds the slot filled and
// records nothing.
TEST_F(BoardTest, PassSkillsDescribeEachSlotAndGiveAFruitSlotItsFruitFirst) {
  host.config.fruitLevels[1] = 2;
  auto& sm = Build();  // stage "abcd": 0.5 dollars, 500 tokens, 3 balls, a fruit
  const std::vector<economy::PassItem> items = sm.GetPassSkills();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].rewardType, economy::PassReward::Dollar0_5);
  EXPECT_FLOAT_EQ(items[0].rewardAmount, 0.5f);
  EXPECT_EQ(items[1].rewardType, economy::PassReward::Coin500);
  EXPECT_EQ(items[2].rewardType, economy::PassReward::Ball3);
  EXPECT_EQ(items[3].rewardType, economy::PassReward::Fruit);
  EXPECT_EQ(items[3].order, 4);
  EXPECT_EQ(items[3].fruitID, 1);  // first of the pass fruit queue, "a"
  EXPECT_EQ(items[3].fruitIndex, 1);
  EXPECT_EQ(items[3].fruitLevel, 2);
  EXPECT_EQ(Shot().mJarFruitStage, "000a");
  EXPECT_EQ(Shot().mJarFruitReserve, "bcdefghij");
  EXPECT_EQ(Command(), "a4");
  sm.GetPassSkills();  // the slot has its fruit now
  EXPECT_EQ(Command(), "a4");

  Json info = LoginInfo();
  info["jar_stage"] = "aza";  // order 26 is not configured
  EXPECT_EQ(Build(info).GetPassSkills().size(), 2u);
}

// The command is 3, the slot number and the refill character, which comes off the front of the
// queue. Whatever the reward itself records is written before it, as in "dc,33a", where c stands
// for 3 balls because counts start from a as 1.
TEST_F(BoardTest, PassRewardPaysTheSlotThenRefillsItFromTheQueue) {
  struct Case {
    int slot;
    double dollars, tokens;
    const char* command;
  } cases[] = {
      {1, 0.5, 0, "31a"},
      {2, 0, 500, "32a"},
      {3, 0, 0, "dc,33a"},  // 3 balls added first, below the 30
      {4, 0, 0, "a4,34a"},  // the fruit slot gets its fruit, which is paid at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    auto& sm = Build(WithBalls(10));
    int& fruitEvents = CountEvent(GEventId::kRefreshFruit);
    EXPECT_TRUE(sm.PassSkillCast(c.slot));
    EXPECT_DOUBLE_EQ(Shot().mCoinChange, c.dollars);
    EXPECT_DOUBLE_EQ(Shot().mTokenChange, c.tokens);
    EXPECT_EQ(Command(), c.command);
    EXPECT_EQ(Shot().mJarReserve, "bcdefabcd");
    EXPECT_EQ(Shot().mJarStage[c.slot - 1], 'a');
    if (c.slot == 3) {
      EXPECT_EQ(sm.GetBallCount(), 13);
    }
    if (c.slot == 4) {
      // Fruit 1 is read at index 0. Its place in the fruit stage is back to '0' because the cast
      // both assigned and paid it.
      EXPECT_EQ(sm.GetFruitAmount(0), 1);
      EXPECT_EQ(Shot().mJarFruitStage, "0000");
      EXPECT_EQ(fruitEvents, 1);
    }
  }
}

// An empty queue, a refill that cannot be logged and a slot outside 1 to 4 are refused before
// anything is paid or consumed. An unconfigured reward is different: the cast succeeds, pays
// nothing and still takes its refill.
TEST_F(BoardTest, PassRewardRefusalsLeaveTheSlotAsItWas) {
  Json info = LoginInfo();
  info["jar_reserve"] = "";
  EXPECT_FALSE(Build(info).PassSkillCast(1));

  info = LoginInfo();
  info["jar_reserve"] = "0abc";  // a refill character the log cannot carry
  auto& bad = Build(info);
  EXPECT_FALSE(bad.PassSkillCast(1));
  EXPECT_FALSE(bad.PassSkillCast(0));
  EXPECT_FALSE(bad.PassSkillCast(5));
  EXPECT_EQ(Shot().mJarReserve, "0abc");
  EXPECT_DOUBLE_EQ(Shot().mCoinChange, 0);
  EXPECT_EQ(Command(), "");

  info = LoginInfo();
  info["jar_stage"] = "zbcd";  // order 26 is not configured: nothing paid, still refilled
  auto& unknown = Build(info);
  EXPECT_TRUE(unknown.PassSkillCast(1));
  EXPECT_EQ(Shot().mJarStage, "abcd");
  EXPECT_EQ(Command(), "31a");
  EXPECT_DOUBLE_EQ(Shot().mCoinChange + Shot().mTokenChange, 0);
}

// Balls go into the supply by moving the stamp back 600 seconds each, up to 30, and the rest are
// counted as extras. For 28 plus 5, two balls move it 1200 seconds and three become extras,
// recorded as "db,e3".
TEST_F(BoardTest, AddingBallsFillsTheThirtyFirstAndKeepsTheRestAsExtras) {
  struct Case {
    const char* name;
    int balls, extra, n;
    std::int64_t stampMoved;
    int extraAfter, ballsAfter;
    const char* command;
  } cases[] = {
      {"28 plus 5 crosses the line", 28, 0, 5, -1200, 3, 33, "db,e3"},
      {"25 plus 5 reaches it", 25, 0, 5, -3000, 0, 30, "de"},
      {"10 plus 5 stays below", 10, 0, 5, -3000, 0, 15, "de"},
      {"40 plus 5 is all extra", 30, 10, 5, 0, 15, 45, "e5"},
      {"0 plus 31", 0, 0, 31, -18000, 1, 31, "dD,e1"},
      {"30 plus 0 records it", 30, 0, 0, 0, 0, 30, "e0"},
      {"10 plus 0 has nothing to record", 10, 0, 0, 0, 0, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A full supply is built from 40 balls' worth of waiting, which still counts as 30, so the
    // stamp is already older than the limit needs.
    auto& sm = Build(c.balls >= 30 ? WithBalls(40, c.extra) : WithBalls(c.balls, c.extra));
    const std::int64_t stamp = Shot().mBallLifeStamp;
    int& power = CountEvent(GEventId::kRefreshPower);
    EXPECT_TRUE(sm.AddBall(c.n));
    EXPECT_EQ(Shot().mBallLifeStamp - stamp, c.stampMoved);
    EXPECT_EQ(Shot().mBallExtra, c.extraAfter);
    EXPECT_EQ(sm.GetBallCount(), c.ballsAfter);
    EXPECT_EQ(Command(), c.command);
    // The power event goes out once when something was recorded and not at all when the command is
    // empty.
    EXPECT_EQ(power, *c.command ? 1 : 0);
  }
  EXPECT_FALSE(Build().AddBall(-1));
  EXPECT_EQ(Command(), "");
}

TEST_F(BoardTest, SpendingABallUsesExtrasFirstThenTheRegeneratingSupply) {
  Json info = LoginInfo();
  // Six hours is 36 balls' worth, capped at 30. Moving the stamp on by 600 seconds would leave 35
  // balls' worth, still 30, so the spend has to bring it to exactly 29 balls, with a full 600
  // seconds to the next.
  info["ball_lifestamp"] = kStartTime - 6 * 3600;
  auto& stale = Build(info);
  EXPECT_TRUE(stale.CostBall());
  EXPECT_EQ(stale.GetBallCount(), 29);
  EXPECT_EQ(stale.GetNextBallTime(), 600);
  EXPECT_EQ(Command(), "9E");
  EXPECT_EQ(host.ledger.ballsSpent, 1);

  auto& extras = Build(WithBalls(30, 12));
  EXPECT_TRUE(extras.CostBall());
  EXPECT_EQ(Shot().mBallExtra, 11);
  EXPECT_EQ(Command(), "90");

  auto& twelve = Build(WithBalls(12));
  const std::int64_t stamp = Shot().mBallLifeStamp;
  EXPECT_TRUE(twelve.CostBall());
  EXPECT_EQ(twelve.GetBallCount(), 11);
  EXPECT_EQ(Shot().mBallLifeStamp - stamp, 600);
  // The character after 9 is the supply before the spend, counted from a as 0: m is 12 and E is
  // 30. A spent extra writes 0 instead.
  EXPECT_EQ(Command(), "9m");

  Json none = LoginInfo();
  none["ball_lifestamp"] = kStartTime - 100;
  auto& empty = Build(none);
  EXPECT_FALSE(empty.CostBall());
  EXPECT_EQ(Shot().mBallLifeStamp, kStartTime - 100);
  EXPECT_EQ(Command(), "");
  // The host is shared by the four machines, so this is the sum of the three successful spends;
  // the refused one added nothing.
  EXPECT_EQ(host.ledger.ballsSpent, 3);
}

// The supply's current balls are first recorded as extras, then the purchase fills the supply to
// 30. With 12 balls that gives 12 extras plus 30, or 42. An empty supply still writes "e0".
TEST_F(BoardTest, BuyingBallsAlwaysAddsThirtyForHalfADollar) {
  struct Case {
    int balls, extra;
    int after;
    const char* command;
  } cases[] = {
      {12, 0, 42, "e12,fb"},
      {0, 0, 30, "e0,fb"},
      {30, 5, 65, "e30,fb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balls + c.extra);
    auto& sm = Build(c.balls >= 30 ? WithBalls(40, c.extra) : WithBalls(c.balls, c.extra));
    sm.BuyBall();
    EXPECT_EQ(sm.GetBallCount(), c.after);
    EXPECT_EQ(Command(), c.command);
    EXPECT_DOUBLE_EQ(Shot().mCoinChange, -0.5);
  }
}

TEST_F(BoardTest, VideoBallsAreAddedThenRecordedWithTheVideo) {
  auto& sm = Build(WithBalls(10));
  EXPECT_TRUE(sm.RecoverBall(5, "7", "applovin"));
  EXPECT_EQ(Command(), "de,fa");
  // The video is filed under the number of its own change: the added balls are change 11 and "fa"
  // is 12.
  EXPECT_EQ(sm.GetStateChange().GetAds().at(12), (economy::AdInfo{"7", "applovin"}));
  EXPECT_FALSE(sm.RecoverBall(-2, "7", "applovin"));
  EXPECT_EQ(Changes(), 12);
}

TEST_F(BoardTest, ChristmasRewardCreditsTokensAndRecordsTheClaim) {
  auto& sm = Build();
  sm.HiyXmasGrid();
  EXPECT_TRUE(sm.GetXmasReward(2, 300));
  sm.GetXmasDailyReward();
  EXPECT_FALSE(sm.GetXmasReward(-1, 300));
  EXPECT_EQ(Command(), "ra,rb2,rc");
  EXPECT_DOUBLE_EQ(Shot().mTokenChange, 300);
  ASSERT_EQ(host.ledger.credits.size(), 1u);
  EXPECT_EQ(host.ledger.credits[0].type, economy::CurrencyType::Coin);
  EXPECT_FLOAT_EQ(host.ledger.credits[0].amount, 300);
  EXPECT_TRUE(host.ledger.credits[0].refresh && host.ledger.credits[0].save);
}

// SetFruitAmount takes fruit numbers 1 to 25 while GetFruitAmount takes an index from 0, so fruit
// 25 is read at 24. Numbers 0 and 26 are ignored without an event.
TEST_F(BoardTest, FruitCountsChangeWithoutARecordedChange) {
  auto& sm = Build();
  int& fruitEvents = CountEvent(GEventId::kRefreshFruit);
  sm.SetFruitAmount(25, 2);
  sm.SetFruitAmount(0, 2);
  sm.SetFruitAmount(26, 2);
  EXPECT_EQ(sm.GetFruitAmount(24), 2);
  EXPECT_EQ(Shot().mFruits, "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2");
  EXPECT_EQ(fruitEvents, 1);
  EXPECT_EQ(Changes(), 10);
}

}  // namespace
