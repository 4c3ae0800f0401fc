#pragma once
// The account part of the player record. Every field but `playerAB` is saved,
// under its own name, in this order.
#include <cstdint>
#include <optional>
#include <string>

#include "client/data/player_ab_test.h"
#include "client/data/player_base_data.h"
#include "client/data/player_currency.h"

namespace engine {
class App;
}

class PlayerAccountData : public PlayerBaseData {
 public:
  std::string userId;  ///< server user id
  std::string auth;    ///< login token: a secret, never logged
  std::string idfa;    ///< advertising identifier
  PlayerCurrency currency;
  int power = 30;  ///< ball count as the server last set it
  int powerRecoverEndTime = 0;
  int powerBuyCount = 0;  ///< ball offers taken today
  std::string abGroup;
  int loginDay = 0;  ///< login days; +1 each new day
  bool isOranic = true;
  std::optional<PlayerAbTest> playerAB;  ///< not saved here: it has its own preference
  int lastLoginDate = 0;                 ///< local yyyyMMdd of the last new-day check
  std::int64_t lastRateTimeStamp = -1;   ///< seconds when the rating dialog was answered; −1 never
  int slot_times = 0;                    ///< slot allowance of the day
  bool slot_refresh = false;             ///< the allowance was refreshed today
  bool music = false;
  bool audio = true;
  bool vibration = true;
  std::int64_t useBallCount = 0;
  bool isTriggerRate = false;  ///< the rating dialog was shown today
  bool rate5Star = false;
  std::string currencyType = "USD";
  std::string countryCode = "+1";
  std::string country;
  std::int64_t lastLoginTimeStamp = 0;  ///< UTC seconds of the last entry into the main mode
  int registerVersion = 0;
  int Token2x_time = 0;       ///< end of the double-token period, server seconds
  int Token2X_cool_time = 0;  ///< end of its cool-down, server seconds

  void OnNewPlayer() override;
  /// The slot allowance shrinks over the first login days (10, 5, 3, then
  /// none); the day's counters start again.
  void OnNewDay() override;

  /// One ball spent: counts it under "Ball_Count" and sends "Ball_consume_<n>"
  /// at every 30th ball from the 30th to the 900th.
  void ReducePower(engine::App& app);
  /// One more ball offer taken today; saves the App's record.
  void AddPowerBuyTimes(engine::App& app);

  /// The saved fields as JSON text. It holds the login token: do not log it.
  std::string ToString() const;

  bool operator==(const PlayerAccountData&) const = default;
};
