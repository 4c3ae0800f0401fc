// JsonCheck::IsJson must agree with the parser on every text whose first
// non-space character opens an object or an array; on every other text it
// must say no. Two differences are accepted, and both are the parser's
// leniency, not faults of the check:
// - the parser skips a leading UTF-8 byte order mark; such a text does not
//   start with "{" or "[", and IsJson refuses it;
// - the parser takes a NUL byte outside a string for the end of the input and
//   ignores what follows ("[]\0junk" parses as "[]"); a NUL byte is never
//   valid JSON, and IsJson refuses any text that holds one.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "client/framework/json.h"
#include "client/framework/json_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int errIndex = -7;
  bool ours = JsonCheck::IsJson(text, errIndex);
  if (ours != JsonCheck::IsJson(text)) __builtin_trap();
  if (ours ? errIndex != -1 : errIndex < 0 || static_cast<std::size_t>(errIndex) > size) __builtin_trap();

  std::size_t first = text.find_first_not_of(" \t\r\n");
  bool container = first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
  if (!container) {
    if (ours) __builtin_trap();
    return 0;
  }
  if (text.find('\0') != std::string_view::npos) {
    if (ours) __builtin_trap();
    return 0;
  }
  if (ours != Json::accept(text)) __builtin_trap();
  return 0;
}
