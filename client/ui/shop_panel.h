#pragma once
// The shop window (masked): ball items and the balances. Buying is not open
// yet: the buy button tells the player what is still missing for the item.
#include <string>
#include <vector>

#include "client/board/grid_data.h"
#include "client/framework/panel_base.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

class ShopPanel : public PanelBase {
 public:
  /// What a token item and a money item ask for.
  static constexpr int kTokenPrice = 20000000;
  static constexpr float kDollarPrice = 120;
  /// Units between an item's tile and the name tag under it.
  static constexpr float kTagBelow = 80;

  struct ballItem {
    std::string name;   ///< language key
    std::string value;  ///< the price as shown
    GridEvent type = GridEvent::Coin;
    std::string emoji;  ///< the ball's picture
  };
  /// The items of the window, in order.
  static const std::vector<ballItem>& Items();

  std::vector<engine::GameObject*> itemTiles;
  engine::GameObject* nameTag = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::Text* valueLabel = nullptr;
  engine::GameObject* dollarIcon = nullptr;
  engine::GameObject* coinIcon = nullptr;
  engine::Text* coinLabel = nullptr;
  engine::Text* dollarLabel = nullptr;
  engine::GameObject* buyBtn = nullptr;
  engine::GameObject* closeBtn = nullptr;

  static ShopPanel& Build(engine::GameObject& canvas);

  /// Item `k`, 1-based: the tag moves under it and shows its name and price.
  void Select(int k);
  int Selected() const { return mSelected; }
  /// The toast of the buy button for the selected item.
  std::string BuyMessage() const;
  void RefreshCurrency();

  /// A count with thousands separated by ",": "18,765,433".
  static std::string FormatThousands(long long value);

  void OnDestroy() override;

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  int mSelected = 1;
};
