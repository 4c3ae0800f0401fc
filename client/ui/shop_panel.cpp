/*
 * Shows six balls with their prices and the player's two balances; the buy button only reports how
 * much is still missing and changes no balance. Items is the fixed list behind it all: tile i
 * belongs to item i, and the 1-based number k used by Select and mSelected maps to index k - 1.
 * Select moves one shared name tag under the chosen tile and fills it, and BuyMessage reads the
 * same selection. Balances are refreshed at each show and on the currency event, which OnDestroy
 * unregisters.
 */
#include "client/ui/shop_panel.h"

#include <cmath>
#include <cstdio>

#include "client/data/player_currency.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_listener.h"
#include "client/i18n/language_manager.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// The value label's box spans -60 to 140. The coin icon stands left of it, because "20,000,000" is
// long, and with a width of 34 still ends at -146, inside the tag's edge at -150. The short "$120"
// lets the dollar icon sit closer.
constexpr float kDollarIconX = -50, kCoinIconX = -129;

// Three tiles to a row, with whole-number division giving the row. For i = 4 the column is 1 and
// the row is 1, so the centre is (0, -40).
engine::Vec2 TileCentre(std::size_t i) {
  return {-190.0f + static_cast<float>(i % 3) * 190, 210.0f - static_cast<float>(i / 3) * 250};
}

}  // namespace

// Built once and shared. The price text here is only for display; BuyMessage calculates with
// kTokenPrice and kDollarPrice, so a price change has to be made in both places.
const std::vector<ShopPanel::ballItem>& ShopPanel::Items() {
  static const std::vector<ballItem> items = {
      {"string_ball_gold", "20,000,000", GridEvent::Coin, "🟡"},
      {"string_ball_ruby", "$120", GridEvent::Dollar, "🔴"},
      {"string_ball_emerald", "20,000,000", GridEvent::Coin, "🟢"},
      {"string_ball_sapphire", "$120", GridEvent::Dollar, "🔵"},
      {"string_ball_rainbow", "20,000,000", GridEvent::Coin, "🌈"},
      {"string_ball_diamond", "$120", GridEvent::Dollar, "💎"},
  };
  return items;
}

std::string ShopPanel::FormatThousands(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // Works from the right, so an insertion never shifts a position still to come. "18765433" gets a
  // comma at 5, then at 2, and becomes "18,765,433"; at > 0 keeps "123" from turning into ",123".
  // The minus sign is added afterwards so that it is not counted as a digit.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return value < 0 ? "-" + digits : digits;
}

ShopPanel& ShopPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "ShopPanel", "string_shop_title", {660, 1000});
  ShopPanel& panel = frame.root.AddComponent<ShopPanel>();
  engine::GameObject& card = frame.card;
  panel.closeBtn = &ui_kit::CloseButton(card);

  engine::Image& coins = ui_kit::Box(card, "CoinBg", {-140, 350}, {240, 64}, ui_kit::kPill, 32);
  ui_kit::Label(coins.Object(), "Icon", "🪙", {-88, 0}, {50, 50}, 34);
  panel.coinLabel = &ui_kit::Label(coins.Object(), "Value", "", {22, 0}, {170, 56}, 28, ui_kit::kTokenInk);
  engine::Image& dollars = ui_kit::Box(card, "DollarBg", {140, 350}, {240, 64}, ui_kit::kPill, 32);
  ui_kit::Label(dollars.Object(), "Icon", "💵", {-88, 0}, {50, 50}, 34);
  panel.dollarLabel = &ui_kit::Label(dollars.Object(), "Value", "", {22, 0}, {170, 56}, 28, ui_kit::kMoneyInk);

  const std::vector<ballItem>& items = Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    engine::Image& tile = ui_kit::Box(card, "Item" + std::to_string(i + 1), TileCentre(i), {160, 160},
                                      ui_kit::kCardLine, 30);
    ui_kit::Label(tile.Object(), "Ball", items[i].emoji, {0, 0}, {120, 120}, 90);
    // Pushed in the order of Items, which Select relies on when it uses one index for both lists.
    panel.itemTiles.push_back(&tile.Object());
  }
  engine::Image& tag = ui_kit::Box(card, "NameTag", {0, 0}, {300, 76}, ui_kit::kInk, 20);
  // The tag is only a caption, so it must not catch taps meant for what lies behind it.
  tag.SetRaycastTarget(false);
  panel.nameTag = &tag.Object();
  panel.nameLabel = &ui_kit::Label(tag.Object(), "Name", "", {0, 16}, {290, 36}, 24, engine::Color::White());
  panel.valueLabel = &ui_kit::Label(tag.Object(), "Value", "", {40, -18}, {200, 32}, 24, ui_kit::kTokenInk);
  panel.dollarIcon = &ui_kit::Label(tag.Object(), "DollarIcon", "💵", {kDollarIconX, -18}, {34, 34}, 26).Object();
  panel.coinIcon = &ui_kit::Label(tag.Object(), "CoinIcon", "🪙", {kCoinIconX, -18}, {34, 34}, 26).Object();

  panel.buyBtn = &ui_kit::TextButton(card, "Buy", "string_buy", {0, -400}, {360, 96});
  return panel;
}

void ShopPanel::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  ui_kit::OnTap(*closeBtn, [this] { PanelMgr::HidePanel(*this); });
  // The message is made at the tap, so it uses the current selection and balance.
  ui_kit::OnTap(*buyBtn, [this] { GameTools::ShowTips(GetApp(), BuyMessage()); });
  for (std::size_t i = 0; i < itemTiles.size(); ++i)
    ui_kit::OnTap(*itemTiles[i], [this, k = static_cast<int>(i) + 1] { Select(k); });
  EventCenter::Get(GetApp()).Add(GEventId::kRefreshCurrency, EventCallback<>(this, &ShopPanel::RefreshCurrency));
  // The name was resolved to text when it was selected, so selecting the same item again is what
  // translates it.
  LanguageListener::Attach(Object(), [this] { Select(mSelected); });
  // Build leaves the tag empty in the middle of the card; this puts it under the first item before
  // any tap.
  Select(1);
}

void ShopPanel::OnDestroy() {
  // Needs the same object and method as the Add in OnInit, so that no currency event reaches a
  // destroyed panel.
  EventCenter::Get(GetApp()).Remove(GEventId::kRefreshCurrency, EventCallback<>(this, &ShopPanel::RefreshCurrency));
}

void ShopPanel::OnShow() { RefreshCurrency(); }

void ShopPanel::RefreshCurrency() {
  coinLabel->SetText(PlayerCurrency::GetCoinStr(GetApp()));
  dollarLabel->SetText(PlayerCurrency::GetDollarStr(GetApp()));
}

void ShopPanel::Select(int k) {
  const std::vector<ballItem>& items = Items();
  // Returns before mSelected changes, so the stored number is always a valid item. BuyMessage
  // depends on that, as it indexes the list without a check.
  if (k < 1 || k > static_cast<int>(items.size())) return;
  mSelected = k;
  const ballItem& item = items[static_cast<std::size_t>(k - 1)];
  engine::Vec2 tile = engine::RectTransform::Of(*itemTiles[static_cast<std::size_t>(k - 1)]).AnchoredPosition();
  engine::Vec2 tileSize = engine::RectTransform::Of(*itemTiles[static_cast<std::size_t>(k - 1)]).SizeDelta();
  // Centres the tag half of kTagBelow under the tile's lower edge. For item 1 at (-190, 210) and
  // 160 high the edge is at 130 and the tag's centre at 90; being 76 high it covers 52 to 128 and
  // fits above the next row, which starts at 40.
  engine::RectTransform::Of(*nameTag).SetAnchoredPosition({tile.x, tile.y - tileSize.y / 2 - kTagBelow / 2});
  nameLabel->SetText(LanguageManager::Text(GetApp(), item.name));
  valueLabel->SetText(item.value);
  bool money = item.type == GridEvent::Dollar;
  dollarIcon->SetActive(money);
  coinIcon->SetActive(!money);
}

std::string ShopPanel::BuyMessage() const {
  engine::App& app = GetApp();
  const ballItem& item = Items()[static_cast<std::size_t>(mSelected - 1)];
  if (item.type == GridEvent::Coin) {
    // Fractions of a token are dropped before subtracting: a balance of 1234567.9 counts as
    // 1234567, so the message names 18,765,433.
    long long missing = kTokenPrice - static_cast<long long>(std::trunc(PlayerCurrency::GetCoin(app)));
    return LanguageManager::TextWith(app, "string_still_need_tokens", FormatThousands(missing));
  }
  char amount[32];
  // Two decimals are always written, so a balance of 37.5 gives "82.50". snprintf stops at the
  // size of the buffer.
  std::snprintf(amount, sizeof amount, "%.2f", static_cast<double>(kDollarPrice - PlayerCurrency::GetDollar(app)));
  return LanguageManager::TextWith(app, "string_still_need_coin", amount);
}
