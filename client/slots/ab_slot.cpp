/*
 * Keeps the A/B choice of slot machine and sends the ball and button events to the machine chosen.
 * The choice and the scene's AB_Slot live in one service per App, which is how the static calls
 * find them. Update turns a requested value into an applied one, and ActiveMachine answers only to
 * applied values.
 */
#include "client/slots/ab_slot.h"

#include "client/board/board_context.h"
#include "client/data/analytics.h"
#include "client/economy/state_machine.h"
#include "client/slots/slot_result_new.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace {

/// `AB_Slot.AB` and the scene's switch, one per App.
struct SlotGroup final : engine::Service {
  explicit SlotGroup(engine::App&) {}
  // Starts at 0, which is neither a request nor an applied group, so no machine is active.
  int ab = 0;
  engine::Ref<AB_Slot> scene;
};

}  // namespace

int AB_Slot::AB(engine::App& app) { return app.Get<SlotGroup>().ab; }

void AB_Slot::SetAB(engine::App& app, int value) { app.Get<SlotGroup>().ab = value; }

SlotMachine* AB_Slot::ActiveMachine(engine::App& app) {
  SlotGroup& group = app.Get<SlotGroup>();
  AB_Slot* scene = group.scene.Get();
  if (!scene || scene->IsDestroyed()) return nullptr;
  if (group.ab == kLegacyApplied) return scene->legacyMachine;
  if (group.ab == kNewApplied) return scene->newMachine;
  return nullptr;
}

void AB_Slot::BallThroughHole(engine::App& app) {
  // The server books a spin only against a passage it has seen.
  if (economy::StateMachine* machine = BoardContext::Get(app).Machine()) machine->BallThroughSlots();
  if (SlotMachine* active = ActiveMachine(app)) active->Start_Slot();
}

bool AB_Slot::ButtonDown(engine::App& app) {
  SlotMachine* active = ActiveMachine(app);
  return active && active->ButtonDown();
}

void AB_Slot::Awake() { GetApp().Get<SlotGroup>().scene = engine::MakeRef(this); }

void AB_Slot::OnDestroy() {
  SlotGroup& group = GetApp().Get<SlotGroup>();
  // Clears the entry only if it is still this one, so a later AB_Slot that has registered itself
  // is kept.
  if (group.scene.Get() == this) group.scene = {};
}

void AB_Slot::Update() {
  SlotGroup& group = GetApp().Get<SlotGroup>();
  if (group.ab != kLegacyRequested && group.ab != kNewRequested) return;
  const bool legacy = group.ab == kLegacyRequested;
  if (Group_A) Group_A->SetActive(legacy);
  if (Group_B) Group_B->SetActive(!legacy);
  // The new value fails the check at the top, so the switch and its event happen once for each
  // request. A request of 2 hides Group_A, shows Group_B and leaves -2.
  group.ab = legacy ? kLegacyApplied : kNewApplied;
  Analytics::EventTrigger(GetApp(), legacy ? "NewSlots _Group_A" : "NewSlots _Group_B");
}
