// Loading a save from any bytes: never a crash, and never a record from
// bytes that were not written under the key. This drives what
// EncryptedJsonSaver::Load does after reading the file — decryption, then
// the JSON record — without the file system or the log line around it.
// Each input is also saved and read back, which must give it back exactly.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "client/framework/json_saver.h"
#include "client/framework/save_cipher.h"
#include "client/framework/save_error.h"

namespace {

struct FuzzRecord {
  std::string name;
  int coins = 0;
};

template <class BasicJson>
void from_json(const BasicJson& j, FuzzRecord& r) {
  j.at("name").get_to(r.name);
  j.at("coins").get_to(r.coins);
}

const SaveCipher& Cipher() {
  static const SaveCipher cipher([] {
    SaveSecret secret{"fuzzing-password!", {}};
    for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    return secret;
  }());
  return cipher;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    RecordFromText<FuzzRecord>(Cipher().Decrypt(bytes));
    __builtin_trap();  // a record out of bytes nobody encrypted
  } catch (const SaveError&) {
  }

  std::string file = Cipher().Encrypt(bytes);
  if (file.size() != SaveCipher::k_InitializationVectorLength + (size / 16 + 1) * 16) __builtin_trap();
  if (Cipher().Decrypt(file) != bytes) __builtin_trap();
  return 0;
}
