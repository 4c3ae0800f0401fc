/*
 * Keeps two face objects in step with one flag. A tap on either face reaches Tapped through that
 * face's click listener, which flips the flag, notifies and swaps the faces.
 */
#include "client/framework/u_check_box.h"

#include "client/framework/u_click_listener.h"
#include "engine/scene/game_object.h"

void UCheckBox::Start() {
  Refresh();
  for (engine::GameObject* face : {on, off}) {
    if (!face) continue;
    // The face may outlive the switch (a switch component removed on its own).
    UClickListener::Get(*face).clickCallback = [self = engine::MakeRef(this)](engine::GameObject&, int) {
      if (UCheckBox* box = self.Get(); box && !box->IsDestroyed()) box->Tapped();
    };
  }
}

void UCheckBox::SetStatus(bool value) {
  isOn = value;
  if (!value) enable = true;
  Refresh();
}

void UCheckBox::Tapped() {
  if (!enable) return;
  isOn = !isOn;
  // Listeners run before the faces change. Refresh reads isOn afterwards, so a SetStatus made by a
  // listener decides which face is shown.
  onValueChange.Invoke(isOn);
  Refresh();
}

void UCheckBox::Refresh() {
  if (on) on->SetActive(isOn);
  if (off) off->SetActive(!isOn);
}
