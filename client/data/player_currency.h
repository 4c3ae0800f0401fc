#pragma once
// The displayed balances, kept in the account record. The server's answers
// overwrite them after every sync; the local changes in between are what the
// board and the panels show meanwhile.
#include <string>

#include "client/data/game_enums.h"

namespace engine {
class App;
}

struct PlayerCurrency {
  int coin = 0;      ///< tokens
  float dollar = 0;  ///< money, in dollars

  bool operator==(const PlayerCurrency&) const = default;

  // The statics act on the balances of the App's player record.

  /// Dollar adds money, Coin adds tokens (the amount truncated toward zero),
  /// None does nothing; with `refresh` kRefreshCurrency follows. False when
  /// the change was refused.
  static bool AddCurrency(engine::App& app, CurrencyType type, float amount, bool refresh = true, bool save = true);
  /// Refuses (false, nothing sent or stored) a change that would leave the
  /// balance negative or is not a finite number. Crossing a multiple of 10
  /// dollars either way sends "Cash_get_<n>", n the new balance rounded down
  /// to a multiple of 10.
  static bool AddDollar(engine::App& app, float amount, bool save = true);
  /// Refuses a change that would leave the balance negative or above the
  /// largest int. Crossing a multiple of 10 000 sends "Coin_get_<n>".
  static bool AddCoin(engine::App& app, int amount, bool save = true);

  /// The balances as the server sent them; kRefreshCurrency follows and the record is saved.
  static void UpdateDollarFromServer(engine::App& app, float value);
  static void UpdateCoinFromServer(engine::App& app, int value);
  /// Dispatches kRefreshCurrency.
  static void InvokeFresh(engine::App& app);

  static float GetDollar(engine::App& app);
  static float GetCoin(engine::App& app);
  /// Two decimals: "12.50".
  static std::string GetDollarStr(engine::App& app);
  /// Thousands separated, no decimals: "1,234,567".
  static std::string GetCoinStr(engine::App& app);
};
