/*
 * Offers extra time on an account timer for a watched video, and drives which look and button the
 * offer shows. A tap notes the server time and the timer's end before the video starts; when the
 * video closes complete, ExtendedEnd turns those notes into the new end, which is saved with a
 * cool-down. The driver polls a per-App integer in Update: 1 to 3 is a request, and the negated
 * value marks it applied. The panel tests only the negated values, so a request that is still
 * waiting has no effect on it.
 */
#include "client/ui/token_2x_panel.h"

#include <algorithm>
#include <cstdio>

#include "client/data/analytics.h"
#include "client/data/game_enums.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/net/api_manager.h"
#include "client/net/player_data_server.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/game_tools_ads.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/app/service.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

/// The display group of this App's offer (the driver's `AB`).
struct Token2xDisplay final : engine::Service {
  explicit Token2xDisplay(engine::App&) {}
  // Zero is neither a request (1 to 3) nor an applied group (-1 to -3), so Update does nothing
  // with it.
  int ab = 0;
};

// Without an APIManager the time is 0, and a stored cool-down end then counts in full as time
// left.
std::int64_t ServerNow(engine::App& app) {
  APIManager* api = APIManager::Instance(app);
  return api ? api->GetServerTime() : 0;
}

}  // namespace

// --- The panel ---------------------------------------------------------------------

Token_2x_Panel& Token_2x_Panel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "Token_2x_Panel", "string_title_double", {620, 760});
  Token_2x_Panel& panel = frame.root.AddComponent<Token_2x_Panel>();
  engine::GameObject& card = frame.card;
  panel.closeBtn = &ui_kit::CloseButton(card);

  panel.groupA = &ui_kit::Element(card, "Group_A", {0, 150}, {520, 180});
  ui_kit::Label(*panel.groupA, "Icon", "🪙", {-70, 0}, {140, 140}, 110);
  ui_kit::Label(*panel.groupA, "Times", "×2", {80, 0}, {160, 140}, 96, engine::Color::Hex(0xE0A800));
  panel.groupB = &ui_kit::Element(card, "Group_B", {0, 150}, {520, 180});
  ui_kit::Label(*panel.groupB, "Icon", "⏱️", {-110, 0}, {140, 140}, 100);
  ui_kit::Label(*panel.groupB, "Minutes", "+5:00", {80, 0}, {240, 140}, 80, ui_kit::kPrimary);
  panel.groupB->SetActive(false);

  ui_kit::KeyLabel(card, "Desc", "string_2x_reward", {0, -30}, {540, 110}, 30, ui_kit::kMutedInk);
  panel.addBtn = &ui_kit::TextButton(card, "AddBtn", "string_add_5_minutes", {0, -220}, {460, 100});
  // Same place and size as AddBtn, with the corner at half the height as in TextButton, so the two
  // swap without a visible jump.
  engine::Image& after = ui_kit::Box(card, "AfterBtn", {0, -220}, {460, 100}, ui_kit::kGrey, 50);
  panel.afterBtn = &after.Object();
  panel.afterLabel = &ui_kit::Label(after.Object(), "Text", "", {0, 0}, {436, 92}, 32, engine::Color::White());
  panel.afterBtn->SetActive(false);
  return panel;
}

// Clicked at 1000 with the end at 1100: at 1030 the period still runs, so 1100 + 30 + 300 = 1430;
// at 1130 it ran out, so 1130 + 100 + 300 = 1530. The running case builds on `currentEnd`, which
// keeps a change made to the end during the video. The cap counts from `now`: at 1030 nothing
// passes 2230.
std::int64_t Token_2x_Panel::ExtendedEnd(std::int64_t endAtClick, std::int64_t clickTime, std::int64_t currentEnd,
                                         std::int64_t now) {
  // A running period is paused while the video plays; one that ran out during
  // it keeps what it had left at the click, and one already over starts anew.
  std::int64_t end = now < endAtClick ? currentEnd + (now - clickTime)
                                      : now + std::max<std::int64_t>(0, endAtClick - clickTime);
  end += kVideoSeconds;
  return std::min(end, now + kMaxAheadSeconds);
}

void Token_2x_Panel::OnInit() {
  // Read before the base call, so a change that call makes to the flag cannot hide the first run.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  ui_kit::OnTap(*closeBtn, [this] {
    Analytics::EventTrigger(GetApp(), "Token2x_click_close");
    PanelMgr::HidePanel(*this);
  });
  ui_kit::OnTap(*addBtn, [this] { OnAddClick(); });
  ui_kit::OnTap(*afterBtn, [this] { OnAddClick(); });
}

void Token_2x_Panel::OnShow() {
  engine::App& app = GetApp();
  const int group = ABC_Token_2x::AB(app);
  if (group == -2) Analytics::EventTrigger(app, "2xTokens_ad_B_pop");
  if (group == -3) Analytics::EventTrigger(app, "2xTokens_ad_C_pop");
}

void Token_2x_Panel::OnAddClick() {
  engine::App& app = GetApp();
  // Checked again at the tap because the driver swaps the buttons only in Update. The cool-down is
  // written for every group but holds back only group C.
  if (ABC_Token_2x::AB(app) == -3 && ABC_Token_2x::CoolDownLeft(app) > 0) {
    addBtn->SetActive(false);
    afterBtn->SetActive(true);
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_take_break"));
    return;
  }
  // Both values must be taken before the video, since ExtendedEnd measures the time it took from
  // them.
  mClickTime = ServerNow(app);
  mEndAtClick = PlayerData::Account(app).Token2x_time;
  AdManager::Get(app).ShowRewardVideo(AdType::Token_2xAD, EventCallback<>(this, &Token_2x_Panel::OnVideoClosed));
}

void Token_2x_Panel::OnVideoClosed() {
  engine::App& app = GetApp();
  AdManager& ads = AdManager::Get(app);
  if (!ads.isComplete()) {
    Analytics::EventTrigger(app, "Token2x_5mins_AD_fail");
    GameTools::ShowTips(app, LanguageManager::Text(app, "string_ad_not_complete"));
    return;
  }
  const int group = ABC_Token_2x::AB(app);
  if (group == -2) Analytics::EventTrigger(app, "2xTokens_ad_B_watched");
  if (group == -3) Analytics::EventTrigger(app, "2xTokens_ad_C_watched");
  EventCenter::Get(app).Remove(GEventId::kRewardVideoClose, EventCallback<>(this, &Token_2x_Panel::OnVideoClosed));
  // Recorded once the video was watched, with the network that showed it.
  if (economy::StateMachine* machine = PlayerDataServer::GetStateMachine(app))
    machine->Token_2x_Reward(0, ads.network_id(), ads.ad_source());
  // One reading serves both fields, so the new end and the cool-down count from the same second,
  // and one Save stores them together.
  const std::int64_t now = ServerNow(app);
  PlayerAccountData& account = PlayerData::Account(app);
  account.Token2x_time = static_cast<int>(ExtendedEnd(mEndAtClick, mClickTime, account.Token2x_time, now));
  account.Token2X_cool_time = static_cast<int>(now + kCoolDownSeconds);
  PlayerData::Save(app);
  PanelMgr::HidePanel(*this);
  GameTools::EventTrigger2x_Token_ABC_AD(app);
  GameTools::EventTrigger_NewSlots_AD(app);
}

// --- The display driver ------------------------------------------------------------

int ABC_Token_2x::AB(engine::App& app) { return app.Get<Token2xDisplay>().ab; }

void ABC_Token_2x::SetAB(engine::App& app, int value) { app.Get<Token2xDisplay>().ab = value; }

// Not clamped: the result turns negative once the end has passed, so callers test for more than 0.
std::int64_t ABC_Token_2x::CoolDownLeft(engine::App& app) {
  return PlayerData::Account(app).Token2X_cool_time - ServerNow(app);
}

void ABC_Token_2x::Awake() {
  // The lambda holds the App and not this component, so it does not dangle when the component is
  // destroyed.
  engine::App* app = &GetApp();
  GameTools::SetToken2xGroupSource(*app, [app] { return AB(*app); });
}

void ABC_Token_2x::Update() {
  engine::App& app = GetApp();
  // ApplyGroup negates the value, so the second read already sees -3 and group C's cool-down shows
  // in the same Update.
  if (const int asked = AB(app); asked >= 1 && asked <= 3) ApplyGroup(asked);
  if (AB(app) == -3) ShowCoolDown();
}

void ABC_Token_2x::ApplyGroup(int group) {
  static constexpr const char* kEvents[] = {"2xTokens _Group_A", "2xTokens _Group_B", "2xTokens _Group_C"};
  for (engine::GameObject* object : Group_A) object->SetActive(group == 1);
  for (engine::GameObject* object : Group_B) object->SetActive(group != 1);
  engine::App& app = GetApp();
  // Ends the request; with the value left positive, Update would apply the group and send its
  // event again on each call.
  SetAB(app, -group);
  Analytics::EventTrigger(app, kEvents[group - 1]);
}

void ABC_Token_2x::ShowCoolDown() {
  if (!panel) return;
  engine::App& app = GetApp();
  const std::int64_t left = CoolDownLeft(app);
  const bool cooling = left > 0;
  panel->addBtn->SetActive(!cooling);
  panel->afterBtn->SetActive(cooling);
  if (!cooling) {
    // Moves an expired end up to the present in memory only; no Save is made here.
    PlayerData::Account(app).Token2X_cool_time = static_cast<int>(ServerNow(app));
    return;
  }
  char seconds[24];
  // Pads to two digits, so 7 becomes "07"; the 24 bytes hold even the longest 64-bit number.
  std::snprintf(seconds, sizeof seconds, "%02lld", static_cast<long long>(left));
  panel->afterLabel->SetText(LanguageManager::TextWith(app, "string_available_in", seconds));
}
