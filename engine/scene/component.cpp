/*
 * Passes a component's enabling and its routines on to the App, which needs the object set by
 * GameObject::Attach first.
 */
#include "engine/scene/component.h"

#include "engine/app/app.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/game_object.h"

namespace engine {

Component::~Component() = default;

void Component::FixedUpdate() { mIdle |= 1u << App::kFixedTick; }
void Component::Update() { mIdle |= 1u << App::kUpdateTick; }
void Component::LateUpdate() { mIdle |= 1u << App::kLateTick; }

App& Component::GetApp() const { return mObject->GetApp(); }

void Component::SetEnabled(bool enabled) {
  if (enabled == mEnabled) return;
  mEnabled = enabled;
  // On an inactive object only the flag changes and no callback is delivered.
  if (!mObject || !mObject->ActiveInHierarchy() || mDestroyed) return;
  if (enabled)
    GetApp().Enable(*this);
  else
    GetApp().Disable(*this);
}

bool Component::IsActiveAndEnabled() const {
  return mEnabled && !mDestroyed && mObject && mObject->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // A refused routine is destroyed with the parameter, before running any of its body. Only the
  // object's activity counts here, not whether the component is enabled.
  if (mDestroyed || !mObject->ActiveInHierarchy()) return {};
  return GetApp().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { GetApp().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetApp().Routines().StopAllOwnedBy(this); }

}  // namespace engine
