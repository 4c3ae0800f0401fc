/*
 * Checks how UTF-8 text is repaired, validated and counted. Each byte of a broken sequence stands
 * for itself, while a NUL passes as valid yet is dropped in repair.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/utf8.h"

namespace {

TEST(Utf8, SanitizedKeepsValidTextAndReplacesEveryMalformedSequence) {
  // The UTF-8 bytes of U+FFFD, the replacement character.
  const std::string kFffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"ascii", "Coins 100", "Coins 100"},
      {"multibyte", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x81", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x81"},
      {"stray continuation", "a\x80z", "a" + kFffd + "z"},
      {"truncated at the end", "a\xE2\x82", "a" + kFffd + kFffd},
      {"overlong slash", "\xC0\xAF", kFffd + kFffd},
      {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"embedded NUL is dropped", std::string("a\0b", 3), "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::utf8::Sanitized(c.in), c.out) << c.name;
}

TEST(Utf8, ValidityIsAboutTheBytesNotAboutNul) {
  EXPECT_TRUE(engine::utf8::IsValid("caf\xC3\xA9"));
  // The explicit length matters: built from the bare literal, the string would end at the NUL.
  EXPECT_TRUE(engine::utf8::IsValid(std::string("a\0b", 3)));
  EXPECT_FALSE(engine::utf8::IsValid("a\x80"));
  EXPECT_FALSE(engine::utf8::IsValid("\xED\xA0\x80"));
}

TEST(Utf8, CountsCodePointsAndBrokenBytesOneEach) {
  EXPECT_EQ(engine::utf8::Count("caf\xC3\xA9"), 4u);
  EXPECT_EQ(engine::utf8::Count("\xF0\x9F\x8E\x81!"), 2u);
  // The letter counts once and the two bytes of the unfinished sequence once each, making 3.
  EXPECT_EQ(engine::utf8::Count("a\xE2\x82"), 3u);
}

}  // namespace
