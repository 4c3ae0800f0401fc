/*
 * Exercises the board's grid of blocks: how it is drawn from the server's stage, how empty cells
 * refill, and how bulk conversions and the boom and split counters change it. A test builds a
 * 49-character stage with Board(), lets Start() load it, then acts through Grid() or Break().
 * Results are read from the client cells and, in several tests, also from the state machine, so a
 * change made on one side alone shows up. A stage character stores its value as an offset from
 * '0': 49 is written 'a' and 54 is 'f'.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "client/board/skill_buffs.h"
#include "client/data/player_currency.h"
#include "engine/storage/preferences.h"
#include "tests/board/board_fixture.h"

namespace {

using boardtest::Board;
using boardtest::BoardTest;
using boardtest::Pos;
using testing::UnorderedElementsAreArray;

// Counts the shapes the cells hold now, independently of the grid's own EmptyList() and
// GrayGridCount() bookkeeping. Both AllGrid() calls must yield the same container, because their
// iterators form one range.
int CountShape(GridController& grid, GridShape shape) {
  return static_cast<int>(std::count_if(grid.AllGrid().begin(), grid.AllGrid().end(),
                                        [shape](const GridAttr* c) { return c->data.shape == shape; }));
}

TEST_F(BoardTest, RefreshAllDrawsEveryCellFromTheServerBoard) {
  // The overrides are index and value pairs with the index counted from 0, while Pos() and Cell()
  // count rows and columns from 1: {1, 6} is cell (1, 2), a dollar. Empty cells and stones have
  // life -1, value 49 is a boom block with 1 life, and 54 a split block with 3.
  Start(Board(5, {{0, 0}, {1, 6}, {2, 7}, {3, 2}, {Pos(3, 4), 49}, {Pos(3, 5), 54}, {Pos(5, 1), 8}}));
  struct Case {
    int row, column;
    GridShape shape;
    int life;
  } cases[] = {{1, 1, GridShape::Empty, -1}, {1, 2, GridShape::Dollar, 1}, {1, 3, GridShape::Stone, -1},
               {1, 4, GridShape::Coin, 2},   {3, 4, GridShape::Boom, 1},   {3, 5, GridShape::Split, 3},
               {5, 1, GridShape::Stone, -1},  {7, 8, GridShape::Coin, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.row << c.column);
    EXPECT_EQ(Cell(c.row, c.column).data.shape, c.shape);
    EXPECT_EQ(Cell(c.row, c.column).data.life, c.life);
    EXPECT_EQ(static_cast<int>(Cell(c.row, c.column).data.eventer), static_cast<int>(c.shape));
  }
  EXPECT_EQ(Grid().AllGrid().size(), 49u);
  EXPECT_EQ(Grid().GrayGridCount(), 2);
  // A second drawing (a re-login) lists each empty cell once and counts each stone once.
  Grid().RefreshAll();
  EXPECT_EQ(Grid().EmptyList().size(), 1u);
  EXPECT_EQ(Grid().GrayGridCount(), 2);
}

TEST_F(BoardTest, NineEmptyCellsRefillAnotherWhenABlockBreaks) {
  std::vector<std::pair<int, int>> empties;
  std::string board = Board(5);
  for (int column = 1; column <= 8; ++column) board[Pos(3, column)] = '0';
  board[Pos(5, 4)] = '0';
  Start(board);
  // A copy, because the break below changes the live list.
  const std::vector<GridAttr*> before = Grid().EmptyList();
  ASSERT_EQ(before.size(), 9u);

  GridAttr& broken = Cell(1, 3);
  // Nine cells are one more than the eight that may stay empty, so one of them is refilled. The
  // cell just broken is not a candidate: it goes to the end of the list and brings the length back
  // to 9.
  Break(broken);

  const std::vector<GridAttr*>& after = Grid().EmptyList();
  EXPECT_EQ(after.size(), 9u);
  EXPECT_EQ(after.back(), &broken);
  int refilled = 0;
  for (GridAttr* cell : before) {
    if (cell->data.shape == GridShape::Empty) continue;
    ++refilled;
    EXPECT_NE(cell->data.shape, GridShape::Empty);
    // The kind drawn on the client must also reach the state machine's board, translated by its
    // own table.
    EXPECT_EQ(ServerValue(cell->row, cell->colmn),
              economy::StateMachine::ClientPointTypeToServerType[static_cast<int>(cell->data.shape)]);
  }
  EXPECT_EQ(refilled, 1);
  EXPECT_EQ(ServerValue(1, 3), 0);
}

TEST_F(BoardTest, TwelveEmptyCellsStayUntilABlockBreaksThenRefillDownToEight) {
  std::string board = Board(5);
  for (int column = 1; column <= 8; ++column) board[Pos(3, column)] = '0';
  for (int column = 1; column <= 4; ++column) board[Pos(5, column)] = '0';
  Start(board);
  // Time alone refills nothing; a refill is set off by a block breaking.
  app.Advance(1.0);
  EXPECT_EQ(Grid().EmptyList().size(), 12u);
  Break(Cell(7, 8));
  // Four of the 12 old empties are refilled, which leaves 8, and the broken cell makes 9.
  EXPECT_EQ(Grid().EmptyList().size(), 9u);
  EXPECT_EQ(Grid().EmptyList().back(), &Cell(7, 8));
  EXPECT_EQ(CountShape(Grid(), GridShape::Empty), 9);
}

/// The kinds 300 refills of one cell produce.
std::set<GridShape> Draws(GridController& grid, GridAttr& cell) {
  std::set<GridShape> seen;
  // The caller compares whole sets, so each possible kind has to turn up at least once. A kind
  // with a 5% chance would be missed with probability 0.95^300, about 2 in 10 million.
  for (int i = 0; i < 300; ++i) seen.insert(grid.RandomShape(cell));
  return seen;
}

TEST_F(BoardTest, RefillKindsFollowStonesAndTheDollarAllowance) {
  using S = GridShape;
  // Ten stones on the board, or the switch turned off, rule out further stones. Dollars depend on
  // the allowance and on the balance for the login day: on day 16 a balance of 0 still lets a
  // dollar through, while 0.01 does not.
  struct Case {
    const char* name;
    int stones;
    int dailyOutput;
    int loginDay;
    float dollars;
    bool stonesOn;
    std::set<S> kinds;
  } cases[] = {
      {"plain", 0, 100, 1, 0, true, {S::Dollar, S::Coin, S::Stone}},
      {"ten stones", 10, 100, 1, 0, true, {S::Dollar, S::Coin}},
      {"stones switched off", 0, 100, 1, 0, false, {S::Dollar, S::Coin}},
      {"no dollar allowance", 0, 0, 1, 0, true, {S::Coin, S::Stone}},
      {"no allowance and ten stones", 10, 0, 1, 0, true, {S::Coin}},
      {"over the day's ceiling", 0, 100, 1, 20.5f, true, {S::Coin, S::Stone}},
      {"login day 16 with a cent", 0, 100, 16, 0.01f, true, {S::Coin, S::Stone}},
      {"login day 16 with nothing", 0, 100, 16, 0, true, {S::Dollar, S::Coin, S::Stone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stones in rows 6 and 7, away from the cell drawn, (row 4, column 4).
    std::string board = Board(5);
    for (int i = 0; i < c.stones; ++i) board[static_cast<std::size_t>(Pos(6, 1) + i)] = '7';
    Start(board, [&](Json& info) { info["daily_output"] = c.dailyOutput; });
    // The login day, balance and switch are set after Start() and before the draws, so the refill
    // has to read their current values.
    PlayerData::Account(app).loginDay = c.loginDay;
    PlayerData::Account(app).currency.dollar = c.dollars;
    SkillBuffs::Get(app).mSpawnGrayGridSwitch = c.stonesOn;
    ASSERT_EQ(Grid().GrayGridCount(), c.stones);
    EXPECT_EQ(Draws(Grid(), Cell(4, 4)), c.kinds);
  }
}

TEST_F(BoardTest, StonesNeverRefillAtRowEndsExceptInRowFourOrBesideAStone) {
  // The one stone at (2, 4) serves the {2, 3} case, its neighbour. {5, 4} is the control, an inner
  // cell with no stone beside it.
  Start(Board(5, {{Pos(2, 4), 7}}));
  struct Case {
    int row, column;
    bool stones;
  } cases[] = {{4, 1, true}, {4, 7, true}, {1, 1, false}, {1, 6, false}, {3, 8, false},
               {6, 5, false}, {7, 1, false}, {2, 3, false}, {5, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.row << c.column);
    EXPECT_EQ(Draws(Grid(), Cell(c.row, c.column)).count(GridShape::Stone), c.stones ? 1u : 0u);
  }
}

TEST_F(BoardTest, AddDollarGridByCountTakesEmptyCellsThenTheWeakestCoins) {
  // 3 empty cells, 30 coin blocks (10 with 1 hit, 7 with 2, 13 with 4), 16 stones.
  std::string board(49, '7');
  int next = 0;
  auto put = [&](int n, char value) {
    for (int i = 0; i < n; ++i) board[static_cast<std::size_t>(next++)] = value;
  };
  // The strongest coins lie first and the weakest last, so a conversion that simply walked the
  // board in order would fail. The 20 asked for are exactly 3 empties, 10 coins of 1 hit and 7 of
  // 2, which leaves the coins of 4 and the stones untouched.
  put(3, '0');
  put(13, '4');
  put(7, '2');
  put(10, '1');
  Start(board);
  Grid().AddDollarGridByCount(20);
  std::string after = machine->SnapShot().mDesktopStage;
  for (int p = 0; p < 49; ++p) {
    SCOPED_TRACE(p);
    const char was = board[static_cast<std::size_t>(p)];
    const bool converted = was == '0' || was == '1' || was == '2';
    EXPECT_EQ(after[static_cast<std::size_t>(p)], converted ? '6' : was);
  }
  EXPECT_EQ(CountShape(Grid(), GridShape::Dollar), 20);
  EXPECT_TRUE(Grid().EmptyList().empty());
}

TEST_F(BoardTest, WholeBoardConversionsWithoutDollarAllowanceStillMakeDollars) {
  Start(Board(5, {{0, 0}, {1, 0}, {2, 7}, {3, 7}}), [](Json& info) { info["daily_output"] = 0; });
  // With a daily output of 0 a normal refill draws no dollars; these conversions bypass that
  // limit.
  Grid().SkillFullFill();
  EXPECT_EQ(CountShape(Grid(), GridShape::Stone), 0);
  EXPECT_EQ(CountShape(Grid(), GridShape::Empty), 0);
  EXPECT_EQ(Grid().GrayGridCount(), 0);
  Grid().AddDollarGridByCount(5);
  // A lower bound, because the dollars left by the fill before it are not counted separately.
  EXPECT_GE(CountShape(Grid(), GridShape::Dollar), 5);
}

TEST_F(BoardTest, RecoverGoldAndNoStoneTurnCellsIntoFullCoins) {
  Start(Board(5, {{0, 0}, {1, 6}, {2, 7}, {3, 49}, {4, 54}, {5, 2}}));
  // Removes the stone and leaves the empty cell alone; filling that one is the job of
  // RecoverGoldGrid() below.
  Grid().SkillNoGrayGridIn60s();
  EXPECT_EQ(Cell(1, 3).data.shape, GridShape::Coin);
  EXPECT_EQ(Cell(1, 1).data.shape, GridShape::Empty);
  EXPECT_EQ(Grid().GrayGridCount(), 0);
  // Fills the empty cell and raises the coin at (1, 6) from 2 to 5, but keeps the dollar, boom and
  // split blocks. In the stage this reads 5, 6, 5, a, f, 5.
  Grid().RecoverGoldGrid();
  EXPECT_EQ(Cell(1, 1).data.shape, GridShape::Coin);
  EXPECT_EQ(Cell(1, 6).data.life, 5);
  EXPECT_EQ(Cell(1, 2).data.shape, GridShape::Dollar);
  EXPECT_EQ(Cell(1, 4).data.shape, GridShape::Boom);
  EXPECT_EQ(Cell(1, 5).data.shape, GridShape::Split);
  EXPECT_TRUE(Grid().EmptyList().empty());
  EXPECT_EQ(machine->SnapShot().mDesktopStage.substr(0, 6), "565af5");
}

TEST_F(BoardTest, SlotsRewardTurnsRowsToDollarsOneByOne) {
  Start(Board(5, {{Pos(1, 2), 49}, {Pos(7, 3), 7}}));
  Grid().SlotsRewardR777();
  EXPECT_EQ(Grid().GrayGridCount(), 0);
  // Early enough that row 1 has turned and row 2 has not. The stones went at once, before any time
  // passed.
  app.Advance(0.15);
  EXPECT_EQ(Cell(1, 1).data.shape, GridShape::Dollar);
  EXPECT_EQ(Cell(2, 1).data.shape, GridShape::Coin);
  app.Advance(0.6);
  // All 49 cells except the boom block, which the reward spares.
  EXPECT_EQ(CountShape(Grid(), GridShape::Dollar), 48);
  EXPECT_EQ(Cell(1, 2).data.shape, GridShape::Boom);
}

TEST_F(BoardTest, OnlyOneBoomBlockStandsAndTheProgressIsStoredPerUser) {
  Start(Board(5, {{Pos(3, 4), 0}}));
  // 2995 stops 5 short of the 3000 that earns a boom block.
  Grid().AddBoomProcess(2995);
  EXPECT_EQ(CountShape(Grid(), GridShape::Boom), 0);
  Grid().AddBoomProcess(5);
  EXPECT_EQ(Cell(3, 4).data.shape, GridShape::Boom);  // the first empty cell a bomb may take
  EXPECT_EQ(Cell(3, 4).data.life, 3);
  EXPECT_EQ(ServerValue(3, 4), 51);
  // The progress keeps growing to 3500 while a boom block stands, but no second one is placed.
  Grid().AddBoomProcess(500);
  EXPECT_EQ(CountShape(Grid(), GridShape::Boom), 1);
  EXPECT_EQ(app.Get<engine::Preferences>().GetInt("u42Player_Boom_Process"), 3500);
}

TEST_F(BoardTest, BoomAndSplitNeedTheDayAllowance) {
  Start(Board(5), [](Json& info) {
    info["daily_boom"] = 0;
    info["daily_split_ball"] = 0;
  });
  // Both amounts lie beyond their thresholds of 3000 and 20, so the zero allowances are what holds
  // the blocks back.
  Grid().AddBoomProcess(4000);
  for (int i = 0; i < 25; ++i) Grid().AddSplitProcess();
  EXPECT_EQ(CountShape(Grid(), GridShape::Boom), 0);
  EXPECT_EQ(CountShape(Grid(), GridShape::Split), 0);
}

TEST_F(BoardTest, TwentyDropsPlaceOneSplitBlockInTheTopThreeRows) {
  // Stored before Start(), so the board opens with 15 drops counted and the fifth further drop is
  // the twentieth.
  app.Get<engine::Preferences>().SetInt("u42Player_Split_Process", 15);
  // The empty cell in row 5 is a decoy: a split block belongs in rows 1 to 3, where only a stone
  // can give way.
  Start(Board(5, {{Pos(5, 2), 0}, {Pos(2, 6), 7}}));
  EXPECT_EQ(Grid().SplitProcess(), 15);
  for (int i = 0; i < 4; ++i) Grid().AddSplitProcess();
  EXPECT_EQ(CountShape(Grid(), GridShape::Split), 0);
  Grid().AddSplitProcess();
  // No empty cell in rows 1–3: the first stone there.
  EXPECT_EQ(Cell(2, 6).data.shape, GridShape::Split);
  EXPECT_EQ(Cell(2, 6).data.life, 5);
  Grid().AddSplitProcess();
  EXPECT_EQ(CountShape(Grid(), GridShape::Split), 1);
  EXPECT_EQ(app.Get<engine::Preferences>().GetInt("u42Player_Split_Process"), 21);
}

}  // namespace
