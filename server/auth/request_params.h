#pragma once
// Decoding a request's parameters from outside: the query of a GET or the
// JSON object of a POST body, into name → text as the signature reads them.
// Nothing here trusts its input: every malformed piece is refused with a reason.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace pegfall::server {

/// Parameters by name in byte order, the order in which the signature walks them.
using ParamMap = std::map<std::string, std::string, std::less<>>;

struct ParamDecode {
  ParamMap params;
  std::string error;  ///< empty when decoded

  explicit operator bool() const { return error.empty(); }
};

inline constexpr std::size_t kMaxParams = 128;
inline constexpr std::size_t kMaxParamName = 64;

/// "name=value&…": values percent-decoded ("+" stays "+"), no name twice,
/// names of ASCII letters, digits and "_".
ParamDecode DecodeQuery(std::string_view query);

/// One JSON object whose members are texts, or integers (kept as their
/// decimal text); no name twice, names as for DecodeQuery.
ParamDecode DecodeJsonBody(std::string_view body);

}  // namespace pegfall::server
