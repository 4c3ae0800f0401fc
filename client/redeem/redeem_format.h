#pragma once
// How the redemption area writes prices, tiers, dates and tips, and the
// checks it makes before it asks the server: pure rules, no UI.
#include <optional>
#include <string>
#include <string_view>

#include "client/data/cash_item.h"

namespace redeem {

/// The price of the Christmas card in socks (the tree's last level).
inline constexpr int kXmasSocks = 320;
/// The catalogue names that go to the wallet.
inline constexpr std::string_view kWalletName = "Zorbo Wallet";
inline constexpr std::string_view kXmasCardName = "Christmas Card";
/// Dollars from which a player without Facebook must bind it first.
inline constexpr float kFacebookDollars = 100;
/// The operator cards' fixed Ukrainian texts.
inline constexpr std::string_view kTopUpDescription =
    "Будь ласка, підтвердьте, що обрана вами картка відповідає вашому номеру телефону, і введіть свій номер на "
    "наступній сторінці. Якщо ваш номер не може отримати SMS або картка не відповідає номеру телефону, це може "
    "призвести до помилки поповнення.Натисніть кнопку нижче, щоб продовжити.";
inline constexpr std::string_view kTopUpSuccess = "Поповнена сума буде зарахована протягом 7 днів.";

/// A text as a number (0 when it is none).
double Number(std::string_view text);
/// "##": the value rounded to a whole number, without separators.
std::string Whole(double value);
/// "###,##": the whole number with thousands separators.
std::string Thousands(double value);
/// Two decimals ("F2").
std::string TwoDecimals(double value);
/// At most two decimals, and none it does not need: 5 → "5", 2.5 → "2.5".
std::string Plain(double value);
/// A token price in millions: 5,000,000 → "5M", 2,500,000 → "2.5M".
std::string Millions(double price);
/// The history's token price: "B", "M" and "K" from a thousand on, else as it is.
std::string ShortTokens(double price);

bool IsTopUp(const CashItem& item);
bool IsWalletItem(const CashItem& item);
/// The client's e-mail pattern (blanks around the address allowed).
bool IsEmailAddress(std::string_view text);

/// Where the detail panel's redeem button sends an item.
enum class Route { Wallet, Phone, Account };
Route RouteOf(const CashItem& item);

/// Days of a month (1–12) in a year of the birth-date lists: February has 29 in a
/// positive multiple of 4.
int DaysInMonth(int month, int year);
/// "1990-03-05".
std::string Birthday(int year, int month, int day);

/// The sock tip of the Christmas card; nothing when it may be redeemed.
std::optional<std::string> XmasTip(int socks, bool lastLevelClaimed);

/// A history entry's status as 1–4 (anything else reads as 1).
int HistoryStatus(int status);

}  // namespace redeem
