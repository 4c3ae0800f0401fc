/*
 * Pins how game state is turned into text and back, and how a server reply is merged into state
 * that changed while the request was under way. The codec functions are static and keep nothing
 * between calls, so the tests pass values in and compare results, mostly from tables of cases.
 * Functions that report bad input take a log sink, which LogLines collects so that the exact
 * message can be checked. The merge tests share one rule: the local value takes the difference
 * between what was sent and what came back.
 */
#include "rules/state_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <utility>
#include <vector>

namespace economy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Fruits = std::array<int, StateCodec::kFruitKinds>;

/// The lines a codec function logs.
struct LogLines {
  std::vector<std::string> lines;
  // The lambda holds this object's address, so a LogLines must stay where it was built; a copy's
  // sink would still write to the original's lines.
  CodecLog sink = [this](std::string_view line) { lines.emplace_back(line); };
};

std::string Join(const std::vector<int>& counts) {
  std::string text;
  for (std::size_t i = 0; i < counts.size(); ++i) text += (i ? "," : "") + std::to_string(counts[i]);
  return text;
}

// Counts from 1 up to n, so each entry differs and a value that lands in the wrong slot shows up
// in the comparison.
std::vector<int> OneTo(int n) {
  std::vector<int> counts(n);
  std::iota(counts.begin(), counts.end(), 1);
  return counts;
}

TEST(IndexChar, EveryIndexHasItsLetterAndReadsBack) {
  std::string letters;
  for (int i = 0; i < StateCodec::kIndexCount; ++i) {
    const std::optional<char> c = StateCodec::IndexToChar(i);
    ASSERT_TRUE(c) << i;
    EXPECT_EQ(StateCodec::CharToIndex(*c), i);
    letters += *c;
  }
  // The order fixes the numbering: a is 0, z is 25, A is 26 and Z is 51.
  EXPECT_EQ(letters, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(IndexChar, NumbersOutsideTheAlphabetHaveNoLetter) {
  for (const int index : {-1, 52, 53, INT_MIN, INT_MAX}) EXPECT_FALSE(StateCodec::IndexToChar(index)) << index;
}

TEST(IndexChar, ForeignCharactersAreLoggedAndMatchNoIndexNorPosition) {
  // '0' and the control characters have codes below 52: read as their code they
  // would pass for a real position or reward order.
  for (const char c : {'0', '9', '#', ' ', '\0', '\x05', '`', '{', '@', '[', '\x80', '\xff'}) {
    LogLines log;
    EXPECT_EQ(StateCodec::CharToIndex(c, log.sink), StateCodec::kNotAnIndex) << int(c);
    // Appending the character to a std::string keeps '\0' as a real last character, so the message
    // is expected to carry it too.
    EXPECT_THAT(log.lines, ElementsAre(std::string("CharToIndex Error:") + c));
  }
  // Being above every byte value, the marker can't be mistaken for a character code either.
  EXPECT_GE(StateCodec::kNotAnIndex, 256);
}

TEST(SlotOutcome, LettersAToMAreTheCodes0To12) {
  for (int code = 0; code < 13; ++code) EXPECT_EQ(StateCodec::SlotOutcomeCode(char('a' + code)), code);
  for (const char c : {'n', 'z', 'A', '0', '\0'}) EXPECT_FALSE(StateCodec::SlotOutcomeCode(c)) << c;
}

// The table has 7 rows of 8 columns, 56 cells in all. Seven have no block position, which leaves
// positions 0 to 48, numbered left to right and top to bottom with the missing cells skipped.
TEST(BoardTable, PositionsRunRowByRowAndTheMissingCellsAreTheSeven) {
  std::vector<int> positions;
  std::vector<std::pair<int, int>> missing;
  for (int row = 0; row < StateCodec::kBoardRows; ++row) {
    for (int column = 0; column < StateCodec::kBoardColumns; ++column) {
      const int position = StateCodec::GetIndexByRC(row, column);
      EXPECT_EQ(StateCodec::SceneIndexToServerIndex(row * 8 + column), position);
      if (position < 0) {
        EXPECT_EQ(position, -1);
        missing.emplace_back(row, column);
      } else {
        positions.push_back(position);
      }
    }
  }
  // Equality with 0 to 48 in order proves that no position is repeated, skipped or out of
  // sequence.
  EXPECT_EQ(positions, [] {
    std::vector<int> all(49);
    std::iota(all.begin(), all.end(), 0);
    return all;
  }());
  EXPECT_THAT(missing, ElementsAre(std::pair(0, 6), std::pair(0, 7), std::pair(1, 7), std::pair(3, 7), std::pair(5, 5),
                                   std::pair(5, 6), std::pair(5, 7)));
  // Row 0 has 6 cells and row 1 has 7, so row 2 starts at 13 and its column 7 is 20. Rows 0 to 5
  // hold 6+7+8+7+8+5 = 41 cells, so row 6 starts at 41.
  EXPECT_EQ(StateCodec::GetIndexByRC(2, 7), 20);
  EXPECT_EQ(StateCodec::GetIndexByRC(6, 0), 41);
}

TEST(BoardTable, RowsAndColumnsOutsideTheTableHaveNoCell) {
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{{-1, 0}, {7, 0}, {0, -1}, {0, 8}, {INT_MAX, 0}}) {
    EXPECT_EQ(StateCodec::GetIndexByRC(row, column), -1) << row << "," << column;
  }
}

// The result -3 keeps an index outside the table apart from a missing cell inside it, which gives
// -1. The message ends with 56, the number of cells.
TEST(BoardTable, SceneIndexOutsideTheTableIsLoggedAndGivesMinusThree) {
  for (const int index : {-1, 56, INT_MIN, INT_MAX}) {
    LogLines log;
    EXPECT_EQ(StateCodec::SceneIndexToServerIndex(index, log.sink), -3);
    EXPECT_THAT(log.lines, ElementsAre(">>>>>碰撞异常: " + std::to_string(index) + ": 56"));
  }
}

TEST(GamePoint, EachCellValueReadsAsItsShapeAndHits) {
  struct Case {
    int value;
    StatePoint point;
  };
  // Values 1 to 5 are shape 2 with the value as hits. From 49 the hits are the value less 48 (51
  // gives 3), and from 52 the value less 51 (56 gives 5). The other values shown, negative ones
  // included, read as {3, 1}, except 0 and 6.
  const Case cases[] = {
      {0, {0, 0}},  {1, {2, 1}},  {5, {2, 5}},  {6, {1, 1}},  {7, {3, 1}},  {8, {3, 1}},  {9, {3, 1}},
      {48, {3, 1}}, {49, {4, 1}}, {51, {4, 3}}, {52, {5, 1}}, {56, {5, 5}}, {57, {3, 1}}, {-1, {3, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int> board(49, 0);
    // Position 48 is the last cell, row 6 and column 7: 41 + 7.
    board[48] = c.value;
    EXPECT_EQ(StateCodec::GetGamePointAt(board, 6, 7), c.point) << c.value;
  }
}

TEST(GamePoint, NothingWhereNoBlockSitsOrTheBoardIsShort) {
  const std::vector<int> board(49, 5);
  EXPECT_FALSE(StateCodec::GetGamePointAt(board, 5, 5));
  EXPECT_FALSE(StateCodec::GetGamePointAt(board, 7, 0));
  EXPECT_FALSE(StateCodec::GetGamePointAt(board, 0, -1));
  // Twenty entries cover positions 0 to 19, so (2, 6) is the last cell that can be read.
  const std::vector<int> shortBoard(20, 5);  // position 20 is (2, 7)
  EXPECT_TRUE(StateCodec::GetGamePointAt(shortBoard, 2, 6));
  EXPECT_FALSE(StateCodec::GetGamePointAt(shortBoard, 2, 7));
}

TEST(BoardText, FullTokenBlockThenFreshBombBegins5c) {
  std::vector<int> board(49, 0);
  board[0] = StateCodec::FrontToken;
  board[1] = StateCodec::FrontSmallBoom;
  const std::optional<std::string> text = StateCodec::WriteBoardText(board);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), 49u);
  // A character is the cell value plus the code of '0', 48: 5 becomes '5', and 51 becomes 99,
  // which is 'c'.
  EXPECT_EQ(text->substr(0, 3), "5c0");
  EXPECT_EQ(StateCodec::ReadBoardText(*text), board);
}

TEST(BoardText, CellValueCharactersReadAsTheTableValues) {
  EXPECT_THAT(StateCodec::ReadBoardText("0158abcdh"), ElementsAre(0, 1, 5, 8, 49, 50, 51, 52, 56));
  EXPECT_THAT(StateCodec::ReadBoardText(""), IsEmpty());
}

// Bytes must be read as unsigned. Byte 255 reads as 255 - 48 = 207; read as signed it would be -1
// - 48 = -49, which the writer refuses.
TEST(BoardText, EveryByteWritesBackAsItself) {
  std::string text;
  for (int byte = 0; byte < 256; ++byte) text.push_back(static_cast<char>(byte));
  EXPECT_EQ(StateCodec::WriteBoardText(StateCodec::ReadBoardText(text)), text);
}

TEST(BoardText, AValueWithoutACharacterIsRefusedNotWrapped) {
  // The writable range is -48 to 207, the values whose sum with 48 fits a byte. One value outside
  // it refuses the whole board, wherever it stands.
  EXPECT_TRUE(StateCodec::WriteBoardText(std::vector<int>{-48, 207}));
  EXPECT_FALSE(StateCodec::WriteBoardText(std::vector<int>{5, -49}));
  EXPECT_FALSE(StateCodec::WriteBoardText(std::vector<int>{208, 5}));
}

TEST(StringEdit, SetAndDeleteTouchOnlyIndicesInsideTheText) {
  struct Case {
    std::string_view s;
    int index;
    std::string_view set;
    std::string_view deleted;
  };
  // An index equal to the length, a negative one and any index into an empty text leave the text
  // as it was.
  const Case cases[] = {
      {"abc", 0, "xbc", "bc"}, {"abc", 1, "axc", "ac"},   {"abc", 2, "abx", "ab"},
      {"abc", 3, "abc", "abc"}, {"abc", -1, "abc", "abc"}, {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StateCodec::StringSetChar(c.s, c.index, 'x'), c.set) << c.s << " " << c.index;
    EXPECT_EQ(StateCodec::StringDeleteChar(c.s, c.index), c.deleted) << c.s << " " << c.index;
  }
}

TEST(ApplyAdd, StringsKeepTheClientsTextAndTakeTheServersNewTail) {
  struct Case {
    std::string_view now, toServer, fromServer, merged;
  };
  // What fromServer holds beyond toServer is appended to now. In the first row "abcdxyz" goes past
  // "abcd" by "xyz", which joins the "cd" still unused.
  const Case cases[] = {
      {"cd", "abcd", "abcdxyz", "cdxyz"},  // two taken since the send, three added
      {"cd", "abcd", "abcd", "cd"},        // nothing added
      {"cd", "abcd", "ab", "cd"},          // the server's is shorter
      {"", "", "xyz", "xyz"},
      {"", "abc", "abcd", "d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StateCodec::StringApplyAdd(c.now, c.toServer, c.fromServer), c.merged) << c.fromServer;
  }
}

TEST(ApplyAdd, CountersTakeTheServersChangeAndStayWithinZeroAndIntMax) {
  struct Case {
    int now, toServer, fromServer, merged;
  };
  // The result is now + (fromServer - toServer), clamped: 3 + (4 - 1) = 6, and 2 + (1 - 5) = -2
  // becomes 0. The INT_MIN and INT_MAX rows have differences that do not fit an int, so the sum
  // needs a wider type.
  const Case cases[] = {
      {2, 5, 1, 0},  // lowered by 4, floored at 0
      {3, 1, 4, 6},
      {7, 7, 7, 7},
      {INT_MAX, 0, 10, INT_MAX},
      {INT_MIN, INT_MAX, INT_MIN, 0},
      {5, INT_MIN, INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StateCodec::IntApplyAdd(c.now, c.toServer, c.fromServer), c.merged)
        << c.now << " " << c.toServer << " " << c.fromServer;
  }
}

TEST(FruitText, ParsesExactly25CountsAndLogsEveryOtherShape) {
  std::vector<int> extra = OneTo(26);
  std::vector<int> badThird = OneTo(25);
  std::string badThirdText = Join(badThird);
  // Replaces the third count but keeps both commas, so the number of entries stays 25 and only the
  // unreadable count is at fault.
  badThirdText.replace(badThirdText.find(",3,"), 3, ",x,");
  struct Case {
    std::string text;
    std::vector<int> expected;  // 25 entries
    bool wellFormed;
  };
  std::vector<int> first24 = OneTo(24);
  first24.push_back(0);
  std::vector<int> withoutThird = OneTo(25);
  withoutThird[2] = 0;
  const Case cases[] = {
      {Join(OneTo(25)), OneTo(25), true},
      {Join(OneTo(24)), first24, false},       // the missing count reads 0
      {Join(extra), OneTo(25), false},         // the 26th is ignored
      {badThirdText, withoutThird, false},     // an unreadable count reads 0
      {Join(OneTo(25)) + ",", OneTo(25), false},
      {"", std::vector<int>(25, 0), false},
  };
  for (const Case& c : cases) {
    LogLines log;
    Fruits fruit;
    // Stale values that appear nowhere in the expected counts: the parser must overwrite all 25
    // entries, even when it returns false.
    fruit.fill(99);
    EXPECT_EQ(StateCodec::ParseFruitFromString(fruit, c.text, log.sink), c.wellFormed) << c.text;
    EXPECT_EQ(std::vector<int>(fruit.begin(), fruit.end()), c.expected) << c.text;
    if (c.wellFormed) {
      EXPECT_THAT(log.lines, IsEmpty());
    } else {
      // One line per text, quoting it whole, whatever the fault was.
      EXPECT_THAT(log.lines, ElementsAre(">>>>>水果数据有误: " + c.text));
    }
  }
}

TEST(FruitText, WrittenCountsParseBack) {
  Fruits fruit{};
  fruit[0] = 3;
  fruit[24] = 1200;
  const std::string text = StateCodec::FruitToString(fruit);
  std::string expected = "3";
  for (int i = 1; i < 24; ++i) expected += ",0";
  EXPECT_EQ(text, expected + ",1200");
  Fruits back{};
  EXPECT_TRUE(StateCodec::ParseFruitFromString(back, text));
  EXPECT_EQ(back, fruit);
}

// Entry 0 becomes 5 + (10 - 3) = 12, entry 1 would be 1 + (0 - 5) = -4 and stops at 0, and entry
// 2, equal in both texts, keeps 4.
TEST(FruitApplyAdd, EachCountTakesTheServersChangeFlooredAtZero) {
  Fruits now{};
  now[0] = 5;
  now[1] = 1;
  now[2] = 4;
  std::vector<int> sent(25, 0), server(25, 0);
  sent[0] = 3, server[0] = 10;  // +7
  sent[1] = 5, server[1] = 0;   // −5 from 1: floored
  LogLines log;
  StateCodec::FruitApplyAdd(now, Join(sent), Join(server), log.sink);
  EXPECT_EQ(now[0], 12);
  EXPECT_EQ(now[1], 0);
  EXPECT_EQ(now[2], 4);
  EXPECT_THAT(log.lines, IsEmpty());
}

// Entries present in both texts become 4 + (2 - 1) = 5. Reading a lacking entry as 0 would instead
// move entry 0 to 6 and entry 24 to 3, so such entries are left alone.
TEST(FruitApplyAdd, AnEntryEitherTextLacksKeepsThePlayersCount) {
  Fruits now;
  now.fill(4);
  std::vector<int> sent(25, 1), server(25, 2);
  std::string sentText = Join(sent);
  sentText.replace(0, 1, "?");         // entry 0 unreadable in what was sent
  server.pop_back();                    // entry 24 missing from the reply
  LogLines log;
  StateCodec::FruitApplyAdd(now, sentText, Join(server), log.sink);
  EXPECT_EQ(now[0], 4);
  EXPECT_EQ(now[1], 5);
  EXPECT_EQ(now[23], 5);
  EXPECT_EQ(now[24], 4);
  // One line for each of the two malformed texts.
  EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
}  // namespace economy
