/*
 * Drives the ladder with its two inputs, balls through Step and time through Tick. A ball lights
 * one more row, up to three, and starts that level's window anew; when a window runs out, one row
 * goes dark and the next, longer window begins. Step returns true when a ball lights a second or
 * third row.
 */
#include <gtest/gtest.h>

#include "client/slots/slot_ladder.h"

namespace {

/// Runs the ladder for `seconds` of idle machine in 60 frames a second.
void Idle(SlotLadder& ladder, double seconds, bool running = true) {
  // Adding 0.5 rounds to the nearest frame, since a product such as 4.9 * 60 may fall just short
  // of 294 and be cut to 293.
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) ladder.Tick(1.0 / 60, running);
}

TEST(SlotLadder, FirstBallLightsGreenWithOneRow) {
  SlotLadder ladder;
  EXPECT_FALSE(ladder.Step());
  EXPECT_EQ(ladder.State(), Level_change_state::ToLevel2);
  EXPECT_EQ(SlotLadder::ColourOf(ladder.State()), SlotRingColour::Green);
  EXPECT_EQ(SlotLadder::RowsOf(ladder.State()), 1);
  EXPECT_DOUBLE_EQ(ladder.UpLevel_Time(), 20);
}

TEST(SlotLadder, ASecondBallWithinTwentySecondsLightsTheSecondRow) {
  const struct {
    double idle;
    Level_change_state after;
    bool levelUp;
    int rows;
  } cases[] = {
      {19, Level_change_state::ToLevel3, true, 2},
      {21, Level_change_state::ToLevel2, false, 1},  // back at Null first, so one step up again
  };
  for (const auto& c : cases) {
    SlotLadder ladder;
    ladder.Step();
    Idle(ladder, c.idle);
    EXPECT_EQ(ladder.Step(), c.levelUp) << c.idle;
    EXPECT_EQ(ladder.State(), c.after) << c.idle;
    EXPECT_EQ(SlotLadder::RowsOf(ladder.State()), c.rows) << c.idle;
  }
}

TEST(SlotLadder, ThreeQuickBallsLightThreeRowsAndFurtherBallsRestartFiveSeconds) {
  SlotLadder ladder;
  ladder.Step();
  ladder.Step();
  EXPECT_TRUE(ladder.Step());
  EXPECT_EQ(SlotLadder::RowsOf(ladder.State()), 3);
  EXPECT_EQ(SlotLadder::ColourOf(ladder.State()), SlotRingColour::Pink);
  Idle(ladder, 4);
  // One second was left of the five; the ball fills the window up again but has no fourth row to
  // light, hence false.
  EXPECT_FALSE(ladder.Step());
  EXPECT_EQ(ladder.State(), Level_change_state::StayLevel3);
  EXPECT_DOUBLE_EQ(ladder.UpLevel_Time(), 5);
}

TEST(SlotLadder, RowsGoDarkOneByOneFiveTenTwentySeconds) {
  SlotLadder ladder;
  for (int i = 0; i < 3; ++i) ladder.Step();
  Idle(ladder, 4.9);
  EXPECT_EQ(SlotLadder::RowsOf(ladder.State()), 3);
  Idle(ladder, 0.2);
  EXPECT_EQ(ladder.State(), Level_change_state::ToLevel3);
  EXPECT_DOUBLE_EQ(ladder.FullLevelTime(), 10);
  // Time past the end of a window is not carried into the next one.
  Idle(ladder, 9.7);
  EXPECT_EQ(SlotLadder::RowsOf(ladder.State()), 2);
  Idle(ladder, 0.3);
  EXPECT_EQ(ladder.State(), Level_change_state::ToLevel2);
  EXPECT_DOUBLE_EQ(ladder.FullLevelTime(), 20);
  Idle(ladder, 19.5);
  EXPECT_EQ(ladder.State(), Level_change_state::ToLevel2);
  Idle(ladder, 0.6);
  EXPECT_EQ(ladder.State(), Level_change_state::Null);
  EXPECT_EQ(SlotLadder::ColourOf(ladder.State()), SlotRingColour::Blue);
}

TEST(SlotLadder, TimeWhileSpinningOrOfferingDoesNotCount) {
  SlotLadder ladder;
  for (int i = 0; i < 3; ++i) ladder.Step();
  Idle(ladder, 60, /*running=*/false);
  EXPECT_EQ(ladder.State(), Level_change_state::StayLevel3);
  EXPECT_FLOAT_EQ(ladder.BarScale(), 1.5f);
  // Half of the five seconds, so the bar shrinks from 1.5 to 0.75; the tolerance absorbs the
  // rounding of 150 small steps.
  Idle(ladder, 2.5);
  EXPECT_NEAR(ladder.BarScale(), 0.75f, 0.01f);
}

TEST(SlotLadder, AWindowEndingOnExactlyZeroStillStepsDown) {
  SlotLadder ladder;
  ladder.Step();
  // One tick uses up the whole 20 s window and leaves exactly zero, which must count as ended.
  ladder.Tick(20, true);
  EXPECT_EQ(ladder.State(), Level_change_state::Null);
}

}  // namespace
