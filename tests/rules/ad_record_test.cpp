/*
 * Tests the ad record, a map from a change number to a network id and name, through its whole
 * path. WriteAdInfo turns it into JSON, ParseAdInfo reads it back or gives a reason, and
 * CheckAdRecord compares it with the changes of a shot. A refused text leaves the parsed record
 * empty, and CheckAdRecord returns a reason when the record does not fit and nothing when it does.
 */
#include "rules/ad_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

namespace economy {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(AdInfo, AVideoPaidSpinAsChange42IsRecordedUnderItsNumber) {
  EXPECT_EQ(WriteAdInfo({{42, {"7", "IronSource"}}}), R"({"42":["7","IronSource"]})");
  EXPECT_EQ(WriteAdInfo({}), "{}");
}

TEST(AdInfo, RecordsAreWrittenInChangeOrderAndReadBack) {
  // The entries are given out of order and hold a quote, a backslash, a newline, a control
  // character and non-ASCII text, which must all come back unchanged.
  const AdRecord record = {
      {42, {"7", "HyprMX"}}, {7, {"", "Mo\"Pub\\"}}, {1000, {"id\n", "ñ 🎯"}}, {0, {"\u0001", "x"}}};
  const std::string text = WriteAdInfo(record);
  EXPECT_LT(text.find("\"7\""), text.find("\"42\""));  // by number, not as text
  EXPECT_LT(text.find("\"42\""), text.find("\"1000\""));
  const AdInfoParse parse = ParseAdInfo(text);
  ASSERT_TRUE(parse) << *parse.error;
  EXPECT_EQ(parse.record, record);
}

TEST(AdInfo, BytesJsonCannotCarryAreWrittenAsReplacementCharacters) {
  const AdInfoParse parse = ParseAdInfo(WriteAdInfo({{3, {"a\xff", "b"}}}));
  ASSERT_TRUE(parse) << *parse.error;
  // The byte FF cannot occur in UTF-8. It is replaced by U+FFFD, the three bytes EF BF BD, so this
  // round trip loses the original byte.
  EXPECT_EQ(parse.record.at(3).networkId, "a\xEF\xBF\xBD");
}

TEST(AdInfo, MalformedRecordsAreRefusedWithAReason) {
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  // The rows go from broken JSON through numbers beyond a double and wrong shapes to bad keys. A
  // key must be a plain decimal that fits an int: 042 has a leading zero and 2147483648 is INT_MAX
  // + 1. A repeated key is an error, so neither entry silently wins.
  const Case cases[] = {
      {"", "parse error"},
      {R"({"42":["a","b"])", "parse error"},
      {"1e999", "number overflow"},
      {R"({"42":[1e999,"b"]})", "number overflow"},
      {"null", "not a JSON object"},
      {R"([["a","b"]])", "not a JSON object"},
      {R"({"42":["a"]})", "not [network id, network name]"},
      {R"({"42":["a","b","c"]})", "not [network id, network name]"},
      {R"({"42":["a",1]})", "not [network id, network name]"},
      {R"({"42":{"id":"a","name":"b"}})", "not [network id, network name]"},
      {R"({"x":["a","b"]})", "no change number"},
      {R"({"042":["a","b"]})", "no change number"},
      {R"({"-1":["a","b"]})", "no change number"},
      {R"({"2147483648":["a","b"]})", "no change number"},
      {R"({"42":["a","b"],"42":["c","d"]})", "twice"},
  };
  for (const Case& c : cases) {
    const AdInfoParse parse = ParseAdInfo(c.text);
    ASSERT_FALSE(parse) << c.text;
    EXPECT_THAT(parse.record, IsEmpty()) << c.text;
    EXPECT_THAT(*parse.error, HasSubstr(c.reason)) << c.text;
  }
}

TEST(AdRecordCheck, ARecordMustNameAVideoPaidChangeOfTheShot) {
  // Changes 11–14.
  const CommandParse shot = ParseCommand("5d,fe,pb,pa");
  ASSERT_TRUE(shot);
  const AdInfo video{"7", "IronSource"};
  // Counting from 11, fe is change 12 and pb is 13, and both can be paid by video. False means no
  // objection, and an empty record has none.
  EXPECT_FALSE(CheckAdRecord({}, shot.changes, 11));
  EXPECT_FALSE(CheckAdRecord({{12, video}, {13, video}}, shot.changes, 11));
  EXPECT_THAT(CheckAdRecord({{11, video}}, shot.changes, 11).value_or(""), HasSubstr("change 11 (5d) is not paid"));
  EXPECT_THAT(CheckAdRecord({{14, video}}, shot.changes, 11).value_or(""), HasSubstr("change 14 (pa)"));
  EXPECT_THAT(CheckAdRecord({{15, video}}, shot.changes, 11).value_or(""), HasSubstr("outside the shot"));
  EXPECT_THAT(CheckAdRecord({{10, video}}, shot.changes, 11).value_or(""), HasSubstr("outside the shot"));
  // INT_MIN minus INT_MAX does not fit an int, so the range check must give its refusal without
  // relying on that difference.
  EXPECT_TRUE(CheckAdRecord({{INT_MIN, video}}, shot.changes, INT_MAX));
}

}  // namespace
}  // namespace economy
