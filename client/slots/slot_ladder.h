#pragma once
// The three-row machine's heat: each spin request steps the ladder up and
// opens a window; a window that runs out steps it down one state. The rows
// in play follow the ring colour the state shows (1, 1, 2, 3 rows).
//
// Windows are seconds of game time and run only while the machine is still
// and no video offer is on screen; the owner passes that in.

enum class Level_change_state {
  Null = 0,
  ToLevel2 = 1,
  Tolevel2_NOW = 2,
  ToLevel3 = 3,
  ToLevel3_Now = 4,
  StayLevel3 = 5,
  StayLevel3_Now = 6,
};

/// Ring colours, as `slot_color_change` holds them.
enum class SlotRingColour { Blue = 0, Green = 1, Yellow = 2, Pink = 3 };

class SlotLadder {
 public:
  static constexpr double To_Level2_Time = 20, To_Level3_Time = 10, Stay_Level3_Time = 5;

  /// A spin request. True when it lit a new row (the level-up picture shows).
  bool Step();
  /// The window runs down by `dt` while `running`; an exhausted window steps down.
  void Tick(double dt, bool running);

  Level_change_state State() const { return level_Change; }
  double UpLevel_Time() const { return mUpLevelTime; }
  double FullLevelTime() const { return mFullLevelTime; }
  /// The timer bar's height, 1.5 for a full window.
  float BarScale() const;
  static SlotRingColour ColourOf(Level_change_state state);
  static int RowsOf(Level_change_state state);

 private:
  void Open(Level_change_state state, double window);

  Level_change_state level_Change = Level_change_state::Null;
  double mUpLevelTime = 0;
  double mFullLevelTime = To_Level2_Time;
};
