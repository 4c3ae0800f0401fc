/*
 * Draws the pass rewards by weight, pays a collected one and draws its successor. The main board's
 * PassController runs the passes and uses Collect and RewardLook as its rules. Fruits go to the
 * stored collection, block rewards to the grid, and score and balls to the running game.
 */
#include "client/single/m_pass_controller.h"

#include <string>

#include "client/board/game_res_pool.h"
#include "client/data/g_config.h"
#include "client/framework/random_tool.h"
#include "client/i18n/language_manager.h"
#include "client/single/m_game_controller.h"
#include "client/single/m_game_data.h"
#include "client/single/m_grid_controller.h"
#include "engine/app/app.h"

namespace {

// Used as an index into the weights, so their order must follow the MPassReward values.
constexpr int kScore10000 = static_cast<int>(MPassReward::Score10000);

// 0 means that the reward is not a score, which Apply relies on; BallsOf works the same way.
int ScoreOf(MPassReward type) {
  switch (type) {
    case MPassReward::Score500: return 500;
    case MPassReward::Score1000: return 1000;
    case MPassReward::Score2000: return 2000;
    case MPassReward::Score5000: return 5000;
    case MPassReward::Score10000: return 10000;
    default: return 0;
  }
}

int BallsOf(MPassReward type) {
  switch (type) {
    case MPassReward::Ball1: return 1;
    case MPassReward::Ball3: return 3;
    case MPassReward::Ball5: return 5;
    default: return 0;
  }
}

}  // namespace

MPassController& MPassController::Get(engine::App& app) { return app.Get<MPassController>(); }

void MPassController::RefreshAll() {
  // This is the one weight that Draw alters, so it alone needs restoring, and before the draws
  // below.
  rewardWeight[kScore10000] = kRewardWeight[kScore10000];
  for (MTriggerReward& reward : curReward) reward = Draw();
  PassController::Get(mApp).RefreshAllFromRules();
}

MTriggerReward MPassController::Draw() {
  MTriggerReward reward;
  // The weights add up to 1740, so Score10000 starts at 10 in 1740, about 0.6%. Once drawn it
  // weighs 0, and no other pass can get it until the next RefreshAll.
  reward.type = static_cast<MPassReward>(RandomTool::RandomWeight(mApp.Rng(), rewardWeight));
  if (reward.type == MPassReward::Score10000) rewardWeight[kScore10000] = 0;
  if (reward.type == MPassReward::Fruit) {
    // The upper bound is exclusive, as the index draw below requires, so the group is 1 or 2. That
    // group must not be empty.
    const auto group = GConfig::GetFruit(RandomTool::Range(mApp.Rng(), 1, 3));
    reward.value = group[static_cast<std::size_t>(RandomTool::Range(mApp.Rng(), 0, static_cast<int>(group.size())))];
  }
  return reward;
}

void MPassController::HitReward(int index) { PassController::Get(mApp).HitReward(index); }

// The index is 0-based here, while HitReward takes 1 to 4. The reward is paid before the redraw
// overwrites its slot.
bool MPassController::Collect(int i) {
  if (i < 0 || i >= PassController::kPasses) return false;
  Apply(curReward[static_cast<std::size_t>(i)]);
  curReward[static_cast<std::size_t>(i)] = Draw();
  return true;
}

void MPassController::Apply(const MTriggerReward& reward) {
  switch (reward.type) {
    case MPassReward::Fruit: MGameData::AddFruitByIndex(mApp, reward.value, 1); return;
    case MPassReward::ScoreGrid: MGridController::Get(mApp).Add5GoalColor(); return;
    case MPassReward::Gray2Color: MGridController::Get(mApp).Gray2Color(); return;
    default: break;
  }
  // The rewards above work without a running game. Score and balls need one; without it they pay
  // nothing, yet Collect still draws the next reward.
  MGameController* game = MGameController::Instance(mApp);
  if (!game) return;
  if (const int score = ScoreOf(reward.type); score > 0) game->AddStageScore(score);
  if (const int balls = BallsOf(reward.type); balls > 0) {
    // Maximum and current count rise together: Ball5 turns 10 of 30 into 15 of 35.
    game->maxBalls += balls;
    game->SetCurrentBall(game->currentBall() + balls);
  }
}

PassRules::Look MPassController::RewardLook(int i) const {
  // An index out of range shows the first pass instead of reading past the array.
  const MTriggerReward& reward = curReward[static_cast<std::size_t>(i >= 0 && i < PassController::kPasses ? i : 0)];
  switch (reward.type) {
    case MPassReward::Fruit: return {GameResPool::FruitEmoji(reward.value), LanguageManager::Text(mApp, "string_pass_fruit")};
    case MPassReward::ScoreGrid: return {"🎯", LanguageManager::Text(mApp, "string_pass_goal_blocks")};
    case MPassReward::Gray2Color: return {"🎨", LanguageManager::Text(mApp, "string_pass_stones_colour")};
    case MPassReward::Ball1: return {"⚪", LanguageManager::Text(mApp, "string_pass_ball")};
    case MPassReward::Ball3:
    case MPassReward::Ball5:
      return {"⚪", LanguageManager::TextWith(mApp, "string_pass_balls", std::to_string(BallsOf(reward.type)))};
    default: return {"⭐", "+" + std::to_string(ScoreOf(reward.type))};
  }
}
