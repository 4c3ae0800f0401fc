#pragma once
// The main mode's scene "PegfallFight", built in code: 49 cells in rows of
// 6, 7, 8, 7, 8, 5 and 8, walls, the moving slot hole, four passes, the kill
// zone, the ball pool, the play area and the HUD.
//
// The launch code registers the scene and loads it; the game controller
// calls Enter, which draws the board and the passes from the state machine.
#include <array>
#include <vector>

#include "client/board/pass_controller.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class GamePanel;
class GridAttr;
class HoleAttr;

namespace pegfall_fight {

inline constexpr const char* kSceneName = "PegfallFight";

// Geometry in scene units. Cells 0.36 apart in a row and rows 0.5 apart put
// every neighbour (same row, or the next row half a cell aside) within a
// 0.7-unit blast and every other cell beyond it; an 8-cell row spans the
// hole's ±1.26.
inline constexpr int kRowCells[7] = {6, 7, 8, 7, 8, 5, 8};
inline constexpr float kCellGap = 0.36f;
inline constexpr float kRowGap = 0.5f;
inline constexpr float kTopRowY = 1.9f;
inline constexpr float kBallRadius = 0.055f;
inline constexpr float kDropY = 2.565f;
inline constexpr float kHoleY = -1.65f;
inline constexpr float kPassY = -2.15f;
inline constexpr float kKillY = -2.6f;
inline constexpr float kWallX = 1.45f;
/// World units per second² for the board; a ball takes a few seconds to fall.
inline constexpr float kGravity = 9.81f;

/// The board's objects, as every mode's scene builds them.
struct BoardParts {
  engine::GameObject* board = nullptr;
  std::vector<GridAttr*> grids;
  HoleAttr* hole = nullptr;
  /// Trigger volumes without a behaviour: the mode's scene adds the one it wants.
  std::array<PassController::PassView, PassController::kPasses> passes{};
  engine::GameObject* killZone = nullptr;
  engine::GameObject* ballHolder = nullptr;
  engine::GameObject* originalBall = nullptr;  ///< its local y and z are the drop point's
};

/// The camera, and under a new child "Board" of `root` the 49 cells, walls,
/// the hole, the four passes with the gaps between them and the kill zone;
/// the ball holder and its template ball under `root`.
BoardParts BuildBoard(engine::App& app, engine::GameObject& root);
/// One new ball (tag "Ball", body, collider, BallAttr), inactive, under `holder`.
engine::GameObject& MakeBall(engine::GameObject& holder);

/// Builds the scene content into the active scene (or the scene being built)
/// and hands the cells, balls and passes to their controllers.
GamePanel& Build(engine::App& app);
/// Registers the scene kSceneName with the App's scene manager.
void Register(engine::App& app);
/// The board's part of entering the main mode (the game controller calls it
/// first): resources ready, board and passes drawn from the state machine,
/// music on.
void Enter(engine::App& app);
/// Board and passes drawn again from the state machine, as after a re-login.
void RefreshBoard(engine::App& app);

}  // namespace pegfall_fight
