#pragma once
// The encryption of the save file:
//   bytes 0–15  a fresh random initialisation vector for every save
//   bytes 16–   the text, AES-256-CBC with PKCS#7 padding
// under a key made by PBKDF2-HMAC-SHA1 (1 000 iterations, 32 bytes) from the
// password's bytes and a 32-byte salt. Password and salt are settings of the
// build; a file written with one pair opens only with the same pair.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The password and salt of the save file. Never logged.
struct SaveSecret {
  std::string password;
  std::vector<std::uint8_t> salt;  ///< exactly SaveCipher::k_SaltLength bytes
};

class SaveCipher {
 public:
  static constexpr std::size_t k_InitializationVectorLength = 16;
  static constexpr std::size_t k_KeyLength = 32;
  static constexpr std::size_t k_SaltLength = 32;
  static constexpr int k_Iterations = 1000;

  /// Derives the key. Throws std::invalid_argument for a salt of another
  /// length, SaveError when the derivation fails.
  explicit SaveCipher(const SaveSecret& secret);
  ~SaveCipher();
  SaveCipher(const SaveCipher&) = delete;
  SaveCipher& operator=(const SaveCipher&) = delete;

  /// The file bytes for `text`. Throws SaveError.
  std::string Encrypt(std::string_view text) const;
  /// The text of a file. Throws SaveError for a file too short to hold a
  /// vector and one block, or one that does not decrypt under this key.
  std::string Decrypt(std::string_view file) const;

 private:
  std::array<unsigned char, k_KeyLength> mKey{};
};
