#pragma once
// Checks that a request comes from a holder of the shared signing key and was
// made now: the signature is recomputed exactly as the client builds it (the
// sorted "name=value" pairs joined by "&", the login token in front when the
// request carries one, the key after, SHA-1 in lower-case hex) and the
// "timestamp" must lie within the window of the server clock.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/auth/request_params.h"
#include "server/core/clock.h"

namespace pegfall::server {

enum class Verdict { Ok, BadParameters, BadSignature, StaleTimestamp, BadDevice };

struct Verification {
  Verdict verdict = Verdict::Ok;
  std::string problem;  ///< for the reply's "message"; never holds a secret
  std::int64_t timestamp = 0;
};

/// Device ids: 1–128 ASCII letters, digits and ".", "_", ":", "-".
bool IsDeviceId(std::string_view udid);

/// The sorted "name=value" pairs joined by "&", "signature" left out.
std::string CanonicalText(const ParamMap& params);
/// What the client sends as "signature": SHA-1 of `token` + canonical text + `key`, lower-case hex.
std::string RequestSignature(std::string_view token, const ParamMap& params, std::string_view key);

class RequestVerifier {
 public:
  RequestVerifier(std::string signingKey, int windowSeconds, const Clock& clock)
      : mKey(std::move(signingKey)), mWindow(windowSeconds), mClock(clock) {}

  /// A game API request: "udid", "bundle_id", "version", "timestamp" and "signature" present,
  /// a well-formed device id, the signature, then the timestamp window.
  Verification VerifyGame(const ParamMap& params, std::string_view token) const;
  /// An administration request: "timestamp" and "signature", then the window.
  Verification VerifyAdmin(const ParamMap& params, std::string_view token) const;

 private:
  Verification VerifySignatureAndTime(const ParamMap& params, std::string_view token) const;

  std::string mKey;
  int mWindow;
  const Clock& mClock;
};

}  // namespace pegfall::server
