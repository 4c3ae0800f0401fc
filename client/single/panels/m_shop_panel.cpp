/*
 * Builds the shop card in code and keeps it in step with the saved skins and fruit counts. Build
 * makes the widgets and OnInit binds their taps. From then on mSelected is the shared state: a tap
 * on a tile goes to Select, which moves the highlight and name and swaps the price and buttons,
 * while Buy and Apply act on the skin selected. Both write to MGameData first and then call
 * Refresh, which reads the locks and the tag back from it and ends in Select.
 */
#include "client/single/panels/m_shop_panel.h"

#include "client/board/game_res_pool.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_listener.h"
#include "client/i18n/language_manager.h"
#include "client/single/m_game_data.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

constexpr float kTileSize = 140;
/// The tile selected stands out from the others.
constexpr engine::Color kSelectedTile = engine::Color::Hex(0xCFE0FA);

// Lays tiles out three to a row, 200 apart across and 215 down, from (-200, 250) at the top left.
// Index 4 is column 1, row 1 and so lands on (0, 35); index 8 lands on (200, -180). Select and
// Refresh use it again to place the name and the tag, so these follow a change made here.
engine::Vec2 TileCentre(int i) { return {-200.0f + static_cast<float>(i % 3) * 200, 250.0f - static_cast<float>(i / 3) * 215}; }

}  // namespace

MShopPanel& MShopPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "MShopPanel", "string_shop_title", {660, 1060});
  MShopPanel& panel = frame.root.AddComponent<MShopPanel>();
  engine::GameObject& card = frame.card;
  panel.closeBtn = &ui_kit::CloseButton(card);
  for (int i = 0; i < kSkins; ++i) {
    engine::Image& tile = ui_kit::Box(card, "Skin" + std::to_string(i + 1), TileCentre(i), {kTileSize, kTileSize},
                                      ui_kit::kCardLine, 28);
    // The ball covers most of its tile, so it must let taps through for the tile to get them.
    ui_kit::Box(tile.Object(), "Ball", {0, 0}, {96, 96}, MPictures::kBallSkins[static_cast<std::size_t>(i)].colour, 48)
        .SetRaycastTarget(false);
    panel.locks[static_cast<std::size_t>(i)] = &ui_kit::Label(tile.Object(), "Lock", "🔒", {40, -40}, {54, 54}, 38).Object();
    panel.tiles[static_cast<std::size_t>(i)] = &tile.Object();
  }
  // One tag serves all the tiles; Refresh moves it to the skin in use, so its position here is a
  // placeholder.
  engine::Image& tag = ui_kit::Box(card, "InUse", {0, 0}, {92, 40}, ui_kit::kPrimary, 20);
  tag.SetRaycastTarget(false);
  ui_kit::KeyLabel(tag.Object(), "Text", "string_m_in_use", {0, 0}, {88, 36}, 18, engine::Color::White());
  panel.inUseTag = &tag.Object();
  panel.nameLabel = &ui_kit::Label(card, "Name", "", {0, 0}, {260, 34}, 22);

  engine::GameObject& price = ui_kit::Element(card, "Price", {0, -330}, {300, 70});
  panel.priceFruit = &ui_kit::Label(price, "Fruit", "", {-70, 0}, {64, 64}, 46);
  panel.priceLabel = &ui_kit::Label(price, "Count", "", {40, 0}, {150, 60}, 38);
  panel.price = &price;
  panel.buyBtn = &ui_kit::TextButton(card, "Buy", "string_buy", {0, -430}, {360, 96});
  // Takes the same place as the buy button; Select shows exactly one of the two.
  panel.applyBtn = &ui_kit::TextButton(card, "Apply", "string_m_apply", {0, -430}, {360, 96}, ui_kit::kSecondary);
  return panel;
}

void MShopPanel::OnInit() {
  // Read before the base call, so it still tells of earlier calls; a repeated OnInit leaves below
  // without binding the taps again.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  ui_kit::OnTap(*closeBtn, [this] { PanelMgr::HidePanel(*this); });
  ui_kit::OnTap(*buyBtn, [this] { Buy(); });
  ui_kit::OnTap(*applyBtn, [this] { Apply(); });
  // Tiles count from 0 but Select counts from 1. The index is captured by value, since the loop
  // variable is gone when a tap comes.
  for (int i = 0; i < kSkins; ++i) ui_kit::OnTap(*tiles[static_cast<std::size_t>(i)], [this, i] { Select(i + 1); });
  // The name is set as plain text, not by key, so a language change has to run Select again to
  // fetch it.
  LanguageListener::Attach(Object(), [this] { Select(mSelected); });
  Select(1);
}

void MShopPanel::OnShow() { Refresh(); }

const MPictures::MBallSkin& MShopPanel::SelectedSkin() const {
  // Needs mSelected within 1 to kSkins, which Select keeps by ignoring other values.
  return MPictures::kBallSkins[static_cast<std::size_t>(mSelected - 1)];
}

void MShopPanel::Select(int k) {
  if (k < 1 || k > kSkins) return;
  mSelected = k;
  for (int i = 0; i < kSkins; ++i)
    tiles[static_cast<std::size_t>(i)]->GetComponent<engine::Image>()->SetColor(i == k - 1 ? kSelectedTile
                                                                                            : ui_kit::kCardLine);
  engine::App& app = GetApp();
  const MPictures::MBallSkin& skin = SelectedSkin();
  const engine::Vec2 tile = TileCentre(k - 1);
  engine::RectTransform::Of(nameLabel->Object()).SetAnchoredPosition({tile.x, tile.y - kNameBelow});
  nameLabel->SetText(LanguageManager::Text(app, skin.name));
  // The store counts skins from 0, so tile k is skin k - 1.
  const bool locked = !MGameData::IsBallSkinBought(app, k - 1);
  price->SetActive(locked);
  buyBtn->SetActive(locked);
  applyBtn->SetActive(!locked);
  priceFruit->SetText(GameResPool::FruitEmoji(skin.fruitIndex));
  priceLabel->SetText(std::to_string(MGameData::GetFruit(app, skin.fruitIndex)) + "/" + std::to_string(skin.fruitCount));
}

void MShopPanel::Refresh() {
  engine::App& app = GetApp();
  for (int i = 0; i < kSkins; ++i) locks[static_cast<std::size_t>(i)]->SetActive(!MGameData::IsBallSkinBought(app, i));
  const int inUse = MGameData::GetUserUseBallIndex(app);
  // An index outside the tiles hides the tag, and the check below keeps it from being turned into
  // a position.
  inUseTag->SetActive(inUse >= 0 && inUse < kSkins);
  if (inUse >= 0 && inUse < kSkins) {
    const engine::Vec2 tile = TileCentre(inUse);
    engine::RectTransform::Of(*inUseTag).SetAnchoredPosition({tile.x + kInUseOffset.x, tile.y + kInUseOffset.y});
  }
  // Buying changes the price, the fruit count and the buttons too, and Select is what redraws
  // them.
  Select(mSelected);
}

void MShopPanel::Buy() {
  engine::App& app = GetApp();
  const int index = mSelected - 1;
  const MPictures::MBallSkin& skin = SelectedSkin();
  // A skin is paid once: a second tap on a bought one takes no fruit.
  if (MGameData::IsBallSkinBought(app, index)) return;
  // Owning exactly the price is enough: with a price of 10, 10 fruits buy the skin and 9 bring up
  // the tip.
  if (MGameData::GetFruit(app, skin.fruitIndex) < skin.fruitCount) {
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_m_fruit_not_enough"));
    return;
  }
  MGameData::ShopBallBuy(app, index);
  MGameData::AddFruitByIndex(app, skin.fruitIndex, -skin.fruitCount);
  Refresh();
}

void MShopPanel::Apply() {
  engine::App& app = GetApp();
  const int index = mSelected - 1;
  if (!MGameData::IsBallSkinBought(app, index)) return;
  MGameData::SetUserUseBallIndex(app, index);
  GameTools::ShowTips(app, LanguageManager::Text(app, "string_m_apply_success"));
  Refresh();
  EventCenter::Get(app).Dispatch(GEventId::kRefreshBallSkin);
}
