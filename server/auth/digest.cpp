/*
 * Wraps OpenSSL's hashing, HMAC, comparison and random functions for text. Raw results pass
 * through Hex, so callers get two lower-case digits per byte: 40 characters for SHA-1, 64 for
 * SHA-256. A failing library call throws std::runtime_error and yields no partial text.
 */
#include "server/auth/digest.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace pegfall::server {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

std::string Digest(std::string_view data, const EVP_MD* md) {
  // Sized for the largest digest OpenSSL offers; size then tells how many bytes were really
  // written.
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out, &size, md, nullptr) != 1) throw std::runtime_error("digest failed");
  return Hex(out, size);
}

}  // namespace

std::string Sha1Hex(std::string_view data) { return Digest(data, EVP_sha1()); }

std::string Sha256Hex(std::string_view data) { return Digest(data, EVP_sha256()); }

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
            data.size(), out, &size)) {
    throw std::runtime_error("hmac failed");
  }
  return Hex(out, size);
}

// Differing lengths return at once. For equal lengths CRYPTO_memcmp reads every byte, so the time
// taken does not show where the first difference lies.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomHex(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  // The result must be checked, since on failure the buffer would still hold its initial zeros.
  if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
    throw std::runtime_error("the system's random source failed");
  }
  return Hex(buffer.data(), buffer.size());
}

}  // namespace pegfall::server
