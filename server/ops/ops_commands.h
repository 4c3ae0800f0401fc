#pragma once
// The operator's commands ("pegfall-server ops …"): read players, balances,
// ledgers, discrepancy and refusal records from the store, and grant a gift. Each
// writes a plain table to `out`.
#include <cstdint>
#include <optional>
#include <ostream>

#include "server/core/clock.h"
#include "server/game/game_rules.h"
#include "server/store/store.h"

namespace pegfall::server::ops {

void ListPlayers(Store& store, std::ostream& out, int limit, int offset);
/// The balance and the ledger sum it must equal; false when they differ or there is no such player.
bool ShowBalance(Store& store, std::ostream& out, std::int64_t userId);
void ShowLedger(Store& store, std::ostream& out, std::int64_t userId);
void ListDiscrepancies(Store& store, std::ostream& out, std::optional<std::int64_t> userId, int limit);
/// Sync batches the server refused, newest first: range, the change at fault, code and reason.
void ListRefusals(Store& store, std::ostream& out, std::optional<std::int64_t> userId, int limit);
/// A gift message the player's next "message/list" delivers and whose "n" change books it once.
/// False when there is no such player.
bool GrantGift(Store& store, std::ostream& out, const Clock& clock, std::int64_t userId, std::int64_t chips,
               std::int64_t money);

/// The draw of the game day dated `date` (YYYYMMDD) and the tickets that won
/// something, with what was booked for them. False when that day has no draw.
bool ShowLottoDraw(Store& store, const GameRules& rules, std::ostream& out, std::int64_t date);

}  // namespace pegfall::server::ops
