/*
 * Reads, checks and writes the text of the change log. ParseCommand cuts the text at commas and
 * lets ReadValue take values one by one, choosing a reader by the group's letter. The readers
 * share the cursor `at`, which ends up either past the value or on the character at fault, and so
 * gives the error position. CommandWriter::Push tests values through the same ReadValue, so what
 * it writes follows the rules the parser applies.
 */
#include "rules/change_grammar.h"

#include "rules/read_decimal.h"
#include "rules/state_codec.h"

namespace economy {
namespace {

// Each reader takes one piece of a value at `at` and moves past it, or leaves
// `at` on the character that does not fit and says what was expected.
using Fault = std::optional<std::string>;

// Each of these needs a value of fixed length and at least one character. ParseCommand repeats
// ReadValue until the group ends, and a value of no length would keep it there forever. A new
// letter belongs in exactly one of the two lists and in ReadValue.
constexpr std::string_view kJoiningLetters = "123456abcd9f";
// Values of no fixed length, or of no character at all: one change per group.
constexpr std::string_view kSoloLetters = "eghijklmnopr";

bool IsKnownLetter(char letter) {
  return kJoiningLetters.find(letter) != std::string_view::npos || kSoloLetters.find(letter) != std::string_view::npos;
}

bool StandsAlone(char letter) { return kSoloLetters.find(letter) != std::string_view::npos; }

bool IsIndexChar(char c) { return StateCodec::CharToIndex(c) < StateCodec::kIndexCount; }

Fault ReadChar(std::string_view text, std::size_t& at, bool (*fits)(char), const char* expected) {
  if (at >= text.size() || !fits(text[at])) return expected;
  ++at;
  return std::nullopt;
}

Fault ReadIndex(std::string_view text, std::size_t& at) {
  return ReadChar(text, at, IsIndexChar, "expected an index character a-z or A-Z");
}

Fault ReadPosition(std::string_view text, std::size_t& at) {
  return ReadChar(
      text, at, [](char c) { return StateCodec::CharToIndex(c) < StateCodec::kBoardPositions; },
      "expected a board position character a-z or A-W");
}

Fault ReadCell(std::string_view text, std::size_t& at) {
  // Cell values count from '0', so 'a' is 97 - 48 = 49 and 'h' is 56. The cast keeps bytes above
  // 127 from turning negative where char is signed.
  return ReadChar(
      text, at, [](char c) { return StateCodec::IsCellValue(static_cast<unsigned char>(c) - '0'); },
      "expected a cell value character 0-8 or a-h");
}

Fault ReadPassSlot(std::string_view text, std::size_t& at) {
  return ReadChar(
      text, at, [](char c) { return c >= '1' && c <= '9'; }, "expected a pass slot digit 1-9");
}

Fault ReadBallsLeft(std::string_view text, std::size_t& at) {
  return ReadChar(
      text, at, [](char c) { return c == '0' || IsIndexChar(c); }, "expected 0 or an index character a-z or A-Z");
}

Fault ReadOneOf(std::string_view text, std::size_t& at, std::string_view letters) {
  if (at >= text.size() || letters.find(text[at]) == std::string_view::npos) {
    return "expected one of " + std::string(letters);
  }
  ++at;
  return std::nullopt;
}

// Decimals joined by ".".
Fault ReadNumbers(std::string_view text, std::size_t& at) {
  for (;;) {
    // Runs again after each ".", so "3.7" is two numbers and "3." is refused for the missing one.
    if (Fault fault = ReadDecimal(text, at)) return fault;
    if (at >= text.size() || text[at] != '.') return std::nullopt;
    ++at;
  }
}

Fault ReadId(std::string_view text, std::size_t& at) {
  // Kept to tell an empty id from one that ended at a character it cannot hold; the latter is left
  // for the caller to refuse.
  const std::size_t start = at;
  while (at < text.size() && text[at] > ' ' && text[at] < 0x7f && text[at] != ',') ++at;
  if (at == start) return "expected an id of visible characters other than ','";
  return std::nullopt;
}

Fault ReadLotto(std::string_view text, std::size_t& at) {
  if (Fault fault = ReadOneOf(text, at, "abcdef")) return fault;
  // ReadOneOf has just moved past the kind letter, so it sits at `at - 1`.
  switch (text[at - 1]) {
    case 'a':
    case 'b':
    case 'f':
      return ReadNumbers(text, at);
    case 'c':
    case 'd':
      return ReadDecimal(text, at);
    default:
      return std::nullopt;
  }
}

Fault ReadXmas(std::string_view text, std::size_t& at) {
  if (Fault fault = ReadOneOf(text, at, "abc")) return fault;
  if (text[at - 1] == 'b') return ReadDecimal(text, at);
  return std::nullopt;
}

// One value of `letter` at `at`.
Fault ReadValue(char letter, std::string_view text, std::size_t& at) {
  // An unknown letter would pass through the default as if it had no value, so callers test
  // IsKnownLetter first.
  switch (letter) {
    case '1':
    case '4':
    case '5':
    case '6':
    case 'b':
    case 'c':
      return ReadPosition(text, at);
    case '2':
      // When the cell does not fit, `at` already stands on the second character, and the error
      // points there.
      if (Fault fault = ReadPosition(text, at)) return fault;
      return ReadCell(text, at);
    case '3':
      if (Fault fault = ReadPassSlot(text, at)) return fault;
      return ReadIndex(text, at);
    case 'a':
      return ReadPassSlot(text, at);
    case '9':
      return ReadBallsLeft(text, at);
    case 'd':
      return ReadIndex(text, at);
    case 'f':
      return ReadOneOf(text, at, "abcdefghijkl");
    case 'e':
    case 'i':
    case 'j':
      return ReadDecimal(text, at);
    case 'g':
    case 'o':
      return ReadId(text, at);
    case 'k':
    case 'p':
      return ReadOneOf(text, at, "ab");
    case 'l':
      return ReadLotto(text, at);
    case 'r':
      return ReadXmas(text, at);
    default:  // h, m, n carry no value
      return std::nullopt;
  }
}

std::string About(char letter, std::string_view reason) { return std::string("'") + letter + "': " + std::string(reason); }

// Changes read before the fault are dropped, so a refused text gives none at all.
CommandParse Refuse(std::size_t position, std::string reason) { return {{}, TextError{position, std::move(reason)}}; }

}  // namespace

CommandParse ParseCommand(std::string_view text) {
  CommandParse parse;
  if (text.empty()) return parse;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    // Catches a leading, doubled or trailing comma. For "1a," the last group starts at 3, the end
    // of the text, and is refused there.
    if (end == start) return Refuse(start, "empty group");
    const char letter = text[start];
    if (!IsKnownLetter(letter)) return Refuse(start, std::string("unknown change letter '") + letter + "'");
    // Offsets stay those of the whole text; the readers stop at the group's end.
    const std::string_view group = text.substr(0, end);
    std::size_t at = start + 1;
    // The value is read before the end is tested: "h" yields one change with an empty value, and a
    // bare "1" is refused instead of counting as no change. "2a0b1" goes round twice and gives
    // "a0" and "b1".
    do {
      const std::size_t valueStart = at;
      if (Fault fault = ReadValue(letter, group, at)) return Refuse(at, About(letter, *fault));
      parse.changes.push_back({letter, std::string(group.substr(valueStart, at - valueStart))});
    } while (!StandsAlone(letter) && at < end);
    // Only letters that stand alone can get here with text left over, as the loop runs the others
    // up to the end.
    if (at < end) return Refuse(at, About(letter, "unexpected character after the value"));
    if (comma == std::string_view::npos) return parse;
    start = comma + 1;
  }
}

CommandParse ParseShotCommand(std::string_view text, int changeBegin, int changeEnd) {
  // Both ends count: 5 to 7 needs three changes. 5 to 4 needs none and fits the empty text, while
  // 5 to 3 gives -1 and is reversed. Widened so that extreme numbers do not overflow.
  const long long expected = static_cast<long long>(changeEnd) - changeBegin + 1;
  if (expected < 0) {
    return Refuse(0, "change range " + std::to_string(changeBegin) + "-" + std::to_string(changeEnd) + " is reversed");
  }
  CommandParse parse = ParseCommand(text);
  // A text that failed to parse skips the count and returns with its own error.
  if (parse && static_cast<long long>(parse.changes.size()) != expected) {
    // No single character is at fault, so the position is the end of the text.
    return Refuse(text.size(), "holds " + std::to_string(parse.changes.size()) + " changes, the range " +
                                   std::to_string(changeBegin) + "-" + std::to_string(changeEnd) + " needs " +
                                   std::to_string(expected));
  }
  return parse;
}

std::optional<std::string> CheckChange(char letter, std::string_view value) {
  if (!IsKnownLetter(letter)) return std::string("unknown change letter '") + letter + "'";
  std::size_t at = 0;
  if (Fault fault = ReadValue(letter, value, at)) return About(letter, *fault);
  // A comma is caught here too: the id "a,b" is read up to the comma, and the rest refuses it, so
  // no value can split a group.
  if (at < value.size()) return About(letter, "unexpected character after the value");
  return std::nullopt;
}

bool CanCarryVideo(const Change& change) {
  // Only the first character of the value decides, so a lotto value "b3.4" qualifies through its
  // "b". An empty value does not.
  const auto first = [&](std::string_view letters) {
    return !change.value.empty() && letters.find(change.value[0]) != std::string_view::npos;
  };
  switch (change.letter) {
    case 'h':
    case 'j':
      return true;
    case 'f':
      return first("aefkl");
    case 'k':
      return first("a");
    case 'l':
      return first("bcef");
    case 'p':
      return first("b");
    default:
      return false;
  }
}

std::optional<std::string> CommandWriter::Push(char letter, std::string_view value) {
  if (auto refused = CheckChange(letter, value)) return refused;
  // Letters that stand alone open a group even after themselves: pushing '1' "a", '1' "b" and then
  // 'h' twice gives "1ab,h,h".
  if (StandsAlone(letter) || letter != mOpenLetter) {
    // Tests the text and not the open letter, because EndGroup resets the letter while the earlier
    // groups still need a comma after them.
    if (!mText.empty()) mText.push_back(',');
    mText.push_back(letter);
  }
  mText.append(value);
  mOpenLetter = letter;
  ++mCount;
  return std::nullopt;
}

}  // namespace economy
