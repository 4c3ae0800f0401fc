/*
 * Turns an outcome code into a row result and, for the two fruit ranges, into a fruit id, then
 * maps ids to fruits and fruits to reel symbols and pictures. ResultOf and FruitIdOf split the
 * code by range, the fruit lookups search the id tables, and WinningSymbol picks the symbol that
 * Picture turns into text. Nothing here keeps state; the functions share constant tables.
 * Positions in those tables are cast to enum values and back, so their order must match the enums
 * in the header.
 */
#include "client/slots/slot_codes.h"

#include <algorithm>
#include <cstddef>

namespace slot_codes {

namespace {

constexpr int kNormalFruitBase = 1000;
constexpr int kRareFruitBase = 2000;

// The fruit id of each fruit, in Fruit_State_N and Fruit_State_R order. One
// table serves both directions, so what a fruit shows and what it credits
// cannot disagree; pitaya, avocado and muskmelon follow the fruit levels of
// the server's configuration (docs/slots.md).
constexpr std::array<int, kNormalFruits> kNormalIds{1, 2, 10, 11, 13, 14, 17, 18, 19, 21, 24, 25};
// Id 8 sits at position 3, so it shows coconut, and coconut credits 8 in return.
constexpr std::array<int, kRareFruits> kRareIds{3, 4, 5, 8, 12, 15, 16, 20, 23};

// Indexed by strip symbol number: the bell at position 5 is kBellSymbol. Moving an entry changes
// the picture a win shows.
constexpr std::array<std::string_view, kStripKinds> kStripPictures{
    "🍒",           // the fruit placeholder, never shown
    "⚪\uFE0F",     // balls
    "💰",           // dollar obstacles x20
    "💵",           // dollar obstacles x10
    "7\uFE0F\u20E3",  // triple seven
    "🔔",           // ring bell
    "⏱\uFE0F",     // balls for ten seconds
    "⭐",           // a filler of the strip
    "💲",           // two dollars
};
constexpr std::array<std::string_view, kNormalFruits> kNormalPictures{"🍎", "🍌", "🍇", "🍋", "🍊", "🥭",
                                                                     "🍆", "🍑", "🍐", "🍍", "🌵", "🍉"};
constexpr std::array<std::string_view, kRareFruits> kRarePictures{"🥝", "🍒", "🫐", "🥥", "🥑",
                                                                  "🔴", "🍈", "🍅", "🍓"};

template <std::size_t N>
int Find(const std::array<int, N>& ids, int id) {
  // The -1 for an absent id is what the Shows functions test; the fruit lookups raise it to 0
  // instead.
  const auto at = std::find(ids.begin(), ids.end(), id);
  return at == ids.end() ? -1 : static_cast<int>(at - ids.begin());
}

}  // namespace

Result_State ResultOf(int code) {
  // The rare range is tested first because its codes also pass the normal test. Neither range has
  // an upper limit here.
  if (code >= kRareFruitBase) return Result_State::RareFruit;
  if (code >= kNormalFruitBase) return Result_State::NormalFruit;
  switch (code) {
    case 3: return Result_State::Balls_x5;
    case 4: return Result_State::Dollars_2;
    case 8: return Result_State::DollarObstacles_x20;
    case 9: return Result_State::DollarObstacles_x10;
    case 10: return Result_State::R_777;
    case 11: return Result_State::RingBell;
    case 12: return Result_State::Balls_x10s;
    default: return Result_State::Null;
  }
}

int FruitIdOf(int code) {
  // Each base stands for fruit id 1, so 1009 gives 1009 - 999 = 10, a grape, and 2004 gives 5, a
  // blueberry.
  if (code >= kRareFruitBase) return code - (kRareFruitBase - 1);
  if (code >= kNormalFruitBase) return code - (kNormalFruitBase - 1);
  return 0;
}

// An id without a symbol, such as 7, falls back to position 0, apple. Going back from that apple
// credits id 1, not 7; ShowsNormal tells the two cases apart.
Fruit_State_N NormalFruitOf(int id) { return static_cast<Fruit_State_N>(std::max(0, Find(kNormalIds, id))); }
Fruit_State_R RareFruitOf(int id) { return static_cast<Fruit_State_R>(std::max(0, Find(kRareIds, id))); }
int Slot_result_fruit_N(Fruit_State_N fruit) { return kNormalIds[static_cast<std::size_t>(fruit)]; }
int Slot_result_fruit_R(Fruit_State_R fruit) { return kRareIds[static_cast<std::size_t>(fruit)]; }
bool ShowsNormal(int id) { return Find(kNormalIds, id) >= 0; }
bool ShowsRare(int id) { return Find(kRareIds, id) >= 0; }

SlotSymbol NormalSymbol(Fruit_State_N fruit) { return {true, static_cast<int>(fruit)}; }
// Rare fruits follow the 12 normal ones in the shared fruit index: coconut, 3, becomes 15, and
// Picture subtracts the 12 again.
SlotSymbol RareSymbol(Fruit_State_R fruit) { return {true, kNormalFruits + static_cast<int>(fruit)}; }
SlotSymbol StripSymbol(int index) { return {false, index}; }

SlotSymbol WinningSymbol(Result_State result, Fruit_State_N normal, Fruit_State_R rare) {
  switch (result) {
    case Result_State::NormalFruit: return NormalSymbol(normal);
    case Result_State::RareFruit: return RareSymbol(rare);
    case Result_State::Balls_x5: return StripSymbol(kBallsSymbol);
    case Result_State::DollarObstacles_x20: return StripSymbol(kObstacles20Symbol);
    case Result_State::DollarObstacles_x10: return StripSymbol(kObstacles10Symbol);
    case Result_State::R_777: return StripSymbol(kSevensSymbol);
    case Result_State::RingBell: return StripSymbol(kBellSymbol);
    case Result_State::Balls_x10s: return StripSymbol(kBallsTimedSymbol);
    case Result_State::Dollars_2: return StripSymbol(kDollarsSymbol);
    case Result_State::Null: break;
  }
  // Null ends up here and gets the balls symbol, so the return value alone does not show that a
  // row won.
  return StripSymbol(kBallsSymbol);
}

std::string_view Picture(SlotSymbol symbol) {
  // Clamping keeps the lookup inside the table: a negative index shows the first entry and one too
  // large the last.
  if (!symbol.fruit) return kStripPictures[static_cast<std::size_t>(std::clamp(symbol.index, 0, kStripKinds - 1))];
  const int i = std::clamp(symbol.index, 0, kNormalFruits + kRareFruits - 1);
  return i < kNormalFruits ? kNormalPictures[static_cast<std::size_t>(i)]
                           : kRarePictures[static_cast<std::size_t>(i - kNormalFruits)];
}

}  // namespace slot_codes
