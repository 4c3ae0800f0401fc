/*
 * Checks the text JsonText builds through chained calls, partly against exact strings and partly
 * by parsing it back with nlohmann::json, so that both the spelling and the meaning are held.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "server/core/json_text.h"

namespace pegfall::server {
namespace {

using Json = nlohmann::ordered_json;

TEST(JsonText, WritesNestedValuesWithTheirCommas) {
  JsonText out;
  out.BeginObject().Key("a").Int(1).Key("b").BeginArray().Int(2).String("x").BeginObject().EndObject().EndArray();
  out.Key("c").Raw(R"({"d":[]})").Key("e").BeginArray().EndArray().EndObject();
  EXPECT_EQ(out.Text(), R"({"a":1,"b":[2,"x",{}],"c":{"d":[]},"e":[]})");
}

TEST(JsonText, EscapesWhatJsonMustEscapeAndKeepsUtf8) {
  JsonText out;
  out.BeginObject().Key("q\"k").String("a\"b\\c\n\x01 é").EndObject();
  const Json back = Json::parse(out.Text());
  EXPECT_EQ(back["q\"k"], "a\"b\\c\n\x01 é");
}

TEST(JsonText, ReplacesBytesThatAreNoUtf8) {
  JsonText out;
  // \xff and the \xc3 cut short by "(" give one replacement each, the three-byte euro sign stays,
  // and the encoded surrogate \xed\xa0\x80 gives three, one per byte.
  out.String("a\xff\xc3(\xe2\x82\xac\xed\xa0\x80");
  EXPECT_EQ(out.Text(), "\"a\\ufffd\\ufffd(\xe2\x82\xac\\ufffd\\ufffd\\ufffd\"");
  EXPECT_NO_THROW(Json::parse(out.Text()));
}

TEST(JsonText, WritesDollarsWithTwoDecimals) {
  const auto dollars = [](std::int64_t cents) {
    JsonText out;
    out.Dollars(cents);
    return out.Take();
  };
  EXPECT_EQ(dollars(1234), "12.34");
  EXPECT_EQ(dollars(5), "0.05");
  // Whole dollars are zero here (-50 / 100 == 0), so the sign cannot come from the integer
  // quotient.
  EXPECT_EQ(dollars(-50), "-0.50");
  EXPECT_EQ(dollars(-1205), "-12.05");
  EXPECT_EQ(dollars(0), "0.00");
  EXPECT_DOUBLE_EQ(Json::parse(dollars(-1205)).get<double>(), -12.05);
}

}  // namespace
}  // namespace pegfall::server
