/*
 * Turns a stage's running score and goal count into stars and shows them in the header. StarStage
 * resets the header, UpdateStageProcess recomputes everything from the totals it is given, and
 * StageOver picks the outcome from the last stageStar, so the final totals must be passed in
 * before it is called.
 */
#include "client/single/stage_manager.h"

#include <string>

#include "client/framework/game_tools.h"
#include "client/single/m_game_data.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

int StageManager::StarsFor(int score, int goalCount) {
  // The goal comes first: 7 blocks with 20000 points earn nothing. With 8 blocks, 4999 points give
  // one star, 5000 give two and 10000 give three.
  if (goalCount < kGoalBlocks) return 0;
  if (score >= kThreeStarScore) return 3;
  return score >= kTwoStarScore ? 2 : 1;
}

void StageManager::SetResultPanels(std::function<void()> openSuccess,
                                   std::function<void(int goalCount, MGridShape goal)> openFail) {
  mOpenSuccess = std::move(openSuccess);
  mOpenFail = std::move(openFail);
}

void StageManager::StarStage(int stage, MGridShape shape) {
  currentStage = stage;
  currentShape = shape;
  if (stageText) stageText->SetText("STAGE " + std::to_string(stage));
  stageStar = 0;
  UpdateStageProcess(0, 0);
  if (goalText) goalText->SetText("x" + std::to_string(kGoalBlocks));
}

void StageManager::UpdateStageProcess(int score, int goalCount) {
  mShownScore = score;
  mGoalCount = goalCount;
  if (scroeText) scroeText->SetText(std::to_string(score));
  stageStar = StarsFor(score, goalCount);
  const bool goalMet = stageStar > 0;
  if (star1) star1->SetActive(!goalMet);
  if (star2) star2->SetActive(goalMet);
  // The next target is 5000 at one star and 10000 at two; at three stars it stays at 10000.
  if (goalMet && targetText)
    targetText->SetText(GameTools::SimplifyNumber(stageStar >= 2 ? kThreeStarScore : kTwoStarScore));
  SetStars(stageStar);
}

void StageManager::SetStars(int x) {
  if (x > 3) return;
  // Zero or less hides all three.
  for (int i = 0; i < 3; ++i)
    if (stars[i]) stars[i]->SetActive(i < x);
}

void StageManager::StageOver() {
  engine::App& app = GetApp();
  // Only a stage with stars books them, while the score below is booked for both outcomes.
  if (stageStar > 0) {
    MGameData::AddPlayerAllStars(app, currentStage, stageStar);
    if (mOpenSuccess) mOpenSuccess();
  } else if (mOpenFail) {
    mOpenFail(mGoalCount, currentShape);
  }
  MGameData::SetPlayerHighScore(app, mShownScore);
}
