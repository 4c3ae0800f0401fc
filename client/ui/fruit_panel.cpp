/*
 * Lays out the fruit collection and fills it from the player's state machine. Build creates the
 * views, OnInit ties the taps and the kRefreshFruit event to them once, and OnShow picks one of
 * the two buttons and calls Refresh, which writes the counts through ShowSlot and HeaderText.
 * While there is no state machine, the counts read zero. OnDestroy takes the event subscription
 * back.
 */
#include "client/ui/fruit_panel.h"

#include "client/app/game_platform.h"
#include "client/data/player_data.h"
#include "client/board/game_res_pool.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/net/player_data_server.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

// ShowSlot finds a slot's two children by these names, so BuildSlots must create them under the
// same ones.
constexpr const char* kPictureName = "Picture";
constexpr const char* kCountName = "Count";
// Both markers have to stay in the format: HeaderText passes the result of find straight to
// replace, which throws when a marker is absent.
constexpr std::string_view kHeaderFormat = "{0}/{1}";

}  // namespace

FruitPanel& FruitPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "FruitPanel", "string_fruit_title", {660, 1040}, false);
  FruitPanel& panel = frame.root.AddComponent<FruitPanel>();
  panel.isMask = false;
  engine::GameObject& card = frame.card;
  panel.backBtn = &ui_kit::CloseButton(card, "Back");
  panel.header = &ui_kit::Label(card, "Header", "", {0, 350}, {300, 50}, 34, ui_kit::kInk);
  BuildSlots(card, panel.slots);
  panel.redeemBtn = &ui_kit::TextButton(card, "Redeem", "string_door_redeem", {0, -420}, {360, 96});
  panel.iosOranicBtn = &ui_kit::TextButton(card, "Exchange", "string_fruit_exchange", {0, -420}, {360, 96});
  return panel;
}

void FruitPanel::BuildSlots(engine::GameObject& card, std::array<engine::GameObject*, kKinds>& slots) {
  engine::GameObject& grid = ui_kit::Element(card, "Grid", {0, -20}, {600, 600});
  for (int i = 0; i < kKinds; ++i) {
    // Five slots to a row, 120 units apart: index 7 is column 2 of row 1, so its centre is (0,
    // 120) and its name "Slot8".
    engine::Image& slot = ui_kit::Box(grid, "Slot" + std::to_string(i + 1),
                                      {-240.0f + static_cast<float>(i % 5) * 120, 240.0f - static_cast<float>(i / 5) * 120},
                                      {108, 108}, ui_kit::kCardLine, 22);
    slot.SetRaycastTarget(false);
    // FruitEmoji is asked with numbers from 1, while the slots and GetFruitAmount are indexed from
    // 0.
    ui_kit::Label(slot.Object(), kPictureName, GameResPool::FruitEmoji(i + 1), {0, 8},
                  {80, 80}, 60);
    ui_kit::Label(slot.Object(), kCountName, "", {30, -38}, {60, 28}, 22, ui_kit::kMutedInk);
    slots[static_cast<std::size_t>(i)] = &slot.Object();
  }
}

void FruitPanel::ShowSlot(engine::GameObject& slot, int count) {
  slot.FindChild(kPictureName)->SetActive(count > 0);
  slot.FindChild(kCountName)->GetComponent<engine::Text>()->SetText(std::to_string(count));
}

std::string FruitPanel::HeaderText(int collected) {
  std::string text(kHeaderFormat);
  text.replace(text.find("{0}"), 3, std::to_string(collected));
  text.replace(text.find("{1}"), 3, std::to_string(kKinds));
  return text;
}

void FruitPanel::OnInit() {
  // Read before the base call, so a change of the flag there cannot hide the first run. A second
  // run must not add the taps and the event again.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  ui_kit::OnTap(*backBtn, [this] { PanelMgr::HidePanel(*this); });
  // The message is put together at the tap, so it has the current count and language.
  for (engine::GameObject* button : {redeemBtn, iosOranicBtn})
    ui_kit::OnTap(*button, [this] { GameTools::ShowTips(GetApp(), RedeemMessage()); });
  EventCenter::Get(GetApp()).Add(GEventId::kRefreshFruit, EventCallback<>(this, &FruitPanel::Refresh));
}

void FruitPanel::OnDestroy() {
  // Names the same object and method as the Add in OnInit; without it the event could still call a
  // destroyed panel.
  EventCenter::Get(GetApp()).Remove(GEventId::kRefreshFruit, EventCallback<>(this, &FruitPanel::Refresh));
}

void FruitPanel::OnShow() {
  const bool organicIos = UsesIosOrganicButton(GetApp());
  // The two buttons lie on the same spot, so exactly one is active.
  redeemBtn->SetActive(!organicIos);
  iosOranicBtn->SetActive(organicIos);
  Refresh();
}

bool FruitPanel::UsesIosOrganicButton(engine::App& app) {
  return app.Get<GamePlatform>().Name() == GamePlatform::kIos && PlayerData::Account(app).isOranic;
}

void FruitPanel::Refresh() {
  economy::StateMachine* machine = PlayerDataServer::GetStateMachine(GetApp());
  for (int i = 0; i < kKinds; ++i)
    ShowSlot(*slots[static_cast<std::size_t>(i)], machine ? machine->GetFruitAmount(i) : 0);
  header->SetText(HeaderText(machine ? machine->GetFruitsCount() : 0));
}

std::string FruitPanel::RedeemMessage() const {
  economy::StateMachine* machine = PlayerDataServer::GetStateMachine(GetApp());
  int collected = machine ? machine->GetFruitsCount() : 0;
  // With 7 kinds collected the text is given "18".
  return LanguageManager::TextWith(GetApp(), "string_stillneed", std::to_string(kKinds - collected));
}
