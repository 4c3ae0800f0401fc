#pragma once
// A two-state switch built from two child objects: `on` is shown while the
// switch is on, `off` while it is off; a tap on the one shown flips it.
#include "engine/scene/component.h"
#include "engine/ui/ui_event.h"

namespace engine {
class GameObject;
}

class UCheckBox : public engine::Component {
 public:
  /// The two faces, set by the scene (each needs a raycast graphic to take taps).
  engine::GameObject* on = nullptr;
  engine::GameObject* off = nullptr;
  bool isOn = false;
  /// Taps flip the switch only while this is set.
  bool enable = true;
  /// Hears the new value after a tap flipped it; SetStatus does not notify.
  engine::UiEvent<bool> onValueChange;

  /// Shows the face of `isOn` and makes both faces tappable.
  void Start() override;

  /// Sets the value without notifying; turning it off also enables the switch again.
  void SetStatus(bool value);
  void SetEnable(bool value) { enable = value; }

 private:
  void Tapped();
  void Refresh();
};
