#pragma once
// The single mode's fruit collection: the main collection's 25 slots with the
// counts of the single mode's store, and the kinds collected out of 25. Its
// redeem button only says the fruit is not enough: fruits here buy ball
// skins in the shop, nothing else.
#include <array>

#include "client/framework/panel_base.h"
#include "client/ui/fruit_panel.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class MFruitPanel : public PanelBase {
 public:
  static constexpr int kKinds = FruitPanel::kKinds;

  std::array<engine::GameObject*, kKinds> slots{};  ///< slot i − 1 for fruit i
  engine::Text* header = nullptr;
  engine::GameObject* redeemBtn = nullptr;
  engine::GameObject* backBtn = nullptr;

  static MFruitPanel& Build(engine::GameObject& canvas);
  void Refresh();

  void OnDestroy() override;

 protected:
  void OnInit() override;
  void OnShow() override;
};
