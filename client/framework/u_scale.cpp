/*
 * Reads the frame's pointer events and scales the object down when a press lands on it, then back
 * on a release anywhere on the screen.
 */
#include "client/framework/u_scale.h"

#include <vector>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_service.h"

void UScale::Update() {
  for (const engine::InputEvent& e : GetApp().GetInput().Events()) {
    if (e.type == engine::InputEvent::Type::PointerDown && PressLandsHere(e.position))
      SetPressed(true);
    else if (e.type == engine::InputEvent::Type::PointerUp)
      SetPressed(false);
  }
}

void UScale::OnDisable() { SetPressed(false); }

bool UScale::PressLandsHere(engine::Vec2 screen) {
  std::vector<engine::Graphic*> hits = GetApp().Get<engine::UiService>().RaycastAll(screen);
  // Only the first hit counts. Walking up from it lets a press on a child, such as a label, count
  // for this object.
  if (hits.empty()) return false;
  for (const engine::GameObject* o = &hits.front()->Object(); o; o = o->Parent())
    if (o == &Object()) return true;
  return false;
}

void UScale::SetPressed(bool pressed) {
  // Releases meant for other objects end here, so the scale is written only when the pressed state
  // changes.
  if (pressed == mPressed) return;
  mPressed = pressed;
  float s = pressed ? kPressedScale : 1.0f;
  Object().SetLocalScale({s, s, s});
}
