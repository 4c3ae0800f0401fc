/*
 * Checks that records survive a trip to disk and back, and that failures leave both the old file
 * and the caller's record alone. Most tests share a fixture with one encrypted saver and the path
 * of its file, and tamper with that file directly through ReadBytes and WriteBytes. DecryptByHand
 * rebuilds the plain text with OpenSSL calls alone, so a mistake made alike in saving and loading
 * would still show. The last test covers the plain JSON saver.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "client/framework/encrypted_json_saver.h"
#include "client/framework/json_saver.h"
#include "tests/support/temp_folder.h"

namespace {

struct Record {
  std::string name;
  int coins = 0;
  std::vector<int> fruits;
  bool operator==(const Record&) const = default;
};

// A template, so it accepts whichever nlohmann type the saver uses. The exact text expected below
// needs one that keeps insertion order, as ordered_json does; the default json type sorts keys and
// would put "coins" first.
template <class BasicJson>
void to_json(BasicJson& j, const Record& r) {
  j = BasicJson{{"name", r.name}, {"coins", r.coins}, {"fruits", r.fruits}};
}

template <class BasicJson>
void from_json(const BasicJson& j, Record& r) {
  // at() throws on a missing key and get_to() on a wrong type; the savers are expected to turn
  // both into SaveError.
  j.at("name").get_to(r.name);
  j.at("coins").get_to(r.coins);
  j.at("fruits").get_to(r.fruits);
}

const Record kRecord{"Zoë", 1250, {3, 0, 7}};
// 45 bytes, since the ë takes two in UTF-8; the size check on the encrypted file counts bytes, not
// letters.
const std::string kRecordJson = R"({"name":"Zoë","coins":1250,"fruits":[3,0,7]})";

SaveSecret Secret(std::string password = "k3y-of-17-letters", unsigned char saltSeed = 1) {
  SaveSecret secret{std::move(password), {}};
  // Seed 1 gives 1, 8, 15 and so on up to 218; another seed shifts all 32 bytes. The saver's
  // constructor refuses other lengths.
  for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(saltSeed + i * 7));
  return secret;
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before the
  // next read.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Decrypts a save file the way the layout describes it, with nothing of the saver's.
std::string DecryptByHand(const std::string& file, const SaveSecret& secret) {
  unsigned char key[32];
  EXPECT_EQ(PKCS5_PBKDF2_HMAC(secret.password.data(), static_cast<int>(secret.password.size()), secret.salt.data(),
                              32, 1000, EVP_sha1(), 32, key),
            1);
  // Large enough for OpenSSL, which may write up to one block more than the input, and the input
  // is the file less its 16-byte vector.
  std::string text(file.size(), '\0');
  int n = 0, last = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  auto* out = reinterpret_cast<unsigned char*>(text.data());
  auto* in = reinterpret_cast<const unsigned char*>(file.data());
  EXPECT_EQ(EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, in), 1);
  // The cipher text starts after the vector. The file must hold at least 16 bytes, or the length
  // would wrap around.
  EXPECT_EQ(EVP_DecryptUpdate(ctx, out, &n, in + 16, static_cast<int>(file.size() - 16)), 1);
  EXPECT_EQ(EVP_DecryptFinal_ex(ctx, out + n, &last), 1);
  EVP_CIPHER_CTX_free(ctx);
  // Cuts off the padding: for kRecord, 48 bytes of cipher text become 45 of JSON.
  text.resize(static_cast<std::size_t>(n + last));
  return text;
}

class SaveTest : public ::testing::Test {
 protected:
  // Must stay above the saver and the path, which are initialised from it.
  pegtest::TempFolder dir;
  EncryptedJsonSaver<Record> saver{dir.Path(), "we_d3_1", Secret()};
  std::filesystem::path file = dir.Path() / "we_d3_1";
};

TEST_F(SaveTest, TheFileIsAFreshVectorThenTheJsonUnderTheDerivedKey) {
  saver.Save(kRecord);
  std::string bytes = ReadBytes(file);
  // Padding adds 1 to 16 bytes, so a whole number of blocks still grows by one. Here 45 / 16 + 1 =
  // 3 blocks, 48 bytes, and the file has 64.
  std::size_t padded = (kRecordJson.size() / 16 + 1) * 16;
  EXPECT_EQ(bytes.size(), 16 + padded);
  EXPECT_EQ(DecryptByHand(bytes, Secret()), kRecordJson);
  Record loaded;
  EXPECT_TRUE(saver.Load(loaded));
  EXPECT_EQ(loaded, kRecord);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "we_d3_1.tmp"));
}

TEST_F(SaveTest, TwoSavesOfOneRecordDifferInBytesButNotInLength) {
  saver.Save(kRecord);
  std::string first = ReadBytes(file);
  saver.Save(kRecord);
  std::string second = ReadBytes(file);
  EXPECT_EQ(first.size(), second.size());
  EXPECT_NE(first.substr(0, 16), second.substr(0, 16));
  EXPECT_NE(first.substr(16), second.substr(16));
  Record loaded;
  ASSERT_TRUE(saver.Load(loaded));
  EXPECT_EQ(loaded, kRecord);
  // The older bytes must load too, which shows that the vector is taken from the file and not
  // remembered from the last save.
  WriteBytes(file, first);
  ASSERT_TRUE(saver.Load(loaded));
  EXPECT_EQ(loaded, kRecord);
}

TEST_F(SaveTest, NoFileGivesAFreshRecordAndFalse) {
  Record record = kRecord;
  EXPECT_FALSE(saver.Load(record));
  // Load resets the record when there is no file, so values from before the call do not linger.
  EXPECT_EQ(record, Record{});
  saver.Save(kRecord);
  saver.Delete();
  EXPECT_FALSE(std::filesystem::exists(file));
  saver.Delete();  // nothing to delete: no failure
  EXPECT_FALSE(saver.Load(record));
}

TEST_F(SaveTest, AnUnreadableFileIsAFailureAndStaysAsItWas) {
  saver.Save(kRecord);
  const std::string good = ReadBytes(file);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty", ""},
      {"shorter than the vector", good.substr(0, 10)},
      {"the vector alone", good.substr(0, 16)},
      {"not whole blocks", good.substr(0, good.size() - 3)},
      {"a block missing", good.substr(0, good.size() - 16)},
  };
  // A flipped vector byte changes the same byte of the first text block and leaves the padding
  // intact. The 'Z' (0x5A) becomes 0xA5, which is invalid UTF-8 there, so such cases must fail on
  // the JSON.
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string flipped = good;
    flipped[i] = static_cast<char>(flipped[i] ^ 0xFF);
    cases.push_back({"a flipped byte", flipped});
  }
  for (const Case& c : cases) {
    WriteBytes(file, c.bytes);
    Record record = kRecord;
    // -5 is neither the saved 1250 nor the default 0, so both a partial load and a reset would be
    // noticed.
    record.coins = -5;
    EXPECT_THROW(saver.Load(record), SaveError) << c.what;
    EXPECT_EQ(record.coins, -5) << c.what << ": the record must be left alone";
    EXPECT_EQ(ReadBytes(file), c.bytes) << c.what << ": the file must be left alone";
  }
}

TEST_F(SaveTest, AFileOpensOnlyWithThePasswordAndSaltItWasWrittenWith) {
  saver.Save(kRecord);
  EncryptedJsonSaver<Record> otherPassword(dir.Path(), "we_d3_1", Secret("another-password!"));
  EncryptedJsonSaver<Record> otherSalt(dir.Path(), "we_d3_1", Secret("k3y-of-17-letters", 2));
  // A second saver with an equal secret can read the file, so nothing needed for loading lives in
  // the first one.
  EncryptedJsonSaver<Record> same(dir.Path(), "we_d3_1", Secret());
  Record record;
  EXPECT_THROW(otherPassword.Load(record), SaveError);
  EXPECT_THROW(otherSalt.Load(record), SaveError);
  EXPECT_TRUE(same.Load(record));
  EXPECT_EQ(record, kRecord);
}

TEST_F(SaveTest, ASaltOfAnotherLengthIsRefused) {
  SaveSecret secret = Secret();
  secret.salt.pop_back();
  EXPECT_THROW(EncryptedJsonSaver<Record>(dir.Path(), "x", secret), std::invalid_argument);
}

TEST_F(SaveTest, AFailedSaveLeavesTheOldFile) {
  saver.Save(kRecord);
  const std::string good = ReadBytes(file);
  std::filesystem::create_directory(dir.Path() / "we_d3_1.tmp");  // the temporary file cannot be made
  Record changed = kRecord;
  changed.coins = 0;
  EXPECT_THROW(saver.Save(changed), SaveError);
  EXPECT_EQ(ReadBytes(file), good);
  // Save does not create a missing folder; it fails.
  EncryptedJsonSaver<Record> nowhere(dir.Path() / "missing", "we_d3_1", Secret());
  EXPECT_THROW(nowhere.Save(kRecord), SaveError);
}

TEST(JsonSaver, WritesThePlainJsonAndRefusesTextThatIsNotTheRecord) {
  pegtest::TempFolder dir;
  JsonSaver<Record> saver(dir.Path(), "plain.json");
  saver.Save(kRecord);
  EXPECT_EQ(ReadBytes(dir.Path() / "plain.json"), kRecordJson);
  Record record;
  EXPECT_TRUE(saver.Load(record));
  EXPECT_EQ(record, kRecord);
  // Covers broken JSON, valid JSON that is not an object, a wrong type, missing keys and invalid
  // UTF-8.
  for (const char* text : {"", "{\"name\":", "[1,2]", "null", "{\"name\":\"a\",\"coins\":\"many\",\"fruits\":[]}",
                           "{\"name\":\"a\"}", "{\"name\":\"\xff\",\"coins\":1,\"fruits\":[]}"}) {
    WriteBytes(dir.Path() / "plain.json", text);
    EXPECT_THROW(saver.Load(record), SaveError) << text;
  }
  // nlohmann's default dump throws on invalid UTF-8, so this record cannot be turned into text at
  // all.
  Record invalidText{"\xff", 1, {}};
  EXPECT_THROW(saver.Save(invalidText), SaveError);
}

}  // namespace
