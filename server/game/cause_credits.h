#pragma once
// What earlier changes still allow later ones to book. A ball dropped near the
// end of one batch goes on hitting blocks in the next; a spin asked for waits
// behind the turning reels; a reward's balls are added just before the change
// that pays them is recorded. These carry over with the player's state; the
// rules that fill and spend them are BookingGuard's (docs/booking.md).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pegfall::server {

enum class Credit : std::size_t {
  Hits,          ///< block hits and blasts the balls in play may still make
  GatePasses,    ///< passes through the slot gate the balls in play may still make
  PassTriggers,  ///< pass rewards the balls in play may still collect
  Spins,         ///< slot spins asked for (gate passes, the spin skill) and not yet committed
  OnceMore,      ///< video spins offered after a finished play spin
  BallsOwed,     ///< balls granted and not yet added; below 0 while added balls wait for their cause
  Conversions,   ///< cells a reward or skill may still turn into blocks; below 0 likewise
};
inline constexpr std::size_t kCreditCount = 7;
/// The stored names, in the order of Credit.
inline constexpr std::array<std::string_view, kCreditCount> kCreditKeys{
    "hits", "gate_passes", "pass_triggers", "spins", "once_more", "balls_owed", "conversions"};

struct CauseCredits {
  std::array<std::int64_t, kCreditCount> left{};

  std::int64_t& operator[](Credit c) { return left[static_cast<std::size_t>(c)]; }
  std::int64_t operator[](Credit c) const { return left[static_cast<std::size_t>(c)]; }
  bool operator==(const CauseCredits&) const = default;
};

}  // namespace pegfall::server
