#pragma once
// Which slot machine the player gets: the server's A/B value for New_Slots
// asks for one (`AB` 1: the legacy machine, 2: the three-row one); the next
// frame shows that machine's objects, hides the other's and marks the group
// applied (−1, −2). Until then a ball through the hole starts no spin.
//
// `AB` is one per App and outlives the scene, as the value it stands for.
#include "engine/app/service.h"
#include "engine/scene/component.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine
class SlotMachine;

class AB_Slot final : public engine::Component {
 public:
  static constexpr int kLegacyRequested = 1, kNewRequested = 2, kLegacyApplied = -1, kNewApplied = -2;

  engine::GameObject* Group_A = nullptr;  ///< the legacy machine's objects
  engine::GameObject* Group_B = nullptr;  ///< the three-row machine's objects
  SlotMachine* legacyMachine = nullptr;
  SlotMachine* newMachine = nullptr;

  static int AB(engine::App& app);
  /// The game controller's A/B step: 2 for the group "B", else 1.
  static void SetAB(engine::App& app, int value);
  /// The machine of the applied group; null before one is applied.
  static SlotMachine* ActiveMachine(engine::App& app);

  /// A ball left the slot hole: the passage is recorded, and the active machine asked for a spin.
  static void BallThroughHole(engine::App& app);
  /// The active machine's rules button is held (the board drops no ball then).
  static bool ButtonDown(engine::App& app);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};
