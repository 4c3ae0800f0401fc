#pragma once
// What the state machine needs from outside the economy: the server clock,
// the synchronisation it asks for, the configuration tables it reads and the
// player's balances it credits. Each is a small interface so that the
// networking, configuration and player-data code can supply the real ones and
// tests a recording double.
#include <cstdint>
#include <optional>
#include <string_view>

#include "client/economy/economy_enums.h"
#include "client/framework/json.h"

namespace economy {

class ServerClock {
 public:
  virtual ~ServerClock() = default;
  /// The server's time now, Unix seconds.
  virtual std::int64_t GetServerTime() const = 0;
};

/// The server-data holder's side of synchronisation.
class SyncRequester {
 public:
  virtual ~SyncRequester() = default;
  /// Cut the open log and send everything unconfirmed; `now` asks for it at
  /// once rather than at the monitor's next turn.
  virtual void SyncStateToServer(bool now) = 0;
  /// The lotto record of a sync reply; `changeTime` false keeps the draw time
  /// learnt at login.
  virtual void SetLottoInfo(const Json& lotto, bool changeTime) = 0;
  /// Stores the unconfirmed shot ("StateShotCache"); the empty text clears it.
  virtual void SetStateCache(std::string_view text) = 0;
};

/// Read-only lookups in the server configuration and the built-in tables.
class EconomyConfig {
 public:
  virtual ~EconomyConfig() = default;
  /// The first entry of the reward list at the "#"-separated `path` whose
  /// order is `order`; nothing when there is none.
  virtual std::optional<RewardConfig> GetRewardConfig(std::string_view path, int order) const = 0;
  /// The `level` of fruit `fruitId`'s configuration; nothing when unknown.
  virtual std::optional<int> GetFruitLevel(int fruitId) const = 0;
  virtual SkillData GetSkillDataByType(SkillType type) const = 0;
  /// The new slot machine is in play (the slot variant flag is 2 or −2).
  virtual bool IsNewSlotVariant() const = 0;
};

/// The player's local record, for the few operations that credit it directly.
class PlayerLedger {
 public:
  virtual ~PlayerLedger() = default;
  /// Adds to the displayed balance of `type`; false when the change was refused.
  virtual bool AddCurrency(CurrencyType type, float amount, bool refresh, bool save) = 0;
  /// Counts one spent ball for the statistics.
  virtual void ReducePower() = 0;
};

/// Everything a state machine is built with. The referenced objects outlive it.
struct StateMachineHost {
  const ServerClock& clock;
  SyncRequester& sync;
  const EconomyConfig& config;
  PlayerLedger& player;
};

}  // namespace economy
