#pragma once
// Cash-outs: the SMS code that confirms a payout to a phone, the submission
// that books the price as a hold in the ledger at once (keyed so that a
// resent request books nothing more), and the player's history. The operator
// settles or fails a hold later (ops/cash_ops.h); a failed one comes back as
// a "cash_failed_return" message, booked by the player's "o" change.
#include <optional>
#include <string>

#include "server/auth/request_params.h"
#include "server/game/codes.h"
#include "server/game/game_context.h"
#include "server/game/refusal.h"

namespace pegfall::server {

/// A submission's answer, or the refusal to send once the transaction is kept
/// (a wrong code's try must stay counted).
struct CommitResult {
  std::optional<Refusal> refusal;
  std::string reply;  ///< {"balance", "cash_apply_id", "this_card_left_num"?}
};

class CashService {
 public:
  CashService(const GameContext& context, const Codes& codes) : mContext(context), mCodes(codes) {}

  /// "cash/bind_phone/start": a code for "phone" into the SMS outbox.
  void StartPhoneVerify(StoreTx& tx, const Account& account, const ParamMap& params) const;
  /// "cash/apply/commit".
  CommitResult Commit(StoreTx& tx, const Account& account, const ParamMap& params) const;
  /// "cash/history": the player's cash-outs, oldest first, as the client reads them.
  std::string History(StoreTx& tx, const Account& account) const;

 private:
  const GameContext& mContext;
  const Codes& mCodes;
};

}  // namespace pegfall::server
