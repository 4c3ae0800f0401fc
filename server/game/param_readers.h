/*
 * Fetches request values by name and answers a missing, overlong or malformed one with a Refusal
 * carrying kBadParameters; Text and Integer both look up through Required, so absence is reported
 * first.
 */
#pragma once
// Readers of request parameters that refuse with the parameter's name.
#include <charconv>
#include <cstdint>
#include <string>

#include "server/auth/request_params.h"
#include "server/game/api_protocol.h"
#include "server/game/refusal.h"

namespace pegfall::server::params {

// The returned reference points into `params`, so the map must outlive its use.
inline const std::string& Required(const ParamMap& params, const char* name) {
  const auto found = params.find(name);
  if (found == params.end()) throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is missing");
  return found->second;
}

/// A text of at most `maxBytes` bytes.
inline const std::string& Text(const ParamMap& params, const char* name, std::size_t maxBytes) {
  const std::string& value = Required(params, name);
  if (value.size() > maxBytes) throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is too long");
  return value;
}

inline std::int64_t Integer(const ParamMap& params, const char* name) {
  const std::string& text = Required(params, name);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one decimal number that fits 64 bits: "-5" passes, while "", "+5", " 7"
  // and "12x" are refused.
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is not an integer");
  }
  return value;
}

}  // namespace pegfall::server::params
