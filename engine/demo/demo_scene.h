#pragma once
// The engine's demo scene: balls falling through a board of pegs, a button, a
// counter and a tween, to show the modules working together. `scripts/play`
// shows it until the game's own scenes exist.

namespace engine {

class App;

inline constexpr const char* kDemoSceneName = "Demo";

/// Registers the scene "Demo" with the App's scene manager.
void RegisterDemoScene(App& app);

}  // namespace engine
