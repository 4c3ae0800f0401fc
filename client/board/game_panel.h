#pragma once
// The root of the "PegfallFight" scene: the scene references of the main
// mode's board, and the host of its timed board actions.
#include <array>
#include <vector>

#include "client/board/pass_controller.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
}
class EffCanvasPanel;
class GridAttr;
class HoleAttr;
class RoadBlockB;
class RoadBlockC;
class XmasPanel;

class GamePanel final : public engine::Component {
 public:
  std::vector<GridAttr*> grids;  ///< the 49 cells, row by row
  engine::GameObject* ballHolder = nullptr;
  engine::GameObject* originalBall = nullptr;
  HoleAttr* hole = nullptr;
  EffCanvasPanel* effCanvas = nullptr;
  std::array<PassController::PassView, PassController::kPasses> passes{};
  RoadBlockB* roadBlockB = nullptr;  ///< shown in road-block group "B"
  RoadBlockC* roadBlockC = nullptr;  ///< shown in road-block group "C"
  XmasPanel* xmasPanel = nullptr;
};
