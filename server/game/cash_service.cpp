/*
 * Takes a player from a code request to a booked payout. StartPhoneVerify puts a fresh code into
 * the outbox; Commit later checks that code, or a ready wallet, and books the offer's price as a
 * hold. Both routes build a request key that ties a resend to the cash-out it already made. The
 * work runs inside the caller's transaction, which must be kept even when Commit returns a
 * refusal, because the counted try is written there. History reads the stored cash-outs back as
 * JSON.
 */
#include "server/game/cash_service.h"

#include <spdlog/spdlog.h>

#include <ctime>

#include "server/core/json_text.h"
#include "server/game/api_protocol.h"
#include "server/game/contacts.h"
#include "server/game/game_json.h"
#include "server/game/param_readers.h"

namespace pegfall::server {
namespace {

constexpr std::size_t kMaxContact = 254;
constexpr std::size_t kMaxCode = 64;
constexpr const char* kWalletAddress = "zorbo_wallet";

// Ok has no refusal text and gives an empty string. Commit also passes Used itself when a request
// key does not lead to a matching cash-out.
std::string CodeRefusalText(CodeVerdict verdict) {
  switch (verdict) {
    case CodeVerdict::NoCode:
      return "no code was sent to this number";
    case CodeVerdict::Wrong:
      return "the code is wrong";
    case CodeVerdict::Expired:
      return "the code has expired; ask for a new one";
    case CodeVerdict::Used:
      return "the code was used already";
    case CodeVerdict::Exhausted:
      return "the code was tried too often; ask for a new one";
    case CodeVerdict::Ok:
      break;
  }
  return {};
}

// UTC, whatever the server's time zone: 86400 gives "1970-01-02 00:00:00".
std::string Stamp(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

// For dollars `held` is in cents, the unit Commit compares with the balance; other currencies
// print as a plain count.
std::string HeldText(const CashOut& c) {
  if (c.currency != CashCurrency::Dollars) return std::to_string(c.held);
  JsonText dollars;
  dollars.Dollars(c.held);
  return dollars.Take();
}

}  // namespace

// The number is checked before a code is issued, so a malformed one uses up none of the daily
// allowance.
void CashService::StartPhoneVerify(StoreTx& tx, const Account& account, const ParamMap& params) const {
  const std::string& phone = params::Text(params, "phone", kMaxContact);
  if (params::Required(params, "type") != "sms") throw Refusal(api::kBadParameters, "\"type\" is \"sms\"");
  if (!IsPhoneNumber(phone)) throw Refusal(api::kPhoneNotMatch, "not a phone number in international form");
  const std::int64_t now = mContext.clock.NowSeconds();
  const std::string code = mCodes.Issue(tx, account.userId, "sms", phone, now);
  tx.Cash().AddOutbox({0, "sms", phone, "",
                       "Your pegfall code is " + code + ". It is valid for " +
                           std::to_string(mCodes.LifetimeSeconds() / 60) + " minutes.",
                       now, 0, 0, ""});
}

// Refusals up to the code check are thrown; from the check on they are returned, so that the try
// it counted survives.
CommitResult CashService::Commit(StoreTx& tx, const Account& account, const ParamMap& params) const {
  const std::int64_t cashId = params::Integer(params, "cash_id");
  const std::string& phone = params::Text(params, "phone", kMaxContact);
  const std::string& code = params::Text(params, "code", kMaxCode);
  const std::string& address = params::Text(params, "address", kMaxContact);
  const CashOffer* offer = mContext.config.cashOut.Offer(cashId);
  if (offer == nullptr) throw Refusal(api::kBadParameters, "no catalogue item " + std::to_string(cashId));
  const std::int64_t now = mContext.clock.NowSeconds();
  CashTx& cash = tx.Cash();

  // `codeId` is set only for a code that is still unused; a resend leaves it empty and can only be
  // answered from an earlier cash-out.
  std::string requestKey;
  std::string payTo;
  std::optional<std::int64_t> codeId;
  if (offer->PaidToWallet()) {
    if (address != kWalletAddress) throw Refusal(api::kBadParameters, "this item is paid to the wallet");
    const std::optional<Wallet> wallet = cash.FindWallet(account.userId);
    if (!wallet || !wallet->ready) throw Refusal(api::kWalletNotReady, "the wallet is not ready");
    payTo = wallet->email;
    // No code confirms a wallet payout: the signed request's timestamp tells a resend.
    requestKey = "wallet:" + std::to_string(cashId) + ":" + params::Required(params, "timestamp");
  } else {
    if (offer->IsTopUp()) {
      // The address must be the tail of the phone, so "5550100" fits "+15550100". The size test
      // comes before the subtraction, which would wrap for a longer address, and an empty address
      // would match every phone.
      if (address.empty() || phone.size() < address.size() ||
          phone.compare(phone.size() - address.size(), address.size(), address) != 0) {
        throw Refusal(api::kBadParameters, "a top-up goes to the verified phone number");
      }
      payTo = phone;
    } else {
      payTo = EmailAddress(address);
      if (payTo.empty()) throw Refusal(api::kBadParameters, "\"address\" is no e-mail address");
    }
    // Checked after the address, so a mistyped address does not cost one of the code's tries.
    const CodeCheck check = mCodes.Check(tx, account.userId, "sms", phone, code, now);
    if (check.verdict == CodeVerdict::Used) {
      // The same code again: the answer of the cash-out it made, nothing booked.
      requestKey = "code:" + std::to_string(check.code.id);
    } else if (check.verdict != CodeVerdict::Ok) {
      const int refusal = check.verdict == CodeVerdict::Exhausted ? api::kTooManyTries : api::kInvalidCode;
      return {Refusal(refusal, CodeRefusalText(check.verdict)), {}};
    } else {
      requestKey = "code:" + std::to_string(check.code.id);
      codeId = check.code.id;
    }
  }

  // Reads balance and stock when called: a new cash-out reports them with its hold included, a
  // resend reports today's figures. The count left stops at 0 if live cash-outs exceed the stock.
  const auto reply = [&](const CashOut& c) {
    JsonText out;
    out.BeginObject().Key("balance");
    WriteBalance(out, tx.GetBalance(account.userId));
    out.Key("cash_apply_id").String(std::to_string(c.id));
    if (offer->stock) {
      const std::int64_t left = std::max<std::int64_t>(0, *offer->stock - cash.CountLiveCashOuts(offer->id));
      out.Key("this_card_left_num").String(std::to_string(left));
    }
    return CommitResult{std::nullopt, out.EndObject().Take()};
  };

  // Looked up before stock and funds, so a resend still gets its answer when the first submission
  // took the last item or emptied the balance. A different item can only turn up under a code key,
  // since wallet keys contain the item.
  if (const std::optional<CashOut> earlier = cash.FindCashOutByKey(account.userId, requestKey)) {
    if (earlier->cashId != cashId) return {Refusal(api::kInvalidCode, CodeRefusalText(CodeVerdict::Used)), {}};
    return reply(*earlier);
  }
  if (!codeId && !offer->PaidToWallet()) {
    return {Refusal(api::kInvalidCode, CodeRefusalText(CodeVerdict::Used)), {}};
  }
  if (offer->stock && cash.CountLiveCashOuts(offer->id) >= *offer->stock) {
    return {Refusal(api::kOutOfStock, "this item has no stock left"), {}};
  }

  // The row keeps its own name, amount and price, so History needs no catalogue.
  CashOut hold;
  hold.userId = account.userId;
  hold.cashId = offer->id;
  hold.name = offer->name;
  hold.outAmount = offer->outAmount;
  hold.currency = static_cast<CashCurrency>(offer->inType);
  hold.held = offer->price;
  hold.phone = phone;
  hold.address = payTo;
  hold.requestKey = requestKey;
  hold.createdAt = now;

  // The store's one writer runs this whole check-and-book at a time: two
  // submissions against one balance see each other's hold.
  const Balance balance = tx.GetBalance(account.userId);
  // Stays zero for a card paid in socks, which therefore writes no ledger row.
  Balance taken;
  if (hold.currency == CashCurrency::Dollars) {
    // A balance equal to the price is enough: 500 cents pay for a price of 500.
    if (balance.cents < hold.held) return {Refusal(api::kNotEnoughFunds, "the balance is below the price"), {}};
    taken.cents = hold.held;
  } else if (hold.currency == CashCurrency::Tokens) {
    if (balance.chips < hold.held) return {Refusal(api::kNotEnoughFunds, "the tokens are below the price"), {}};
    taken.chips = hold.held;
  } else {
    // Socks are the Christmas tree's: the card takes its last level, once.
    auto [state, last] = mContext.LoadPlayer(tx, account.userId);
    // The empty test must precede back(). A last status of 1 means the level is claimed; setting
    // it below is what stops a second card, as the socks are not deducted.
    if (state.xmas.sock < hold.held || state.xmas.rewardStatus.empty() || state.xmas.rewardStatus.back() == 1) {
      return {Refusal(api::kNotEnoughFunds, "the Christmas card needs the tree's last level unclaimed"), {}};
    }
    state.xmas.rewardStatus.back() = 1;
    mContext.SavePlayer(tx, account.userId, last, state);
  }
  // Used up only after the last refusal, so a code turned down for stock or funds can be submitted
  // again while it is valid and has tries left.
  if (codeId) cash.UseCode(*codeId, now);
  hold.id = cash.AddCashOut(hold);
  // Needs the id from AddCashOut for its reason: 500 cents held by cash-out 12 become a row of
  // -500 cents marked "hold:12".
  if (taken.cents != 0 || taken.chips != 0) {
    tx.AppendLedger({0, account.userId, 0, 0, -taken.cents, -taken.chips, "hold:" + std::to_string(hold.id), now});
  }
  spdlog::info("cash-out {}: player {} item {} held {}", hold.id, account.userId, offer->id, hold.held);
  return reply(hold);
}

std::string CashService::History(StoreTx& tx, const Account& account) const {
  JsonText out;
  out.BeginArray();
  for (const CashOut& c : tx.Cash().CashOuts(account.userId)) {
    out.BeginObject()
        .Key("id").String(std::to_string(c.id))
        .Key("name").String(c.name)
        .Key("out_amount").String(c.outAmount)
        .Key("freeze_type").Int(static_cast<int>(c.currency))
        .Key("freeze_amount").String(HeldText(c))
        .Key("status").String(std::to_string(static_cast<int>(c.status)))
        .Key("address").String(c.address)
        .Key("created_at").String(Stamp(c.createdAt))
        .EndObject();
  }
  return out.EndArray().Take();
}

}  // namespace pegfall::server
