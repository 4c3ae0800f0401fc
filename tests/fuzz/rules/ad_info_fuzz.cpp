// The ad record parser on any bytes: it never fails to answer, and whatever it
// accepts writes back to a text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/ad_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const economy::AdInfoParse parse = economy::ParseAdInfo(text);
  if (!parse) {
    if (parse.error->empty() || !parse.record.empty()) __builtin_trap();
    return 0;
  }
  const economy::AdInfoParse again = economy::ParseAdInfo(economy::WriteAdInfo(parse.record));
  if (!again || again.record != parse.record) __builtin_trap();
  return 0;
}
