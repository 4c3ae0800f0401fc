/*
 * Fixes the results of the redeem helpers: how prices and numbers are written, how long a month
 * is, which tip the Christmas card gives, which flow an item takes and how addresses and history
 * statuses are read. The tests are direct calls with literal results and share no state, so their
 * order does not matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/redeem/redeem_format.h"

namespace {

TEST(RedeemFormat, TokenPricesShowInMillionsAndTheHistoryShortensThem) {
  EXPECT_EQ(redeem::Millions(15'000'000), "15M");
  EXPECT_EQ(redeem::Millions(5'000'000), "5M");
  EXPECT_EQ(redeem::Millions(2'500'000), "2.5M");
  // 999 stays as it is and 1000 is the first to get a K; a fraction that is zero is dropped, so 3B
  // and not 3.0B.
  const std::pair<double, const char*> history[] = {
      {2'500'000, "2.5M"}, {3'000'000'000, "3B"}, {1'500, "1.5K"}, {999, "999"}, {1'000, "1K"}};
  for (const auto& [price, text] : history) EXPECT_EQ(redeem::ShortTokens(price), text) << price;
}

TEST(RedeemFormat, NumbersAreWrittenAsTheCardsWantThem) {
  EXPECT_EQ(redeem::Whole(redeem::Number("10")), "10");
  EXPECT_EQ(redeem::Thousands(15'000'000), "15,000,000");
  EXPECT_EQ(redeem::Thousands(320), "320");
  EXPECT_EQ(redeem::TwoDecimals(0.5), "0.50");
  // Text that is no number gives 0 instead of throwing.
  EXPECT_EQ(redeem::Number("not a number"), 0);
}

TEST(RedeemFormat, TheBirthDateListsFollowTheMonthAndTheYear) {
  EXPECT_EQ(redeem::DaysInMonth(2, 2000), 29);
  EXPECT_EQ(redeem::DaysInMonth(2, 1999), 28);
  EXPECT_EQ(redeem::DaysInMonth(4, 1999), 30);
  EXPECT_EQ(redeem::DaysInMonth(12, 1999), 31);
  EXPECT_EQ(redeem::Birthday(1990, 3, 5), "1990-03-05");
}

TEST(RedeemFormat, TheChristmasCardNamesTheMissingSantas) {
  // The goal is 320: 320 - 319 leaves 1, in the singular, and 320 - 300 leaves 20. At the goal
  // there is no tip, and with the flag set another text comes back even at 400.
  EXPECT_EQ(redeem::XmasTip(319, false), "You still need to collect 1 Santa to claim Christmas Gift");
  EXPECT_EQ(redeem::XmasTip(300, false), "You still need to collect 20 Santas to claim Christmas Gift");
  EXPECT_EQ(redeem::XmasTip(320, false), std::nullopt);
  EXPECT_EQ(redeem::XmasTip(400, true), "You need a $10 Gift Card from Christmas Event to redeem.");
}

TEST(RedeemFormat, ItemsGoToTheirFlow) {
  CashItem item;
  item.name = "Zorbo Wallet";
  EXPECT_EQ(redeem::RouteOf(item), redeem::Route::Wallet);
  item.name = "Christmas Card";
  EXPECT_EQ(redeem::RouteOf(item), redeem::Route::Wallet);
  item.name = "KIEVSTAR";
  item.icon = "KIEVSTAR";
  EXPECT_EQ(redeem::RouteOf(item), redeem::Route::Phone);
  item.name = "Paypal Payment";
  item.icon = "PAYPAL";
  EXPECT_EQ(redeem::RouteOf(item), redeem::Route::Account);
}

TEST(RedeemFormat, AddressesAndStatuses) {
  // Spaces around the address are tolerated, but a domain without a dot is refused.
  EXPECT_TRUE(redeem::IsEmailAddress(" a.b@example.com "));
  EXPECT_FALSE(redeem::IsEmailAddress("380501234567"));
  EXPECT_FALSE(redeem::IsEmailAddress("a@b"));
  EXPECT_EQ(redeem::HistoryStatus(7), 1);
  EXPECT_EQ(redeem::HistoryStatus(4), 4);
}

}  // namespace
