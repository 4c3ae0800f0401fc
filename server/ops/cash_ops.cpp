/*
 * Carries out the operator's work on cash-outs, wallets and the outbox. Each function does its
 * database work in a single Read or Write, copies the result into locals and prints only after
 * that call has returned. Closing a cash-out depends on it still being pending, so settling and
 * failing exclude each other and a repeated command reports that nothing was pending.
 */
#include "server/ops/cash_ops.h"

#include <iomanip>

#include "server/core/json_text.h"
#include "server/game/wallet_service.h"

namespace pegfall::server::ops {
namespace {

// The amount taken from the player, in the unit of its currency: dollars are held in cents, tokens
// and socks as plain counts.
std::string Held(const CashOut& c) {
  switch (c.currency) {
    case CashCurrency::Dollars: {
      JsonText dollars;
      dollars.Dollars(c.held);
      return "$" + dollars.Take();
    }
    case CashCurrency::Tokens:
      return std::to_string(c.held) + " tokens";
    case CashCurrency::Socks:
      return std::to_string(c.held) + " socks";
  }
  // Reached only by a value outside the three currencies.
  return {};
}

}  // namespace

void ListPendingCashOuts(Store& store, std::ostream& out, int limit) {
  std::vector<CashOut> pending;
  store.Read([&](StoreTx& tx) { pending = tx.Cash().CashOutsIn(CashStatus::Pending, limit); });
  out << std::left << std::setw(8) << "cash" << std::setw(8) << "user" << std::setw(20) << "item" << std::setw(8)
      << "pays $" << std::setw(18) << "held" << std::setw(34) << "to" << "at\n";
  for (const CashOut& c : pending) {
    // Names and addresses are cut one short of their column, which leaves a space before the next
    // one.
    out << std::left << std::setw(8) << c.id << std::setw(8) << c.userId << std::setw(20) << c.name.substr(0, 19)
        << std::setw(8) << c.outAmount << std::setw(18) << Held(c) << std::setw(34) << c.address.substr(0, 33)
        << c.createdAt << "\n";
  }
}

bool SettleCashOut(Store& store, std::ostream& out, const Clock& clock, std::int64_t id, const std::string& reference) {
  bool settled = false;
  store.Write([&](StoreTx& tx) { settled = tx.Cash().CloseCashOut(id, CashStatus::Settled, reference, clock.NowSeconds()); });
  out << (settled ? "cash-out " + std::to_string(id) + " settled, reference " + reference
                  : "no pending cash-out " + std::to_string(id))
      << "\n";
  return settled;
}

// Closes the cash-out and queues the message that returns its price in the same Write, so one is
// not recorded without the other.
bool FailCashOut(Store& store, std::ostream& out, const Clock& clock, std::int64_t id) {
  std::optional<CashOut> failed;
  store.Write([&](StoreTx& tx) {
    // Read once, so that the closing and the message carry the same time.
    const std::int64_t now = clock.NowSeconds();
    failed = tx.Cash().FindCashOut(id);
    // A cash-out that was found may already be closed. Clearing the record then makes the code
    // below report it just like an unknown id.
    if (!failed || !tx.Cash().CloseCashOut(id, CashStatus::Failed, "", now)) {
      failed.reset();
      return;
    }
    // Socks are closed as failed without a return message.
    if (failed->currency == CashCurrency::Socks) return;
    // The return is booked by the player's "o" change naming this cash-out, once.
    JsonText data;
    data.BeginObject().Key("cash_apply_id").String(std::to_string(id));
    if (failed->currency == CashCurrency::Dollars) {
      // The message carries whole dollars: 500 cents held become "money" 5.
      data.Key("money").Int(failed->held / 100);
    } else {
      data.Key("chips").Int(failed->held);
    }
    tx.AddMessage({0, failed->userId, "cash_failed_return", data.EndObject().Take(), std::to_string(id), now, 0, 0});
  });
  if (!failed) {
    out << "no pending cash-out " << id << "\n";
    return false;
  }
  out << "cash-out " << id << " failed; ";
  if (failed->currency == CashCurrency::Socks) {
    out << "a Christmas card's socks are not returned\n";
  } else {
    out << Held(*failed) << " goes back to player " << failed->userId << " when the player confirms it\n";
  }
  return true;
}

bool ConfirmWallet(Store& store, std::ostream& out, const Clock& clock, std::int64_t userId) {
  bool confirmed = false;
  // False means the player has no registered address to confirm.
  store.Write([&](StoreTx& tx) { confirmed = WalletService::Confirm(tx, userId, clock.NowSeconds()); });
  out << (confirmed ? "wallet of player " + std::to_string(userId) + " confirmed"
                    : "player " + std::to_string(userId) + " has registered no wallet address")
      << "\n";
  return confirmed;
}

void ShowOutbox(Store& store, std::ostream& out, int limit) {
  std::vector<OutboxEntry> entries;
  store.Read([&](StoreTx& tx) { entries = tx.Cash().Outbox(limit); });
  for (const OutboxEntry& e : entries) {
    out << "#" << e.id << " " << e.channel << " to " << e.recipient << " at " << e.createdAt;
    // A sentAt of 0 marks an entry still waiting; for a delivered one the text is skipped.
    if (e.sentAt != 0) {
      out << ": delivered at " << e.sentAt << "\n";
      continue;
    }
    if (e.attempts > 0) out << " (" << e.attempts << " failed attempts: " << e.lastError << ")";
    out << "\n";
    if (!e.subject.empty()) out << "  " << e.subject << "\n";
    out << "  " << e.body << "\n";
  }
}

}  // namespace pegfall::server::ops
