#pragma once
// The launch scene "Launch", built in code: over a full-screen backdrop, the
// title, the loading circle (a dim ring with a bright arc), the percentage
// under it and the caption at the bottom, all on the canvas "LaunchCanvas".
// Its LaunchScreen hosts the progress routine, which lives as long as the
// scene does.
#include <functional>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

class LaunchScreen final : public engine::Component {
 public:
  static constexpr const char* kCanvasName = "LaunchCanvas";
  static constexpr const char* kCircleName = "Circle";
  static constexpr const char* kProcessTextName = "ProcessText";
  static constexpr const char* kDescTextName = "DescText";
  static constexpr const char* kOfflineButtonName = "PlayOfflineButton";
  /// Game seconds between two steps of the counter.
  static constexpr double kStepSeconds = 0.04;

  // Set by the scene build.
  engine::GameObject* circleImage = nullptr;
  engine::Text* processText = nullptr;
  engine::Text* descText = nullptr;
  engine::Text* offlineText = nullptr;  ///< the caption of the "Play offline" button

  /// The "Play offline" button: the single mode instead of the main one.
  std::function<void()> onPlayOffline;

  /// Runs when the scene's objects are destroyed (the scene was unloaded).
  std::function<void()> onGone;

  /// Each step calls `step`, which returns the percentage, waits kStepSeconds
  /// and shows it as "37%"; until the scene goes.
  void StartProgress(std::function<int()> step);

  void OnDestroy() override;

 private:
  engine::Routine Progress(std::function<int()> step);
};

namespace LaunchScene {

inline constexpr const char* kSceneName = "Launch";

/// Builds the scene's objects into the scene being built.
LaunchScreen& Build(engine::App& app);

}  // namespace LaunchScene
