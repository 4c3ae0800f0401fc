#pragma once
// The replies that carry the player's state, written as JSON text: `game_info`
// (login and sync), the balance and the lotto record.
#include <cstdint>

#include "server/core/json_text.h"
#include "server/game/game_context.h"
#include "server/game/lotto.h"
#include "server/game/player_state.h"
#include "server/store/store.h"

namespace pegfall::server {

/// Every reserve, counter and record the client builds its state machine from.
void WriteGameInfo(JsonText& out, const GameContext& context, const Account& account, const PlayerState& state,
                   std::int64_t lastChange);
/// {"money": dollars, "chips": tokens}.
void WriteBalance(JsonText& out, const Balance& balance);
/// The lotto record's `info` (what "lotto/info" answers).
void WriteLottoInfo(JsonText& out, const LottoView& view);
/// The whole lotto record: {"info", "history"}.
void WriteLottoRecord(JsonText& out, const LottoView& view);

}  // namespace pegfall::server
