/*
 * Builds two small dialogs, one for login socks and one for tree tokens, and writes their amounts.
 * Each Build lays out the fixed texts on the dialog's card, stores pointers to the widgets that
 * change and adds the shared closing buttons. Fill writes through those pointers, so it needs a
 * panel made by Build; the "X0" texts stand only until it runs.
 */
#include "client/board/xmas_reward_panels.h"

#include <string>

#include "client/board/board_ui.h"
#include "client/sdk/sdk_ui.h"
#include "client/framework/panel_mgr.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace {

const engine::Color kCard = engine::Color::Hex(0xB71C1C);
const engine::Color kGold = engine::Color::Hex(0xFFE066);
const engine::Color kGreen = engine::Color::Hex(0x2E7D32);

/// The two closing buttons every Christmas reward panel has: "OK" and a corner ×.
void CloseButtons(PanelBase& panel, engine::GameObject& card, engine::Vec2 cardSize) {
  // Working on PanelBase lets both panel types share this function. The callback tests the
  // reference on each press before hiding the panel.
  auto self = engine::MakeRef(&panel);
  auto hide = [self] {
    if (PanelBase* p = self.Get()) PanelMgr::HidePanel(*p);
  };
  // Positions follow from the card size, so both buttons keep their distance from the edges. On a
  // 560 by 480 card "OK" lands at y = -240 + 80 = -160 and the × at (236, 196).
  board_ui::MakeButton(card, "OkButton", "OK", {0, -cardSize.y / 2 + 80}, {240, 84}, kGreen, hide);
  board_ui::MakeButton(card, "CloseButton", "×", {cardSize.x / 2 - 44, cardSize.y / 2 - 44}, {64, 64},
                       engine::Color::Hex(0x7F0000), hide);
}

}  // namespace

void XmasDailyPanel::Fill(int today, int tomorrow) {
  mToday->SetText("X" + std::to_string(today));
  mTomorrow->SetText("X" + std::to_string(tomorrow));
  // Set on each call, in both directions, so a later Fill with a non-zero amount brings the part
  // back.
  mTomorrowPart->SetActive(tomorrow != 0);
}

XmasDailyPanel& XmasDailyPanel::Build(engine::GameObject& canvas) {
  const engine::Vec2 size{560, 560};
  engine::GameObject& object = board_ui::Dialog(canvas, "XmasDailyPanel", size, kCard);
  engine::GameObject& card = *object.FindChild("Card");
  sdk_ui::Label(card, "Title", "🎄 Christmas gift 🎄", {0, 210}, 40, {560, 80}, engine::Color::White());
  sdk_ui::Label(card, "Sock", "🧦", {-70, 90}, 90, {140, 120}, engine::Color::White());
  auto& panel = object.AddComponent<XmasDailyPanel>();
  panel.mToday = &sdk_ui::Label(card, "Today", "X0", {70, 90}, 56, {200, 100}, kGold);
  // The amount and its caption share this parent, so Fill hides both with one switch.
  engine::GameObject& tomorrow = card.CreateChild("Tomorrow");
  panel.mTomorrow = &sdk_ui::Label(tomorrow, "Amount", "X0", {0, -40}, 32, {500, 60}, engine::Color::White());
  sdk_ui::Label(tomorrow, "Caption", "Come back tomorrow for more socks:", {0, 0}, 26, {500, 50}, engine::Color::White());
  panel.mTomorrowPart = &tomorrow;
  CloseButtons(panel, card, size);
  return panel;
}

void XmasRewardPanel::Fill(int amount) { mAmount->SetText("X" + std::to_string(amount)); }

XmasRewardPanel& XmasRewardPanel::Build(engine::GameObject& canvas) {
  const engine::Vec2 size{560, 480};
  engine::GameObject& object = board_ui::Dialog(canvas, "XmasRewardPanel", size, kCard);
  engine::GameObject& card = *object.FindChild("Card");
  sdk_ui::Label(card, "Title", "Tree reward", {0, 170}, 40, {560, 80}, engine::Color::White());
  sdk_ui::Label(card, "Coin", "🪙", {-110, 50}, 80, {120, 110}, engine::Color::White());
  auto& panel = object.AddComponent<XmasRewardPanel>();
  panel.mAmount = &sdk_ui::Label(card, "Amount", "X0", {60, 50}, 52, {300, 100}, kGold);
  CloseButtons(panel, card, size);
  return panel;
}
