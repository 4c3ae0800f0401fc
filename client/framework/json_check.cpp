/*
 * Checks JSON syntax in one pass without building a document. IsJson trims the text, tests the
 * outer brackets, then runs a state machine: a state says what may come next, and a stack of open
 * brackets says which container the position is in. Strings, numbers and literals are handed to
 * Scanner, which returns the position after the token or records a fault that the loop checks
 * after each step. Nesting uses the stack vector rather than recursion, so deep input does not
 * consume call stack.
 */
#include "client/framework/json_check.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Scans one token of the text; every method returns the position just after
// the token, or sets `error` to the position of the fault.
class Scanner {
 public:
  Scanner(std::string_view text, std::size_t end) : mText(text), mEnd(end) {}

  std::size_t error = std::string_view::npos;

  std::size_t String(std::size_t i) {  // i at the opening quote
    for (++i; i < mEnd;) {
      unsigned char c = At(i);
      if (c == '"') return i + 1;
      // JSON forbids raw control characters inside strings; a line break has to be written as an
      // escape.
      if (c < 0x20) return Fail(i);
      if (c == '\\') {
        i = Escape(i);
      } else if (c >= 0x80) {
        i = Utf8(i);
      } else {
        ++i;
      }
      // Escape and Utf8 return the fault position on failure, so the loop has to stop here rather
      // than scan on from it.
      if (error != std::string_view::npos) return i;
    }
    return Fail(mEnd);
  }

  std::size_t Number(std::size_t start) {
    std::size_t i = start;
    if (i < mEnd && At(i) == '-') ++i;
    if (i >= mEnd || !IsDigit(At(i))) return Fail(i);
    if (At(i) == '0') {
      // A leading zero ends the integer part. For "[01]" the scan stops after the 0, and the main
      // loop then refuses the 1 because it expects a comma or a bracket.
      ++i;
    } else {
      while (i < mEnd && IsDigit(At(i))) ++i;
    }
    bool real = false;
    if (i < mEnd && At(i) == '.') {
      ++i;
      if (i >= mEnd || !IsDigit(At(i))) return Fail(i);
      while (i < mEnd && IsDigit(At(i))) ++i;
      real = true;
    }
    if (i < mEnd && (At(i) == 'e' || At(i) == 'E')) {
      ++i;
      if (i < mEnd && (At(i) == '+' || At(i) == '-')) ++i;
      if (i >= mEnd || !IsDigit(At(i))) return Fail(i);
      while (i < mEnd && IsDigit(At(i))) ++i;
      real = true;
    }
    // The parser refuses numbers beyond the range of a double; only a real or
    // an integer of more than 300 digits can get there.
    if ((real || i - start > 300) && Overflows(mText.substr(start, i - start))) return Fail(start);
    return i;
  }

  // Does not look past the word: in "[truex]" the x is left for the main loop, which refuses it
  // where a comma or bracket is due.
  std::size_t Literal(std::size_t i, std::string_view word) {
    for (char w : word) {
      if (i >= mEnd || mText[i] != w) return Fail(i);
      ++i;
    }
    return i;
  }

 private:
  unsigned char At(std::size_t i) const { return static_cast<unsigned char>(mText[i]); }
  std::size_t Fail(std::size_t at) {
    error = at;
    return at;
  }

  int CodeUnit(std::size_t i) const {  // i at the 'u'
    // The four hex digits sit at i + 1 to i + 4, so the last of them must still lie before mEnd.
    if (i + 4 >= mEnd) return -1;
    int value = 0;
    for (std::size_t k = 1; k <= 4; ++k) {
      int h = HexValue(At(i + k));
      if (h < 0) return -1;
      value = value * 16 + h;
    }
    return value;
  }

  std::size_t Escape(std::size_t i) {  // i at the backslash
    if (i + 1 >= mEnd) return Fail(mEnd);
    switch (At(i + 1)) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return i + 2;
      case 'u': break;
      default: return Fail(i + 1);
    }
    int unit = CodeUnit(i + 1);
    if (unit < 0) return Fail(i);
    if (unit >= 0xDC00 && unit <= 0xDFFF) return Fail(i);  // a low surrogate must follow a high one
    if (unit < 0xD800 || unit > 0xDBFF) return i + 6;
    std::size_t next = i + 6;
    if (next + 1 >= mEnd || At(next) != '\\' || At(next + 1) != 'u') return Fail(next);
    int low = CodeUnit(next + 1);
    // The lower bound also catches the -1 that CodeUnit returns for bad or missing hex digits.
    if (low < 0xDC00 || low > 0xDFFF) return Fail(next);
    return next + 6;
  }

  std::size_t Utf8(std::size_t i) {  // well-formed UTF-8, as Unicode's table 3-7 lists it
    unsigned char c = At(i);
    int more;
    unsigned char low = 0x80, high = 0xBF;
    // The lead byte fixes the number of continuation bytes and, for four leads, a narrower range
    // for the first of them. This shuts out overlong forms (after E0 and F0), surrogates (after
    // ED) and values above U+10FFFF (after F4). For example, ED A0 80 would encode U+D800, and
    // fails because A0 is above 9F.
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return Fail(i);
    }
    for (int k = 1; k <= more; ++k) {
      if (i + k >= mEnd) return Fail(mEnd);
      unsigned char b = At(i + k);
      if (b < low || b > high) return Fail(i + k);
      // The narrowed range holds for the first continuation byte only; later ones may be anything
      // from 80 to BF.
      low = 0x80;
      high = 0xBF;
    }
    return i + more + 1;
  }

  static bool Overflows(std::string_view number) {
    // The same conversion the parser uses, with its locale's decimal point.
    std::string copy(number);
    // strtod expects the locale's decimal point. Under a comma locale it would stop at the "." of
    // "1.5e999", read just 1 and miss the overflow.
    const std::lconv* conventions = std::localeconv();
    char point = conventions && conventions->decimal_point && *conventions->decimal_point
                     ? *conventions->decimal_point
                     : '.';
    for (char& c : copy)
      if (c == '.') c = point;
    return std::isinf(std::strtod(copy.c_str(), nullptr));
  }

  std::string_view mText;
  std::size_t mEnd;
};

}  // namespace

bool JsonCheck::IsJson(std::string_view json) {
  int ignored = 0;
  return IsJson(json, ignored);
}

bool JsonCheck::IsJson(std::string_view json, int& errIndex) {
  auto fail = [&](std::size_t at) {
    errIndex = static_cast<int>(at);
    return false;
  };
  std::size_t begin = 0, end = json.size();
  while (begin < end && IsSpace(json[begin])) ++begin;
  while (end > begin && IsSpace(json[end - 1])) --end;
  // The shortest valid text is "[]" or "{}". Empty or all-space input reports the end of the text,
  // a lone character its own position.
  if (end - begin < 2) return fail(end == begin ? end : begin);
  char first = json[begin], last = json[end - 1];
  if (first != '{' && first != '[') return fail(begin);
  if (last != (first == '{' ? '}' : ']')) return fail(end - 1);

  // The "OrClose" states are entered only right after an opening bracket. After a comma the state
  // is plain Value or Key, which is why "[]" passes but "[1,]" fails at the "]".
  enum class Want { Value, ValueOrClose, KeyOrClose, Key, Colon, CommaOrClose, Nothing };
  Scanner scan(json, end);
  std::vector<char> open;  // the containers around the position, innermost last
  Want want = Want::Value;
  for (std::size_t i = begin; i < end;) {
    unsigned char c = static_cast<unsigned char>(json[i]);
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    bool valueDone = false;
    switch (want) {
      case Want::Value:
      case Want::ValueOrClose:
        if (c == ']' && want == Want::ValueOrClose) {
          // ValueOrClose is set only when a "[" has just been pushed, so the top of the stack is
          // the matching bracket.
          open.pop_back();
          ++i;
          valueDone = true;
        } else if (c == '{') {
          open.push_back('{');
          want = Want::KeyOrClose;
          ++i;
        } else if (c == '[') {
          open.push_back('[');
          want = Want::ValueOrClose;
          ++i;
        } else if (c == '"') {
          i = scan.String(i);
          valueDone = true;
        } else if (c == '-' || IsDigit(c)) {
          i = scan.Number(i);
          valueDone = true;
        } else if (c == 't') {
          i = scan.Literal(i, "true");
          valueDone = true;
        } else if (c == 'f') {
          i = scan.Literal(i, "false");
          valueDone = true;
        } else if (c == 'n') {
          i = scan.Literal(i, "null");
          valueDone = true;
        } else {
          return fail(i);
        }
        break;
      case Want::KeyOrClose:
      case Want::Key:
        if (c == '}' && want == Want::KeyOrClose) {
          open.pop_back();
          ++i;
          valueDone = true;
        } else if (c == '"') {
          i = scan.String(i);
          // A string in key position does not complete a value, so valueDone stays false and the
          // colon is required next.
          want = Want::Colon;
        } else {
          return fail(i);
        }
        break;
      case Want::Colon:
        if (c != ':') return fail(i);
        want = Want::Value;
        ++i;
        break;
      case Want::CommaOrClose:
        if (c == ',') {
          // The stack cannot be empty here, because a value that completes the outermost container
          // leads to Nothing instead.
          want = open.back() == '{' ? Want::Key : Want::Value;
        } else if (c == (open.back() == '{' ? '}' : ']')) {
          open.pop_back();
          valueDone = true;
        } else {
          return fail(i);
        }
        ++i;
        break;
      // Anything but whitespace after the outermost container is a fault: "[][]" passes the
      // bracket test above but fails here at index 2.
      case Want::Nothing: return fail(i);
    }
    // Has to come before the state change below, since valueDone is set even when the scanner
    // failed.
    if (scan.error != std::string_view::npos) return fail(scan.error);
    // A closed container counts as a finished value of its parent, so scalars and containers share
    // this step.
    if (valueDone) want = open.empty() ? Want::Nothing : Want::CommaOrClose;
  }
  // The text ran out with something still open: "[[]" starts and ends with fitting brackets, yet
  // one "[" remains, and the fault is reported at 3.
  if (want != Want::Nothing) return fail(end);
  errIndex = -1;
  return true;
}
