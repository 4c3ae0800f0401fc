#pragma once
// The play area: a tap anywhere not covered by a UI control drops a ball
// under it, unless the slot machine's button is being held.
#include <functional>

#include "engine/scene/component.h"

class PlayerHandlePanel final : public engine::Component {
 public:
  /// The active slot machine's button is held down; none: never.
  std::function<bool()> slotButtonDown;

  void Update() override;
  void OnPlayAreaCilick();
};
