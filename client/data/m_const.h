/*
 * Compile-time numbers for the single mode's balls, scores, stars and ranks, usable without an
 * instance of the struct.
 */
#pragma once
// Fixed numbers of the single mode.

struct MConst {
  static constexpr int OneLevelBalls = 30;
  static constexpr int OneHitScore = 5;
  static constexpr int StageGoalShape = 8;
  static constexpr int Stage2StarScore = 5000;
  static constexpr int Stage3StarScore = 10000;
  static constexpr int RankScoreStep = 8000;
  static constexpr int RankStarStep = 30;
};
