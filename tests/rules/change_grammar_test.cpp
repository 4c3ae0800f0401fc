/*
 * Tests the command text in which a shot's changes are logged. CommandWriter builds the text,
 * ParseCommand and ParseShotCommand read it, CheckChange judges a single value and CanCarryVideo
 * tells which changes may have an ad record. Hand-written rows are checked in both directions, bad
 * values and bad texts must be refused with a reason, and random logs must read back as they were
 * pushed. The random logs come from fixed seeds, so a failing one can be run again.
 */
#include "rules/change_grammar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace economy {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Written {
  std::string text;
  int count = 0;
};

// Pushes the changes in order through a fresh writer. A refusal is reported but does not stop the
// loop, so the text comparison in the caller fails as well.
Written Write(const std::vector<Change>& changes) {
  CommandWriter writer;
  for (const Change& change : changes) {
    // Push returns a reason when it refuses and nothing on success, hence the expectation of
    // false.
    const std::optional<std::string> refused = writer.Push(change.letter, change.value);
    EXPECT_FALSE(refused) << change.letter << change.value << ": " << refused.value_or("");
  }
  return {writer.Text(), writer.ChangeCount()};
}

TEST(CommandText, ChangesAreGroupedAsTheLogWritesThem) {
  struct Case {
    const char* what;
    std::vector<Change> changes;
    std::string_view text;
  };
  // Neighbouring changes of one letter share it when their values have a fixed length: 5df is two
  // kills, and 2a5bc splits into a5 and bc. Open-ended values need a group of their own, since e5
  // twice written as e55 would read as one grant of fifty-five.
  const std::vector<Case> cases = {
      {"kill 3, kill 5, hit 3", {{'5', "d"}, {'5', "f"}, {'1', "d"}}, "5df,1d"},
      {"two grants above the 30", {{'e', "5"}, {'e', "5"}}, "e5,e5"},
      {"two level-1 spins", {{'f', "d"}, {'f', "d"}}, "fdd"},
      {"five balls at 28", {{'d', "b"}, {'e', "3"}}, "db,e3"},
      {"a letter coming back opens a new group", {{'5', "d"}, {'1', "d"}, {'5', "f"}}, "5d,1d,5f"},
      {"token block and bomb placed", {{'2', "a5"}, {'2', "bc"}}, "2a5bc"},
      {"pass rewards taken", {{'3', "1b"}, {'3', "4Z"}}, "31b4Z"},
      {"fruits assigned", {{'a', "1"}, {'a', "4"}}, "a14"},
      {"balls spent at 30 and at 29", {{'9', "0"}, {'9', "E"}}, "90E"},
      {"lotto ticket and thirty more", {{'l', "a1.22.3.0.59.7"}, {'l', "e"}}, "la1.22.3.0.59.7,le"},
      {"Christmas hits and a claim", {{'r', "a"}, {'r', "a"}, {'r', "b3"}}, "ra,ra,rb3"},
      {"changes without a value each stand alone", {{'m', ""}, {'m', ""}, {'n', ""}, {'h', ""}}, "m,m,n,h"},
      {"cash return and theme", {{'o', "c-1042_A"}, {'g', "12"}}, "oc-1042_A,g12"},
      {"fruit orders", {{'i', "12"}, {'i', "3"}, {'j', "0"}}, "i12,i3,j0"},
      {"wheel and double reward", {{'p', "a"}, {'p', "b"}, {'k', "a"}, {'k', "b"}}, "pa,pb,ka,kb"},
      {"no change", {}, ""},
  };
  for (const Case& c : cases) {
    const Written written = Write(c.changes);
    EXPECT_EQ(written.text, c.text) << c.what;
    EXPECT_EQ(written.count, static_cast<int>(c.changes.size())) << c.what;
    // The same row is read back from the expected text. Groups are a matter of spelling alone, so
    // the parse must return the single changes.
    const CommandParse parse = ParseCommand(c.text);
    ASSERT_TRUE(parse) << c.what << ": " << parse.error->reason;
    EXPECT_EQ(parse.changes, c.changes) << c.what;
  }
}

TEST(CommandWriter, EndingAGroupMakesTheSameLetterStartAnother) {
  CommandWriter writer;
  // The question mark stands for no open group. It cannot be mistaken for a real letter, because
  // Push refuses it as unknown.
  EXPECT_EQ(writer.CurrentChangeType(), '?');
  ASSERT_FALSE(writer.Push('5', "d"));
  EXPECT_EQ(writer.CurrentChangeType(), '5');
  writer.EndGroup();
  EXPECT_EQ(writer.CurrentChangeType(), '?');
  ASSERT_FALSE(writer.Push('5', "f"));
  // Without EndGroup the text would be 5df. Both spellings hold the same two changes, so the
  // boundary does not show in the parsed list.
  EXPECT_EQ(writer.Text(), "5d,5f");
  EXPECT_EQ(ParseCommand(writer.Text()).changes, (std::vector<Change>{{'5', "d"}, {'5', "f"}}));
}

TEST(CommandWriter, RefusesValuesThatDoNotFitTheirLetterAndKeepsTheText) {
  struct Case {
    char letter;
    std::string_view value;
    std::string_view reason;
  };
  // The value of l starts with a kind: e stands alone, so e1 has one character too many, while a
  // needs numbers separated by single dots with none missing. For e, 2147483648 is one above
  // INT_MAX.
  const Case cases[] = {
      {'5', "", "board position"},
      {'5', "X", "board position"},  // 49 is no position
      {'5', "df", "unexpected character"},  // two kills in one change
      {'2', "a", "cell value"},
      {'2', "a9", "cell value"},
      {'3', "10b", "index character"},  // slots are one digit
      {'a', "0", "pass slot"},
      {'9', "-", "0 or an index"},
      {'d', "5", "index character"},
      {'f', "m", "one of abcdefghijkl"},
      {'e', "", "decimal"},
      {'e', "05", "leading zero"},
      {'e', "-1", "decimal"},
      {'e', "2147483648", "too large"},
      {'o', "", "id"},
      {'o', "a,b", "unexpected character"},
      {'o', "a b", "unexpected character"},
      {'m', "x", "unexpected character"},
      {'l', "a", "decimal"},
      {'l', "a1..2", "decimal"},
      {'l', "a1.", "decimal"},
      {'l', "e1", "unexpected character"},
      {'l', "g", "one of abcdef"},
      {'r', "b", "decimal"},
      {'q', "", "unknown change letter 'q'"},
      {'7', "a", "unknown change letter"},
      {'?', "", "unknown change letter"},
  };
  for (const Case& c : cases) {
    CommandWriter writer;
    // One good change goes in first, so a refused push that left something behind would show in
    // the text or the count.
    ASSERT_FALSE(writer.Push('1', "a"));
    const std::optional<std::string> refused = writer.Push(c.letter, c.value);
    ASSERT_TRUE(refused) << c.letter << c.value;
    EXPECT_THAT(*refused, HasSubstr(c.reason)) << c.letter << c.value;
    // CheckChange has to give the very same reason as Push, so a caller can test a value
    // beforehand and rely on the answer.
    EXPECT_EQ(CheckChange(c.letter, c.value), refused);
    EXPECT_EQ(writer.Text(), "1a");
    EXPECT_EQ(writer.ChangeCount(), 1);
  }
}

TEST(ParseCommand, MalformedTextIsRefusedWithWhereAndWhy) {
  struct Case {
    std::string_view text;
    std::size_t position;
    std::string_view reason;
  };
  // The position is the offset where reading failed. In "1d,2a" it is 5, the end of the text,
  // because the second half of the value is absent; in "e05" it is 1, the start of the number and
  // not the digit after the zero.
  const Case cases[] = {
      {",", 0, "empty group"},
      {",5d", 0, "empty group"},
      {"5d,", 3, "empty group"},
      {"5d,,1d", 3, "empty group"},
      {"q", 0, "unknown change letter 'q'"},
      {"h,7", 2, "unknown change letter '7'"},
      {"\x80", 0, "unknown change letter"},
      {"5", 1, "'5': expected a board position"},
      {"5dX", 2, "'5': expected a board position"},
      {"1d,2a", 5, "'2': expected a cell value"},
      {"2a9", 2, "cell value"},
      {"3", 1, "pass slot"},
      {"31", 2, "index character"},
      {"a0", 1, "pass slot"},
      {"9-", 1, "0 or an index"},
      {"fdz", 2, "one of"},
      {"e", 1, "'e': expected a decimal"},
      {"e05", 1, "leading zero"},
      {"e99999999999", 1, "too large"},
      {"e5x", 2, "'e': unexpected character after the value"},
      {"e5e5", 2, "unexpected character"},  // e always stands alone
      {"mm", 1, "'m': unexpected character"},
      {"la1.2.", 6, "decimal"},
      {"lz", 1, "one of abcdef"},
      {"oab c", 3, "unexpected character"},
      {"o", 1, "id"},
      {"rb", 2, "decimal"},
  };
  for (const Case& c : cases) {
    const CommandParse parse = ParseCommand(c.text);
    ASSERT_FALSE(parse) << c.text;
    // Changes read before the error are not handed out: "5d," begins with a valid change, yet the
    // list must be empty.
    EXPECT_THAT(parse.changes, IsEmpty()) << c.text;
    EXPECT_EQ(parse.error->position, c.position) << c.text << ": " << parse.error->reason;
    EXPECT_THAT(parse.error->reason, HasSubstr(c.reason)) << c.text;
  }
}

TEST(ParseShotCommand, TheTextMustHoldExactlyTheChangesOfItsRange) {
  // Two sections, changes 11–13 and 14–15, joined.
  const std::string shot = "5df,1d,e5,fd";
  // 5df holds changes 11 and 12, 1d is 13, e5 is 14 and fd is 15, which fills the range of 15 - 11
  // + 1 = 5.
  const CommandParse whole = ParseShotCommand(shot, 11, 15);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole.changes.size(), 5u);

  // The range needs 16 - 11 + 1 = 6 changes. The text itself is valid, so the error points to its
  // end, where the sixth would follow.
  const CommandParse tooFew = ParseShotCommand(shot, 11, 16);
  ASSERT_FALSE(tooFew);
  EXPECT_EQ(tooFew.error->position, shot.size());
  EXPECT_THAT(tooFew.error->reason, HasSubstr("holds 5 changes, the range 11-16 needs 6"));
  EXPECT_FALSE(ParseShotCommand(shot, 11, 14));

  // A last number one below the first is the empty range, 11 - 12 + 1 = 0, and matches an empty
  // text. One lower still is reversed and refused.
  EXPECT_TRUE(ParseShotCommand("", 12, 11));
  EXPECT_THAT(ParseShotCommand("", 12, 10).error->reason, HasSubstr("reversed"));
  EXPECT_THAT(ParseShotCommand("5d,", 1, 1).error->reason, HasSubstr("empty group"));
  // This range spans 2^32 changes, more than an int can count, and must be refused without the
  // count wrapping round.
  EXPECT_FALSE(ParseShotCommand("5d", INT_MIN, INT_MAX));
}

TEST(CanCarryVideo, OnlyTheVideoPaidChangesMayHaveAnAdRecord) {
  struct Case {
    Change change;
    bool video;
  };
  // The letter alone does not settle it. For f the value decides, with a, e, f, k and l accepted
  // and b, d and i not; for l it is the kind in front of the numbers.
  const Case cases[] = {
      {{'f', "a"}, true},  {{'f', "e"}, true},   {{'f', "f"}, true},         {{'f', "k"}, true},
      {{'f', "l"}, true},  {{'f', "b"}, false},  {{'f', "d"}, false},        {{'f', "i"}, false},
      {{'h', ""}, true},   {{'j', "3"}, true},   {{'i', "3"}, false},        {{'k', "a"}, true},
      {{'k', "b"}, false}, {{'l', "b1"}, true},  {{'l', "c5"}, true},        {{'l', "e"}, true},
      {{'l', "f1"}, true}, {{'l', "a1"}, false}, {{'l', "d20240101"}, false}, {{'p', "b"}, true},
      {{'p', "a"}, false}, {{'5', "d"}, false},  {{'m', ""}, false},         {{'n', ""}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanCarryVideo(c.change), c.video) << c.change.letter << c.change.value;
}

// A random change of each letter, drawn over the whole of its value's shape.
class RandomChanges {
 public:
  explicit RandomChanges(unsigned seed) : mRandom(seed) {}

  // A letter added here needs its own case in Value unless it takes no value: the default returns
  // an empty text, which suits h, m and n.
  Change Next() { return Of(Pick("123456abcd9feghijklmnopr")); }
  Change Of(char letter) { return {letter, Value(letter)}; }

 private:
  static constexpr std::string_view kIndex = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

  char Pick(std::string_view from) { return from[mRandom() % from.size()]; }
  std::string One(std::string_view from) { return std::string(1, Pick(from)); }
  // A quarter of the draws give 0 and a quarter INT_MAX, so both ends of the range turn up often;
  // the rest lie below 100000. std::to_string writes no leading zero, which the grammar would
  // refuse.
  std::string Decimal() {
    switch (mRandom() % 4) {
      case 0:
        return "0";
      case 1:
        return std::to_string(INT_MAX);
      default:
        return std::to_string(mRandom() % 100000);
    }
  }
  // One to six decimals joined by dots, as extra runs from 0 to 5.
  std::string Numbers() {
    std::string text = Decimal();
    for (int extra = mRandom() % 6; extra > 0; --extra) text += "." + Decimal();
    return text;
  }
  // One to eight characters from '!' to '~', the 94 printable ASCII characters without the space.
  // A comma is drawn again because it separates groups.
  std::string Id() {
    std::string id;
    for (int n = 1 + mRandom() % 8; n > 0; --n) {
      char c;
      do c = static_cast<char>('!' + mRandom() % 94);
      while (c == ',');
      id.push_back(c);
    }
    return id;
  }
  std::string Value(char letter) {
    // The index letters run a to z for 0 to 25 and A to Z for 26 to 51. The first 49 end at W,
    // which is 48, the last board position.
    const std::string positions(kIndex.substr(0, 49));
    switch (letter) {
      case '1': case '4': case '5': case '6': case 'b': case 'c':
        return One(positions);
      case '2':
        return One(positions) + One("012345678abcdefgh");
      case '3':
        return One("123456789") + One(kIndex);
      case 'a':
        return One("123456789");
      case '9':
        return mRandom() % 2 ? "0" : One(kIndex);
      case 'd':
        return One(kIndex);
      case 'f':
        return One("abcdefghijkl");
      case 'e': case 'i': case 'j':
        return Decimal();
      case 'g': case 'o':
        return Id();
      case 'k': case 'p':
        return One("ab");
      // Kind e has no number, c and d take one decimal, and a, b and f take a dotted list.
      case 'l': {
        const char kind = Pick("abcdef");
        if (kind == 'e') return "e";
        return std::string(1, kind) + (kind == 'c' || kind == 'd' ? Decimal() : Numbers());
      }
      case 'r': {
        const char kind = Pick("abc");
        return kind == 'b' ? "b" + Decimal() : std::string(1, kind);
      }
      default:
        return "";
    }
  }

  std::mt19937 mRandom;
};

TEST(CommandText, RandomLogsReadBackAsWritten) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    RandomChanges random(seed);
    std::mt19937 cuts(seed);
    std::vector<Change> changes;
    CommandWriter writer;
    // The length comes from the seed, 0 to 59 changes, so seeds 60, 120, 180, 240 and 300 test the
    // empty log.
    for (int n = seed % 60; n > 0; --n) {
      // Runs of one letter are where groups form: repeat the last letter often.
      const Change change = !changes.empty() && cuts() % 2 ? random.Of(changes.back().letter) : random.Next();
      // About one change in ten is preceded by a forced group end, so equal letters may be split
      // as in 5d,5f. The changes read back must not differ for it.
      if (cuts() % 10 == 0) writer.EndGroup();  // a section boundary
      ASSERT_FALSE(writer.Push(change.letter, change.value)) << change.letter << change.value;
      changes.push_back(change);
    }
    // The range starts at 100 and ends at 99 plus the count: five changes give 100 to 104, and
    // none gives 100 to 99, the empty range.
    const CommandParse parse = ParseShotCommand(writer.Text(), 100, 99 + static_cast<int>(changes.size()));
    ASSERT_TRUE(parse) << "seed " << seed << ": " << writer.Text() << ": " << parse.error->reason;
    EXPECT_EQ(parse.changes, changes) << "seed " << seed << ": " << writer.Text();
  }
}

}  // namespace
}  // namespace economy
