/*
 * Reads single JSON members leniently, converting between numbers, booleans and text. The getters
 * find the member through Member, which yields null for a missing key or a non-object, and then
 * convert by the stored type. GetInt, GetLong and ToLong share ReadInteger, so they differ only in
 * result width; text that fails to parse falls back to the caller's default.
 */
#include "client/framework/json_tool.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

// The pointer refers into `obj`, so it is good only while `obj` lives and is not changed.
const Json* Member(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// "-"? digits, ignoring everything from the first "." on.
std::optional<std::int64_t> ParseIntegerText(std::string_view text) {
  // Cuts rather than rounds, unlike real members: "12.9" gives 12, while a real 12.9 gives 13.
  // ".5" leaves nothing before the point and is refused below, as are "" and "-".
  text = text.substr(0, text.find('.'));
  std::size_t digits = text.starts_with('-') ? 1 : 0;
  if (digits == text.size()) return std::nullopt;
  for (std::size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone do not guarantee a fit; from_chars reports a number beyond 64 bits as an error.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

template <class I>
std::optional<I> RoundReal(double real) {
  double rounded = std::nearbyint(real);
  // Both bounds are exact powers of two, so the comparisons are exact.
  constexpr double kLow = static_cast<double>(std::numeric_limits<I>::min());
  // The upper bound is exclusive: 2^63 for a 64-bit result, because the largest such integer has
  // no exact double.
  constexpr double kHigh = -kLow;
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(rounded >= kLow && rounded < kHigh)) return std::nullopt;
  return static_cast<I>(rounded);
}

// The integer rules, for a result of type I (integers are narrowed, the rest range-checked).
template <class I>
I ReadInteger(const Json& value, I def) {
  switch (value.type()) {
    // Keeps the low bits without a range check: 4294967297 read as a 32-bit int gives 1, whereas
    // the same number as text gives the default.
    case Json::value_t::number_integer: return static_cast<I>(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return static_cast<I>(value.get<std::uint64_t>());
    case Json::value_t::number_float: return RoundReal<I>(value.get<double>()).value_or(def);
    case Json::value_t::boolean: return value.get<bool>() ? 1 : 0;
    case Json::value_t::string: {
      std::optional<std::int64_t> parsed = ParseIntegerText(value.get_ref<const std::string&>());
      if (!parsed || *parsed < std::numeric_limits<I>::min() || *parsed > std::numeric_limits<I>::max()) return def;
      return static_cast<I>(*parsed);
    }
    default: return def;
  }
}

std::optional<float> ParseRealText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Refuses letters up front, since from_chars would otherwise accept "inf" and "nan"; exponents
    // such as "1e5" are refused as well.
    if (!((c >= '0' && c <= '9') || c == '.' || (c == '-' && i == 0))) return std::nullopt;
  }
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // Requires the whole text to be used: "1.2.3" passes the character test, but parsing stops at
  // the second point.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool JsonTool::ContainsKey(const Json& obj, std::string_view key) { return Member(obj, key) != nullptr; }

int JsonTool::GetInt(const Json& obj, std::string_view key, int def) {
  const Json* m = Member(obj, key);
  return m ? ReadInteger<int>(*m, def) : def;
}

std::int64_t JsonTool::GetLong(const Json& obj, std::string_view key, std::int64_t def) {
  const Json* m = Member(obj, key);
  return m ? ToLong(*m, def) : def;
}

std::int64_t JsonTool::ToLong(const Json& value, std::int64_t def) { return ReadInteger<std::int64_t>(value, def); }

float JsonTool::GetFloat(const Json& obj, std::string_view key, float def) {
  const Json* m = Member(obj, key);
  if (!m) return def;
  switch (m->type()) {
    case Json::value_t::number_integer: return static_cast<float>(m->get<std::int64_t>());
    case Json::value_t::number_unsigned: return static_cast<float>(m->get<std::uint64_t>());
    case Json::value_t::number_float: return static_cast<float>(m->get<double>());
    case Json::value_t::boolean: return m->get<bool>() ? 1.0f : 0.0f;
    case Json::value_t::string: return ParseRealText(m->get_ref<const std::string&>()).value_or(def);
    default: return def;
  }
}

std::string JsonTool::GetString(const Json& obj, std::string_view key, std::string_view def) {
  const Json* m = Member(obj, key);
  if (!m || m->is_null()) return std::string(def);
  if (m->is_string()) return m->get<std::string>();
  // Numbers, booleans, arrays and objects come back as compact JSON, so 12 gives "12" and true
  // gives "true".
  return m->dump();
}
