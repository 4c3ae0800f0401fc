#pragma once
// The local player record: one per App, loaded from the encrypted save
// "we_d3_1" on first use and saved after each change that asks for it. The
// economic truth is the server's; the record holds what is displayed between
// syncs, settings, the attribution flag, daily counters and statistics.
//
// A save that exists but cannot be decrypted or read is kept beside the
// original name ("we_d3_1.corrupt-<local time>") and a fresh record starts;
// the balances come back from the server at the next login.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "client/data/player_account_data.h"
#include "client/data/player_game_data.h"
#include "client/framework/save_cipher.h"

namespace engine {
class App;
}

struct PlayerDataOptions {
  SaveSecret secret;           ///< the save's password and salt, from the settings
  std::function<int()> today;  ///< the local date as yyyyMMdd; the system clock's when empty
};

class PlayerData {
 public:
  static constexpr std::string_view kFileName = "we_d3_1";

  // The record's two parts; saved as the members "mAccount" and "mGame".
  PlayerAccountData mAccount;
  PlayerGameData mGame;

  bool operator==(const PlayerData&) const = default;

  /// Gives `app` the save's secret and date source; required before the first
  /// use. Throws std::logic_error once a record is loaded, and
  /// std::invalid_argument for a salt of the wrong length.
  static void Setup(engine::App& app, PlayerDataOptions options);

  /// The record, loaded on first use. Throws std::logic_error before Setup,
  /// SaveError when an unreadable save cannot even be moved aside.
  static PlayerData& Instance(engine::App& app);
  static PlayerAccountData& Account(engine::App& app) { return Instance(app).mAccount; }
  /// At launch: the stored A/B record attached to the account as `playerAB`.
  /// Loads the player record if needed.
  static PlayerAbTest& InitAbTest(engine::App& app);
  static PlayerGameData& Game(engine::App& app) { return Instance(app).mGame; }

  /// Makes `record` the App's (lists put at their lengths). Refused, with
  /// the error log "Player Data Load Error", while a record exists.
  static bool SetInstance(engine::App& app, PlayerData record);
  static bool HasInstance(engine::App& app);

  /// Once per App: reads the save (a fresh record runs "new player"), runs
  /// the new-day check and saves.
  static void Load(engine::App& app);
  /// Hands the record to the App's file writer, off the frame. False when
  /// there is none or it cannot be encrypted. A write that fails is logged at
  /// the end of a later frame and tried again a second after; the record in
  /// memory stays as it is either way.
  static bool Save(engine::App& app);
  /// Writes the record at the end of a frame, at most once a second (and when
  /// the App closes): for changes that come many a second (a ball's payouts).
  static void SaveSoon(engine::App& app);
  /// On a date other than the last check's: runs "new day" on both parts and saves.
  static void CheckNewDay(engine::App& app);
  /// Replaces the record by a fresh one ("new player") and saves it.
  static void ClearPlayerData(engine::App& app);
  /// Today's local date as yyyyMMdd, from the App's date source.
  static int Today(engine::App& app);

  /// The time the app was last paused, kept under "AppPauseTimestamp".
  static void SetAppPauseTime(engine::App& app, std::int64_t t);
  static std::int64_t GetAppPauseTime(engine::App& app);

  /// The version code and the local date of the first run, stored on first read.
  static int InstallVersion(engine::App& app);
  static int InstallDate(engine::App& app);

  /// The daily jackpot of the ball offer, per login day `i` of this user.
  static int GetJackpotADTimesByIndex(engine::App& app, int i);
  static void AddJackpotADTimesByIndex(engine::App& app, int i);
  static bool GetJackpotRewardState(engine::App& app, int i);
  static void JackpotGetReward(engine::App& app, int i);

 private:
  /// Both parts in event order.
  std::array<PlayerBaseData*, 2> All() { return {&mAccount, &mGame}; }
};
