#pragma once
// A record kept as encrypted JSON (the layout is SaveCipher's).
#include <string>
#include <string_view>

#include "client/framework/json_saver.h"
#include "client/framework/save_cipher.h"

template <class T>
class EncryptedJsonSaver : public JsonSaver<T> {
 public:
  /// `secret` comes from the settings; the key is derived here, once.
  EncryptedJsonSaver(const std::filesystem::path& directory, std::string_view filename, const SaveSecret& secret)
      : JsonSaver<T>(directory, filename), mCipher(secret) {}

 protected:
  void WriteText(std::string_view text) override { FileSaver<T>::WriteText(mCipher.Encrypt(text)); }
  std::string ReadText() override { return mCipher.Decrypt(FileSaver<T>::ReadText()); }

 private:
  SaveCipher mCipher;
};
