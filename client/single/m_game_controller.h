#pragma once
// Runs the single mode's stages: 30 balls and a goal colour each; 8 goal
// blocks earn a star, a stage score of 5000 a second and 10000 a third. A
// stage with a star leads to the next, one without back to stage 1. The
// stage last started is stored, so a restart resumes there. A component of
// the scene "Single"; no server, no money.
#include <functional>

#include "client/single/m_grid_shape.h"
#include "engine/scene/component.h"

namespace engine {
class App;
}

class StageManager;

/// The board's side of a stage start: the single mode's board fills its
/// cells, draws its passes and queues its skills.
class MStageBoard {
 public:
  virtual void StartStage() = 0;

 protected:
  ~MStageBoard() = default;
};

class MGameController final : public engine::Component {
 public:
  static constexpr int kStageBalls = 30;

  /// The running controller of `app`, or null outside the single mode.
  static MGameController* Instance(engine::App& app);

  int stage = 1;
  /// Balls that must finish before the stage ends: 30 plus those granted in it.
  int maxBalls = kStageBalls;
  int diedBalls = 0;
  int currentScore = 0;
  int currentGoalCount = 0;
  MGridShape currentShape = MGridShape::GridB;
  /// A rewarded video was watched in this stage.
  bool playReward = false;
  /// Stage ends seen without an interstitial; never reset.
  int noPlayInterTimes = 0;

  /// Balls the player may still drop in this stage; every write dispatches kRefreshBall.
  int currentBall() const { return stageBalls; }
  void SetCurrentBall(int balls);

  void SetStageManager(StageManager* manager) { mStageManager = manager; }
  void SetBoard(MStageBoard* board) { mBoard = board; }
  /// Shows the goal panel of a starting stage; unset: none shows.
  void SetGoalPanelOpener(std::function<void(int stage, MGridShape goal)> open) { mOpenGoal = std::move(open); }
  /// The interstitial between stages, which only the iOS build has; unset: none.
  void SetInterstitial(std::function<void()> show) { mShowInterstitial = std::move(show); }

  void StartGame(int stageNum);
  void NextStage() { StartGame(stage + 1); }
  void AddStageScore(int x);
  /// A coloured block was destroyed.
  void HitGrid(MGridShape shape);
  /// A ball finished (kill zone or pass, whichever first): the last one ends the stage.
  void RecoverBall();

  void Awake() override;
  /// The store made ready, the generated leaderboard, the stage last started.
  void Start() override;
  void OnDestroy() override;

 private:
  void RefreshHeader();

  int stageBalls = kStageBalls;
  StageManager* mStageManager = nullptr;
  MStageBoard* mBoard = nullptr;
  std::function<void(int, MGridShape)> mOpenGoal;
  std::function<void()> mShowInterstitial;
};
