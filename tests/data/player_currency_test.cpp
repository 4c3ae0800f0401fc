/*
 * Checks how coins, dollars, balls and fruits change, and which analytics events and refresh
 * notices those changes send. Balances sit in the account record; the static PlayerCurrency calls
 * change them, save them unless told not to, and notify the EventCenter, where the fixture counts
 * the refreshes. Analytics events land in the fixture's recording sink, which tests clear before
 * the step they measure. Restart opens a new App on the same folder and so shows what was really
 * stored.
 */
#include "client/data/player_currency.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "client/data/data_manager.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "engine/storage/preferences.h"
#include "tests/data/data_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The subscriptions are made once, on the App that the base constructor has already started.
// Restart builds another App without subscribing again, so the counters have to be checked before
// it.
class CurrencyTest : public DataTest {
 protected:
  CurrencyTest() {
    EventCenter::Get(*app).Add(GEventId::kRefreshCurrency, EventCallback<>(this, [this] { ++currencyRefreshes; }));
    EventCenter::Get(*app).Add(GEventId::kRefreshFruit, EventCallback<>(this, [this] { ++fruitRefreshes; }));
  }
  // Looks the record up on each call instead of keeping a reference, because Restart destroys the
  // App the record belongs to.
  PlayerCurrency& Balances() { return PlayerData::Account(*app).currency; }
  int currencyRefreshes = 0;
  int fruitRefreshes = 0;
};

TEST_F(CurrencyTest, DollarChangesReportEachMultipleOfTenCrossedAndRefuseDebts) {
  struct Case {
    float start, amount;
    bool accepted;
    float balance;
    std::vector<std::string> events;
  };
  // A change sends at most one event, naming the multiple of ten the new balance falls in. 18 + 25
  // = 43 reports 40 but not 20 or 30, and 10.5 - 1 = 9.5 reports 0. Spending down to exactly 0 is
  // allowed. A NaN amount is refused, since adding it would turn the balance into NaN for good.
  const Case cases[] = {
      {9.5f, 1.0f, true, 10.5f, {"Cash_get_<10>"}},
      {10.5f, 1.0f, true, 11.5f, {}},
      {10.5f, -1.0f, true, 9.5f, {"Cash_get_<0>"}},
      {18.0f, 25.0f, true, 43.0f, {"Cash_get_<40>"}},
      {10.0f, -20.0f, false, 10.0f, {}},
      {3.0f, -3.0f, true, 0.0f, {}},
      {3.0f, std::numeric_limits<float>::quiet_NaN(), false, 3.0f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
    // Assigning the field sets the starting balance without going through AddDollar, so the events
    // checked below come from the one call under test.
    Balances().dollar = c.start;
    analytics->events.clear();
    EXPECT_EQ(PlayerCurrency::AddDollar(*app, c.amount), c.accepted);
    EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(*app), c.balance);
    EXPECT_EQ(analytics->events, c.events);
  }
}

TEST_F(CurrencyTest, TokenChangesReportEachMultipleOfTenThousandCrossedAndRefuseDebts) {
  struct Case {
    int start, amount;
    bool accepted;
    int balance;
    std::vector<std::string> events;
  };
  // The same rule in steps of 10000: 25000 - 6000 = 19000 reports 10000. In the last row the sum
  // does not fit an int, so the change must be refused and not wrap round to a negative balance.
  const Case cases[] = {
      {9800, 500, true, 10300, {"Coin_get_<10000>"}},
      {10300, 500, true, 10800, {}},
      {25000, -6000, true, 19000, {"Coin_get_<10000>"}},
      {100, -101, false, 100, {}},
      {std::numeric_limits<int>::max() - 1, 5, false, std::numeric_limits<int>::max() - 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.amount);
    Balances().coin = c.start;
    analytics->events.clear();
    EXPECT_EQ(PlayerCurrency::AddCoin(*app, c.amount), c.accepted);
    EXPECT_EQ(Balances().coin, c.balance);
    EXPECT_EQ(analytics->events, c.events);
  }
}

TEST_F(CurrencyTest, AddCurrencyRoutesByTypeAndSaysWhenItWasRefused) {
  Balances() = {100, 1.0f};
  // Coins are whole, so the fractions have to go. Cutting toward zero gives 100 + 2 - 1 = 101,
  // while rounding both amounts down would give 100.
  EXPECT_TRUE(PlayerCurrency::AddCurrency(*app, CurrencyType::Coin, 2.9f));
  EXPECT_TRUE(PlayerCurrency::AddCurrency(*app, CurrencyType::Coin, -1.9f));
  EXPECT_EQ(Balances().coin, 101);
  EXPECT_TRUE(PlayerCurrency::AddCurrency(*app, CurrencyType::Dollar, 0.5f));
  EXPECT_FLOAT_EQ(Balances().dollar, 1.5f);
  // The type None counts as accepted although neither balance changes.
  EXPECT_TRUE(PlayerCurrency::AddCurrency(*app, CurrencyType::None, 50.0f));
  EXPECT_FALSE(PlayerCurrency::AddCurrency(*app, CurrencyType::Dollar, -2.0f));
  EXPECT_FALSE(PlayerCurrency::AddCurrency(*app, CurrencyType::Coin, -500.0f));
  // 1e12 does not fit an int, and converting such a float is undefined in C++, so it has to be
  // refused before the conversion.
  EXPECT_FALSE(PlayerCurrency::AddCurrency(*app, CurrencyType::Coin, 1e12f));
  EXPECT_EQ(Balances(), (PlayerCurrency{101, 1.5f}));
  // Seven calls were made so far, and each one raised a refresh, including the three refused ones
  // and the one for None.
  EXPECT_EQ(currencyRefreshes, 7);
  EXPECT_TRUE(PlayerCurrency::AddCurrency(*app, CurrencyType::Coin, 1.0f, /*refresh=*/false));
  EXPECT_EQ(currencyRefreshes, 7);
}

TEST_F(CurrencyTest, ChangesAreSavedOnlyWhenAsked) {
  // Without saving, the change exists in memory alone, so the Restart below brings back zero
  // balances.
  PlayerCurrency::AddCoin(*app, 40, /*save=*/false);
  PlayerCurrency::AddDollar(*app, 2.5f, /*save=*/false);
  Restart();
  EXPECT_EQ(Balances(), (PlayerCurrency{0, 0.0f}));
  PlayerCurrency::AddCoin(*app, 40);
  PlayerCurrency::AddDollar(*app, 2.5f);
  Restart();
  EXPECT_EQ(Balances(), (PlayerCurrency{40, 2.5f}));
}

TEST_F(CurrencyTest, ServerBalancesReplaceTheLocalOnesAndAreSaved) {
  Balances() = {5, 5.0f};
  // The server's value replaces the 5 coins and is not added to them. Passing 10000 this way sends
  // no analytics event, unlike AddCoin, but it does raise a refresh.
  PlayerCurrency::UpdateCoinFromServer(*app, 12000);
  PlayerCurrency::UpdateDollarFromServer(*app, 3.75f);
  EXPECT_EQ(currencyRefreshes, 2);
  EXPECT_THAT(analytics->events, IsEmpty());
  Restart();
  EXPECT_EQ(Balances(), (PlayerCurrency{12000, 3.75f}));
}

TEST_F(CurrencyTest, BalancesAreShownWithTwoDecimalsAndThousandsSeparators) {
  struct Case {
    int coin;
    float dollar;
    const char* coinText;
    const char* dollarText;
  };
  // Dollars are rounded and not cut, so 9.999 shows as "10.00". The minus sign stays outside the
  // grouping of the coin digits.
  const Case cases[] = {
      {0, 0.0f, "0", "0.00"},
      {999, 0.5f, "999", "0.50"},
      {1000, 12.346f, "1,000", "12.35"},
      {1234567, 100.0f, "1,234,567", "100.00"},
      {-25000, 9.999f, "-25,000", "10.00"},
  };
  for (const Case& c : cases) {
    Balances() = {c.coin, c.dollar};
    EXPECT_EQ(PlayerCurrency::GetCoinStr(*app), c.coinText);
    EXPECT_EQ(PlayerCurrency::GetDollarStr(*app), c.dollarText);
  }
}

TEST_F(CurrencyTest, EveryThirtiethBallUpToNineHundredIsReported) {
  struct Case {
    int spent;
    std::vector<std::string> events;
  };
  // The count after the spend decides, so 29 spent balls report 30. A count of 930 is also a
  // multiple of 30 but lies beyond 900 and stays silent.
  const Case cases[] = {
      {0, {}},
      {28, {}},
      {29, {"Ball_consume_<30>"}},
      {30, {}},
      {59, {"Ball_consume_<60>"}},
      {899, {"Ball_consume_<900>"}},
      {929, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spent);
    DataManager::SetInt(*app, "Ball_Count", c.spent);
    analytics->events.clear();
    PlayerData::Account(*app).ReducePower(*app);
    EXPECT_EQ(analytics->events, c.events);
    // The default of -1 cannot be mistaken for a real count, so a missing entry would show.
    EXPECT_EQ(app->Get<engine::Preferences>().GetInt("Ball_Count", -1), c.spent + 1);
  }
}

TEST_F(CurrencyTest, FruitsCountKindsAndReportTheMilestones) {
  PlayerGameData& game = PlayerData::Game(*app);
  // Fruit ids run from 1 to 25. The ids on either side are ignored without an event or a refresh.
  game.AddFruit(*app, 0, 5);
  game.AddFruit(*app, 26, 5);
  EXPECT_THAT(analytics->events, IsEmpty());
  EXPECT_EQ(fruitRefreshes, 0);

  std::vector<std::string> milestones;
  for (int id = 1; id <= 25; ++id) {
    analytics->events.clear();
    // Each call brings in a new kind, so id is also the number of kinds held at that point.
    // "Fruit_get" comes first, and a milestone follows it when one is reached.
    game.AddFruit(*app, id, 2);
    ASSERT_EQ(analytics->events.front(), "Fruit_get");
    milestones.insert(milestones.end(), analytics->events.begin() + 1, analytics->events.end());
  }
  EXPECT_THAT(milestones, ElementsAre("Fruit_kind_5", "Fruit_kind_10", "Fruit_kind_15", "Fruit_kind_21"));
  EXPECT_EQ(fruitRefreshes, 25);
  EXPECT_EQ(game.GetObtainFruitCount(), 25);

  game.AddFruit(*app, 3, -5);  // never below 0
  EXPECT_EQ(game.GetFruitCountById(3), 0);
  // Fruit 3 had 2 and is cut to 0, so it no longer counts as a kind.
  EXPECT_EQ(game.GetObtainFruitCount(), 24);
  analytics->events.clear();
  game.AddFruit(*app, 3, 1);  // back to 25 kinds: no milestone twice for 21
  EXPECT_THAT(analytics->events, ElementsAre("Fruit_get"));
  // One number per id in ascending order; the third is 1 because fruit 3 went from 2 to 0 and then
  // gained one.
  EXPECT_EQ(game.GetFruitString(), "2,2,1,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2");

  // No save was asked for, so AddFruit itself must have stored the counts.
  Restart();
  EXPECT_EQ(PlayerData::Game(*app).GetFruitCountById(25), 2);
}

TEST_F(CurrencyTest, IndexesOutsideTheListsAreHandledByTheirRules) {
  PlayerGameData& game = PlayerData::Game(*app);
  game.AddSkillRefreshDay(-1);
  game.AddSkillRefreshDay(10);
  game.AddSkillRefreshDay(3);
  // Days outside the list fall back to slot 0 for both writing and reading. Days -1 and 10
  // therefore make 2 there, and asking for day 42 reads the same slot.
  EXPECT_EQ(game.GetSkillDayRefreshTime(0), 2);
  EXPECT_EQ(game.GetSkillDayRefreshTime(42), 2);
  EXPECT_EQ(game.GetSkillDayRefreshTime(3), 1);
  EXPECT_EQ(game.GetSkillTotalTime(), 3);

  // Grid and pass reward calls follow another rule: a bad index is ignored. The sums below cover
  // the whole lists, so a count that landed in some other slot would be noticed.
  game.AddGrid(10, 4);
  game.AddGrid(-1, 4);
  game.AddPassReward(*app, 15);
  EXPECT_EQ(game.GetPassRewardByIndex(15), 0);
  EXPECT_EQ(std::accumulate(game.gridCount.begin(), game.gridCount.end(), 0), 0);
  EXPECT_EQ(std::accumulate(game.todayPassCount.begin(), game.todayPassCount.end(), 0), 0);
  EXPECT_EQ(game.GetFruitCountById(0), 0);
  EXPECT_EQ(game.GetFruitCountById(26), 0);
}

TEST_F(CurrencyTest, EventsSentBeforeTheSinkWaitForIt) {
  // The fixture's own App already has a sink, so a separate one is needed to see events wait. They
  // must reach the new sink in the order sent and ahead of "third".
  engine::App fresh(dir.AppOptions());
  Analytics::EventTrigger(fresh, "first");
  Analytics::EventTrigger(fresh, "second");
  auto sink = std::make_shared<RecordingAnalytics>();
  Analytics::SetSink(fresh, sink);
  Analytics::EventTrigger(fresh, "third");
  EXPECT_THAT(sink->events, ElementsAre("first", "second", "third"));

  engine::App flooded(dir.AppOptions());
  // Sends two events more than the queue holds. The oldest, "0" and "1", are dropped, so the first
  // one delivered is "2".
  for (std::size_t i = 0; i < Analytics::kMaxPending + 2; ++i) Analytics::EventTrigger(flooded, std::to_string(i));
  auto late = std::make_shared<RecordingAnalytics>();
  Analytics::SetSink(flooded, late);
  ASSERT_EQ(late->events.size(), Analytics::kMaxPending);
  EXPECT_EQ(late->events.front(), "2");
}

}  // namespace
