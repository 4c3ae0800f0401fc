#pragma once
// The parts of the "PegfallFight" scene that come and go with play: the skill
// offer beside the board, the two road-block variants under the last row,
// the Christmas event's panels, and the toast short tips go to.
// pegfall_fight::Build calls Build.
namespace engine {
class App;
class Component;
class GameObject;
}  // namespace engine
class GamePanel;
class SkillPanel;

namespace feature_scene {

/// Local y (board frame) at which risen road blocks stand: between row 7 and the hole.
inline constexpr float kRoadBlockY = -1.38f;
/// Waypoints of the moving road block, and the x of the fixed row's blocks.
inline constexpr float kRoadBlockBPath[] = {-1.1f, -0.55f, 0.0f, 0.55f, 1.1f};
inline constexpr float kRoadBlockCColumns[] = {-0.9f, -0.3f, 0.3f, 0.9f};

void Build(engine::App& app, GamePanel& panel, engine::GameObject& board, engine::GameObject& canvas);
/// The skill offer button, running-skill badge and cast banner under the HUD,
/// and the skill panel, handed to SkillController; `scheduler` runs its timers.
SkillPanel& BuildSkillArea(engine::App& app, engine::Component& scheduler, engine::GameObject& canvas);
/// Road block B and road block C shown or hidden (the road-block A/B group).
void ShowRoadBlocks(engine::App& app, bool showB, bool showC);
/// The Christmas tree, while the event runs (the main panel's door).
void OpenXmasTree(engine::App& app);

}  // namespace feature_scene
