#pragma once
// The root of the scene "Single": holds the mode's references and is the
// board's side of a stage (it fills the cells, draws the passes and queues the
// skills at every stage start) and the source of the player's drops (the
// stage's balls). Built by single_scene::Build.
#include <vector>

#include "client/board/ball_controller.h"
#include "client/single/m_game_controller.h"
#include "engine/scene/component.h"

class GridAttr;
class HoleAttr;
class MMainPanel;
class SkillPanel;
class StageManager;

class MGamePanel final : public engine::Component, public MStageBoard, public DropSupply {
 public:
  std::vector<GridAttr*> grids;
  HoleAttr* hole = nullptr;
  engine::GameObject* ballHolder = nullptr;
  engine::GameObject* originalBall = nullptr;
  MMainPanel* mainPanel = nullptr;
  SkillPanel* skillPanel = nullptr;
  StageManager* stageManager = nullptr;
  MGameController* controller = nullptr;

  void StartStage() override;
  /// One of the stage's balls, while it has any.
  bool TakeDrop() override;

  void OnDestroy() override;
};
