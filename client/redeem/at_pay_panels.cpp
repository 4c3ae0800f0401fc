/*
 * Runs the wallet redemption: entering and confirming an e-mail address, sending the holder's
 * details, and paying an item out. Each Build lays out one screen, binds its buttons to the
 * panel's methods and keeps a pointer to the shared routes, through which a panel opens the next
 * one or shows a tip. Requests are asynchronous, so their handlers hold an engine reference and do
 * nothing once the panel is gone. Whether the account is ready lives in PlayerDataServer, and the
 * details panel sets it after acceptance. Payouts from both the details and the ready-wallet panel
 * go through SubmitToWallet.
 */
#include "client/redeem/at_pay_panels.h"

#include <nlohmann/json.hpp>

#include "client/data/player_config.h"
#include "client/data/player_data.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/timer.h"
#include "client/i18n/language_manager.h"
#include "client/net/api_manager.h"
#include "client/net/api_protocol.h"
#include "client/net/api_request.h"
#include "client/net/player_data_server.h"
#include "client/redeem/redeem_format.h"
#include "client/redeem/redeem_kit.h"
#include "client/redeem/redeem_routes.h"
#include "engine/app/app.h"
#include "engine/device/device.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using redeem_kit::Act;
using redeem_kit::Button;
using redeem_kit::CloseButton;
using redeem_kit::Field;
using redeem_kit::Label;
using redeem_kit::KeyButton;
using redeem_kit::KeyField;
using redeem_kit::KeyLabel;

// A rounded box that acts as a dropdown. Its caption label is made first because the dropdown
// needs it to show the current choice. The caption is 16 units narrower than the box, so a box 220
// wide gives the text 204. The options are left empty for the caller to fill.
engine::Dropdown& Choice(engine::GameObject& parent, std::string name, engine::Vec2 centre, engine::Vec2 size) {
  engine::GameObject& object = redeem_kit::Box(parent, std::move(name), centre, size, engine::Color::Hex(0xEEF2F7), 12);
  engine::Text& caption = Label(object, "Caption", "", {0, 0}, 26, {size.x - 16, size.y});
  auto& choice = object.AddComponent<engine::Dropdown>();
  choice.SetCaptionText(&caption);
  return choice;
}

// The resend cooldown subtracts two of these readings, so both must come from this clock and not
// from the device's.
std::int64_t ServerNow(engine::App& app) { return APIManager::Instance(app)->GetServerTime(); }

}  // namespace

void SubmitToWallet(engine::Component& owner, RedeemRoutes& routes, const CashItem& item,
                    std::function<void(bool ok)> done) {
  // The request outlives this call, so the handlers copy `item` and `done` and watch `owner`
  // through a reference. `routes` is held by plain reference and is touched only after the owner
  // is found alive; it must therefore last at least as long as the owner. If the owner is gone
  // when the reply comes, neither `done` nor any route runs.
  engine::App& app = owner.GetApp();
  auto alive = engine::MakeRef(&owner);
  const std::shared_ptr<APIRequest> request =
      APIManager::Instance(app)->SubmitCash(static_cast<std::int64_t>(redeem::Number(item.id)), "", "", "zorbo_wallet");
  request->AddSuccessedHandler([alive, &routes, item, done](const Json& data) {
    if (!alive.Get()) return;
    // The remaining stock is optional in the reply. It is passed on as text whether it comes as a
    // string or a number: 7 and "7" both give 7. Calling dump() on a string would keep its
    // quotation marks, hence the separate case.
    if (data.is_object() && data.contains("this_card_left_num")) {
      const Json& left = data["this_card_left_num"];
      routes.UpdateStock(item, left.is_string() ? left.get<std::string>() : left.dump());
    }
    // `done` runs before Succeeded, so the caller clears its loading sign before the panels are
    // hidden and the success panel opens.
    done(true);
    routes.Succeeded(item);
  });
  // A failed payout hides no panel: the caller's `done(false)` runs first, then a tip is shown,
  // and the player can try again from the same place.
  request->AddFailedHandler([alive, &routes, done](std::int64_t, const std::string&) {
    if (!alive.Get()) return;
    done(false);
    routes.TipText("Redeem Faild!");
  });
}

// --- E-mail ---------------------------------------------------------------------------------

AtPayEmailPanel& AtPayEmailPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  // The component sits on the screen object while the widgets sit on its card. The two input
  // fields are kept as pointers because OnShow clears them and OnSubmit compares them.
  const engine::Vec2 size{640, 600};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "AtPayEmailPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<AtPayEmailPanel>();
  panel.mArea = &area;
  CloseButton(card, size, panel);
  Label(card, "Title", "Zorbo Wallet", {0, 210}, 40, {560, 60}, engine::Color::Hex(0x8E44AD));
  panel.first = &KeyField(card, "First", "string_email", {0, 90}, {520, 80}, engine::InputField::ContentType::Email);
  panel.second = &KeyField(card, "Second", "string_email_again", {0, -20}, {520, 80}, engine::InputField::ContentType::Email);
  KeyButton(card, "BtnSubmit", "string_submit", {0, -180}, {400, 90}, redeem_kit::kGreen, Act(panel, &AtPayEmailPanel::OnSubmit));
  return panel;
}

// Both fields start blank on each showing, so an address typed earlier can't be submitted by
// mistake.
void AtPayEmailPanel::OnShow() {
  first->SetText("");
  second->SetText("");
}

void AtPayEmailPanel::OnSubmit() {
  const std::string entry = first->GetText();
  // The form of both entries is checked before they are compared, so two blank or malformed
  // entries get the message about a valid address even when they are equal.
  if (!redeem::IsEmailAddress(entry) || !redeem::IsEmailAddress(second->GetText())) {
    mArea->Tip("string_pls_enter_valid_email");
    return;
  }
  if (entry != second->GetText()) {
    mArea->Tip("string_email_mst_match");
    return;
  }
  engine::App& app = GetApp();
  // The loading sign covers the wait, and both handlers below take it down again. The address is
  // captured by value, so the confirmation panel names the one that was sent even if the field has
  // changed since.
  GameTools::ShowLoading(app);
  auto self = engine::MakeRef(this);
  const std::shared_ptr<APIRequest> request = APIManager::Instance(app)->AtPayVerifyEmail(entry);
  request->AddSuccessedHandler([self, entry](const Json&) {
    if (AtPayEmailPanel* p = self.Get()) {
      GameTools::HideLoading(p->GetApp());
      p->mArea->OpenWalletConfirmation(entry);
    }
  });
  request->AddFailedHandler([self](std::int64_t code, const std::string&) {
    if (AtPayEmailPanel* p = self.Get()) {
      GameTools::HideLoading(p->GetApp());
      // An address already in use has its own error code and text; every other failure shares one
      // general message. The panel stays open in both cases so that the address can be corrected.
      p->mArea->Tip(code == ApiCode::kEmailUsed ? "string_email_used" : "string_email_faild");
    }
  });
}

// --- Confirmation -----------------------------------------------------------------------------

AtPayVerifyEmailPanel& AtPayVerifyEmailPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{640, 640};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "AtPayVerifyEmailPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<AtPayVerifyEmailPanel>();
  panel.mArea = &area;
  CloseButton(card, size, panel);
  KeyLabel(card, "Title", "string_confirm_email", {0, 230}, 38);
  KeyLabel(card, "Hint", "string_open_mail_hint", {0, 150}, 26);
  panel.emailLabel = &Label(card, "Email", "", {0, 100}, 30, {560, 50}, redeem_kit::kBlue);
  KeyButton(card, "btnOpenEmail", "string_open_mail", {0, -10}, {400, 90}, redeem_kit::kGreen, Act(panel, &AtPayVerifyEmailPanel::OnOpenEmail));
  // The resend button is built without a caption because Cooldown writes it, with or without the
  // seconds left. The underline is a separate box under the text, so that it can be switched off
  // while the button is waiting.
  engine::Button& resend =
      Button(card, "BtnResend", "", {0, -120}, {400, 70}, redeem_kit::kBlue, Act(panel, &AtPayVerifyEmailPanel::OnResend));
  panel.resendLabel = &redeem_kit::ButtonText(resend);
  panel.underline = &redeem_kit::Box(resend.Object(), "Underline", {0, -24}, {240, 3}, engine::Color::White());
  KeyButton(card, "btnChangeEmail", "string_change_email", {0, -230}, {400, 70}, redeem_kit::kGrey,
         Act(panel, &AtPayVerifyEmailPanel::OnChangeEmail));
  return panel;
}

// The address is stored before the panel opens because OnShow fills the label from verifyEmail.
void AtPayVerifyEmailPanel::Show(const std::string& email) {
  verifyEmail = email;
  emailLabel->SetText(email);
  PanelMgr::OpenPanel(*this);
}

void AtPayVerifyEmailPanel::OnShow() {
  emailLabel->SetText(verifyEmail);
  // Running a step at once sets the caption, the underline and enableSend from the clock, instead
  // of leaving them as they were when the panel was last hidden.
  Cooldown();
}

void AtPayVerifyEmailPanel::OnHide() {
  // Only the ticking stops; beginTime is kept, so hiding the panel doesn't shorten or restart the
  // wait. With a resend at 1000 and the panel shown again at 1100, the countdown goes on from 200
  // seconds.
  if (mTick) StopRoutine(mTick);
  mTick = {};
}

// A bare "mailto:" carries no recipient; the device decides what to open for it.
void AtPayVerifyEmailPanel::OnOpenEmail() { GetApp().Get<engine::Device>().OpenUrl("mailto:"); }

void AtPayVerifyEmailPanel::OnResend() {
  // The button stays clickable during the cooldown, so this flag is what holds back a second
  // request.
  if (!enableSend) return;
  engine::App& app = GetApp();
  APIManager::Instance(app)->ResendVerifyEmail();
  // The cooldown starts when the request is made, without waiting for its result. The time must be
  // stored before Cooldown runs, or that call would still see the old one and leave the button
  // enabled.
  beginTime = ServerNow(app);
  // Half transparency marks the waiting state. It is set here and not in Cooldown, which only
  // restores full white when the wait is over.
  resendLabel->SetColor(engine::Color{1, 1, 1, 0.5f});
  Cooldown();
}

void AtPayVerifyEmailPanel::Cooldown() {
  engine::App& app = GetApp();
  // A step can come from the timer, from OnShow or from OnResend. Dropping the pending tick first
  // keeps a single chain of ticks; otherwise each extra entry would start another countdown beside
  // it.
  if (mTick) StopRoutine(mTick);
  mTick = {};
  // With beginTime 1000, the clock at 1010 gives 300 - 10 = 290, shown as "(290s)"; at 1300 it
  // gives 0 and the button is released. Before any resend beginTime is 0, so a present-day server
  // time gives a large negative value and resending is allowed at once.
  const std::int64_t remaining = kResendSeconds - (ServerNow(app) - beginTime);
  const std::string text = LanguageManager::Text(app, "string_atpay_resend");
  if (remaining > 0) {
    underline->SetActive(false);
    resendLabel->SetText(text + "(" + std::to_string(remaining) + "s)");
    enableSend = false;
    // The next step is scheduled only while time remains, so the chain ends by itself. The time
    // left is worked out from the clock on every step, so late ticks don't add up to an error.
    mTick = Timer::Schedule(*this, 1, [this] { Cooldown(); });
  } else {
    underline->SetActive(true);
    resendLabel->SetColor(engine::Color::White());
    resendLabel->SetText(text);
    enableSend = true;
  }
}

void AtPayVerifyEmailPanel::OnChangeEmail() {
  PanelMgr::HidePanel(*this);
  mArea->OpenWalletEmail();
}

// --- Confirmed ---------------------------------------------------------------------------------

AtPayVerifySucPanel& AtPayVerifySucPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{600, 440};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "AtPayVerifySucPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<AtPayVerifySucPanel>();
  panel.mArea = &area;
  KeyLabel(card, "Title", "string_email_confirmed", {0, 120}, 40, {540, 60}, redeem_kit::kGreen);
  KeyLabel(card, "Desc", "string_tell_address", {0, 30}, 28);
  KeyButton(card, "btnContinue", "string_continue", {0, -120}, {360, 90}, redeem_kit::kGreen, Act(panel, &AtPayVerifySucPanel::OnContinue));
  return panel;
}

void AtPayVerifySucPanel::OnContinue() {
  // The details open first, then this panel closes, and last the entry and confirmation panels
  // that may still be open beneath it.
  mArea->OpenWalletDetails();
  PanelMgr::HidePanel(*this);
  mArea->CloseWalletEntry();
}

AtPayVerifyFaildPanel& AtPayVerifyFaildPanel::Build(engine::GameObject& canvas) {
  engine::GameObject& screen = redeem_kit::Screen(canvas, "AtPayVerifyFaildPanel", {600, 400});
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<AtPayVerifyFaildPanel>();
  KeyLabel(card, "Title", "string_details_not_checked", {0, 90}, 34, {540, 100});
  // This panel needs no routes: its one button hides it and uncovers whatever was open below,
  // which after a refusal is the details panel with its entries.
  auto self = engine::MakeRef<PanelBase>(&panel);
  KeyButton(card, "BtnOk", "string_ok", {0, -100}, {300, 90}, redeem_kit::kGreen, [self] {
    if (PanelBase* p = self.Get()) PanelMgr::HidePanel(*p);
  });
  return panel;
}

// --- Details -------------------------------------------------------------------------------------

AtPayEnterInfoPanel& AtPayEnterInfoPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{660, 980};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "AtPayEnterInfoPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<AtPayEnterInfoPanel>();
  panel.mArea = &area;
  CloseButton(card, size, panel);
  Label(card, "Title", "Zorbo Wallet", {0, 420}, 40, {560, 60}, engine::Color::Hex(0x8E44AD));
  panel.emailLabel = &Label(card, "Email", "", {0, 360}, 26, {560, 40}, redeem_kit::kGrey);
  KeyButton(card, "btnChangeEmail", "string_change_email", {0, 300}, {300, 60}, redeem_kit::kGrey,
         Act(panel, &AtPayEnterInfoPanel::OnChangeEmail));

  // Both steps fill the same card and share its title, address line and close button. They
  // overlap, so exactly one of the two may be active at a time.
  panel.step1 = &card.CreateChild("Step1");
  engine::RectTransform::Of(*panel.step1).FillParent();
  panel.firstName = &KeyField(*panel.step1, "FirstName", "string_first_name", {0, 180});
  panel.lastName = &KeyField(*panel.step1, "LastName", "string_last_name", {0, 80});
  KeyLabel(*panel.step1, "BirthTitle", "string_birth_date", {0, -10}, 28);
  panel.month = &Choice(*panel.step1, "Month", {-190, -80}, {220, 70});
  panel.day = &Choice(*panel.step1, "Day", {25, -80}, {150, 70});
  panel.year = &Choice(*panel.step1, "Year", {200, -80}, {170, 70});
  KeyButton(*panel.step1, "btnContinue", "string_continue", {0, -350}, {400, 90}, redeem_kit::kGreen,
         Act(panel, &AtPayEnterInfoPanel::OnContinue));

  panel.step2 = &card.CreateChild("Step2");
  engine::RectTransform::Of(*panel.step2).FillParent();
  panel.address1 = &KeyField(*panel.step2, "Address1", "string_address_line_1", {0, 200});
  panel.address2 = &KeyField(*panel.step2, "Address2", "string_address_line_2", {0, 110});
  panel.city = &KeyField(*panel.step2, "City", "string_city", {0, 20});
  panel.province = &Choice(*panel.step2, "Province", {-130, -70}, {260, 70});
  panel.postalCode = &KeyField(*panel.step2, "PostalCode", "string_postal_code", {135, -70}, {250, 70});
  // The country is read from the account once, when the panel is built. OnSubmit sends this
  // label's text, so changing what is displayed also changes what the server receives.
  panel.countryLabel = &Label(*panel.step2, "Country", PlayerData::Account(canvas.GetApp()).country, {0, -160}, 28);
  KeyButton(*panel.step2, "BtnBack", "string_back", {-110, -350}, {200, 90}, redeem_kit::kGrey, Act(panel, &AtPayEnterInfoPanel::OnBack));
  KeyButton(*panel.step2, "BtnSubmit", "string_submit", {110, -350}, {200, 90}, redeem_kit::kGreen,
         Act(panel, &AtPayEnterInfoPanel::OnSubmit));
  panel.step2->SetActive(false);

  std::vector<std::string> years;
  // Years run downwards from 2002 to 1903, 100 entries in all. Year() relies on this order: index
  // 0 is 2002 and index 12 is 1990.
  for (int y = kFirstYear; y > kFirstYear - kYears; --y) years.push_back(std::to_string(y));
  panel.year->SetOptions(std::move(years));
  auto self = engine::MakeRef(&panel);
  // One listener serves both month and year, so it ignores the index it is given, which could be
  // either one's, and reads the month itself. The year matters too because it decides the length
  // of February.
  const auto refresh = [self](int) {
    if (AtPayEnterInfoPanel* p = self.Get()) {
      p->monthIndex = p->month->Value();
      p->RefreshDays();
    }
  };
  panel.month->OnValueChanged().AddListener(refresh);
  panel.year->OnValueChanged().AddListener(refresh);
  return panel;
}

void AtPayEnterInfoPanel::OnShow() {
  engine::App& app = GetApp();
  emailLabel->SetText("PayPal:" + PlayerDataServer::Instance(app)->atPayEmail);
  // Each showing begins at the first step, wherever the player left off.
  step1->SetActive(true);
  step2->SetActive(false);
  static constexpr const char* kMonths[] = {"string_month_1", "string_month_2",  "string_month_3",  "string_month_4",
                                            "string_month_5", "string_month_6",  "string_month_7",  "string_month_8",
                                            "string_month_9", "string_month_10", "string_month_11", "string_month_12"};
  std::vector<std::string> months;
  for (const char* key : kMonths) months.push_back(LanguageManager::Text(app, key));
  // The month names are looked up again on each showing so that they follow the current language.
  // The choice is then put back from monthIndex without notifying, which is why RefreshDays has to
  // be called by hand.
  month->SetOptions(std::move(months));
  month->SetValueWithoutNotify(monthIndex);
  RefreshDays();
}

int AtPayEnterInfoPanel::Year() const { return kFirstYear - year->Value(); }
int AtPayEnterInfoPanel::Month() const { return month->Value() + 1; }
int AtPayEnterInfoPanel::Day() const { return day->Value() + 1; }

void AtPayEnterInfoPanel::RefreshDays() {
  const int n = redeem::DaysInMonth(Month(), Year());
  // The length alone identifies the list, since it always counts from 1. Going from January to
  // March therefore changes nothing, and the chosen day stays.
  if (static_cast<int>(day->Options().size()) == n) return;
  const int chosen = day->Value();
  std::vector<std::string> days;
  for (int d = 1; d <= n; ++d) days.push_back(std::to_string(d));
  day->SetOptions(std::move(days));
  // A day that the new month lacks becomes its last one. With the 31st chosen, the index is 30; a
  // month of 28 days caps it at 27, which Day() reads as 28.
  day->SetValueWithoutNotify(std::min(chosen, n - 1));
}

std::string AtPayEnterInfoPanel::BirthdayText() const { return redeem::Birthday(Year(), Month(), Day()); }

void AtPayEnterInfoPanel::OnContinue() {
  step1->SetActive(false);
  step2->SetActive(true);
  const PlayerConfig& config = *PlayerConfig::Instance(GetApp());
  // The list is filled on the first arrival at which the configuration has states; until then each
  // visit tries again. After that the flag keeps the player's choice from being lost when going
  // back and forth.
  if (!mProvincesFilled && !config.atPayStates.empty()) {
    province->SetOptions(config.atPayStates);
    mProvincesFilled = true;
  }
}

void AtPayEnterInfoPanel::OnBack() {
  step2->SetActive(false);
  step1->SetActive(true);
}

void AtPayEnterInfoPanel::OnChangeEmail() {
  PanelMgr::HidePanel(*this);
  mArea->OpenWalletEmail();
}

void AtPayEnterInfoPanel::OnSubmit() {
  // Names from the first step are checked here as well, because OnContinue lets the player pass
  // without them. The first empty field ends the loop with one message that doesn't name it.
  for (const engine::InputField* field : {address1, address2, city, firstName, lastName, postalCode}) {
    if (field->GetText().empty()) {
      mArea->TipText("Please complete your information");
      return;
    }
  }
  engine::App& app = GetApp();
  const PlayerConfig& config = *PlayerConfig::Instance(app);
  const std::vector<std::string>& provinces = province->Options();
  // The list can still be empty when no states were configured. Indexing it would then be invalid,
  // so an empty province is sent and the lookup in the configuration is skipped.
  const std::string chosen = provinces.empty() ? std::string() : provinces[static_cast<std::size_t>(province->Value())];
  GameTools::ShowLoading(app);
  auto self = engine::MakeRef(this);
  const std::shared_ptr<APIRequest> request = APIManager::Instance(app)->VerifyAccount(
      countryLabel->GetText(), chosen.empty() ? chosen : config.GetZorboProvince(chosen), city->GetText(),
      address1->GetText(), address2->GetText(), postalCode->GetText(), firstName->GetText(), lastName->GetText(),
      BirthdayText());
  request->AddSuccessedHandler([self](const Json&) {
    if (AtPayEnterInfoPanel* p = self.Get()) p->Submitted();
  });
  request->AddFailedHandler([self](std::int64_t, const std::string&) {
    AtPayEnterInfoPanel* p = self.Get();
    if (!p) return;
    // The panel stays open behind the refusal message, so the player can correct the entries and
    // submit again.
    GameTools::HideLoading(p->GetApp());
    p->mArea->OpenWalletVerifyFailed();
  });
}

void AtPayEnterInfoPanel::Submitted() {
  engine::App& app = GetApp();
  GameTools::HideLoading(app);
  // Recorded before any payout, so that a later wallet redemption goes straight to the one-button
  // panel even if the payout below fails.
  PlayerDataServer::Instance(app)->isAccount_ready = true;
  // Without a waiting item there is nothing to pay. The blank item makes Succeeded close the
  // panels without opening the success panel.
  if (!redeemData) {
    mArea->Tip("string_congratulation");
    mArea->Succeeded(CashItem{});
    return;
  }
  // The callback is empty because the loading sign is already down; SubmitToWallet itself reports
  // the outcome through the routes.
  SubmitToWallet(*this, *mArea, *redeemData, [](bool) {});
}

// --- Ready wallet -------------------------------------------------------------------------------

AtPayPanel& AtPayPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{620, 560};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "AtPayPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<AtPayPanel>();
  panel.mArea = &area;
  CloseButton(card, size, panel);
  Label(card, "Title", "Zorbo Wallet", {0, 190}, 40, {560, 60}, engine::Color::Hex(0x8E44AD));
  panel.emailLabel = &Label(card, "Email", "", {0, 100}, 28, {560, 50}, redeem_kit::kGrey);
  panel.amountLabel = &Label(card, "Amount", "", {0, 20}, 56, {560, 80}, redeem_kit::kGreen);
  KeyButton(card, "BtnRedeem", "string_door_redeem", {0, -160}, {400, 90}, redeem_kit::kGreen, Act(panel, &AtPayPanel::OnRedeem));
  return panel;
}

void AtPayPanel::Fill(const CashItem& item) {
  // The item is copied because OnRedeem uses it later, after the caller's own may be gone. Call
  // this before opening the panel, or it shows the previous amount.
  redeemData = item;
  emailLabel->SetText(PlayerDataServer::Instance(GetApp())->atPayEmail);
  amountLabel->SetText("$" + item.out_amount);
}

void AtPayPanel::OnRedeem() {
  engine::App& app = GetApp();
  GameTools::ShowLoading(app);
  // The callback captures the app and not the panel, and takes the loading sign down after success
  // and failure alike.
  SubmitToWallet(*this, *mArea, redeemData, [&app](bool) { GameTools::HideLoading(app); });
}
