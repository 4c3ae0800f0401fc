#pragma once
// Builds the slot machine into the "PegfallFight" scene: above the board, in
// its style, the three-row machine (cabinet, ring, three reels, row lamps and
// covers, timer bar, win lines) and the legacy single-row machine, the switch
// between them, and on a canvas of its own the hit tips, the flying win pictures,
// the big-win banner and the two slot panels.
#include "engine/scene/math.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class GamePanel;
class AB_Slot;
class BigWinPanel;
class Slot_Result;
class Slot_Result_new;
class SlotHitTips;
class SlotsOnceMorePanel;
class SlotsRulePanel;
class Slot_WinningAni_new;

namespace slot_machine_scene {

/// The machine's centre and the reels' geometry, in scene units.
inline constexpr float kMachineY = 2.44f;
inline constexpr float kCabinetWidth = 2.3f, kCabinetHeight = 0.84f;
inline constexpr float kReelGap = 0.5f;
inline constexpr float kSymbolGap = 0.2f;

struct SlotScene {
  engine::GameObject* root = nullptr;  ///< tag "Slot"
  AB_Slot* ab = nullptr;
  Slot_Result_new* machine = nullptr;
  Slot_Result* legacy = nullptr;
  SlotHitTips* hitTips = nullptr;
  Slot_WinningAni_new* winningAni = nullptr;
  BigWinPanel* bigWin = nullptr;
  SlotsOnceMorePanel* onceMore = nullptr;
  SlotsRulePanel* rules = nullptr;
};

/// Builds the machines under the board's root and their interface on the
/// canvas "SlotCanvas", into the scene being built, and has the board's tap
/// handler ask the active machine whether its button is held.
SlotScene Build(engine::App& app, GamePanel& panel);

}  // namespace slot_machine_scene
