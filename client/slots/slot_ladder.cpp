/*
 * Raises the level on spin requests and lowers it as time runs out. Step opens the next state with
 * a full window; Tick drains that window and drops to the state below. Ring colour and rows in
 * play are derived from the state and not stored, so they cannot drift from it.
 */
#include "client/slots/slot_ladder.h"

namespace {

constexpr float kFullBar = 1.5f;

}  // namespace

// Both times start equal, so BarScale begins at a full bar.
void SlotLadder::Open(Level_change_state state, double window) {
  level_Change = state;
  mUpLevelTime = window;
  mFullLevelTime = window;
}

bool SlotLadder::Step() {
  switch (level_Change) {
    case Level_change_state::Null:
      // Returns false because Null and ToLevel2 both play one row; the ring colour changes but no
      // row is added.
      Open(Level_change_state::ToLevel2, To_Level2_Time);
      return false;
    case Level_change_state::ToLevel2:
      Open(Level_change_state::ToLevel3, To_Level3_Time);
      return true;
    case Level_change_state::ToLevel3:
      Open(Level_change_state::StayLevel3, Stay_Level3_Time);
      return true;
    case Level_change_state::StayLevel3:
      // At the top a request refills the 5 seconds without adding a row.
      Open(Level_change_state::StayLevel3, Stay_Level3_Time);
      return false;
    default:
      return false;
  }
}

void SlotLadder::Tick(double dt, bool running) {
  const bool windowed = level_Change == Level_change_state::ToLevel2 || level_Change == Level_change_state::ToLevel3 ||
                        level_Change == Level_change_state::StayLevel3;
  if (!windowed || !running || mUpLevelTime <= 0) return;
  mUpLevelTime -= dt;
  // A window that lands on exactly 0 has run out too; left at 0 it would
  // never run again and the ladder would stay lit.
  if (mUpLevelTime > 0) return;
  mUpLevelTime = 0;
  switch (level_Change) {
    case Level_change_state::ToLevel2:
      level_Change = Level_change_state::Null;
      break;
    case Level_change_state::ToLevel3:
      Open(Level_change_state::ToLevel2, To_Level2_Time);
      break;
    case Level_change_state::StayLevel3:
      // The lower state gets its whole window and any overshoot of `dt` is dropped. From the top,
      // an undisturbed fall to Null takes 5 + 10 + 20 = 35 running seconds.
      Open(Level_change_state::ToLevel3, To_Level3_Time);
      break;
    default:
      break;
  }
}

float SlotLadder::BarScale() const {
  // With 5 of 10 seconds left this gives 0.5 * 1.5 = 0.75.
  return mFullLevelTime > 0 ? static_cast<float>(mUpLevelTime / mFullLevelTime) * kFullBar : 0;
}

SlotRingColour SlotLadder::ColourOf(Level_change_state state) {
  switch (state) {
    case Level_change_state::ToLevel2:
    case Level_change_state::Tolevel2_NOW:
      return SlotRingColour::Green;
    case Level_change_state::ToLevel3:
    case Level_change_state::ToLevel3_Now:
      return SlotRingColour::Yellow;
    case Level_change_state::StayLevel3:
    case Level_change_state::StayLevel3_Now:
      return SlotRingColour::Pink;
    case Level_change_state::Null:
      break;
  }
  return SlotRingColour::Blue;
}

int SlotLadder::RowsOf(Level_change_state state) {
  switch (ColourOf(state)) {
    case SlotRingColour::Yellow: return 2;
    case SlotRingColour::Pink: return 3;
    default: return 1;
  }
}
