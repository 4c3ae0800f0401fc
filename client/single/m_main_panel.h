#pragma once
// The single mode's heads-up display over the board: the menu and fruit
// buttons, the stage's balls, the fruit collection ("n/25"), the sound switch,
// and the stage header (stage, score, stars, the goal and then the next score
// target) that StageManager fills.
#include <functional>

#include "client/single/m_grid_shape.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class StageManager;

class MMainPanel final : public engine::Component {
 public:
  /// What the menu and fruit buttons open; unset: the button does nothing.
  std::function<void()> openMenu;
  std::function<void()> openFruits;

  /// The HUD under `canvas`, with its stage header handed to `header`.
  static MMainPanel& Build(engine::GameObject& canvas, StageManager& header);

  /// Balls, fruits and the sound switch as they are now.
  void Refresh();
  void RefreshBall();
  void RefreshFruit();
  /// The goal display wears the stage's goal colour.
  void ShowGoal(MGridShape goal);
  void OnClickSound();
  void OnClickMenu();
  void OnClickFruit();

  const engine::Text* BallText() const { return mBalls; }
  const engine::Text* FruitText() const { return mFruits; }
  const engine::Text* SoundText() const { return mSound; }

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void RefreshSound();

  engine::Text* mBalls = nullptr;
  engine::Text* mFruits = nullptr;
  engine::Text* mSound = nullptr;
  engine::Image* mGoalPicture = nullptr;
};
