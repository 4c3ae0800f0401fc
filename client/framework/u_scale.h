#pragma once
// A press effect: while a press that began on the object (or a child) is
// held, the object is scaled to 0.95; on release it returns to 1.
//
// It watches the frame's pointer events instead of taking the press, so a
// Button or UClickListener on the same object still gets the click.
#include "engine/scene/component.h"
#include "engine/scene/math.h"

class UScale : public engine::Component {
 public:
  static constexpr float kPressedScale = 0.95f;

  bool Pressed() const { return mPressed; }

  void Update() override;
  /// A press that ends while the object is hidden is over.
  void OnDisable() override;

 private:
  bool PressLandsHere(engine::Vec2 screen);
  void SetPressed(bool pressed);

  bool mPressed = false;
};
