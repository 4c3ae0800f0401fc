#pragma once
// What every endpoint works with: the configuration, the store, the clock,
// and the outcome generator and lotto built from the configured rules.
#include <cstdint>
#include <optional>
#include <string_view>

#include "server/config/server_config.h"
#include "server/core/clock.h"
#include "server/game/lotto.h"
#include "server/game/outcome_generator.h"
#include "server/game/player_state.h"
#include "server/game/player_state_cache.h"
#include "server/store/store.h"

namespace pegfall::server {

struct GameContext {
  GameContext(const ServerConfig& serverConfig, Store& gameStore, const Clock& serverClock, std::uint64_t seed,
              std::uint64_t drawSalt = 0)
      : config(serverConfig),
        store(gameStore),
        clock(serverClock),
        outcomes(serverConfig.game, seed, drawSalt),
        lotto(serverConfig.game, outcomes) {}

  const GameRules& Rules() const { return config.game; }

  /// The player's stored state and last change number; throws StoreError when the account has none.
  std::pair<PlayerState, std::int64_t> LoadPlayer(StoreTx& tx, std::int64_t userId) const;
  void SavePlayer(StoreTx& tx, std::int64_t userId, std::int64_t lastChange, const PlayerState& state) const;

  const ServerConfig& config;
  Store& store;
  const Clock& clock;
  OutcomeGenerator outcomes;
  Lotto lotto;
  /// Parsed states of recently active players; about 3 KB each.
  mutable PlayerStateCache states{20000};
};

/// Days since the account was made, the creation day counting as 1.
int AccountDay(const Account& account, std::int64_t now);

/// The account a login token belongs to, or nothing when the token is
/// unknown, expired, or was issued to another device than `udid`.
std::optional<Account> Authenticate(StoreTx& tx, std::string_view token, std::string_view udid, std::int64_t now);

/// On the player's first request of a game day: counts the day in
/// `account.loginDays` (and stores it) and resets the daily allowances.
void StartDay(StoreTx& tx, const GameRules& rules, Account& account, PlayerState& state, std::int64_t now);

}  // namespace pegfall::server
