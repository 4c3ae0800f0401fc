/*
 * Encrypts and decrypts save text through OpenSSL's EVP interface, under one key derived in the
 * constructor and held until destruction. Encrypt puts a random vector at the front of its output
 * and the cipher text behind it; Decrypt splits the file at the same point. Each call makes its
 * own cipher context, so the key is the only state the two share, and neither changes it.
 */
#include "client/framework/save_cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "client/framework/save_error.h"

namespace {

// The AES block size in bytes. Padding adds 1 to 16 bytes, so a text that already fills its blocks
// grows by a whole one.
constexpr int kBlock = 16;
// EVP counts bytes in int.
constexpr std::size_t kLargest = static_cast<std::size_t>(std::numeric_limits<int>::max()) - 2 * kBlock;

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

Context NewContext() {
  Context context(EVP_CIPHER_CTX_new());
  if (!context) throw SaveError("cannot make a cipher context");
  return context;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* Bytes(std::string& s, std::size_t at) { return reinterpret_cast<unsigned char*>(s.data() + at); }

}  // namespace

SaveCipher::SaveCipher(const SaveSecret& secret) {
  if (secret.salt.size() != k_SaltLength)
    throw std::invalid_argument("the save salt must be " + std::to_string(k_SaltLength) + " bytes, not " +
                                std::to_string(secret.salt.size()));
  // All the iterations run here, which makes construction the slow step; Encrypt and Decrypt reuse
  // the finished key.
  if (PKCS5_PBKDF2_HMAC(secret.password.data(), static_cast<int>(secret.password.size()), secret.salt.data(),
                        static_cast<int>(secret.salt.size()), k_Iterations, EVP_sha1(), static_cast<int>(mKey.size()),
                        mKey.data()) != 1)
    throw SaveError("cannot derive the save key");
}

// An ordinary fill of memory about to be released may be optimised away; OPENSSL_cleanse is not.
SaveCipher::~SaveCipher() { OPENSSL_cleanse(mKey.data(), mKey.size()); }

std::string SaveCipher::Encrypt(std::string_view text) const {
  if (text.size() > kLargest) throw SaveError("the save is too large to encrypt");
  // Room for the vector, the text and a block of padding. A text of 20 bytes gets 16 + 20 + 16 =
  // 52 bytes here and is cut to 16 + 32 = 48 at the end.
  std::string file(k_InitializationVectorLength + text.size() + kBlock, '\0');
  unsigned char* iv = Bytes(file, 0);
  if (RAND_bytes(iv, static_cast<int>(k_InitializationVectorLength)) != 1)
    throw SaveError("cannot draw an initialisation vector");
  Context context = NewContext();
  int written = 0, last = 0;
  std::size_t at = k_InitializationVectorLength;
  // Update holds back an incomplete block, and Final pads it and writes it behind the bytes
  // already written. For 20 bytes of text each of them writes 16.
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, mKey.data(), iv) != 1 ||
      EVP_EncryptUpdate(context.get(), Bytes(file, at), &written, Bytes(text), static_cast<int>(text.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), Bytes(file, at + static_cast<std::size_t>(written)), &last) != 1)
    throw SaveError("cannot encrypt the save");
  file.resize(at + static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
  return file;
}

std::string SaveCipher::Decrypt(std::string_view file) const {
  // Even an empty text encrypts to one block of padding, so a complete file has at least 32 bytes.
  if (file.size() < k_InitializationVectorLength + kBlock)
    throw SaveError("the save file is too short (" + std::to_string(file.size()) + " bytes) to be a save");
  std::string_view iv = file.substr(0, k_InitializationVectorLength);
  std::string_view body = file.substr(k_InitializationVectorLength);
  if (body.size() > kLargest) throw SaveError("the save file is too large to be a save");
  if (body.size() % kBlock != 0) throw SaveError("the save file is not a whole number of cipher blocks");
  // OpenSSL asks for up to one block more output room than input when decrypting.
  std::string text(body.size() + kBlock, '\0');
  Context context = NewContext();
  int written = 0, last = 0;
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, mKey.data(), Bytes(iv)) != 1 ||
      EVP_DecryptUpdate(context.get(), Bytes(text, 0), &written, Bytes(body), static_cast<int>(body.size())) != 1)
    throw SaveError("cannot decrypt the save");
  // A wrong key or a damaged file shows as bad padding here.
  if (EVP_DecryptFinal_ex(context.get(), Bytes(text, static_cast<std::size_t>(written)), &last) != 1)
    throw SaveError("the save file does not decrypt: another key, or damaged");
  // Cuts off the padding and the spare room, leaving the text at its original length.
  text.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
  return text;
}
