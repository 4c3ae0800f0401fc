/*
 * Turns typed values into text, either end to end or through a pattern with numbered placeholders.
 * Both ways clear the per-thread builder, let the values append themselves to it and return a
 * copy, so the builder can keep its capacity for the next call. A second builder is lent out by
 * reference, and Concat and Format leave that one alone.
 */
#include "client/framework/q_string.h"

#include <charconv>
#include <stdexcept>

namespace {
thread_local std::string tBuilder;
thread_local std::string tShareBuilder;

template <class N>
void AppendNumber(std::string& out, N value) {
  // Large enough for a 64-bit integer (at most 20 characters with its sign) and for the shortest
  // form of a double, so ec needs no check.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}
}  // namespace

void QString::Arg::AppendTo(std::string& out) const {
  switch (mKind) {
    case Kind::Text: out += mText; break;
    case Kind::Char: out += mChar; break;
    case Kind::Signed: AppendNumber(out, mSigned); break;
    case Kind::Unsigned: AppendNumber(out, mUnsigned); break;
    case Kind::Real: AppendNumber(out, mReal); break;
    case Kind::Single: AppendNumber(out, mSingle); break;
  }
}

std::string QString::ConcatArgs(std::initializer_list<Arg> values) {
  tBuilder.clear();
  for (const Arg& v : values) v.AppendTo(tBuilder);
  return tBuilder;
}

std::string QString::FormatArgs(std::string_view pattern, std::initializer_list<Arg> values) {
  tBuilder.clear();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        tBuilder += '}';
        ++i;
        continue;
      }
      throw std::invalid_argument("Format: a lone '}' at " + std::to_string(i) + " in \"" + std::string(pattern) + "\"");
    }
    if (c != '{') {
      tBuilder += c;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      tBuilder += '{';
      ++i;
      continue;
    }
    std::size_t close = pattern.find('}', i + 1);
    std::size_t index = 0;
    const char* first = pattern.data() + i + 1;
    const char* last = close == std::string_view::npos ? nullptr : pattern.data() + close;
    auto [end, ec] = last ? std::from_chars(first, last, index) : std::from_chars_result{first, std::errc::invalid_argument};
    // The whole span between the braces must be a number: "{1}" passes, while "{}", "{x}" and
    // "{0:D2}" throw, the last because parsing stops at the colon.
    if (!last || ec != std::errc{} || end != last)
      throw std::invalid_argument("Format: a malformed placeholder at " + std::to_string(i) + " in \"" +
                                  std::string(pattern) + "\"");
    if (index >= values.size())
      throw std::invalid_argument("Format: placeholder {" + std::to_string(index) + "} has no value in \"" +
                                  std::string(pattern) + "\"");
    (values.begin() + index)->AppendTo(tBuilder);
    // The loop's own increment then steps past the brace: in "a{0}b" i goes from 1 to 3, then to
    // 4, the 'b'.
    i = close;
  }
  return tBuilder;
}

// The next call on the same thread empties the text an earlier caller still refers to.
std::string& QString::GetShareStringBuilder() {
  tShareBuilder.clear();
  return tShareBuilder;
}
