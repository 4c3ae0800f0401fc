#pragma once
// The operator's cash-out commands ("pegfall-server ops cash|wallet|outbox"):
// list the pending cash-outs, settle one with the payment's reference, fail
// one (its price comes back to the player as a "cash_failed_return" message,
// booked once when the player confirms it), confirm a wallet address by hand,
// and read the outbox of mails and SMS. Each writes plain lines to `out` and
// answers false when there was nothing to act on.
#include <cstdint>
#include <ostream>
#include <string>

#include "server/core/clock.h"
#include "server/store/store.h"

namespace pegfall::server::ops {

void ListPendingCashOuts(Store& store, std::ostream& out, int limit);
bool SettleCashOut(Store& store, std::ostream& out, const Clock& clock, std::int64_t id, const std::string& reference);
bool FailCashOut(Store& store, std::ostream& out, const Clock& clock, std::int64_t id);
bool ConfirmWallet(Store& store, std::ostream& out, const Clock& clock, std::int64_t userId);
/// Newest first; waiting entries show their text, delivered ones only that they went.
void ShowOutbox(Store& store, std::ostream& out, int limit);

}  // namespace pegfall::server::ops
