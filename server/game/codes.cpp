/*
 * Issues one-time codes and checks them against stored hashes. Issue hands the clear code to its
 * caller and keeps only the hash, so Check and FindLink hash what they are given and compare.
 * Marking a code used is left to the caller.
 */
#include "server/game/codes.h"

#include <charconv>

#include "server/auth/digest.h"
#include "server/game/api_protocol.h"
#include "server/game/refusal.h"

namespace pegfall::server {
namespace {

constexpr std::int64_t kDaySeconds = 86400;

// Six digits from 64 random bits: the bias of the modulo is below 1e-13.
std::string SixDigits() {
  const std::string hex = RandomHex(8);
  std::uint64_t value = 0;
  std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  std::string digits = std::to_string(value % 1'000'000);
  // Restores leading zeros: 4217 becomes "004217". The modulo leaves at most six digits, so the
  // count cannot wrap.
  digits.insert(0, 6 - digits.size(), '0');
  return digits;
}

}  // namespace

std::string Codes::Hash(std::string_view code) const {
  std::string keyed = mPepper;
  keyed.append("\n").append(code);
  return Sha256Hex(keyed);
}

std::string Codes::Issue(StoreTx& tx, std::int64_t userId, std::string_view channel, std::string_view target,
                         std::int64_t now) const {
  // Counted per channel and target over a sliding 24 hours, whichever player asked.
  if (tx.Cash().CountCodesSince(channel, target, now - kDaySeconds) >= mSettings.maxSendsPerDay) {
    throw Refusal(api::kTooManyCodes, "this address had " + std::to_string(mSettings.maxSendsPerDay) +
                                          " codes in the last 24 hours; try again tomorrow");
  }
  std::string code = channel == "sms" ? SixDigits() : RandomHex(16);
  tx.Cash().AddCode({0, userId, std::string(channel), std::string(target), Hash(code), now,
                     now + mSettings.lifetimeSeconds, 0, 0});
  return code;
}

CodeCheck Codes::Check(StoreTx& tx, std::int64_t userId, std::string_view channel, std::string_view target,
                       std::string_view code, std::int64_t now) const {
  // Only the newest code counts; sending another retires the one before.
  const std::optional<VerificationCode> latest = tx.Cash().LatestCode(userId, channel, target);
  if (!latest) return {CodeVerdict::NoCode, {}};
  const bool matches = SameText(Hash(code), latest->codeHash);
  // Tested before expiry, so a resend is still recognised after the lifetime has passed.
  if (latest->usedAt != 0) return {matches ? CodeVerdict::Used : CodeVerdict::Wrong, *latest};
  if (now >= latest->expiresAt) return {CodeVerdict::Expired, *latest};
  if (latest->checks >= mSettings.maxChecks) return {CodeVerdict::Exhausted, *latest};
  // A right code is counted too. With a limit of 5, the sixth try is refused even if it matches.
  tx.Cash().CountCheck(latest->id);
  return {matches ? CodeVerdict::Ok : CodeVerdict::Wrong, *latest};
}

// Searches by hash alone, as a link names no player; it neither counts a try nor uses the code.
std::optional<VerificationCode> Codes::FindLink(StoreTx& tx, std::string_view code, std::int64_t now) const {
  std::optional<VerificationCode> found = tx.Cash().FindCodeByHash("mail", Hash(code));
  if (!found || found->usedAt != 0 || now >= found->expiresAt) return std::nullopt;
  return found;
}

}  // namespace pegfall::server
