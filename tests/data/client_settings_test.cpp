/*
 * Checks that a client settings file is read with defaults for its optional members, that a bad
 * file is refused with a helpful message, and that loaded settings steer the server URL. Tests
 * write a JSON text to client.json in a temporary folder and pass its path to
 * ClientSettings::Load, which returns the settings or throws ClientSettingsError. The last test
 * needs no file: it fills a ClientSettings by hand and passes it to an App through
 * GameConfig::Apply.
 */
#include "client/data/client_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/data/game_config.h"
#include "engine/app/app.h"
#include "tests/data/data_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// 64 hexadecimal digits for 32 bytes, with letters in both cases so that both have to be accepted.
const std::string kSalt = "000102030405060708090a0b0c0d0e0f101112131415161718191A1B1C1D1E1F";

// Gives the four required members without braces or a trailing comma, so a test can put "{" before
// them and add further members after a comma.
std::string Secrets() {
  return R"("signing_key": "sign-me-9f2", "admin_authorization": "adm-7", "save_password": "pw-of-save", "save_salt": ")" +
         kSalt + "\"";
}

class ClientSettingsTest : public ::testing::Test {
 protected:
  // Each call replaces the same client.json, which lets a table of cases reuse one name. The
  // stream in WriteBytes is a temporary that closes at the end of its statement, so Load sees the
  // complete text.
  std::filesystem::path Write(const std::string& text) {
    std::filesystem::path path = dir.Path() / "client.json";
    WriteBytes(path, text);
    return path;
  }
  pegtest::TempFolder dir;
};

TEST_F(ClientSettingsTest, AFullFileGivesEverySetting) {
  ClientSettings s = ClientSettings::Load(Write(R"({
    "api_url": "https://api.example.org/api/", "test_api_url": "https://test.example.org/api/",
    "admin_url": "https://admin.example.org/", "terms_url": "https://example.org/terms",
    "privacy_url": "https://example.org/privacy", "support_email": "help@example.org",
    "is_test": true, "is_debug": true, "platform": "ios", )" + Secrets() +
                                                "}"));
  EXPECT_EQ(s.apiUrl, "https://api.example.org/api/");
  EXPECT_EQ(s.testApiUrl, "https://test.example.org/api/");
  EXPECT_EQ(s.adminUrl, "https://admin.example.org/");
  EXPECT_EQ(s.signingKey, "sign-me-9f2");
  EXPECT_EQ(s.adminAuthorization, "adm-7");
  EXPECT_EQ(s.termsUrl, "https://example.org/terms");
  EXPECT_EQ(s.supportEmail, "help@example.org");
  EXPECT_TRUE(s.isTest);
  EXPECT_TRUE(s.isDebug);
  EXPECT_EQ(s.platform, "ios");
  SaveSecret secret = s.SaveSecretOf();
  EXPECT_EQ(secret.password, "pw-of-save");
  // This stops the test on a short salt, because the indexing below would read past its end.
  ASSERT_EQ(secret.salt.size(), 32u);
  EXPECT_EQ(secret.salt[0], 0x00);
  EXPECT_EQ(secret.salt[10], 0x0a);
  // This byte comes from the upper-case digits "1F" and the one at index 10 from the lower-case
  // "0a", so the case of a digit must not change the result.
  EXPECT_EQ(secret.salt[31], 0x1f);
}

TEST_F(ClientSettingsTest, OnlyTheSecretsAreRequiredAndTheRestPointAtALocalServer) {
  // A file with nothing but the four secrets must load. The URLs then fall back to the loopback
  // address, and both flags are off.
  ClientSettings s = ClientSettings::Load(Write("{" + Secrets() + "}"));
  EXPECT_EQ(s.apiUrl, "http://127.0.0.1:8700/api/");
  EXPECT_EQ(s.adminUrl, "http://127.0.0.1:8701/");
  EXPECT_FALSE(s.isTest);
  EXPECT_FALSE(s.isDebug);
  EXPECT_EQ(s.platform, "android");
}

TEST_F(ClientSettingsTest, BadFilesAreRefusedWithTheMemberNamedAndNoSecretShown) {
  struct Case {
    std::string text;
    std::string says;
  };
  // Rows that start with Secrets() are complete, so the added member is the one thing wrong with
  // them. "Android" fails because the platform is compared with its case. The last salt does have
  // 64 characters, 63 zeros and a "g", so it is refused for the digit and not for its length.
  const Case cases[] = {
      {"{\"api_url\": ", "is not JSON"},
      {"[1]", "must hold a JSON object"},
      {R"({"signing_key": "sign-me-9f2"})", "\"admin_authorization\" is missing"},
      {"{" + Secrets() + R"(, "apiurl": "x"})", "\"apiurl\" is not a setting"},
      {"{" + Secrets() + R"(, "api_url": 8480})", "\"api_url\" must be a text"},
      {"{" + Secrets() + R"(, "admin_url": "ftp://host/"})", "\"admin_url\" must be an http"},
      {"{" + Secrets() + R"(, "is_test": "yes"})", "\"is_test\" must be true or false"},
      {"{" + Secrets() + R"(, "platform": "windows"})", "\"platform\" must be \"android\", \"ios\" or \"editor\""},
      {"{" + Secrets() + R"(, "platform": "Android"})", "\"platform\" must be"},
      {"{" + Secrets() + R"(, "platform": 2})", "\"platform\" must be a text"},
      {R"({"signing_key": "", "admin_authorization": "a", "save_password": "p", "save_salt": ")" + kSalt + "\"}",
       "\"signing_key\" must not be empty"},
      {R"({"signing_key": "sign-me-9f2", "admin_authorization": "a", "save_password": "pw-of-save", "save_salt": "00ff"})",
       "\"save_salt\" must be 64 hexadecimal digits"},
      {R"({"signing_key": "sign-me-9f2", "admin_authorization": "a", "save_password": "pw-of-save", "save_salt": ")" +
           std::string(63, '0') + "g\"}",
       "\"save_salt\" must be 64 hexadecimal digits"},
  };
  for (const Case& c : cases) {
    try {
      ClientSettings::Load(Write(c.text));
      // Reached when Load returns normally, which means the bad text was accepted. An exception of
      // another type is not caught below and fails the test too.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const ClientSettingsError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.says));
      EXPECT_THAT(e.what(), HasSubstr("client.json"));
      // A message may name the faulty member and the file, but must not repeat a secret's value,
      // even when the text being refused contains it.
      EXPECT_THAT(e.what(), Not(HasSubstr("sign-me-9f2")));
      EXPECT_THAT(e.what(), Not(HasSubstr("pw-of-save")));
    }
  }
}

TEST_F(ClientSettingsTest, AMissingFileIsAClearError) {
  try {
    ClientSettings::Load(dir.Path() / "absent.json");
    ADD_FAILURE();
  } catch (const ClientSettingsError& e) {
    EXPECT_THAT(e.what(), HasSubstr("absent.json"));
    EXPECT_THAT(e.what(), HasSubstr("cannot be opened"));
  }
}

TEST_F(ClientSettingsTest, TheServerUrlIsTheTestOneWhileTesting) {
  engine::App app(dir.AppOptions());
  // An App that has had no settings applied already answers with the loopback default.
  EXPECT_EQ(GameConfig::ServerUrl(app), "http://127.0.0.1:8700/api/");
  EXPECT_FALSE(GameConfig::IsDebug(app));
  ClientSettings settings;
  settings.apiUrl = "https://prod/api/";
  settings.testApiUrl = "https://test/api/";
  GameConfig::Apply(app, settings);
  EXPECT_EQ(GameConfig::ServerUrl(app), "https://prod/api/");
  settings.isTest = true;
  // The changed flag is handed over by a second Apply. With the same two URLs the answer then
  // moves from apiUrl to testApiUrl.
  GameConfig::Apply(app, settings);
  EXPECT_EQ(GameConfig::ServerUrl(app), "https://test/api/");
  // The admin URL was not set above, so the default of a new ClientSettings comes through, and
  // isTest has no effect on it.
  EXPECT_EQ(GameConfig::AdminUrl(app), "http://127.0.0.1:8701/");
}

}  // namespace
