#pragma once
// What the client is told at start rather than built with: server addresses,
// the request-signing key, the administration authorization, the save
// file's password and salt, the legal links, the two switches and the phone
// platform whose paths the game takes. The launch code reads them from the
// settings file; secrets never reach a log.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/framework/save_cipher.h"

/// A settings file that is missing, unreadable, not JSON, or holds a member
/// that is unknown, of the wrong type or out of form. The message names the
/// file and the member, never a secret's value.
class ClientSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ClientSettings {
  /// Game server API base (request paths are appended); the production one.
  std::string apiUrl = "http://127.0.0.1:8700/api/";
  /// The API base used instead while `isTest` is on.
  std::string testApiUrl = "http://127.0.0.1:8700/api/";
  /// Administration server base.
  std::string adminUrl = "http://127.0.0.1:8701/";
  std::string signingKey;
  std::string adminAuthorization;
  std::string savePassword;
  std::vector<std::uint8_t> saveSalt;  ///< SaveCipher::k_SaltLength bytes
  std::string termsUrl;
  std::string privacyUrl;
  std::string supportEmail;
  bool isTest = false;
  bool isDebug = false;  ///< switches the developer log on
  /// The platform's paths the game takes: "android" (the desktop's), or
  /// "ios" and "editor" to exercise the others. Applied when the launch starts.
  std::string platform = "android";
  /// The SDK's account values and test identities, as the JSON text of an object ("{}" when absent).
  std::string sdk = "{}";

  /// Reads a JSON object with the members
  ///   "api_url", "test_api_url", "admin_url" (http:// or https:// texts),
  ///   "signing_key", "admin_authorization", "save_password" (non-empty texts),
  ///   "save_salt" (64 hexadecimal digits),
  ///   "terms_url", "privacy_url", "support_email" (texts), "is_test", "is_debug" (booleans),
  ///   "platform" ("android", "ios" or "editor"), "sdk" (an object).
  /// The four secrets are required; every other member keeps the default above
  /// when absent. Throws ClientSettingsError.
  static ClientSettings Load(const std::filesystem::path& path);

  SaveSecret SaveSecretOf() const { return SaveSecret{savePassword, saveSalt}; }
};
