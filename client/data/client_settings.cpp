/*
 * Turns the settings file into a ClientSettings or throws ClientSettingsError, so a caller never
 * receives half-read settings. Load parses the whole text, checks each member name against
 * kMembers, then has Reader copy the values over the struct's defaults. A new setting therefore
 * needs both an entry in kMembers and a read in Load.
 */
#include "client/data/client_settings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>

#include "client/framework/json.h"
#include "client/app/game_platform.h"

namespace {

// Keeps a reference to the parsed document, not a copy, so the document must outlive the reader.
// Load declares its root first for that reason.
class Reader {
 public:
  Reader(const std::filesystem::path& path, const Json& root) : mPath(path.string()), mRoot(root) {}

  // Callers pass a fixed phrase and never the value read, which keeps secrets out of the message.
  [[noreturn]] void Fail(std::string_view member, std::string_view what) const {
    throw ClientSettingsError("settings file " + mPath + ": \"" + std::string(member) + "\" " + std::string(what));
  }

  const Json* Find(std::string_view member, bool required) const {
    auto it = mRoot.find(member);
    if (it == mRoot.end()) {
      if (required) Fail(member, "is missing");
      return nullptr;
    }
    return &*it;
  }

  // An absent optional member leaves `out` untouched; this is how the defaults in ClientSettings
  // survive.
  void Text(std::string_view member, std::string& out, bool required = false) const {
    const Json* value = Find(member, required);
    if (!value) return;
    if (!value->is_string()) Fail(member, "must be a text");
    out = value->get<std::string>();
  }

  void Secret(std::string_view member, std::string& out) const {
    Text(member, out, true);
    if (out.empty()) Fail(member, "must not be empty");
  }

  void Url(std::string_view member, std::string& out) const {
    // The check below runs on whatever `out` holds afterwards, so with the member absent it is the
    // default that must pass. Platform works the same way.
    Text(member, out);
    if (!out.starts_with("http://") && !out.starts_with("https://"))
      Fail(member, "must be an http:// or https:// address");
  }

  void Platform(std::string_view member, std::string& out) const {
    Text(member, out);
    if (out != GamePlatform::kAndroid && out != GamePlatform::kIos && out != GamePlatform::kEditor)
      Fail(member, "must be \"android\", \"ios\" or \"editor\"");
  }

  void Flag(std::string_view member, bool& out) const {
    const Json* value = Find(member, false);
    if (!value) return;
    if (!value->is_boolean()) Fail(member, "must be true or false");
    out = value->get<bool>();
  }

  void Salt(std::string_view member, std::vector<std::uint8_t>& out) const {
    std::string hex;
    Text(member, hex, true);
    // Must come before the loop: it makes the length even, so hex[i + 1] always exists.
    if (hex.size() != 2 * SaveCipher::k_SaltLength) Fail(member, "must be 64 hexadecimal digits");
    out.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int high = Digit(hex[i]), low = Digit(hex[i + 1]);
      if (high < 0 || low < 0) Fail(member, "must be 64 hexadecimal digits");
      // Two digits make one byte, the high one first: "A7" gives 10 × 16 + 7 = 167.
      out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
  }

 private:
  static int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  std::string mPath;
  const Json& mRoot;
};

// The complete list of accepted names; Load refuses a file with any other.
constexpr std::string_view kMembers[] = {
    "api_url",       "test_api_url", "admin_url", "signing_key", "admin_authorization",
    "save_password", "save_salt",    "terms_url", "privacy_url", "support_email",
    "is_test",       "is_debug",     "platform",  "sdk"};

}  // namespace

ClientSettings ClientSettings::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ClientSettingsError("settings file " + path.string() + " cannot be opened");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ClientSettingsError("settings file " + path.string() + " cannot be read");

  Json root;
  try {
    root = Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // Only the byte position is passed on, because the library's own message can quote the text
    // around the error, and that text may be a secret.
    throw ClientSettingsError("settings file " + path.string() + " is not JSON (byte " + std::to_string(e.byte) + ")");
  }
  if (!root.is_object()) throw ClientSettingsError("settings file " + path.string() + " must hold a JSON object");

  Reader reader(path, root);
  // Without this pass a misspelt optional name would go unnoticed and its default would silently
  // apply.
  for (const auto& [member, value] : root.items()) {
    bool known = false;
    for (std::string_view name : kMembers) known = known || name == member;
    if (!known) reader.Fail(member, "is not a setting");
  }

  ClientSettings settings;
  reader.Url("api_url", settings.apiUrl);
  reader.Url("test_api_url", settings.testApiUrl);
  reader.Url("admin_url", settings.adminUrl);
  reader.Secret("signing_key", settings.signingKey);
  reader.Secret("admin_authorization", settings.adminAuthorization);
  reader.Secret("save_password", settings.savePassword);
  reader.Salt("save_salt", settings.saveSalt);
  reader.Text("terms_url", settings.termsUrl);
  reader.Text("privacy_url", settings.privacyUrl);
  reader.Text("support_email", settings.supportEmail);
  reader.Flag("is_test", settings.isTest);
  reader.Flag("is_debug", settings.isDebug);
  reader.Platform("platform", settings.platform);
  if (auto sdk = root.find("sdk"); sdk != root.end()) {
    if (!sdk->is_object()) reader.Fail("sdk", "must be an object");
    // Kept as JSON text for the SDK to interpret; the object's members are not checked here.
    settings.sdk = sdk->dump();
  }
  return settings;
}
