#pragma once
// The values a login or sync reply hands the client to keep: the reserve
// texts, the counters of `game_info` and the balances. They are checked where
// they enter, before anything is taken over, so that a broken or hostile reply
// is refused whole with the name of its first bad member instead of being
// wrapped, truncated or trusted.
#include <cstdint>
#include <optional>
#include <string>

#include "client/framework/json.h"

namespace net {

/// Counters above this are no count a day or a player reaches (daily
/// allowances, queued spins, extra balls, fruit counts).
inline constexpr std::int64_t kMaxServerCount = 1'000'000;
/// Change numbers stay this far below the 32-bit limit, so that the client's
/// own changes never overflow it.
inline constexpr std::int64_t kMaxChangeNumber = 1'000'000'000;
/// A server time in seconds beyond this (the year 2286) is no time stamp.
inline constexpr std::int64_t kMaxServerSeconds = 10'000'000'000;
/// Dollars a balance may hold.
inline constexpr double kMaxMoney = 1e9;

/// Why `gameInfo` cannot be taken ("jar_reserve: ..."); nothing when every
/// member it carries is in its alphabet or range. Absent or null members pass:
/// the readers give them their defaults.
std::optional<std::string> CheckGameInfo(const Json& gameInfo);

/// The same for a {"money", "chips"} balance: money 0–kMaxMoney, chips a
/// whole number 0–2³¹−1 (the client keeps tokens in 32 bits).
std::optional<std::string> CheckBalance(const Json& balance);

/// A login reply's data: its `game_info` and its `balance`, as above.
std::optional<std::string> CheckLoginData(const Json& data);

}  // namespace net
