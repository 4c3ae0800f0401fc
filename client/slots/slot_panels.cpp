// The once-more panel and the rules panel.
#include "client/app/t_logger.h"
#include "client/data/analytics.h"
#include "client/data/game_enums.h"
#include "client/framework/event_callback.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/inter_ad_manager.h"
#include "client/sdk/sdk_ui.h"
#include "client/slots/ab_slot.h"
#include "client/slots/slots_once_more_panel.h"
#include "client/slots/slots_rule_panel.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

const engine::Color kCard = engine::Color::Hex(0x262B52);
const engine::Color kTitle = engine::Color::Hex(0xFFC93C);
const engine::Color kBody = engine::Color::Hex(0xE8ECF4);

/// A dimmed backdrop that takes the taps behind it, with a card; hidden.
engine::GameObject& Dialog(engine::GameObject& canvas, const char* name, engine::Vec2 cardSize) {
  engine::GameObject& object = sdk_ui::Backdrop(canvas, name, 0.6f);
  // The name matters: both Build functions, Bind and the rules panel's OnInit look the card up as
  // "Card".
  sdk_ui::Box(object, "Card", {0, 0}, cardSize, kCard, 28);
  object.SetActive(false);
  return object;
}

// Finds the button called `name` on the panel's card and has its click run a member function of
// the panel. A missing card, child or Button component ends in the same warning, and the panel
// goes on without that action.
template <class Panel>
void Bind(Panel& panel, const char* name, void (Panel::*action)()) {
  engine::GameObject* object = panel.Object().FindChild("Card");
  object = object ? object->FindChild(name) : nullptr;
  auto* button = object ? object->template GetComponent<engine::Button>() : nullptr;
  if (!button) {
    TLogger::Warning(std::string("slot panel without its button ") + name);
    return;
  }
  // The listener holds a reference it can check instead of a bare pointer, so a click that arrives
  // after the panel is gone does nothing.
  auto self = engine::MakeRef(&panel);
  button->OnClick().AddListener([self, action] {
    if (Panel* p = self.Get()) (p->*action)();
  });
}

}  // namespace

// --- Once more ---------------------------------------------------------------------

SlotsOnceMorePanel& SlotsOnceMorePanel::Build(engine::GameObject& canvas) {
  engine::GameObject& object = Dialog(canvas, "SlotsOnceMorePanel", {600, 460});
  // Needs no null check, because Dialog has just created the card.
  engine::GameObject& card = *object.FindChild("Card");
  sdk_ui::Label(card, "Title", "One more spin?", {0, 150}, 48, {560, 70}, kTitle);
  sdk_ui::Label(card, "Message", "🎰 Watch a video and spin the machine again.", {0, 50}, 30, {520, 110}, kBody);
  // The object name is the constant OnInit binds by, so the visible text can change freely but the
  // two uses of the name must stay the same.
  sdk_ui::ButtonBox(card, kVideoButtonName, "▶ Spin again", {0, -70}, {340, 96}, engine::Color::Hex(0x27AE60));
  sdk_ui::ButtonBox(card, kCloseButtonName, "No, thanks", {0, -175}, {260, 70}, engine::Color::Hex(0x4A5080));
  // The component is added last, when the buttons that OnInit looks up already exist.
  return object.AddComponent<SlotsOnceMorePanel>();
}

void SlotsOnceMorePanel::OnInit() {
  // Read before the base call so that it tells whether an earlier call has been made. Binding
  // again would add a second listener, and one press would then run its action twice.
  const bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  Bind(*this, kVideoButtonName, &SlotsOnceMorePanel::OnVideo);
  Bind(*this, kCloseButtonName, &SlotsOnceMorePanel::OnClose);
}

void SlotsOnceMorePanel::OnShow() { Analytics::EventTrigger(GetApp(), "Slots_turn_more_open"); }

void SlotsOnceMorePanel::OnVideo() {
  engine::App& app = GetApp();
  Analytics::EventTrigger(app, "Slots_turn_more_click_AD");
  AdManager& ads = AdManager::Get(app);
  // Only the analytics event depends on a video being ready; the request below is made either way,
  // and its outcome is handled in OnVideoClosed.
  if (ads.RewardVideoReady()) Analytics::EventTrigger(app, "Slots_turn_more_AD_watch");
  ads.ShowRewardVideo(AdType::SlotsOnceMore, EventCallback<>(this, &SlotsOnceMorePanel::OnVideoClosed));
}

void SlotsOnceMorePanel::OnVideoClosed() {
  engine::App& app = GetApp();
  // The callback carries no result, so the manager is asked. After an unfinished video the panel
  // stays open, and the player can try again or decline.
  if (!AdManager::Get(app).isComplete()) {
    Analytics::EventTrigger(app, "Slots_turn_more_AD_fail");
    GameTools::ShowTips(app, "Ad Not Complete.");
    return;
  }
  // This event is the reward: it goes out only after a completed video, and before the panel is
  // hidden.
  EventCenter::Get(app).Dispatch<>(GEventId::kStartAdSlots);
  PanelMgr::HidePanel(*this);
  // Other group values send neither event.
  const int group = AB_Slot::AB(app);
  if (group == AB_Slot::kLegacyApplied) Analytics::EventTrigger(app, "NewSlots_ad_A");
  if (group == AB_Slot::kNewApplied) Analytics::EventTrigger(app, "NewSlots_ad_B");
}

void SlotsOnceMorePanel::OnClose() {
  Analytics::EventTrigger(GetApp(), "Slots_turn_more_click_close");
  PanelMgr::HidePanel(*this);
  // Runs only when the player declines; the video path hides the panel without this call.
  InterAdManager::Get(GetApp()).CloseSlots();
}

// --- Rules -------------------------------------------------------------------------

SlotsRulePanel& SlotsRulePanel::Build(engine::GameObject& canvas) {
  engine::GameObject& object = Dialog(canvas, "SlotsRulePanel", {640, 760});
  engine::GameObject& card = *object.FindChild("Card");
  sdk_ui::Label(card, "Title", "Slot machine", {0, 310}, 48, {600, 70}, kTitle);
  // The amounts are plain text and repeat those in the hit tips (5, 20 and 15 balls, $2, x20,
  // x10), so a change to a payout has to be made in both places.
  sdk_ui::Label(card, "Rules",
                 "A ball through the moving hole spins the machine.\n"
                 "Balls in quick succession light a second and a third row; "
                 "each row pays on its own.\n"
                 "3 alike in a row win:\n"
                 "🍎 🥝 a fruit   ⚪\uFE0F 5 balls   💲 $2\n"
                 "💰 20 money blocks   💵 10 money blocks\n"
                 "7\uFE0F\u20E3 money rows   🔔 20 balls   ⏱\uFE0F 15 balls",
                 {0, 30}, 28, {580, 480}, kBody);
  sdk_ui::ButtonBox(card, kCloseButtonName, "OK", {0, -300}, {240, 80}, engine::Color::Hex(0x27AE60));
  return object.AddComponent<SlotsRulePanel>();
}

void SlotsRulePanel::OnInit() {
  // The same first-call guard as in the once-more panel, so that OK gets one listener.
  const bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  auto self = engine::MakeRef(this);
  engine::GameObject* card = Object().FindChild("Card");
  engine::GameObject* close = card ? card->FindChild(kCloseButtonName) : nullptr;
  // Wired by hand because Bind takes a member function, while this click calls PanelMgr directly.
  // A missing card or button is passed over without a warning.
  if (auto* button = close ? close->GetComponent<engine::Button>() : nullptr) {
    button->OnClick().AddListener([self] {
      if (SlotsRulePanel* p = self.Get()) PanelMgr::HidePanel(*p);
    });
  }
}
