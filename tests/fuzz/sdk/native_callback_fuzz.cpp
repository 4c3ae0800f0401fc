// Callback messages on any bytes: no crash; what reads is three parts, and
// writing it again reads back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/sdk/native_callback.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<NativeCallback> message = ParseNativeCallback(text);
  if (!message) return 0;
  if (message->value.find(kNativeCallbackSeparator) != std::string::npos) __builtin_trap();
  if (ParseNativeCallback(FormatNativeCallback(message->tag, message->value, message->action)) != message)
    __builtin_trap();
  return 0;
}
