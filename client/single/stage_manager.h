#pragma once
// The stage header of the single mode: "STAGE n", the score, the goal (the
// goal colour and "x8") until it is met, then the next score target, and the
// stars earned so far. At the stage's end it books the stars and opens the
// result panel.
#include <array>
#include <functional>

#include "client/single/m_grid_shape.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class StageManager final : public engine::Component {
 public:
  /// Goal blocks for the first star; stage scores above these for the second and third.
  static constexpr int kGoalBlocks = 8;
  static constexpr int kTwoStarScore = 5000;
  static constexpr int kThreeStarScore = 10000;

  /// Stars for a stage's score and goal blocks cleared.
  static int StarsFor(int score, int goalCount);

  // The header's parts, from the scene; any may be missing.
  engine::Text* stageText = nullptr;
  engine::Text* scroeText = nullptr;
  engine::GameObject* star1 = nullptr;  ///< the goal: colour picture and "x8"
  engine::Text* goalText = nullptr;     ///< star1's "x8"
  engine::GameObject* star2 = nullptr;  ///< the next score target
  engine::Text* targetText = nullptr;   ///< star2's target
  std::array<engine::GameObject*, 3> stars{};

  int stageStar = 0;
  MGridShape currentShape = MGridShape::GridB;
  int currentStage = 1;

  /// The result panels: a stage with stars leads on, one without back to stage 1.
  void SetResultPanels(std::function<void()> openSuccess, std::function<void(int goalCount, MGridShape goal)> openFail);

  void StarStage(int stage, MGridShape shape);
  void UpdateStageProcess(int score, int goalCount);
  /// Shows the first `x` star images; above 3 is ignored.
  void SetStars(int x);
  /// Books the stars and the best score, then opens the result panel.
  void StageOver();

 private:
  int mShownScore = 0;
  int mGoalCount = 0;
  std::function<void()> mOpenSuccess;
  std::function<void(int, MGridShape)> mOpenFail;
};
