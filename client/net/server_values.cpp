/*
 * Judges the JSON of a server reply before other code takes values from it, and changes nothing in
 * it. A check returns nothing for a good reply, or a text naming the first bad member, and stops
 * there. CheckLoginData hands its two parts to CheckGameInfo and CheckBalance and puts the part's
 * name in front of their text. Beneath them, Present treats an absent member like a null one, and
 * WholeNumber decides which kinds of JSON value count as a number.
 */
#include "client/net/server_values.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "client/framework/json_tool.h"
#include "rules/reserve_field.h"
#include "rules/state_codec.h"

namespace net {
namespace {

struct CounterRange {
  std::string_view key;
  std::int64_t max;
};

// Table order is the order of checking, so of two bad counters the upper one is reported. Both 0
// and the maximum are allowed.
constexpr CounterRange kCounters[] = {
    {"last_change", kMaxChangeNumber},
    {"ball_lifestamp", kMaxServerSeconds},
    {"ball_extra", kMaxServerCount},
    {"daily_output", kMaxServerCount},
    {"fix_slots", kMaxServerCount},
    {"opportunity_ad_ball", kMaxServerCount},
    {"daily_boom", kMaxServerCount},
    {"daily_split_ball", kMaxServerCount},
    {"daily_big_dollar", kMaxServerCount},
    {"daily_big_coin", kMaxServerCount},
    {"daily_super_slots_ad", kMaxServerCount},
    {"daily_multiple_stage_reward", kMaxServerCount},
    {"daily_span_max", kMaxServerCount},
    {"daily_span", kMaxServerCount},
    {"fix_span", kMaxServerCount},
    {"daily_span_free_ad", kMaxServerCount},
};

// The pointer leads into `object` and is good only while that stays alive and unchanged.
const Json* Present(const Json& object, std::string_view key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The whole number the lenient readers would take from `value`, or nothing
// where they would fall back to a default or wrap it.
std::optional<std::int64_t> WholeNumber(const Json& value) {
  // Unsigned comes first because is_number_integer is true for it too: 2⁶³ would pass there and
  // wrap to a negative number.
  if (value.is_number_unsigned()) {
    const std::uint64_t n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (!value.is_number_float() && !value.is_string()) return std::nullopt;
  // A real or a text reads the same with any default only when it reads at all.
  const std::int64_t a = JsonTool::ToLong(value, 0);
  // The text "7" gives 7 both times and is accepted; "abc" gives the two defaults, 0 and 1, and is
  // refused.
  if (a != JsonTool::ToLong(value, 1)) return std::nullopt;
  return a;
}

std::string Named(std::string_view key, std::string_view problem) {
  return std::string(key) + ": " + std::string(problem);
}

std::optional<std::string> CheckCount(const Json& object, std::string_view key, std::int64_t max) {
  const Json* value = Present(object, key);
  if (!value) return std::nullopt;
  const std::optional<std::int64_t> n = WholeNumber(*value);
  if (!n) return Named(key, "not a whole number");
  // A daily_span of -1 gives "daily_span: -1 is outside 0-1000000".
  if (*n < 0 || *n > max) return Named(key, std::to_string(*n) + " is outside 0-" + std::to_string(max));
  return std::nullopt;
}

std::optional<std::string> CheckFruits(const Json& gameInfo) {
  constexpr std::string_view key = "users_fruit";
  const Json* value = Present(gameInfo, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) return Named(key, "not a text");
  const std::string& text = value->get_ref<const std::string&>();
  int counts = 0;
  // An empty field is still a field, so "3,,5", a trailing comma and an empty text fail the parse
  // below. `<=` admits an empty field at the very end; after the last field `begin` is size + 1
  // and the loop stops.
  for (std::size_t begin = 0; begin <= text.size(); ++counts) {
    std::size_t end = text.find(',', begin);
    if (end == std::string::npos) end = text.size();
    std::int64_t n = -1;
    const auto [stop, ec] = std::from_chars(text.data() + begin, text.data() + end, n);
    // `stop` must reach the end of the field, or "4x" would pass as 4.
    if (ec != std::errc{} || stop != text.data() + end || n < 0 || n > kMaxServerCount)
      return Named(key, "count " + std::to_string(counts + 1) + " is no number 0-" + std::to_string(kMaxServerCount));
    begin = end + 1;
  }
  if (counts != economy::StateCodec::kFruitKinds)
    return Named(key, std::to_string(counts) + " counts, not " + std::to_string(economy::StateCodec::kFruitKinds));
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckGameInfo(const Json& gameInfo) {
  if (!gameInfo.is_object()) return "game_info: not an object";
  // Reserve texts are checked before the counters and the fruits, so their errors are reported
  // first.
  for (const economy::ReserveField& field : economy::kReserveFields) {
    const Json* value = Present(gameInfo, field.key);
    if (!value) continue;
    if (!value->is_string()) return Named(field.key, "not a text");
    if (const auto error = economy::CheckReserveText(field.alphabet, value->get_ref<const std::string&>()))
      return Named(field.key, "character " + std::to_string(error->position) + ": " + error->reason);
  }
  for (const CounterRange& counter : kCounters)
    if (auto error = CheckCount(gameInfo, counter.key, counter.max)) return error;
  return CheckFruits(gameInfo);
}

std::optional<std::string> CheckBalance(const Json& balance) {
  if (!balance.is_object()) return "balance: not an object";
  if (auto error = CheckCount(balance, "chips", std::numeric_limits<std::int32_t>::max())) return error;
  if (const Json* money = Present(balance, "money")) {
    // NaN as the default marks a text that could not be read; a default of 0 would look like a
    // real balance.
    const float dollars = JsonTool::GetFloat(balance, "money", std::numeric_limits<float>::quiet_NaN());
    // The kind is tested too, so that a boolean or a list is refused whatever GetFloat makes of
    // it.
    if (!(money->is_number() || money->is_string()) || std::isnan(dollars)) return Named("money", "not a number");
    if (!(dollars >= 0 && dollars <= kMaxMoney)) return Named("money", "outside 0-1000000000");
  }
  return std::nullopt;
}

std::optional<std::string> CheckLoginData(const Json& data) {
  if (!data.is_object()) return std::nullopt;  // nothing to take over
  if (const Json* gameInfo = Present(data, "game_info"))
    if (auto error = CheckGameInfo(*gameInfo)) return "game_info." + *error;
  if (const Json* balance = Present(data, "balance"))
    if (auto error = CheckBalance(*balance)) return "balance." + *error;
  return std::nullopt;
}

}  // namespace net
