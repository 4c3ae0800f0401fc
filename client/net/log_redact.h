#pragma once
// Log lines of the network layer quote requests and replies, and those carry
// the login token and request signatures. Every such line goes through
// RedactForLog first.
#include <string>
#include <string_view>

namespace net {

/// `text` with the value of every sensitive field replaced by "***". A field
/// is a name, in any letter case, followed by ":" or "=" and its value:
/// JSON members ("authorization": "…"), the same inside JSON text carried in
/// a JSON string (\"auth\":\"…\"), query and form pairs (signature=…) and
/// header lines (Authorization: …). The names are "authorization", "auth",
/// "signature" and "token"; a longer word that contains one ("author") is
/// left alone, and so is an empty value.
std::string RedactForLog(std::string_view text);

}  // namespace net
