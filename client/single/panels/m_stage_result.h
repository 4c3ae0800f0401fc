#pragma once
// The result of a finished stage, one panel for each outcome: MStageSuccess
// shows the stars earned and the stage score and leads to the next stage;
// MStageFail shows the goal colour and the goal blocks cleared out of 8 and
// leads back to stage 1. Taps are ignored for the first second; a tap after
// it, or 3 seconds after opening, closes the panel and runs `onClosed`.
#include <array>

#include "client/single/m_grid_shape.h"
#include "client/single/panels/m_timed_panel.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class MStageResult : public MTimedPanel {
 public:
  /// Game seconds after opening during which taps are ignored.
  static constexpr double kTapGuard = 1;

  MStageResult() : MTimedPanel(kTapGuard) {}

  engine::Text* stageLabel = nullptr;
  std::array<engine::GameObject*, 3> stars{};  ///< the earned ones are shown
  engine::Text* scoreLabel = nullptr;          ///< success only
  engine::Image* goalPicture = nullptr;        ///< fail only
  engine::Text* goalLabel = nullptr;           ///< fail only: "5/8"

  static MStageResult& BuildSuccess(engine::GameObject& canvas);
  static MStageResult& BuildFail(engine::GameObject& canvas);

  /// Opens the success panel: `stars` (1–3) earned in `stage` with `score`.
  void ShowSuccess(int stage, int stars, int score);
  /// Opens the fail panel: `goalCount` blocks of `goal` cleared in `stage`.
  void ShowFail(int stage, int goalCount, MGridShape goal);

  int ShownStars() const;

 private:
  static MStageResult& Build(engine::GameObject& canvas, const char* name, const char* titleKey, const char* hintKey);
  void ShowStage(int stage, int earned);
};
