/*
 * Tests the lenient reading of JSON members and a strict check that also reports where a text goes
 * wrong. JsonTool is run over a table with the expected int, long, float and string for each
 * member. JsonCheck is compared with fixed results and, where both follow the same rules, with the
 * parser itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "client/framework/json.h"
#include "client/framework/json_check.h"
#include "client/framework/json_tool.h"

namespace {

// The library's default object type would sort the keys into a, m, z.
TEST(Json, KeepsMembersInInsertionOrder) {
  Json j = Json::parse(R"({"z":1,"a":2,"m":3})");
  EXPECT_EQ(j.dump(), R"({"z":1,"a":2,"m":3})");
}

TEST(JsonTool, ReadsMembersLeniently) {
  const Json obj = Json::parse(R"({
    "int": 12, "real": 12.9, "half": 2.5, "neg_half": -2.5, "text_real": "12.9", "text_bad": "1a",
    "yes": true, "no": false, "neg_text": "-7", "abc": "abc", "nothing": null, "list": [1,2],
    "big_text": "99999999999", "big": 4294967297, "huge": 1e20, "dash": "-", "empty": "",
    "dot_first": ".5", "dot_last": "5.", "spaced": " 3", "plus": "+3", "exp": "1e3", "two_dots": "1.2.3",
    "max_unsigned": 18446744073709551615
  })");
  // The fallback passed to the numeric getters. No member holds this value, so seeing it means
  // that the conversion was refused.
  constexpr int D = -99;
  struct Case {
    const char* key;
    // Numbers round half to even (12.9 gives 13, 2.5 gives 2), while text is cut at its first
    // point ("12.9" gives 12, "1.2.3" gives 1). A number too wide keeps its low 32 bits, so
    // 4294967297 becomes 1, but the same kind of excess in text gives the fallback.
    int asInt;
    std::int64_t asLong;
    // Text is stricter here in one way and looser in another: "1.2.3" is refused, but ".5" is read
    // although the integer getters reject it.
    float asFloat;
    const char* asString;
  } cases[] = {
      {"int", 12, 12, 12.0f, "12"},
      {"real", 13, 13, 12.9f, "12.9"},
      {"half", 2, 2, 2.5f, "2.5"},
      {"neg_half", -2, -2, -2.5f, "-2.5"},
      {"text_real", 12, 12, 12.9f, "12.9"},
      {"text_bad", D, D, D, "1a"},
      {"yes", 1, 1, 1.0f, "true"},
      {"no", 0, 0, 0.0f, "false"},
      {"neg_text", -7, -7, -7.0f, "-7"},
      {"abc", D, D, D, "abc"},
      {"nothing", D, D, D, "default"},
      {"list", D, D, D, "[1,2]"},
      {"big_text", D, 99999999999LL, 99999999999.0f, "99999999999"},
      {"big", 1, 4294967297LL, 4294967297.0f, "4294967297"},  // narrowed to 32 bits
      {"huge", D, D, 1e20f, "1e+20"},
      {"dash", D, D, D, "-"},
      {"empty", D, D, D, ""},
      {"dot_first", D, D, 0.5f, ".5"},
      {"dot_last", 5, 5, 5.0f, "5."},
      {"spaced", D, D, D, " 3"},
      {"plus", D, D, D, "+3"},
      {"exp", D, D, D, "1e3"},
      {"two_dots", 1, 1, D, "1.2.3"},
      {"max_unsigned", -1, -1, 18446744073709551615.0f, "18446744073709551615"},
      {"missing", D, D, D, "default"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonTool::GetInt(obj, c.key, D), c.asInt) << c.key;
    EXPECT_EQ(JsonTool::GetLong(obj, c.key, D), c.asLong) << c.key;
    EXPECT_FLOAT_EQ(JsonTool::GetFloat(obj, c.key, D), c.asFloat) << c.key;
    EXPECT_EQ(JsonTool::GetString(obj, c.key, "default"), c.asString) << c.key;
    // A member that is null counts as present, even though the getters return the fallback for it.
    EXPECT_EQ(JsonTool::ContainsKey(obj, c.key), std::string(c.key) != "missing") << c.key;
  }
  EXPECT_EQ(JsonTool::ToLong(Json("42"), D), 42);
  EXPECT_EQ(JsonTool::GetInt(Json::array({1}), "0", D), D);  // not an object
  EXPECT_FALSE(JsonTool::ContainsKey(Json(), "a"));
}

struct CheckCase {
  const char* text;
  bool json;
  // Counted in bytes, not characters.
  int errIndex;  ///< -1 when it is JSON
};

class JsonCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(JsonCheckTest, AgreesWithTheParserAndPointsAtTheFault) {
  const CheckCase& c = GetParam();
  // A value no case expects, so the check has to write -1 on success instead of leaving the
  // variable alone.
  int errIndex = 123;
  EXPECT_EQ(JsonCheck::IsJson(c.text, errIndex), c.json);
  EXPECT_EQ(JsonCheck::IsJson(c.text), c.json);
  EXPECT_EQ(errIndex, c.errIndex);
  std::string_view text(c.text);
  std::size_t first = text.find_first_not_of(" \t\r\n");
  // The check demands an object or array at the top and refuses a byte order mark, while the
  // parser accepts a bare 1 and skips the mark. The two are only compared where their rules agree.
  if (first != std::string_view::npos && (text[first] == '{' || text[first] == '[')) {
    EXPECT_EQ(Json::accept(text), c.json) << "the parser disagrees";
  }
}

// The index is usually the first byte that cannot continue the text: in [1,2} it is 4, the brace.
// A number out of range is reported at its start, so [1e999] gives 1, while [1e-999] merely
// underflows and passes. A high surrogate without its partner is reported just after the escape,
// at 8, and a lone low one at its backslash, at 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonCheckTest,
    ::testing::Values(
        CheckCase{"  [1,2]  \n", true, -1}, CheckCase{"\t{\"a\":[true,false,null]}\r\n", true, -1},
        CheckCase{"{}", true, -1}, CheckCase{"[]", true, -1}, CheckCase{"[[],{}]", true, -1},
        CheckCase{"{", false, 0}, CheckCase{" ", false, 1}, CheckCase{"", false, 0},
        CheckCase{"{\"a\":1", false, 5}, CheckCase{"[1,2}", false, 4}, CheckCase{"1", false, 0},
        CheckCase{"{\"a\":1,}", false, 7}, CheckCase{"[1,]", false, 3}, CheckCase{"[1]]", false, 3},
        CheckCase{"{}{}", false, 2}, CheckCase{"[1 2]", false, 3}, CheckCase{"{\"a\" 1}", false, 5},
        CheckCase{"{1:2}", false, 1}, CheckCase{"{\"a\":}", false, 5}, CheckCase{"[tru]", false, 4},
        CheckCase{"[truex]", false, 5}, CheckCase{"[01]", false, 2}, CheckCase{"[1.]", false, 3},
        CheckCase{"[-]", false, 2}, CheckCase{"[.5]", false, 1}, CheckCase{"[1e]", false, 3},
        CheckCase{"[-0.5e+10, 0, 1E-2]", true, -1}, CheckCase{"[1e999]", false, 1}, CheckCase{"[1e-999]", true, -1},
        CheckCase{"[\"a\\\"b\\\\c\\/\\b\\f\\n\\r\\t\"]", true, -1}, CheckCase{"[\"\\x\"]", false, 3},
        CheckCase{"[\"\\u00e9\\uD83D\\uDE00\"]", true, -1}, CheckCase{"[\"\\ud83d\"]", false, 8},
        CheckCase{"[\"\\ude00\"]", false, 2}, CheckCase{"[\"\\u12G4\"]", false, 2},
        CheckCase{"[\"a\tb\"]", false, 3}, CheckCase{"[\"open]", false, 7}, CheckCase{"[\"Zoë 😀\"]", true, -1},
        CheckCase{"[\"\xff\"]", false, 2}, CheckCase{"[\"\xc3\"]", false, 3}, CheckCase{"[\"\xed\xa0\x80\"]", false, 3},
        CheckCase{"[\"\xc0\xaf\"]", false, 2}, CheckCase{"[é]", false, 1}, CheckCase{"\xef\xbb\xbf[1]", false, 0},
        CheckCase{"\f[1]", false, 0}));

TEST(JsonCheck, ANulByteIsNeverJsonThoughTheParserStopsAtIt) {
  // The explicit length keeps the zero byte and the bracket after it; from the literal alone the
  // string would end at [1].
  std::string text("[1]\0]", 5);
  int errIndex = 0;
  EXPECT_FALSE(JsonCheck::IsJson(text, errIndex));
  EXPECT_EQ(errIndex, 3);
  EXPECT_TRUE(Json::accept(text));  // why the check does not simply ask the parser
  EXPECT_FALSE(JsonCheck::IsJson(std::string("[\"\0\"]", 5)));
}

TEST(JsonCheck, DeepNestingIsNoProblem) {
  // One level of recursion per bracket could exhaust the stack at this depth.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_TRUE(JsonCheck::IsJson(deep));
  deep.pop_back();
  int errIndex = 0;
  // The outermost closing bracket is swapped for a brace, so the only fault is in the last of
  // 200000 bytes.
  EXPECT_FALSE(JsonCheck::IsJson(deep + "}", errIndex));
}

}  // namespace
