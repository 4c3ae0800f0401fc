/*
 * Loads, saves and authenticates players for the endpoints, always inside a transaction the caller
 * opened. Parsed states pass through the shared cache on both load and save.
 */
#include "server/game/game_context.h"

#include "server/auth/digest.h"

namespace pegfall::server {

int AccountDay(const Account& account, std::int64_t now) {
  // Counts full 86400-second spans, not calendar days: 86399 seconds after creation is still day
  // 1, and 86400 is day 2.
  return static_cast<int>((now - account.createdAt) / 86400 + 1);
}

std::optional<Account> Authenticate(StoreTx& tx, std::string_view token, std::string_view udid, std::int64_t now) {
  if (token.empty()) return std::nullopt;
  const std::optional<TokenRecord> record = tx.FindToken(Sha256Hex(token));
  // A token is already expired in the second that equals expiresAt.
  if (!record || record->expiresAt <= now || record->udid != udid) return std::nullopt;
  return tx.FindAccount(record->userId);
}

std::pair<PlayerState, std::int64_t> GameContext::LoadPlayer(StoreTx& tx, std::int64_t userId) const {
  const std::optional<StoredState> stored = tx.LoadState(userId);
  if (!stored) throw StoreError("player " + std::to_string(userId) + " has no stored state");
  try {
    return {states.Read(userId, stored->state), stored->lastChange};
  } catch (const std::runtime_error& e) {
    throw StoreError("player " + std::to_string(userId) + ": " + e.what());
  }
}

void GameContext::SavePlayer(StoreTx& tx, std::int64_t userId, std::int64_t lastChange,
                             const PlayerState& state) const {
  std::string text = WritePlayerState(state);
  tx.SaveState(userId, {lastChange, text});
  // The text is moved only here, after SaveState has used it.
  states.Remember(userId, std::move(text), state);
}

void StartDay(StoreTx& tx, const GameRules& rules, Account& account, PlayerState& state, std::int64_t now) {
  const std::int64_t today = rules.day.DayNumber(now);
  // A gap of several days adds one, and a clock set back adds nothing.
  if (today > account.lastLoginDay) {
    ++account.loginDays;
    account.lastLoginDay = today;
    tx.UpdateLogin(account.userId, account.loginDays, account.lastLoginDay, account.timezone, account.language,
                   account.deviceInfo);
  }
  // Must follow the count above, because RollDay receives the updated loginDays.
  RollDay(state, rules, now, account.loginDays);
}

}  // namespace pegfall::server
