/*
 * Pins down the text form of native callbacks, tag, value and action joined by "#$#", from both
 * sides: the parser takes exactly three parts, and what the formatter writes it reads back.
 */
#include "client/sdk/native_callback.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  const char* text;
  std::optional<NativeCallback> expected;
};

// Pieces of a separator inside the value stay part of it, as in "a#b$#c", and an empty value is
// allowed. Both numbers must use up their whole part and fit an int, so a trailing space or a
// leading plus rejects the message.
TEST(NativeCallback, ReadsExactlyThreePartsWithWholeIntegerEnds) {
  const ParseCase cases[] = {
      {"0#$##$#101", NativeCallback{0, "", 101}},
      {"7#$#{\"a\":1}#$#102", NativeCallback{7, "{\"a\":1}", 102}},
      {"-3#$#x#$#119", NativeCallback{-3, "x", 119}},
      {"1#$#a#b$#c#$#14", NativeCallback{1, "a#b$#c", 14}},
      {"0#$#101", std::nullopt},              // two parts
      {"0#$#a#$#b#$#101", std::nullopt},      // four parts
      {"", std::nullopt},
      {"#$##$#", std::nullopt},               // empty tag and action
      {"x#$#v#$#101", std::nullopt},          // tag not a number
      {"0#$#v#$#101 ", std::nullopt},         // trailing garbage
      {"0#$#v#$#10x", std::nullopt},
      {"0#$#v#$#99999999999", std::nullopt},  // beyond int
      {"+1#$#v#$#101", std::nullopt},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(ParseNativeCallback(c.text), c.expected) << c.text;
}

TEST(NativeCallback, FormatReadsBack) {
  EXPECT_EQ(FormatNativeCallback(5, "{\"n\":\"x\"}", 114), "5#$#{\"n\":\"x\"}#$#114");
  EXPECT_EQ(ParseNativeCallback(FormatNativeCallback(-2, "", 1002)), (NativeCallback{-2, "", 1002}));
}

}  // namespace
