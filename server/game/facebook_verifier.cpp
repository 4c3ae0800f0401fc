/*
 * Proves a Facebook id by signing the id the answer claims and comparing the whole text, so making
 * and checking an answer share one format.
 */
#include "server/game/facebook_verifier.h"

#include <algorithm>
#include <cctype>

#include "server/auth/digest.h"

namespace pegfall::server {

std::string LocalFacebookVerifier::Sign(std::string_view secret, std::string_view id) {
  return std::string(id) + "." + HmacSha256Hex(secret, id);
}

std::optional<std::string> LocalFacebookVerifier::Verify(std::string_view businessId) const {
  const std::size_t dot = businessId.find('.');
  // The dot's index is also the id's length, which bounds the id before any HMAC is computed.
  if (dot == std::string_view::npos || dot == 0 || dot > 32) return std::nullopt;
  const std::string_view id = businessId.substr(0, dot);
  if (!std::all_of(id.begin(), id.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    return std::nullopt;
  if (!SameText(Sign(mSecret, id), businessId)) return std::nullopt;
  return std::string(id);
}

std::unique_ptr<FacebookVerifier> MakeFacebookVerifier(const FacebookSettings& settings) {
  // Any name except "local" yields null, not only the empty one.
  if (settings.verifier == "local") return std::make_unique<LocalFacebookVerifier>(settings.localSecret);
  return nullptr;
}

}  // namespace pegfall::server
