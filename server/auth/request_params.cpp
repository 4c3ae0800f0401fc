/*
 * Turns a request's query string or JSON body into one name-to-text map, or into a reason for
 * refusing it. Both decoders apply the same name rule, the same cap on the number of parameters
 * and the same ban on repeats, so later steps see one shape whichever way a request arrived. They
 * return at the first problem they meet, and a refused result carries an empty map. Nothing is
 * shared between calls.
 */
#include "server/auth/request_params.h"

#include <nlohmann/json.hpp>

#include <set>

namespace pegfall::server {
namespace {

// The sorted document: parameters are walked in name order anyway.
using Json = nlohmann::json;

std::string CheckName(std::string_view name) {
  if (name.empty()) return "a parameter without a name";
  if (name.size() > kMaxParamName) return "a parameter name longer than " + std::to_string(kMaxParamName);
  for (char c : name) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!fits) return "parameter names are ASCII letters, digits and '_'";
  }
  return "";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool PercentDecode(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    // Both hex digits must lie inside the text: "%41" has i + 2 = 2 below its size of 3 and gives
    // 'A', while "%4" ends here.
    if (i + 2 >= in.size()) return false;
    const int hi = HexValue(in[i + 1]);
    const int lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

ParamDecode Refuse(std::string reason) {
  ParamDecode decode;
  decode.error = std::move(reason);
  return decode;
}

}  // namespace

ParamDecode DecodeQuery(std::string_view query) {
  ParamDecode decode;
  if (query.empty()) return decode;
  std::size_t start = 0;
  for (;;) {
    const std::size_t amp = query.find('&', start);
    const std::string_view pair = query.substr(start, amp == std::string_view::npos ? amp : amp - start);
    // The first '=' splits the pair, so "a=b=c" gives the value "b=c". An empty pair, as after a
    // trailing '&', has none and is refused.
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return Refuse("a query parameter without '='");
    std::string name;
    std::string value;
    if (!PercentDecode(pair.substr(0, eq), name) || !PercentDecode(pair.substr(eq + 1), value)) {
      return Refuse("a broken percent escape in the query");
    }
    // Checked after decoding, so "%61" counts as the name "a" and meets the same repeat test
    // below.
    if (std::string problem = CheckName(name); !problem.empty()) return Refuse(problem);
    if (decode.params.size() >= kMaxParams) return Refuse("more than " + std::to_string(kMaxParams) + " parameters");
    if (!decode.params.emplace(std::move(name), std::move(value)).second) return Refuse("a parameter named twice");
    if (amp == std::string_view::npos) return decode;
    start = amp + 1;
  }
}

ParamDecode DecodeJsonBody(std::string_view body) {
  // The document keeps only the last of repeated names; catch them on the way in.
  std::set<std::string> names;
  bool repeated = false;
  const Json::parser_callback_t noteNames = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // Members of the outer object report their keys at depth 1. Keys of nested objects come deeper
    // and are not noted, as a nested value is refused later anyway.
    if (depth == 1 && event == Json::parse_event_t::key && !names.insert(parsed.get<std::string>()).second) {
      repeated = true;
    }
    return true;
  };
  Json document;
  try {
    document = Json::parse(body.begin(), body.end(), noteNames);
  } catch (const Json::exception&) {
    return Refuse("the body is not JSON");
  }
  if (!document.is_object()) return Refuse("the body is not a JSON object");
  if (repeated) return Refuse("a parameter named twice");
  if (document.size() > kMaxParams) return Refuse("more than " + std::to_string(kMaxParams) + " parameters");
  ParamDecode decode;
  for (const auto& [name, value] : document.items()) {
    if (std::string problem = CheckName(name); !problem.empty()) return Refuse(problem);
    if (value.is_string()) {
      decode.params.emplace(name, value.get<std::string>());
    } else if (value.is_number_unsigned()) {
      // An integer too large for 64 bits is parsed as floating point, so it ends in the refusal
      // below together with fractions, booleans, null and nested values.
      decode.params.emplace(name, std::to_string(value.get<std::uint64_t>()));
    } else if (value.is_number_integer()) {
      decode.params.emplace(name, std::to_string(value.get<std::int64_t>()));
    } else {
      return Refuse("parameter \"" + name + "\" is neither a text nor an integer");
    }
  }
  return decode;
}

}  // namespace pegfall::server
