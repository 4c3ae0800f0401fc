#pragma once
// "sync/sync", and the cached shot a login carries: checks the batch's change
// range against the player's last change (skips what was applied, refuses a
// gap), replays the new changes against the server's state, books the
// server's figures in the ledger, records every claim that differs, refills
// the queues, and stores it all in the caller's transaction.
#include <cstdint>

#include "server/auth/request_params.h"
#include "server/game/game_context.h"
#include "server/game/player_state.h"
#include "server/game/refusal.h"
#include "server/store/store.h"

namespace pegfall::server {

struct SyncResult {
  std::int64_t lastChange = 0;
  PlayerState state;
  Balance balance;
  std::int64_t appliedChanges = 0;  ///< 0 when the whole batch had been applied before
};

/// The operator's record of a refused batch of player `userId`.
RefusalRecord RecordOf(std::int64_t userId, const BatchRefusal& refusal, std::int64_t now);

class SyncService {
 public:
  explicit SyncService(const GameContext& context) : mContext(context) {}

  /// Applies the batch described by `params` (the "sync/sync" parameters).
  /// Throws Refusal (kBadParameters), or BatchRefusal (kSyncGap, kBadCommand,
  /// kNoCause, kNoFunds) for a batch that is refused for what it holds; by
  /// then it has written nothing but the start of a new day (StartDay), which a
  /// login would write the same way.
  SyncResult Apply(StoreTx& tx, Account& account, const ParamMap& params) const;

 private:
  const GameContext& mContext;
};

}  // namespace pegfall::server
