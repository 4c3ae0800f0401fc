/*
 * Checks how a stage is rated, ended and stored, without a board. Hits, points and finished balls
 * are fed straight to the controller, which calls the fixture's result callbacks when the stage
 * ends and stores stars and high score. A stage ends once no ball is left to drop and diedBalls
 * has reached maxBalls, so goal blocks and points must be added before PlayOutStage.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "client/single/m_game_data.h"
#include "engine/storage/preferences.h"
#include "tests/single/single_fixture.h"

namespace {

TEST(StageStars, FollowTheGoalBlocksThenTheScore) {
  struct Case {
    int score, goalCount, stars;
  };
  // Fewer than eight goal blocks give no star at any score listed. With eight, 5000 points bring
  // the second star and 10000 the third, so 4999 and 9999 sit just below the steps.
  const Case cases[] = {{4999, 8, 1}, {12000, 7, 0}, {0, 0, 0}, {5000, 8, 2}, {9999, 9, 2}, {10000, 8, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.score << " points, " << c.goalCount << " goal blocks");
    EXPECT_EQ(StageManager::StarsFor(c.score, c.goalCount), c.stars);
  }
}

TEST_F(SingleTest, AFreshStageHasThirtyBallsAGoalColourAndIsStored) {
  EXPECT_EQ(Game().stage, 1);
  EXPECT_EQ(Game().currentBall(), 30);
  EXPECT_EQ(Game().maxBalls, 30);
  EXPECT_TRUE(IsColour(Game().currentShape));
  EXPECT_EQ(header->currentStage, 1);
  EXPECT_EQ(header->currentShape, Game().currentShape);
  Game().StartGame(4);
  // StartGame itself stores the stage; it needn't be finished first.
  EXPECT_EQ(MGameData::GetPlayerstage(*app), 4);
}

TEST_F(SingleTest, EightGoalBlocksAt4999PointsEarnOneStarAndLeadOn) {
  ClearGoalBlocks(8);
  Game().AddStageScore(4999);
  PlayOutStage();
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(failGoalCounts.empty());
  EXPECT_EQ(MGameData::GetStageStars(*app, 1), 1);
  EXPECT_EQ(MGameData::GetPlayerAllStars(*app), 1);
  // Exactly 4999, because HitGrid raises the goal count but adds no points.
  EXPECT_EQ(MGameData::GetPlayerHighScore(*app), 4999);
}

TEST_F(SingleTest, SevenGoalBlocksAt12000PointsEarnNoStarAndSendBackToStageOne) {
  Game().StartGame(3);
  ClearGoalBlocks(7);
  Game().HitGrid(Game().currentShape == MGridShape::GridB ? MGridShape::GridG : MGridShape::GridB);  // not the goal
  Game().AddStageScore(12000);
  PlayOutStage();
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(failGoalCounts, std::vector<int>{7});
  EXPECT_EQ(MGameData::GetPlayerAllStars(*app), 0);
  // A failed stage still sets the high score.
  EXPECT_EQ(MGameData::GetPlayerHighScore(*app), 12000);
}

TEST_F(SingleTest, TheLastBallOfTheThirtyDoesNotEndAStageWhileGrantedBallsFly) {
  ClearGoalBlocks(8);
  // Total and remaining balls go up together to 33. After thirty have finished, none is left to
  // drop but three are still missing, so the stage must stay open.
  Game().maxBalls += 3;  // a pass paid three balls, now falling
  Game().SetCurrentBall(Game().currentBall() + 3);
  while (Game().currentBall() > 0) Game().SetCurrentBall(Game().currentBall() - 1);
  for (int i = 0; i < 30; ++i) Game().RecoverBall();
  EXPECT_EQ(successes, 0);
  for (int i = 0; i < 3; ++i) Game().RecoverBall();
  EXPECT_EQ(successes, 1);
}

TEST_F(SingleTest, TheFirstStageEndShowsNoInterstitialLaterOnesDoUnlessAVideoWasWatched) {
  PlayOutStage();
  EXPECT_EQ(interstitials, 0);
  Game().StartGame(1);
  PlayOutStage();
  EXPECT_EQ(interstitials, 1);
  Game().StartGame(1);
  // Without this flag the third stage end would raise the count to 2.
  Game().playReward = true;
  PlayOutStage();
  EXPECT_EQ(interstitials, 1);
}

TEST_F(SingleTest, ARestartResumesAtTheStageLastStarted) {
  Game().NextStage();
  Game().NextStage();
  Restart();
  EXPECT_EQ(Game().stage, 3);
}

TEST_F(SingleTest, ASessionWritesOnlyTheSingleModesOwnKeysAndNoPlayerRecord) {
  ClearGoalBlocks(8);
  Game().AddStageScore(6000);
  PlayOutStage();
  Game().NextStage();
  MGameData::AddFruitByIndex(*app, 3, 2);
  // Written out first, because the check reads the file and not the values in memory.
  ASSERT_TRUE(app->Get<engine::Preferences>().Save().Ok());
  std::ifstream in(app->Get<engine::Preferences>().FilePath());
  nlohmann::json stored = nlohmann::json::parse(in);
  // An empty object would let the loop below pass without checking a key.
  ASSERT_FALSE(stored.empty());
  for (const auto& [key, value] : stored.items()) {
    const bool own = key.starts_with("mj_") || key.find("_Guest_Player_") != std::string::npos;
    EXPECT_TRUE(own) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "we_d3_1"));
}

}  // namespace
