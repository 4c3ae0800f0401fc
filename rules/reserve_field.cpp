/*
 * Looks up reserve fields by JSON key and checks reserve texts character by character. Which
 * characters count as an index or a slot outcome is left to StateCodec, so this check and the
 * codec's conversions cannot drift apart.
 */
#include "rules/reserve_field.h"

#include <algorithm>

#include "rules/state_codec.h"

namespace economy {
namespace {

// CharToIndex gives 256 for a foreign character, which fails the test against 52; as no log is
// passed, nothing is logged.
bool IsIndexChar(char c) { return StateCodec::CharToIndex(c) < StateCodec::kIndexCount; }

bool Fits(ReserveAlphabet alphabet, char c) {
  switch (alphabet) {
    case ReserveAlphabet::Index:
      return IsIndexChar(c);
    case ReserveAlphabet::SlotOutcome:
      return StateCodec::SlotOutcomeCode(c).has_value();
    case ReserveAlphabet::FruitStage:
      return c == '0' || IsIndexChar(c);
  }
  return false;
}

const char* Expected(ReserveAlphabet alphabet) {
  switch (alphabet) {
    case ReserveAlphabet::Index:
      return "expected an index character a-z or A-Z";
    case ReserveAlphabet::SlotOutcome:
      return "expected a slot outcome letter a-m";
    case ReserveAlphabet::FruitStage:
      return "expected an index character a-z or A-Z, or 0";
  }
  return "";
}

}  // namespace

const ReserveField* FindReserveField(std::string_view key) {
  const auto* found =
      std::find_if(kReserveFields.begin(), kReserveFields.end(), [&](const ReserveField& f) { return f.key == key; });
  return found == kReserveFields.end() ? nullptr : found;
}

// Stops at the first misfit, so "ab-d" under Index gives position 2. An empty text passes.
std::optional<TextError> CheckReserveText(ReserveAlphabet alphabet, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!Fits(alphabet, text[i])) return TextError{i, Expected(alphabet)};
  }
  return std::nullopt;
}

}  // namespace economy
