/*
 * Pins the exact output of four text helpers in net: masking of secret values in log text, the
 * nesting limit for replies, percent encoding and SHA-1 in hex. The masking rows run through one
 * parameterised test that compares input with expected output. The other helpers are checked by
 * direct calls, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "client/net/log_redact.h"
#include "client/net/reply_depth.h"
#include "client/net/sha1_hex.h"
#include "client/net/url_escape.h"

namespace {

struct RedactCase {
  const char* what;
  std::string in;
  std::string out;
  // GoogleTest finds this overload through the argument's type, so a failing row prints its label
  // instead of the raw bytes of the struct.
  friend void PrintTo(const RedactCase& c, std::ostream* os) { *os << c.what; }
};

class RedactForLog : public testing::TestWithParam<RedactCase> {};

TEST_P(RedactForLog, MasksTheValueOnly) { EXPECT_EQ(net::RedactForLog(GetParam().in), GetParam().out); }

// Quotes, spacing and the letter case of names must survive the masking, and a masked number gains
// no quotes. Names match as whole words: "auth" is masked while "auth_key" and "author" stay.
INSTANTIATE_TEST_SUITE_P(
    Fields, RedactForLog,
    testing::Values(
        RedactCase{"json member", R"({"authorization":"s3cr3t","user_id":"7"})", R"({"authorization":"***","user_id":"7"})"},
        RedactCase{"spaces and case", R"({ "Authorization" :  "s3cr3t" })", R"({ "Authorization" :  "***" })"},
        RedactCase{"escaped quote inside", R"({"token":"a\"b","x":1})", R"({"token":"***","x":1})"},
        RedactCase{"json text inside a string", R"({"sync_data":"{\"auth\":\"s3cr3t\",\"n\":1}"})",
                   R"({"sync_data":"{\"auth\":\"***\",\"n\":1}"})"},
        RedactCase{"query pair", "http://h/api/configs?bundle_id=b&signature=0123abcd&udid=u",
                   "http://h/api/configs?bundle_id=b&signature=***&udid=u"},
        RedactCase{"last query pair", "/configs?a=1&signature=0123abcd", "/configs?a=1&signature=***"},
        RedactCase{"header line", "authorization: s3cr3t", "authorization: ***"},
        RedactCase{"number value", R"({"token":12345})", R"({"token":***})"},
        RedactCase{"unterminated value", R"({"auth":"s3cr3t)", R"({"auth":"***)"},
        RedactCase{"two fields", R"({"auth":"a1","signature":"b2"})", R"({"auth":"***","signature":"***"})"},
        RedactCase{"longer words stay", R"({"author":"Ann","tokens":5,"auth_key":"x"})",
                   R"({"author":"Ann","tokens":5,"auth_key":"x"})"},
        RedactCase{"name without value stays", "the token expired", "the token expired"},
        RedactCase{"empty value stays", R"({"authorization":""})", R"({"authorization":""})"}),
    [](const testing::TestParamInfo<RedactCase>& info) {
      std::string name = info.param.what;
      // GoogleTest wants names of letters, digits and underscores, so "json member" becomes
      // json_member; labels must still differ after this. The cast matters because std::isalnum is
      // undefined for a negative char.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(NestedWithin, CountsObjectsAndArraysButNotBracketsInsideTexts) {
  // Object, array, object, array make depth 4; the next line nests one more array and reaches 5.
  EXPECT_TRUE(net::NestedWithin(R"({"a":[1,{"b":[]}]})", 4));
  EXPECT_FALSE(net::NestedWithin(R"({"a":[1,{"b":[[]]}]})", 4));
  EXPECT_TRUE(net::NestedWithin(R"({"a":"[[[[{{{{"})", 1));       // inside a text
  EXPECT_TRUE(net::NestedWithin(R"({"a":"\"[[[[","b":1})", 1));  // an escaped quote does not end the text
  // Without a second argument the limit is 128.
  EXPECT_FALSE(net::NestedWithin(std::string(129, '[') + std::string(129, ']')));
  EXPECT_TRUE(net::NestedWithin(std::string(128, '[') + std::string(128, ']')));
}

TEST(PercentEncode, KeepsUnreservedAndEncodesEverythingElse) {
  EXPECT_EQ(net::PercentEncode("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(net::PercentEncode("a&b=c d#e?f+g/h%"), "a%26b%3Dc%20d%23e%3Ff%2Bg%2Fh%25");
  EXPECT_EQ(net::PercentEncode("\xC3\xA9"), "%C3%A9");  // é in UTF-8, byte by byte
  EXPECT_EQ(net::PercentEncode(""), "");
}

TEST(Sha1Hex, KnownDigestsInLowerCase) {
  EXPECT_EQ(net::Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(net::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
