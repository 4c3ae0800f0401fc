/*
 * Drives time through an App and through a bare Clock, checking how scaling, frame counting and
 * owed fixed steps add up.
 */
#include <gtest/gtest.h>

#include "engine/app/app.h"

namespace {

TEST(Clock, GameTimeScalesRealTimeDoesNot) {
  engine::App app;
  app.Advance(1.0);
  EXPECT_NEAR(app.Time().Time(), 1.0, 1e-9);
  app.Time().SetTimeScale(0.5);
  app.Advance(1.0);
  EXPECT_NEAR(app.Time().Time(), 1.5, 1e-9);
  EXPECT_NEAR(app.Time().RealTime(), 2.0, 1e-9);
  EXPECT_EQ(app.Time().FrameCount(), 120u);
}

TEST(Clock, FixedStepsFollowGameTimeAndAStallOwesAtMostAQuarterSecond) {
  engine::Clock clock;
  EXPECT_EQ(clock.BeginFrame(0.02), 1);
  clock.FinishFixedStep();
  EXPECT_EQ(clock.BeginFrame(0.01), 0);
  EXPECT_EQ(clock.BeginFrame(0.01), 1);
  clock.FinishFixedStep();
  // 0.25 s at 0.02 s a step makes 12.5, so 12 whole steps are due.
  EXPECT_EQ(clock.BeginFrame(5.0), 12) << "a 5-second stall is clamped to 0.25 s";
}

}  // namespace
