#pragma once
// Plain decimals as the economy texts write them. Internal to the economy codec.
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace economy {

/// Reads a decimal at `at`: "0", or digits without a leading zero, at most
/// INT_MAX. Moves `at` past it, or leaves `at` where it starts and says what is
/// wrong.
inline std::optional<std::string> ReadDecimal(std::string_view text, std::size_t& at) {
  std::size_t end = at;
  long long value = 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
    value = value * 10 + (text[end] - '0');
    if (value > INT_MAX) return "number too large";
    ++end;
  }
  if (end == at) return "expected a decimal number";
  if (text[at] == '0' && end - at > 1) return "number with a leading zero";
  at = end;
  return std::nullopt;
}

}  // namespace economy
