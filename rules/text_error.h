#pragma once
#include <cstddef>
#include <string>

namespace economy {

/// Why a text from outside (a server reply, a client's sync) was refused:
/// the byte offset of the first character that does not fit, and what was
/// expected there.
struct TextError {
  std::size_t position = 0;
  std::string reason;

  bool operator==(const TextError&) const = default;
};

}  // namespace economy
