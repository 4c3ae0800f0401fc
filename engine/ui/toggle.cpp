/*
 * Keeps a toggle, its check graphic and its group in step. Changes of value pass through Set,
 * which updates the graphic, then lets the group switch the others off, then tells listeners. The
 * group calls back into SetIsOn(false), and the chain ends there because only turning on reaches
 * the group.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/graphic.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == mOn) return;
  // Stored before the group and the listeners run, so both already read the new value.
  mOn = on;
  if (Graphic* check = mCheck.Get()) check->SetEnabled(on);
  if (on)
    if (ToggleGroup* group = mGroup.Get()) group->TurnedOn(*this);
  if (notify) mOnValueChanged.Invoke(on);
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
  mCheck = MakeRef(graphic);
  if (graphic) graphic->SetEnabled(mOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group == mGroup.Get()) return;
  if (ToggleGroup* old = mGroup.Get()) old->Remove(*this);
  mGroup = MakeRef(group);
  if (!group) return;
  group->Add(*this);
  // A toggle that joins while on wins: the one on before it goes off.
  if (mOn) group->TurnedOn(*this);
}

void Toggle::HandleClick() {
  if (!IsInteractable()) return;
  ToggleGroup* group = mGroup.Get();
  if (mOn && group && !group->AllowSwitchOff()) return;
  SetIsOn(!mOn);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* group = mGroup.Get()) group->Remove(*this);
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (auto& ref : mToggles)
    if (Toggle* t = ref.Get(); t && t->IsOn()) return t;
  return nullptr;
}

void ToggleGroup::Add(Toggle& toggle) { mToggles.push_back(MakeRef(&toggle)); }

void ToggleGroup::Remove(Toggle& toggle) {
  // Empty references are swept out along with the toggle.
  std::erase_if(mToggles, [&](const Ref<Toggle>& r) { return !r || r.Get() == &toggle; });
}

void ToggleGroup::TurnedOn(Toggle& toggle) {
  std::vector<Ref<Toggle>> toggles = mToggles;  // listeners may change the group
  for (auto& ref : toggles)
    if (Toggle* t = ref.Get(); t && t != &toggle && t->IsOn()) t->SetIsOn(false);
}

}  // namespace engine
