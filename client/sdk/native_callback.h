#pragma once
// The text a native library sends back: tag "#$#" value "#$#" action. One
// reader for every such message; it holds no state and trusts nothing.
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kNativeCallbackSeparator = "#$#";

struct NativeCallback {
  int tag = 0;
  std::string value;
  int action = 0;
  bool operator==(const NativeCallback&) const = default;
};

/// The message split at every separator: exactly three parts, the first and
/// the last whole decimal integers (an optional "-", digits, nothing else,
/// within int). Anything else is no message.
std::optional<NativeCallback> ParseNativeCallback(std::string_view text);

/// The message a library sends for (tag, value, action).
std::string FormatNativeCallback(int tag, std::string_view value, int action);
