/*
 * Recomputes a request's signature, compares it with the one sent, then checks the request's age.
 * The game check first demands its own parameters and a well-formed device id; both public checks
 * end in the same signature and time step. Each step returns at the first failure, so the verdict
 * names the earliest problem. The verifier keeps a reference to the clock, which must outlive it.
 */
#include "server/auth/request_verifier.h"

#include <charconv>

#include "server/auth/digest.h"

namespace pegfall::server {
namespace {

Verification Refuse(Verdict verdict, std::string problem) { return {verdict, std::move(problem), 0}; }

}  // namespace

bool IsDeviceId(std::string_view udid) {
  if (udid.empty() || udid.size() > 128) return false;
  for (char c : udid) {
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == ':' || c == '-';
    if (!fits) return false;
  }
  return true;
}

std::string CanonicalText(const ParamMap& params) {
  std::string text;
  for (const auto& [name, value] : params) {
    if (name == "signature") continue;
    // Each pair adds at least its '=', so an empty text means that no pair came before: b=2, a=1
    // and a signature give "a=1&b=2".
    if (!text.empty()) text.push_back('&');
    text.append(name).append("=").append(value);
  }
  return text;
}

std::string RequestSignature(std::string_view token, const ParamMap& params, std::string_view key) {
  std::string text(token);
  text.append(CanonicalText(params)).append(key);
  return Sha1Hex(text);
}

Verification RequestVerifier::VerifySignatureAndTime(const ParamMap& params, std::string_view token) const {
  const auto signature = params.find("signature");
  const auto timestamp = params.find("timestamp");
  if (signature == params.end()) return Refuse(Verdict::BadParameters, "missing parameter \"signature\"");
  if (timestamp == params.end()) return Refuse(Verdict::BadParameters, "missing parameter \"timestamp\"");
  std::int64_t when = 0;
  const std::string& text = timestamp->second;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), when);
  // from_chars stops at the first foreign character, so "12x" parses as 12 and it is the end test
  // that refuses it.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return Refuse(Verdict::BadParameters, "\"timestamp\" is not a whole number of seconds");
  }
  if (!SameText(RequestSignature(token, params, mKey), signature->second)) return Refuse(Verdict::BadSignature, "bad signature");
  const std::int64_t now = mClock.NowSeconds();
  // Both edges are accepted: with a window of 300 and the clock at 1000, timestamps 700 to 1300
  // pass.
  if (when < now - mWindow || when > now + mWindow) {
    return Refuse(Verdict::StaleTimestamp, "timestamp too far from the server clock");
  }
  return {Verdict::Ok, "", when};
}

Verification RequestVerifier::VerifyGame(const ParamMap& params, std::string_view token) const {
  for (const char* name : {"udid", "bundle_id", "version"}) {
    if (params.find(name) == params.end()) {
      return Refuse(Verdict::BadParameters, std::string("missing parameter \"") + name + "\"");
    }
  }
  // The loop above has proved that "udid" is present, so the iterator can be read without a test.
  if (!IsDeviceId(params.find("udid")->second)) return Refuse(Verdict::BadDevice, "malformed device id");
  return VerifySignatureAndTime(params, token);
}

Verification RequestVerifier::VerifyAdmin(const ParamMap& params, std::string_view token) const {
  return VerifySignatureAndTime(params, token);
}

}  // namespace pegfall::server
