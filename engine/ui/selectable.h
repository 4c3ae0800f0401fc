#pragma once
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Graphic;

/// Base of the elements the player presses (button, toggle, drop-down, input
/// field). It tints its target graphic (by default the graphic on its own
/// object) with the state it is in: normal, pressed, or disabled when it
/// does not take input.
class Selectable : public Component, public ClickHandler {
 public:
  struct Tints {
    Color normal = Color::White();
    Color pressed{0.784f, 0.784f, 0.784f, 1};
    Color disabled{0.784f, 0.784f, 0.784f, 0.5f};
  };

  bool Interactable() const { return mInteractable; }
  void SetInteractable(bool on) { mInteractable = on; }
  /// Interactable, active and enabled, and no canvas group above has interaction off.
  bool IsInteractable() const;
  bool IsPressed() const { return mPressed; }

  Graphic* TargetGraphic() const;
  /// nullptr: tint nothing.
  void SetTargetGraphic(Graphic* graphic);
  const Tints& GetTints() const { return mTints; }
  void SetTints(const Tints& tints) { mTints = tints; }

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void HandlePointerDown() override;
  void HandlePointerUp() override;

 private:
  void ApplyTint(Color tint) const;

  bool mInteractable = true;
  bool mPressed = false;
  bool mTargetChosen = false;
  Ref<Graphic> mTarget;
  Tints mTints;
};

}  // namespace engine
