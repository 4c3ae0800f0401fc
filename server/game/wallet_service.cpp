/*
 * Takes a player's wallet from a registered address, through its confirmation by a mailed link, to
 * completed personal details. Two flags hold the stage: Confirm sets validated, CommitInfo
 * requires it and sets ready, and registering a different address clears both. Mails are queued in
 * the outbox within the caller's transaction, not sent from here.
 */
#include "server/game/wallet_service.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <cstdio>

#include "server/core/json_text.h"
#include "server/game/api_protocol.h"
#include "server/game/contacts.h"
#include "server/game/param_readers.h"
#include "server/game/refusal.h"

namespace pegfall::server {
namespace {

constexpr std::size_t kMaxDetail = 128;

// "YYYY-MM-DD" of a real day from 1900 on.
bool IsBirthday(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The %c catches leftovers: a fourth item read means text after the day, so only a count of
  // exactly 3 passes.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
  if (y < 1900 || m < 1 || m > 12 || d < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap only when 400 divides them, so "2000-02-29" passes and "1900-02-29"
  // does not.
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

// The code is issued for this one address, which lets OpenLink turn down a link mailed before the
// player changed it.
void WalletService::MailLink(StoreTx& tx, const Account& account, const std::string& email, std::int64_t now) const {
  const std::string code = mCodes.Issue(tx, account.userId, "mail", email, now);
  const std::string link = mContext.config.cashOut.mail.confirmBaseUrl + std::string(api::kWalletConfirmLink) +
                           "?code=" + code;
  tx.Cash().AddOutbox({0, "mail", email, "Confirm your Zorbo Wallet address",
                       "Open this link within " + std::to_string(mCodes.LifetimeSeconds() / 60) +
                           " minutes to confirm this address for your Zorbo Wallet:\r\n\r\n" + link +
                           "\r\n\r\nIf you did not ask for a Zorbo Wallet, ignore this mail.\r\n",
                       now, 0, 0, ""});
}

void WalletService::Register(StoreTx& tx, const Account& account, const ParamMap& params) const {
  const std::string email = EmailAddress(params::Text(params, "email", 254));
  if (email.empty()) throw Refusal(api::kBadParameters, "\"email\" is no e-mail address");
  // Only a confirmed wallet of another player blocks the address; an unconfirmed registration does
  // not reserve it.
  if (const auto taken = tx.Cash().FindValidatedWallet(email); taken && taken->userId != account.userId) {
    throw Refusal(api::kEmailUsed, "another wallet has this address");
  }
  const std::int64_t now = mContext.clock.NowSeconds();
  Wallet wallet = tx.Cash().FindWallet(account.userId).value_or(Wallet{account.userId, "", false, false, "", 0});
  // A new wallet starts with an empty address and so always enters here. Registering the same
  // address again keeps its confirmation and, if still unconfirmed, just mails another link.
  if (wallet.email != email) {
    wallet.email = email;
    wallet.validated = false;
    wallet.ready = false;
  }
  wallet.updatedAt = now;
  tx.Cash().SaveWallet(wallet);
  if (!wallet.validated) MailLink(tx, account, email, now);
}

void WalletService::Resend(StoreTx& tx, const Account& account) const {
  const std::optional<Wallet> wallet = tx.Cash().FindWallet(account.userId);
  if (!wallet) throw Refusal(api::kWalletNotReady, "no address was registered");
  if (wallet->validated) throw Refusal(api::kWalletNotReady, "the address is confirmed already");
  MailLink(tx, account, wallet->email, mContext.clock.NowSeconds());
}

void WalletService::CommitInfo(StoreTx& tx, const Account& account, const ParamMap& params) const {
  std::optional<Wallet> wallet = tx.Cash().FindWallet(account.userId);
  if (!wallet || !wallet->validated) throw Refusal(api::kWalletNotReady, "the address is not confirmed yet");
  nlohmann::ordered_json details = nlohmann::ordered_json::object();
  for (const char* name : {"country", "province", "city", "address_line1", "address_line2", "postal_code",
                           "first_name", "last_name", "birthday"}) {
    details[name] = params::Text(params, name, kMaxDetail);
  }
  // Province and address_line2 are missing from this list because they may be empty; birthday has
  // its own check below.
  for (const char* name : {"country", "city", "address_line1", "postal_code", "first_name", "last_name"}) {
    if (details[name].get<std::string>().empty()) {
      throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is empty");
    }
  }
  if (!IsBirthday(details["birthday"].get<std::string>())) {
    throw Refusal(api::kBadParameters, "\"birthday\" is no date YYYY-MM-DD");
  }
  // With the replace handler, invalid UTF-8 in a field becomes a replacement character; the
  // default handler would throw.
  wallet->details = details.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  wallet->ready = true;
  wallet->updatedAt = mContext.clock.NowSeconds();
  tx.Cash().SaveWallet(*wallet);
}

std::string WalletService::OpenLink(StoreTx& tx, std::string_view code) const {
  const std::int64_t now = mContext.clock.NowSeconds();
  // A code of any other length than 32 is turned down without a lookup.
  const std::optional<VerificationCode> link = code.size() == 32 ? mCodes.FindLink(tx, code, now) : std::nullopt;
  const std::optional<Wallet> wallet = link ? tx.Cash().FindWallet(link->userId) : std::nullopt;
  // An unknown code, a missing wallet and a changed address all get the same answer.
  if (!wallet || wallet->email != link->target) {
    return "This link is not valid any more. Ask the game for a new mail.";
  }
  tx.Cash().UseCode(link->id, now);
  // On an already confirmed wallet the link is still used up, but no second message is sent.
  if (!wallet->validated) Confirm(tx, wallet->userId, now);
  return "Your Zorbo Wallet address is confirmed. Go back to the game to go on.";
}

// No wallet gives nullopt, which differs from a wallet whose two flags are still 0.
std::optional<std::string> WalletService::LoginJson(StoreTx& tx, std::int64_t userId) {
  const std::optional<Wallet> wallet = tx.Cash().FindWallet(userId);
  if (!wallet) return std::nullopt;
  JsonText out;
  out.BeginObject()
      .Key("email").String(wallet->email)
      .Key("validate").Int(wallet->validated ? 1 : 0)
      .Key("account_ready").Int(wallet->ready ? 1 : 0)
      .EndObject();
  return out.Take();
}

// Returns false only when there is no wallet. Repeating the call is harmless: a confirmed wallet
// returns true before the save and the message, so the player is told once per confirmation.
bool WalletService::Confirm(StoreTx& tx, std::int64_t userId, std::int64_t now) {
  std::optional<Wallet> wallet = tx.Cash().FindWallet(userId);
  if (!wallet) return false;
  if (wallet->validated) return true;
  wallet->validated = true;
  wallet->updatedAt = now;
  tx.Cash().SaveWallet(*wallet);
  JsonText data;
  data.BeginObject().Key("address").String(wallet->email).EndObject();
  tx.AddMessage({0, userId, "zorbo_validate_email", data.Take(), "", now, 0, 0});
  spdlog::info("wallet of player {} confirmed", userId);
  return true;
}

}  // namespace pegfall::server
