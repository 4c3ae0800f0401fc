#pragma once
// The nesting the game accepts in a server reply. A reply is copied, written
// to the log and walked by code that recurses once per level, so a text
// nested deeper than kMaxReplyDepth is refused before it is parsed.
#include <cstddef>
#include <string_view>

namespace net {

/// Objects and arrays inside one another; no reply of the game comes near it.
inline constexpr std::size_t kMaxReplyDepth = 128;

/// Whether `text` never nests objects and arrays deeper than `most` (brackets inside strings do not count).
bool NestedWithin(std::string_view text, std::size_t most = kMaxReplyDepth);

}  // namespace net
