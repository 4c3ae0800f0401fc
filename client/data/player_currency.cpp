/*
 * Changes, reads and formats the token and dollar balances of the App's player record. AddCurrency
 * picks the kind and passes the change to AddDollar or AddCoin, which refuse a result out of
 * range, store the new balance, ask for a save if wanted and report crossed thresholds. The
 * FromServer methods overwrite the balance instead, tell the listeners and save at once.
 */
#include "client/data/player_currency.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "client/data/analytics.h"
#include "client/data/record_keeper.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/app/t_logger.h"

namespace {

// Returns a reference into the App's record, so an assignment through it changes the record
// itself.
PlayerCurrency& Balances(engine::App& app) { return RecordKeeper::Of(app).Balances(); }

// "<" and ">" are part of the event names.
std::string ThresholdEvent(std::string_view prefix, double value) {
  char number[64];
  std::snprintf(number, sizeof number, "%.0f", value);
  return std::string(prefix) + "<" + number + ">";
}

}  // namespace

// A refused change still sends the refresh event when asked to. A type other than Dollar or Coin
// changes nothing and returns true.
bool PlayerCurrency::AddCurrency(engine::App& app, CurrencyType type, float amount, bool refresh, bool save) {
  bool accepted = true;
  if (type == CurrencyType::Dollar) {
    accepted = AddDollar(app, amount, save);
  } else if (type == CurrencyType::Coin) {
    float whole = std::trunc(amount);
    // Written as a negated range so that NaN, which fails both comparisons, is refused before the
    // cast. The upper test is strict because the largest int rounds up to 2147483648 as a float,
    // one more than an int holds.
    if (!(whole >= static_cast<float>(std::numeric_limits<int>::min()) &&
          whole < static_cast<float>(std::numeric_limits<int>::max()))) {
      TLogger::Warning("refused a token change that is no number or out of range");
      accepted = false;
    } else {
      accepted = AddCoin(app, static_cast<int>(whole), save);
    }
  }
  if (refresh) InvokeFresh(app);
  return accepted;
}

bool PlayerCurrency::AddDollar(engine::App& app, float amount, bool save) {
  PlayerCurrency& balances = Balances(app);
  const float old = balances.dollar;
  const float now = old + amount;
  if (!std::isfinite(now) || now < 0) return false;
  // The balance and its save come before the analytics event, so a failing
  // event cannot leave the change half made.
  balances.dollar = now;
  if (save) RecordKeeper::Of(app).SaveSoon();
  // Compares whole tens before and after, so a change sends at most one event: from 5 to 37 it is
  // "Cash_get_<30>", with nothing for 10 or 20.
  if (std::floor(old / 10.0) != std::floor(now / 10.0))
    Analytics::EventTrigger(app, ThresholdEvent("Cash_get_", std::floor(now / 10.0) * 10.0));
  return true;
}

bool PlayerCurrency::AddCoin(engine::App& app, int amount, bool save) {
  PlayerCurrency& balances = Balances(app);
  const std::int64_t old = balances.coin;
  // Added in 64 bits, so the sum cannot overflow before the range check.
  const std::int64_t now = old + amount;
  if (now < 0 || now > std::numeric_limits<int>::max()) return false;
  balances.coin = static_cast<int>(now);
  if (save) RecordKeeper::Of(app).SaveSoon();
  if (old / 10000 != now / 10000)
    Analytics::EventTrigger(app, ThresholdEvent("Coin_get_", static_cast<double>(now / 10000 * 10000)));
  return true;
}

void PlayerCurrency::UpdateDollarFromServer(engine::App& app, float value) {
  Balances(app).dollar = value;
  InvokeFresh(app);
  RecordKeeper::Of(app).Save();
}

void PlayerCurrency::UpdateCoinFromServer(engine::App& app, int value) {
  Balances(app).coin = value;
  InvokeFresh(app);
  RecordKeeper::Of(app).Save();
}

void PlayerCurrency::InvokeFresh(engine::App& app) { EventCenter::Get(app).Dispatch(GEventId::kRefreshCurrency); }

float PlayerCurrency::GetDollar(engine::App& app) { return Balances(app).dollar; }
float PlayerCurrency::GetCoin(engine::App& app) { return static_cast<float>(Balances(app).coin); }

std::string PlayerCurrency::GetDollarStr(engine::App& app) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(Balances(app).dollar));
  return text;
}

std::string PlayerCurrency::GetCoinStr(engine::App& app) {
  const std::int64_t coin = Balances(app).coin;
  std::string digits = std::to_string(coin < 0 ? -coin : coin);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: 1234567 becomes 1,234,567. The
    // test for i > 0 keeps 123456 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return coin < 0 ? "-" + text : text;
}
