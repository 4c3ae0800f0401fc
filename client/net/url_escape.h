#pragma once
// Percent-encoding of query names and values, so that a value holding "&",
// "=", "#" or spaces cannot change what a URL means.
#include <string>
#include <string_view>

namespace net {

/// Every byte outside A–Z, a–z, 0–9 and "-._~" as "%XX" (upper-case hex).
std::string PercentEncode(std::string_view text);

}  // namespace net
