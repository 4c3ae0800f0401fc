#pragma once
// The digest both servers sign requests with.
#include <string>
#include <string_view>

namespace net {

/// SHA-1 of the bytes of `text` as 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view text);

}  // namespace net
