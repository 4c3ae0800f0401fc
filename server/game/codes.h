#pragma once
// One-time codes: six random digits sent by SMS, or a random link token sent
// by mail. Only a keyed hash of each code is stored. A code is valid for the
// configured lifetime (10 minutes), may be tried a few times (5), and one
// phone or address gets only so many codes a day (5).
#include <cstdint>
#include <string>
#include <string_view>

#include "server/config/cash_out_settings.h"
#include "server/store/store.h"

namespace pegfall::server {

enum class CodeVerdict {
  Ok,         ///< the code matches; it was counted and is not yet used
  NoCode,     ///< none was sent to this target
  Wrong,      ///< it does not match (the try was counted)
  Expired,
  Exhausted,  ///< tried too often
  Used,       ///< a submission took it already
};

struct CodeCheck {
  CodeVerdict verdict = CodeVerdict::NoCode;
  VerificationCode code;  ///< the code tried, when there was one
};

class Codes {
 public:
  /// `pepper` keys the stored hashes (the server's signing key).
  Codes(const CodeSettings& settings, std::string pepper) : mSettings(settings), mPepper(std::move(pepper)) {}

  /// A new code for `target` on `channel` ("sms": six digits, "mail": a link token);
  /// the code itself is returned for the message and never stored. Throws
  /// Refusal(kTooManyCodes) when the target had its codes for the day.
  std::string Issue(StoreTx& tx, std::int64_t userId, std::string_view channel, std::string_view target,
                    std::int64_t now) const;
  /// Tries `code` against the newest code sent to `target`, counting the try.
  /// Writes the count even when the verdict is a refusal: keep the transaction.
  CodeCheck Check(StoreTx& tx, std::int64_t userId, std::string_view channel, std::string_view target,
                  std::string_view code, std::int64_t now) const;
  /// The link code sent by mail, or nothing when it is unknown, expired or used.
  std::optional<VerificationCode> FindLink(StoreTx& tx, std::string_view code, std::int64_t now) const;

  std::string Hash(std::string_view code) const;
  std::int64_t LifetimeSeconds() const { return mSettings.lifetimeSeconds; }

 private:
  const CodeSettings& mSettings;
  std::string mPepper;
};

}  // namespace pegfall::server
