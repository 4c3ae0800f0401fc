#pragma once
// What a slot row's outcome code means: its result, the fruit it shows, the
// fruit id that fruit credits, and the reel symbols. Codes come from the
// state machine's slot casts: 0–12 a SlotREDWARD_ID, 1000 + (fruit id − 1) a
// normal fruit, 2000 + (fruit id − 1) a rare one (fruit ids 1–25).
#include <array>
#include <string_view>

enum class Roll_State { Static = 0, Rolling = 1 };

enum class Result_State {
  Null = 0,
  NormalFruit = 1,
  RareFruit = 2,
  Balls_x5 = 3,
  DollarObstacles_x20 = 4,
  DollarObstacles_x10 = 5,
  R_777 = 6,
  RingBell = 7,
  Balls_x10s = 8,
  Dollars_2 = 9,
};
inline constexpr int kResultKinds = 10;

enum class Fruit_State_N {
  apple = 0, banana, grape, lemon, orange, mango, mangosteen, peach, pear, pineapple, pitaya, watermelon,
};
enum class Fruit_State_R { kiwi = 0, raspberry, blueberry, coconut, avocado, pomegranate, muskmelon, persimmon, strawberry };
inline constexpr int kNormalFruits = 12;
inline constexpr int kRareFruits = 9;

/// One symbol on a reel: an entry of the machine's strip (`All_KindOfSprite`,
/// 0–8; entry 0 is the fruit placeholder and never shown) or of its fruit list
/// (`All_KindOfFruits`, normal then rare, 0–20).
struct SlotSymbol {
  bool fruit = false;
  int index = 1;

  bool operator==(const SlotSymbol&) const = default;
};

namespace slot_codes {

inline constexpr int kStripKinds = 9;  ///< entries of All_KindOfSprite
inline constexpr int kFruitPlaceholder = 0;
/// Strip entries of the non-fruit results.
inline constexpr int kBallsSymbol = 1, kObstacles20Symbol = 2, kObstacles10Symbol = 3, kSevensSymbol = 4,
                     kBellSymbol = 5, kBallsTimedSymbol = 6, kDollarsSymbol = 8;

/// The row result of outcome code `code`; codes the table does not name
/// (1, 2, 5–7, 13–999, negatives) are a losing row.
Result_State ResultOf(int code);
/// The fruit id a fruit code carries (normal: code − 999, rare: code − 1999); 0 for other codes.
int FruitIdOf(int code);

/// The fruit shown for fruit id `id`: apple (kiwi) for an id the table does not name.
Fruit_State_N NormalFruitOf(int id);
Fruit_State_R RareFruitOf(int id);
/// The fruit id a shown fruit credits (`Slot_result_fruit_N`, `_R`): the
/// inverse of the tables above.
int Slot_result_fruit_N(Fruit_State_N fruit);
int Slot_result_fruit_R(Fruit_State_R fruit);
/// Whether fruit id `id` has a symbol of its own (else it shows apple or kiwi).
bool ShowsNormal(int id);
bool ShowsRare(int id);

SlotSymbol NormalSymbol(Fruit_State_N fruit);
SlotSymbol RareSymbol(Fruit_State_R fruit);
SlotSymbol StripSymbol(int index);
/// The symbol all three reels of a winning row stop on.
SlotSymbol WinningSymbol(Result_State result, Fruit_State_N normal, Fruit_State_R rare);

/// The picture of a symbol (an emoji of the colour font).
std::string_view Picture(SlotSymbol symbol);

}  // namespace slot_codes
