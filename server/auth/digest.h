#pragma once
// The two digests the server uses, as lower-case hexadecimal text.
#include <string>
#include <string_view>

namespace pegfall::server {

/// SHA-1: request signatures, as the client computes them.
std::string Sha1Hex(std::string_view data);
/// SHA-256: how login tokens are stored.
std::string Sha256Hex(std::string_view data);
/// HMAC-SHA256 of `data` under `key`, in lower-case hexadecimal.
std::string HmacSha256Hex(std::string_view key, std::string_view data);
/// Compares two texts in time that depends only on their lengths.
bool SameText(std::string_view a, std::string_view b);
/// `bytes` random bytes from the system's cryptographic source, as hex; throws std::runtime_error.
std::string RandomHex(std::size_t bytes);

}  // namespace pegfall::server
