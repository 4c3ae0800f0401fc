#pragma once
// Checks a Facebook sign-in answer before the server binds the account or
// hands out another account's token. The configuration names the verifier:
// "local" (the default) checks answers signed with its own secret, as the
// desktop's sign-in stand-in makes them; the real provider's check is a
// second implementation of the same interface.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pegfall::server {

struct FacebookSettings {
  std::string verifier;     ///< "local"; empty: Facebook binding is not offered
  std::string localSecret;  ///< the local verifier's secret; never logged
};

class FacebookVerifier {
 public:
  virtual ~FacebookVerifier() = default;
  /// The Facebook account id the client's "business_id" proves; nothing when it proves none.
  virtual std::optional<std::string> Verify(std::string_view businessId) const = 0;
};

/// Answers "<id>.<HMAC-SHA256 of id under the secret, hex>", the id 1 to 32 digits.
class LocalFacebookVerifier final : public FacebookVerifier {
 public:
  explicit LocalFacebookVerifier(std::string secret) : mSecret(std::move(secret)) {}
  std::optional<std::string> Verify(std::string_view businessId) const override;
  /// The answer the sign-in stand-in gives for `id`.
  static std::string Sign(std::string_view secret, std::string_view id);

 private:
  std::string mSecret;
};

/// The verifier the settings name; null when binding is not offered.
std::unique_ptr<FacebookVerifier> MakeFacebookVerifier(const FacebookSettings& settings);

}  // namespace pegfall::server
