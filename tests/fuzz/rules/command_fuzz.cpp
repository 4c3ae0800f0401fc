// The change-log parser on any bytes: it never fails to answer, and whatever
// it accepts writes back to a text that reads as the same changes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/change_grammar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const economy::CommandParse parse = economy::ParseCommand(text);
  if (!parse) {
    if (parse.error->position > text.size() || parse.error->reason.empty() || !parse.changes.empty()) __builtin_trap();
    return 0;
  }
  economy::CommandWriter writer;
  for (const economy::Change& change : parse.changes) {
    if (writer.Push(change.letter, change.value)) __builtin_trap();
  }
  const economy::CommandParse again = economy::ParseCommand(writer.Text());
  if (!again || again.changes != parse.changes) __builtin_trap();
  return 0;
}
