#pragma once
// The single mode's scene "Single", built in code: the main board's cells,
// walls, hole, passes and kill zone under the single mode's rules, its ball
// pool, the play area, the HUD with the stage header, the skill offer and
// panel, and the stage controller. The launch driver loads it
// (MoLaunch::StartLoadSingleGame); the stage last started begins on the
// first frame.
namespace engine {
class App;
}
class MGamePanel;

namespace single_scene {

inline constexpr const char* kSceneName = "Single";

/// Builds the scene content into the active scene (or the scene being built).
MGamePanel& Build(engine::App& app);
/// Registers the scene kSceneName with the App's scene manager.
void Register(engine::App& app);

}  // namespace single_scene
