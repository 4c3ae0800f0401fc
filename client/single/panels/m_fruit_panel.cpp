/*
 * Builds and refreshes the fruit collection, borrowing slot layout, slot drawing and header text
 * from the main mode's FruitPanel and feeding them the counts of MGameData. Refresh runs at each
 * show and on the kMRefreshFruit event, so an open panel follows changes of the store.
 */
#include "client/single/panels/m_fruit_panel.h"

#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/single/m_game_data.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

MFruitPanel& MFruitPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "MFruitPanel", "string_fruit_title", {660, 1040}, false);
  MFruitPanel& panel = frame.root.AddComponent<MFruitPanel>();
  panel.isMask = false;
  engine::GameObject& card = frame.card;
  panel.backBtn = &ui_kit::CloseButton(card, "Back");
  panel.header = &ui_kit::Label(card, "Header", "", {0, 350}, {300, 50}, 34, ui_kit::kInk);
  FruitPanel::BuildSlots(card, panel.slots);
  panel.redeemBtn = &ui_kit::TextButton(card, "Redeem", "string_door_redeem", {0, -420}, {360, 96});
  return panel;
}

void MFruitPanel::OnInit() {
  // Read before the base call, which may change the flag; a repeated init must not add the tap
  // handlers and the event listener again.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  ui_kit::OnTap(*backBtn, [this] { PanelMgr::HidePanel(*this); });
  ui_kit::OnTap(*redeemBtn,
                [this] { GameTools::ShowTips(GetApp(), LanguageManager::Text(GetApp(), "string_m_fruit_not_enough")); });
  EventCenter::Get(GetApp()).Add(GEventId::kMRefreshFruit, EventCallback<>(this, &MFruitPanel::Refresh));
}

// Mirrors the Add in OnInit with the same object and method, so the event center keeps no callback
// into a destroyed panel.
void MFruitPanel::OnDestroy() {
  EventCenter::Get(GetApp()).Remove(GEventId::kMRefreshFruit, EventCallback<>(this, &MFruitPanel::Refresh));
}

void MFruitPanel::OnShow() { Refresh(); }

void MFruitPanel::Refresh() {
  engine::App& app = GetApp();
  // Slots count from 0 and fruits from 1: slot 0 shows fruit 1.
  for (int i = 0; i < kKinds; ++i) FruitPanel::ShowSlot(*slots[static_cast<std::size_t>(i)], MGameData::GetFruit(app, i + 1));
  header->SetText(FruitPanel::HeaderText(MGameData::GetFruitCollect(app)));
}
