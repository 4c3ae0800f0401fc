#pragma once
// The single mode's shop (masked): nine ball skins, each bought once with
// fruits the passes paid (never with the main mode's money), then applied to
// every ball at once. A locked tile shows a lock; the skin in use carries the
// "in use" tag.
#include <array>
#include <string>

#include "client/framework/panel_base.h"
#include "client/single/m_pictures.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class MShopPanel : public PanelBase {
 public:
  static constexpr int kSkins = static_cast<int>(MPictures::kBallSkins.size());
  /// Units between a tile's centre and the skin name under it.
  static constexpr float kNameBelow = 80;
  /// Where the "in use" tag sits from the tile's centre.
  static constexpr engine::Vec2 kInUseOffset{52, 54};

  std::array<engine::GameObject*, kSkins> tiles{};
  std::array<engine::GameObject*, kSkins> locks{};
  engine::GameObject* inUseTag = nullptr;
  engine::Text* nameLabel = nullptr;
  engine::GameObject* price = nullptr;  ///< the fruit's picture and "owned/price"
  engine::Text* priceFruit = nullptr;
  engine::Text* priceLabel = nullptr;
  engine::GameObject* buyBtn = nullptr;
  engine::GameObject* applyBtn = nullptr;
  engine::GameObject* closeBtn = nullptr;

  static MShopPanel& Build(engine::GameObject& canvas);

  /// Tile `k` (1–9): its name under it, and the buy button with the price
  /// while the skin is locked, else the apply button.
  void Select(int k);
  int Selected() const { return mSelected; }
  /// Buys the selected skin with its fruits, or says the fruit is not enough.
  void Buy();
  /// Puts the selected (bought) skin on every ball.
  void Apply();
  /// Locks, the "in use" tag and the selected tile again from the store.
  void Refresh();

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  const MPictures::MBallSkin& SelectedSkin() const;
  int mSelected = 1;
};
