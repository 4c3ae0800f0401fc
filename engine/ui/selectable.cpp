/*
 * Keeps a pressed flag from the pointer calls and turns the current state into a tint in each
 * LateUpdate, so setters need not refresh the visuals. Whether the element takes input is worked
 * out on demand.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool Selectable::IsInteractable() const {
  if (!mInteractable || !IsActiveAndEnabled()) return false;
  // Starts at the element's own object, so a group there counts too; disabled or destroyed groups
  // are passed over.
  for (const GameObject* o = &Object(); o; o = o->Parent())
    for (auto& c : o->Components())
      if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->Enabled() && !group->IsDestroyed())
        if (!group->Interactable()) return false;
  return true;
}

Graphic* Selectable::TargetGraphic() const {
  // The flag tells a target never set, which falls back to the object's own graphic, from one set
  // to nullptr, which tints nothing.
  return mTargetChosen ? mTarget.Get() : Object().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  mTarget = MakeRef(graphic);
  mTargetChosen = true;
}

void Selectable::Awake() { RectTransform::Of(Object()); }

void Selectable::OnDisable() {
  mPressed = false;
  ApplyTint(mTints.normal);
}

void Selectable::LateUpdate() {
  if (!IsInteractable())
    ApplyTint(mTints.disabled);
  else
    ApplyTint(mPressed ? mTints.pressed : mTints.normal);
}

void Selectable::HandlePointerDown() { mPressed = IsInteractable(); }

void Selectable::HandlePointerUp() { mPressed = false; }

void Selectable::ApplyTint(Color tint) const {
  if (Graphic* g = TargetGraphic()) g->SetTint(tint);
}

}  // namespace engine
