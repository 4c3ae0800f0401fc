#pragma once
// The reserve texts as the server sends them in `game_info` and the sync
// reply: a queue of pre-decided outcomes (or a stage, the current content of
// the pass slots), one character per outcome.
#include <array>
#include <optional>
#include <string_view>

#include "rules/text_error.h"

namespace economy {

/// What one character of a reserve text can be.
enum class ReserveAlphabet {
  Index,        ///< an index character "a"–"z", "A"–"Z" (StateCodec::CharToIndex)
  SlotOutcome,  ///< a slot outcome letter "a"–"m"
  FruitStage,   ///< an index character, or "0" while the pass slot has no fruit
};

struct ReserveField {
  std::string_view key;  ///< the JSON member that carries it
  ReserveAlphabet alphabet;
  /// Consumed from the front and refilled by the server (merged after a sync);
  /// a stage is not a queue and is not merged.
  bool queue;
};

/// In the order of the state machine's fields (mJarReserve, mJarStage, …).
inline constexpr std::array<ReserveField, 13> kReserveFields{{
    {"jar_reserve", ReserveAlphabet::Index, true},
    {"jar_stage", ReserveAlphabet::Index, false},
    {"jar_fruit_reserve", ReserveAlphabet::Index, true},
    {"jar_fruit_stage", ReserveAlphabet::FruitStage, false},
    {"skill_reserve", ReserveAlphabet::Index, true},
    {"slots_common_reserve", ReserveAlphabet::SlotOutcome, true},
    {"super_slots1_reserve", ReserveAlphabet::SlotOutcome, true},  // two characters a spin
    {"super_slots2_reserve", ReserveAlphabet::SlotOutcome, true},  // three characters a spin
    {"slots_ad_reserve", ReserveAlphabet::SlotOutcome, true},
    {"fruit_1_reserve", ReserveAlphabet::Index, true},
    {"fruit_2_reserve", ReserveAlphabet::Index, true},
    {"span_free_reserve", ReserveAlphabet::Index, true},
    {"span_ad_reserve", ReserveAlphabet::Index, true},
}};

/// The field sent under `key`, or null.
const ReserveField* FindReserveField(std::string_view key);

/// The first character of `text` outside `alphabet`, if any.
std::optional<TextError> CheckReserveText(ReserveAlphabet alphabet, std::string_view text);

}  // namespace economy
