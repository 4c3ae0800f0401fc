#pragma once
// The goal of a starting stage: "STAGE n", the goal colour's block, "Clear 8
// blue blocks" (in the player's language) and "X8". A tap hides it at once;
// it hides itself after 3 seconds.
#include <string>

#include "client/single/m_grid_shape.h"
#include "client/single/panels/m_timed_panel.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class MGoalPanel : public MTimedPanel {
 public:
  MGoalPanel() : MTimedPanel(0) {}

  engine::Text* stageLabel = nullptr;
  engine::Image* goalPicture = nullptr;
  engine::Text* goalLabel = nullptr;
  engine::Text* countLabel = nullptr;  ///< "X8"

  static MGoalPanel& Build(engine::GameObject& canvas);
  /// The language key of the goal line for `goal` (one per colour: the
  /// colour word agrees with "blocks" differently in each language);
  /// empty for a stone or an empty cell.
  static std::string GoalKey(MGridShape goal);

  /// Fills the panel for stage `stage` and `goal`, and opens it.
  void Show(int stage, MGridShape goal);
};
