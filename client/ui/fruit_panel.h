#pragma once
// The fruit collection: 25 slots in fruit order, each with its count and,
// once collected, its picture; the header counts the kinds collected. An
// organic player on iOS sees the exchange button `iosOranicBtn` where the
// others see the redeem button; both only tell what is still missing.
#include <array>
#include <string>
#include <string_view>

#include "client/framework/panel_base.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

class FruitPanel : public PanelBase {
 public:
  static constexpr int kKinds = 25;

  std::array<engine::GameObject*, kKinds> slots{};  ///< the grid's children
  engine::Text* header = nullptr;
  engine::GameObject* redeemBtn = nullptr;
  engine::GameObject* iosOranicBtn = nullptr;
  engine::GameObject* backBtn = nullptr;

  static FruitPanel& Build(engine::GameObject& canvas);
  /// The grid of 25 slots on `card` (the single mode's collection looks the same).
  static void BuildSlots(engine::GameObject& card, std::array<engine::GameObject*, kKinds>& slots);
  /// A slot shows `count`, and its picture only while the count is positive.
  static void ShowSlot(engine::GameObject& slot, int count);
  /// The header: `collected`, "/" and 25.
  static std::string HeaderText(int collected);
  void Refresh();
  /// Whether this player gets `iosOranicBtn` instead of `redeemBtn`.
  static bool UsesIosOrganicButton(engine::App& app);
  /// The redeem button's toast.
  std::string RedeemMessage() const;

  void OnDestroy() override;

 protected:
  void OnInit() override;
  void OnShow() override;
};
