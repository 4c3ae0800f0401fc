#pragma once
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class ToggleGroup;

/// An on/off switch: a click flips it. Its check graphic (a tick, a knob)
/// is enabled while it is on. In a group, turning one on turns the others off.
class Toggle : public Selectable {
 public:
  bool IsOn() const { return mOn; }
  /// Sets the value; listeners hear it when it changed.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  UiEvent<bool>& OnValueChanged() { return mOnValueChanged; }

  Graphic* CheckGraphic() const { return mCheck.Get(); }
  void SetCheckGraphic(Graphic* graphic);
  ToggleGroup* Group() const { return mGroup.Get(); }
  /// nullptr leaves the group.
  void SetGroup(ToggleGroup* group);

  void HandleClick() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);

  bool mOn = false;
  Ref<Graphic> mCheck;
  Ref<ToggleGroup> mGroup;
  UiEvent<bool> mOnValueChanged;
};

/// Toggles of which at most one is on. Unless switching off is allowed, a
/// click on the toggle that is on leaves it on.
class ToggleGroup : public Component {
 public:
  bool AllowSwitchOff() const { return mAllowSwitchOff; }
  void SetAllowSwitchOff(bool allow) { mAllowSwitchOff = allow; }
  /// The toggle that is on, or nullptr.
  Toggle* ActiveToggle() const;
  const std::vector<Ref<Toggle>>& Toggles() const { return mToggles; }

 private:
  friend class Toggle;
  void Add(Toggle& toggle);
  void Remove(Toggle& toggle);
  /// `toggle` was turned on: the others go off.
  void TurnedOn(Toggle& toggle);

  bool mAllowSwitchOff = false;
  std::vector<Ref<Toggle>> mToggles;
};

}  // namespace engine
