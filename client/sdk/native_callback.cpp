/*
 * Converts between a callback message and its tag, value and action, rejecting text that does not
 * have exactly that shape.
 */
#include "client/sdk/native_callback.h"

#include <charconv>
#include <vector>

namespace {

std::optional<int> WholeInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so "12x" leaves ptr short of end; a
  // number beyond int is reported in ec.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<NativeCallback> ParseNativeCallback(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = text.find(kNativeCallbackSeparator);
    parts.push_back(text.substr(0, at));
    // A fourth part is enough to reject the message, so splitting stops there. An empty value
    // still counts as a part: "0#$##$#100" gives 0, "" and 100.
    if (at == std::string_view::npos || parts.size() > 3) break;
    text.remove_prefix(at + kNativeCallbackSeparator.size());
  }
  if (parts.size() != 3) return std::nullopt;
  std::optional<int> tag = WholeInt(parts[0]);
  std::optional<int> action = WholeInt(parts[2]);
  if (!tag || !action) return std::nullopt;
  return NativeCallback{*tag, std::string(parts[1]), *action};
}

std::string FormatNativeCallback(int tag, std::string_view value, int action) {
  std::string text = std::to_string(tag);
  text.append(kNativeCallbackSeparator).append(value).append(kNativeCallbackSeparator);
  text += std::to_string(action);
  return text;
}
