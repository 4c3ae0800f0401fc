#include "client/redeem/redeem_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <regex>

namespace redeem {

double Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && std::isfinite(value) ? value : 0;
}

std::string Whole(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

std::string Thousands(double value) {
  std::string digits = Whole(std::fabs(value));
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return (value <= -0.5 ? "-" : "") + digits;
}

std::string TwoDecimals(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Plain(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string Millions(double price) { return Plain(price / 1'000'000) + "M"; }

std::string ShortTokens(double price) {
  if (price >= 1e9) return Plain(price / 1e9) + "B";
  if (price >= 1e6) return Plain(price / 1e6) + "M";
  if (price >= 1e3) return Plain(price / 1e3) + "K";
  return Plain(price);
}

bool IsTopUp(const CashItem& item) {
  return item.icon == "KIEVSTAR" || item.icon == "VODAFONE" || item.icon == "LIFECELL";
}

bool IsWalletItem(const CashItem& item) { return item.name == kWalletName || item.name == kXmasCardName; }

bool IsEmailAddress(std::string_view text) {
  static const std::regex kPattern(R"(^\s*([A-Za-z0-9_-]+(\.\w+)*@(\w+\.)+\w{2,5})\s*$)");
  return text.size() <= 254 && std::regex_match(text.begin(), text.end(), kPattern);
}

Route RouteOf(const CashItem& item) {
  if (IsWalletItem(item)) return Route::Wallet;
  if (IsTopUp(item)) return Route::Phone;
  return Route::Account;
}

int DaysInMonth(int month, int year) {
  if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
  if (month == 2) return year > 0 && year % 4 == 0 ? 29 : 28;
  return 31;
}

std::string Birthday(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", year, month, day);
  return text;
}

std::optional<std::string> XmasTip(int socks, bool lastLevelClaimed) {
  if (lastLevelClaimed) return "You need a $10 Gift Card from Christmas Event to redeem.";
  if (socks >= kXmasSocks) return std::nullopt;
  const int missing = kXmasSocks - socks;
  return "You still need to collect " + std::to_string(missing) + (missing == 1 ? " Santa " : " Santas ") +
         "to claim Christmas Gift";
}

int HistoryStatus(int status) { return status >= 1 && status <= 4 ? status : 1; }

}  // namespace redeem
