/*
 * Checks the tables that lead from a slot code to the symbol shown. ResultOf sorts a code into a
 * result, FruitIdOf takes the fruit id out of it, and NormalFruitOf or RareFruitOf turns that id
 * into a fruit, with Slot_result_fruit_N and Slot_result_fruit_R leading back. WinningSymbol then
 * picks the symbol for a result and its fruit.
 */
#include <gtest/gtest.h>

#include "client/slots/slot_codes.h"

namespace {

using namespace slot_codes;

TEST(SlotCodes, EachCodeGivesItsRowResult) {
  const struct {
    int code;
    Result_State result;
  } cases[] = {
      {0, Result_State::Null},          {3, Result_State::Balls_x5},   {4, Result_State::Dollars_2},
      {8, Result_State::DollarObstacles_x20}, {9, Result_State::DollarObstacles_x10}, {10, Result_State::R_777},
      {11, Result_State::RingBell},     {12, Result_State::Balls_x10s}, {1000, Result_State::NormalFruit},
      {1999, Result_State::NormalFruit}, {2000, Result_State::RareFruit}, {2024, Result_State::RareFruit},
      // Dollars_20, Dollars_200, NonexistentFruit and the plain fruit codes show nothing.
      {1, Result_State::Null},  {2, Result_State::Null},   {5, Result_State::Null},   {6, Result_State::Null},
      {7, Result_State::Null},  {13, Result_State::Null},  {999, Result_State::Null}, {-49, Result_State::Null},
  };
  // The fruit cases sit on the edges of their ranges: 999 is nothing, 1000 to 1999 a normal fruit,
  // and 2000 begins the rare ones.
  for (const auto& c : cases) EXPECT_EQ(ResultOf(c.code), c.result) << "code " << c.code;
}

TEST(SlotCodes, FruitCodesCarryTheirFruitId) {
  // The id is the offset within the range plus one, so 1000 gives 1 and 2002 gives 3. A code below
  // the fruit ranges gives 0.
  EXPECT_EQ(FruitIdOf(1000), 1);
  EXPECT_EQ(FruitIdOf(1024), 25);
  EXPECT_EQ(FruitIdOf(2002), 3);
  EXPECT_EQ(FruitIdOf(12), 0);
}

TEST(SlotCodes, EveryShownFruitCreditsTheIdItWasShownFor) {
  int normal = 0, rare = 0;
  for (int id = 1; id <= 25; ++id) {
    if (ShowsNormal(id)) {
      ++normal;
      EXPECT_EQ(Slot_result_fruit_N(NormalFruitOf(id)), id);
    }
    if (ShowsRare(id)) {
      ++rare;
      EXPECT_EQ(Slot_result_fruit_R(RareFruitOf(id)), id);
    }
    // An id belongs to one kind at most; otherwise the same fruit could be shown by both tables.
    EXPECT_FALSE(ShowsNormal(id) && ShowsRare(id)) << id;
  }
  // The totals catch a symbol that no id leads to, which the round trip by id alone would miss.
  EXPECT_EQ(normal, kNormalFruits);
  EXPECT_EQ(rare, kRareFruits);
  // The same trip from the other end: two symbols that shared an id would not both come back as
  // themselves.
  for (int f = 0; f < kNormalFruits; ++f)
    EXPECT_EQ(NormalFruitOf(Slot_result_fruit_N(static_cast<Fruit_State_N>(f))), static_cast<Fruit_State_N>(f));
  for (int f = 0; f < kRareFruits; ++f)
    EXPECT_EQ(RareFruitOf(Slot_result_fruit_R(static_cast<Fruit_State_R>(f))), static_cast<Fruit_State_R>(f));
}

TEST(SlotCodes, TheThreeDisputedFruitsFollowTheServersFruitLevels) {
  // Level 1 of the server's fruit configuration is a normal fruit, level 2 a rare one.
  EXPECT_EQ(NormalFruitOf(24), Fruit_State_N::pitaya);
  EXPECT_EQ(Slot_result_fruit_N(Fruit_State_N::pitaya), 24);
  EXPECT_EQ(RareFruitOf(12), Fruit_State_R::avocado);
  EXPECT_EQ(Slot_result_fruit_R(Fruit_State_R::avocado), 12);
  EXPECT_EQ(RareFruitOf(16), Fruit_State_R::muskmelon);
  EXPECT_EQ(Slot_result_fruit_R(Fruit_State_R::muskmelon), 16);
}

TEST(SlotCodes, AnIdWithoutASymbolShowsTheFirstFruitOfItsKind) {
  // 0 and 26 lie just outside the ids 1 to 25; the other four are inside but have no symbol in
  // either table.
  for (int id : {6, 7, 9, 22, 0, 26}) {
    EXPECT_EQ(NormalFruitOf(id), Fruit_State_N::apple) << id;
    EXPECT_EQ(RareFruitOf(id), Fruit_State_R::kiwi) << id;
  }
  EXPECT_EQ(NormalFruitOf(3), Fruit_State_N::apple);  // a rare id in the normal table
}

TEST(SlotCodes, WinningSymbolsAreTheStripEntriesOfTheirResults) {
  EXPECT_EQ(WinningSymbol(Result_State::Balls_x5, {}, {}), StripSymbol(1));
  EXPECT_EQ(WinningSymbol(Result_State::DollarObstacles_x20, {}, {}), StripSymbol(2));
  EXPECT_EQ(WinningSymbol(Result_State::DollarObstacles_x10, {}, {}), StripSymbol(3));
  EXPECT_EQ(WinningSymbol(Result_State::R_777, {}, {}), StripSymbol(4));
  EXPECT_EQ(WinningSymbol(Result_State::RingBell, {}, {}), StripSymbol(5));
  EXPECT_EQ(WinningSymbol(Result_State::Balls_x10s, {}, {}), StripSymbol(6));
  EXPECT_EQ(WinningSymbol(Result_State::Dollars_2, {}, {}), StripSymbol(8));
  // Only the fruit of the matching kind is read, so the other argument can stay at its default.
  EXPECT_EQ(WinningSymbol(Result_State::NormalFruit, Fruit_State_N::pear, {}), NormalSymbol(Fruit_State_N::pear));
  EXPECT_EQ(WinningSymbol(Result_State::RareFruit, {}, Fruit_State_R::coconut), RareSymbol(Fruit_State_R::coconut));
  EXPECT_NE(Picture(NormalSymbol(Fruit_State_N::pear)), Picture(RareSymbol(Fruit_State_R::coconut)));
}

}  // namespace
