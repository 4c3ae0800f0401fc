#pragma once
// One reel: a vertical strip of symbols that slides down behind the
// machine's window and stops on the symbols its controller chose. The strip
// holds `items_count + 2` symbols (3 rows; `items_count + 1` with one row),
// symbol 0 at the bottom; a spin
// puts the stop symbols at `items_count - 1` and up, and moves the strip down
// by `items_distance × (items_count − 1)`, so they end where 0 … rows − 1
// stood: rows 1 … rows, row 1 at the bottom.
//
// It draws itself: the symbols inside its window, clipped to it (the
// window's height is `rows` symbols).
#include <array>
#include <functional>
#include <vector>

#include "client/slots/slot_codes.h"
#include "engine/render/world_drawable.h"
#include "engine/scene/math.h"

class Slot_Roll_new final : public engine::WorldDrawable {
 public:
  static constexpr int kMaxRows = 3;
  /// A symbol's picture height, in world units.
  static constexpr float kSymbolSize = 0.17f;

  // Scene values.
  int items_count = 24;
  float items_distance = 0.2f;
  float speed = 1.0f;  ///< seconds one spin of this reel lasts
  float windowWidth = 0.36f;
  int line = 1;  ///< 1, 2 or 3: which reel, from the left
  int rows = kMaxRows;  ///< rows the window shows: 3, or 1 on the legacy machine

  /// Where this reel stops in rows 1 … rows, set before each spin (`last_Sprite` …).
  std::array<SlotSymbol, kMaxRows> last_Sprite{};
  /// The tease symbol of a near miss (reel 3 only), shown when `is_random` is set.
  SlotSymbol second_Last_Sprite{};
  bool is_random = false;
  /// Runs when a spin of this reel has stopped (the controller sets it on reel 3).
  std::function<void()> onStopped;

  /// Lays out the strip with the start symbols of rows 1 … rows.
  void Build(const std::array<SlotSymbol, kMaxRows>& start);
  void StartRoll();
  bool Moving() const { return mMoving; }
  /// The symbol of strip position `i` (0 at the bottom).
  SlotSymbol SymbolAt(int i) const { return all_Items[static_cast<std::size_t>(i)]; }
  int StripLength() const { return static_cast<int>(all_Items.size()); }
  /// The symbols now in rows 1 … rows (what the window shows at rest).
  std::vector<SlotSymbol> Shown() const;

  void Draw(engine::Renderer& renderer, const engine::CameraView& view) const override;

 private:
  SlotSymbol RandomSymbol();
  void OnRollEnd();

  std::vector<SlotSymbol> all_Items;
  engine::Vec3 original_coordinate{};
  float maxLength = 0;
  bool mMoving = false;
};

/// The legacy machine's reel: the same strip with one row.
using Slot_Roll = Slot_Roll_new;
