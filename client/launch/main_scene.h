#pragma once
// The main mode's scene as the game composes it: the board's "PegfallFight"
// content with the slot machine above it, and the hooks between them (the
// hole starts the machine of the player's A/B group, passes show the
// big-win banner, the state machine reads the group).
namespace engine {
class App;
}

namespace main_scene {

/// Registers "PegfallFight" with the board and the slot machine.
void Register(engine::App& app);
/// The hooks that outlive a scene: the hole's slot starter, the A/B variant
/// and the flag the state machine reads (kept when already filled), the
/// big-win display of the passes.
void Install(engine::App& app);

}  // namespace main_scene
