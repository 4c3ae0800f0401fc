#include "client/redeem/redeem_panels.h"

#include <nlohmann/json.hpp>

#include "client/data/player_config.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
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
#include "client/sdk/inter_ad_manager.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

using redeem_kit::Act;
using redeem_kit::Button;
using redeem_kit::CloseButton;
using redeem_kit::Label;
using redeem_kit::KeyButton;
using redeem_kit::KeyLabel;

/// "12 left": the wallet cards still in stock.
std::string StockText(engine::App& app, const std::string& amount) {
  return LanguageManager::TextWith(app, "string_stock_left", redeem::Whole(redeem::Number(amount)));
}

/// What the art stands for: the operator, Amazon, the Christmas card, or the default.
std::string ArtOf(const CashItem& item) {
  if (item.name == redeem::kXmasCardName) return "Christmas";
  if (item.icon == "AMAZON" || redeem::IsTopUp(item)) return item.icon;
  return item.icon == "ZORBO" ? "ZORBO" : "PAYPAL";
}

engine::Color ArtColor(const std::string& art) {
  if (art == "AMAZON") return engine::Color::Hex(0xFF9900);
  if (art == "KIEVSTAR") return engine::Color::Hex(0x1E88E5);
  if (art == "VODAFONE") return engine::Color::Hex(0xE60000);
  if (art == "LIFECELL") return engine::Color::Hex(0xFFC400);
  if (art == "Christmas") return engine::Color::Hex(0xC0392B);
  if (art == "ZORBO") return engine::Color::Hex(0x8E44AD);
  return engine::Color::Hex(0x003087);
}

engine::Text& Art(engine::GameObject& parent, engine::Vec2 at, engine::Vec2 size) {
  // The name sits in the art's upper part; a value may go below it.
  engine::GameObject& box = redeem_kit::Box(parent, "Art", at, size, ArtColor("PAYPAL"), 14);
  return Label(box, "Name", "", {0, size.y / 2 - 25}, 22, {size.x, 36}, engine::Color::White());
}

void ShowArt(engine::Text& art, const std::string& name) {
  art.SetText(name);
  if (auto* back = art.Object().Parent()->GetComponent<engine::Image>()) back->SetColor(ArtColor(name));
}

}  // namespace

// --- Hub ------------------------------------------------------------------------------

RedeemPanel& RedeemPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{640, 820};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "RedeemPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<RedeemPanel>();
  panel.mArea = &area;
  KeyLabel(card, "Title", "string_door_redeem", {0, 340}, 44);
  panel.dollarLabel = &Label(card, "Dollars", "", {0, 250}, 36, {560, 60}, redeem_kit::kGreen);
  panel.coinLabel = &Label(card, "Coins", "", {0, 190}, 36, {560, 60}, engine::Color::Hex(0xD4A017));
  panel.fruitLabel = &Label(card, "Fruits", "", {0, 130}, 30);
  const auto act = [&panel](void (RedeemPanel::*method)()) { return Act(panel, method); };
  KeyButton(card, "BtnDollar", "string_cash_dollars", {0, 20}, {440, 90}, redeem_kit::kGreen, act(&RedeemPanel::OnDollars));
  KeyButton(card, "BtnToken", "string_tokens", {0, -90}, {440, 90}, redeem_kit::kBlue, act(&RedeemPanel::OnTokens));
  KeyButton(card, "BtnFruit", "string_title_fruits", {0, -200}, {440, 90}, engine::Color::Hex(0xE67E22), act(&RedeemPanel::OnFruits));
  KeyButton(card, "BtnHistory", "string_history", {0, -310}, {440, 90}, redeem_kit::kGrey, act(&RedeemPanel::OnHistory));
  Button(card, "BtnClose", "X", {size.x / 2 - 45, size.y / 2 - 45}, {70, 70}, redeem_kit::kGrey,
         act(&RedeemPanel::OnClose));
  return panel;
}

void RedeemPanel::OnInit() {
  const bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (first) EventCenter::Get(GetApp()).Add(GEventId::kRefreshCurrency, this, &RedeemPanel::Refresh);
}

void RedeemPanel::Refresh() {
  engine::App& app = GetApp();
  dollarLabel->SetText("$" + PlayerCurrency::GetDollarStr(app));
  coinLabel->SetText(LanguageManager::TextWith(app, "string_tokens_amount", PlayerCurrency::GetCoinStr(app)));
  int kinds = 0;
  for (int count : PlayerData::Game(app).fruitCountList) kinds += count > 0 ? 1 : 0;
  fruitLabel->SetText(LanguageManager::Text(app, "string_title_fruits") + ": " + std::to_string(kinds) + "/25");
}

void RedeemPanel::OnDollars() {
  if (!mArea->RequireFacebook()) mArea->OpenList("dollar");
}

void RedeemPanel::OnTokens() {
  if (!mArea->RequireFacebook()) mArea->OpenList("coin");
}

void RedeemPanel::OnFruits() {
  mArea->OpenFruits();
}

void RedeemPanel::OnHistory() { mArea->OpenHistory(); }

void RedeemPanel::OnClose() {
  InterAdManager& ads = InterAdManager::Get(GetApp());
  ads.CloseRedemm();
  if (!mArea->MenuShowing()) ads.RedeemBackLobby();
  PanelMgr::HidePanel(*this);
}

// --- List -------------------------------------------------------------------------------

RedeemCardCell& RedeemCardCell::Build(engine::GameObject& parent, RedeemRoutes& area, const CashItem& item,
                                      engine::Vec2 at) {
  engine::GameObject& object = redeem_kit::Box(parent, "Cell" + item.id, at, {270, 250}, engine::Color::Hex(0xF4F6FA), 18);
  auto& cell = object.AddComponent<RedeemCardCell>();
  cell.mArea = &area;
  cell.item = item;
  cell.art = &Art(object, {0, 50}, {240, 120});
  ShowArt(*cell.art, ArtOf(item));
  const bool xmas = item.name == redeem::kXmasCardName;
  if (!xmas) {
    cell.value = &Label(object, "Value", "$" + redeem::Whole(redeem::Number(item.out_amount)), {0, 35}, 44, {240, 60},
                        engine::Color::White());
    const std::string price = item.in_type == "1" ? "$" + redeem::Whole(redeem::Number(item.out_amount))
                                                  : redeem::Millions(redeem::Number(item.in_amount));
    cell.price = &Label(object, "Price", price, {0, -50}, 30);
  }
  if (item.name == redeem::kWalletName) {
    cell.stock = &Label(object, "Stock", StockText(object.GetApp(), item.amount), {0, -95}, 24, {240, 40},
                        redeem_kit::kGrey);
  }
  auto self = engine::MakeRef(&cell);
  object.AddComponent<engine::Button>().OnClick().AddListener([self] {
    if (RedeemCardCell* c = self.Get()) c->OnPress();
  });
  return cell;
}

void RedeemCardCell::OnPress() {
  if (mArea->RequireFacebook()) return;
  if (item.name == redeem::kWalletName && redeem::Number(item.amount) <= 0) {
    mArea->Tip("string_restocking");
    return;
  }
  mArea->OpenCard(item);
}

RedeemListPanel& RedeemListPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{660, 1100};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "RedeemListPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<RedeemListPanel>();
  panel.mArea = &area;
  auto self = engine::MakeRef(&panel);
  CloseButton(card, size, panel);
  panel.balanceLabel = &Label(card, "Balance", "", {0, 490}, 30);
  KeyButton(card, "TabCoin", "string_tokens", {-150, 410}, {260, 80}, redeem_kit::kBlue, [self] {
    if (RedeemListPanel* p = self.Get()) p->SwitchTab("coin");
  });
  KeyButton(card, "TabDollar", "string_dollars", {150, 410}, {260, 80}, redeem_kit::kGreen, [self] {
    if (RedeemListPanel* p = self.Get()) p->SwitchTab("dollar");
  });
  panel.coinHeader = &card.CreateChild("CoinHeader");
  engine::RectTransform::Of(*panel.coinHeader).FillParent();
  for (int tier = 1; tier <= 3; ++tier) {
    engine::Button& button = Button(*panel.coinHeader, "Tier" + std::to_string(tier), "", {-200.f + 200.f * (tier - 1), 320},
                                    {180, 70}, engine::Color::Hex(0xD4A017), [self, tier] {
                                      if (RedeemListPanel* p = self.Get()) p->SelectTier(tier);
                                    });
    panel.tierLabels[tier - 1] = &redeem_kit::ButtonText(button);
  }
  panel.dollarHeader = &card.CreateChild("DollarHeader");
  engine::RectTransform::Of(*panel.dollarHeader).FillParent();
  KeyLabel(*panel.dollarHeader, "Title", "string_cash_out_dollars", {0, 320}, 32);
  panel.mContent = &card.CreateChild("Content");
  engine::RectTransform::Of(*panel.mContent).FillParent();
  return panel;
}

void RedeemListPanel::OnInit() {
  const bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (first) EventCenter::Get(GetApp()).Add(GEventId::kRefreshCurrency, this, &RedeemListPanel::RefreshBalance);
}

void RedeemListPanel::RefreshBalance() {
  engine::App& app = GetApp();
  balanceLabel->SetText("$" + PlayerCurrency::GetDollarStr(app) + "    " +
                        LanguageManager::TextWith(app, "string_tokens_amount", PlayerCurrency::GetCoinStr(app)));
}

void RedeemListPanel::OnShow() {
  RefreshBalance();
  const PlayerConfig& config = *PlayerConfig::Instance(GetApp());
  for (int tier = 0; tier < 3; ++tier) {
    const bool exists = tier < static_cast<int>(config.coinCashConfig.size());
    tierLabels[tier]->SetText(exists ? redeem::Millions(redeem::Number(config.coinCashConfig[tier].key)) : "-");
  }
  if (config.coinCashConfig.empty() && config.dollarCashConfig.empty()) return;
  Rebuild();
}

void RedeemListPanel::SwitchTab(const std::string& tab) {
  tabIndex = tab;
  Rebuild();
}

void RedeemListPanel::SelectTier(int tier) {
  coinTag = std::to_string(tier);
  Rebuild();
}

void RedeemListPanel::Rebuild() {
  engine::App& app = GetApp();
  for (RedeemCardCell* cell : cells) app.Destroy(cell->Object());
  cells.clear();
  const PlayerConfig& config = *PlayerConfig::Instance(app);
  const bool coins = tabIndex != "dollar";
  coinHeader->SetActive(coins);
  dollarHeader->SetActive(!coins);
  const CashGroup* group = nullptr;
  if (coins) {
    const int tier = std::stoi(coinTag);
    if (tier >= 1 && tier <= static_cast<int>(config.coinCashConfig.size())) group = &config.coinCashConfig[tier - 1];
  } else if (!config.dollarCashConfig.empty()) {
    group = &config.dollarCashConfig.front();
  }
  if (!group) return;
  for (std::size_t i = 0; i < group->items.size(); ++i) {
    const engine::Vec2 at{i % 2 == 0 ? -145.f : 145.f, 150.f - 270.f * static_cast<float>(i / 2)};
    cells.push_back(&RedeemCardCell::Build(*mContent, *mArea, group->items[i], at));
  }
}

// --- Detail -----------------------------------------------------------------------------

RedeemCardPanel& RedeemCardPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{640, 900};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "RedeemCardPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<RedeemCardPanel>();
  panel.mArea = &area;
  CloseButton(card, size, panel);
  panel.title = &Label(card, "Title", "", {0, 360}, 40);
  panel.art = &Art(card, {0, 210}, {420, 200});
  panel.paypalNote = &Label(card, "PaypalNote", "PayPal", {0, 90}, 24, {560, 40}, redeem_kit::kGrey);
  panel.currency = &Label(card, "Currency", "", {-120, 30}, 30, {200, 50});
  panel.cost = &Label(card, "Cost", "", {80, 30}, 36, {300, 50});
  panel.stock = &Label(card, "Stock", "", {0, -30}, 26, {560, 40}, redeem_kit::kGrey);
  panel.desc = &Label(card, "Desc", "", {0, -170}, 24, {560, 220});
  KeyButton(card, "BtnRedeem", "string_door_redeem", {0, -360}, {400, 90}, redeem_kit::kGreen, Act(panel, &RedeemCardPanel::OnRedeem));
  return panel;
}

void RedeemCardPanel::Fill(const CashItem& item) {
  engine::App& app = GetApp();
  redeemData = item;
  const std::string amount = redeem::Whole(redeem::Number(item.out_amount));
  const bool xmas = item.name == redeem::kXmasCardName;
  paypalNote->Object().SetActive(false);
  title->SetFontSize(40);
  if (item.icon == "PAYPAL" || item.icon == "ZORBO") {
    if (xmas) {
      title->SetText(std::string(redeem::kXmasCardName));
    } else {
      paypalNote->Object().SetActive(true);
      title->SetText(LanguageManager::TextWith(app, "string_paypalment", amount));
    }
  } else if (item.icon == "AMAZON") {
    title->SetText(LanguageManager::TextWith(app, "string_a_gift_card", amount));
    if (title->GetText().size() > 20) title->SetFontSize(33);
  } else {
    title->SetText("$" + amount + " " + item.name);
  }
  ShowArt(*art, ArtOf(item));
  currency->SetText(xmas ? LanguageManager::Text(app, "string_socks")
                         : item.in_type == "1" ? std::string("$") : LanguageManager::Text(app, "string_tokens"));
  cost->SetText(redeem::Thousands(redeem::Number(item.in_amount)));
  const bool showStock = item.icon == "ZORBO" && !xmas;
  stock->Object().SetActive(showStock);
  if (showStock) stock->SetText(StockText(app, item.amount));
  desc->SetText(redeem::IsTopUp(item) ? std::string(redeem::kTopUpDescription)
                                      : LanguageManager::Text(app, "string_card_desc"));
}

void RedeemCardPanel::OnRedeem() {
  engine::App& app = GetApp();
  const double price = redeem::Number(redeemData.in_amount);
  if (redeemData.in_type == "1" && price > PlayerCurrency::GetDollar(app)) {
    mArea->TipText(LanguageManager::TextWith(app, "string_need_more_coin",
                                             redeem::TwoDecimals(price - PlayerCurrency::GetDollar(app))));
    return;
  }
  if (redeemData.in_type == "2" && price > PlayerCurrency::GetCoin(app)) {
    mArea->TipText(LanguageManager::TextWith(app, "string_need_more_token",
                                             redeem::Whole(price - PlayerCurrency::GetCoin(app))));
    return;
  }
  if (redeemData.in_type == "5") {
    const XmasData& xmas = PlayerDataServer::Instance(app)->xmasData;
    const bool claimed = xmas.reward_status.size() >= 6 && xmas.reward_status[5] == 1;
    if (auto tip = redeem::XmasTip(xmas.sock, claimed)) {
      mArea->TipText(*tip);
      return;
    }
  }
  mArea->Route(redeemData);
}

// --- Address entry ----------------------------------------------------------------------------

RedeemDollarPanel& RedeemDollarPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{640, 620};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "RedeemDollarPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<RedeemDollarPanel>();
  panel.mArea = &area;
  CloseButton(card, size, panel);
  KeyLabel(card, "Title", "string_where_send", {0, 220}, 36);
  panel.first = &redeem_kit::Field(card, "First", "", {0, 100}, {520, 80}, engine::InputField::ContentType::Email);
  panel.second = &redeem_kit::Field(card, "Second", "", {0, -10}, {520, 80}, engine::InputField::ContentType::Email);
  KeyButton(card, "BtnRedeem", "string_door_redeem", {0, -180}, {400, 90}, redeem_kit::kGreen, Act(panel, &RedeemDollarPanel::OnRedeem));
  return panel;
}

void RedeemDollarPanel::Fill(const CashItem& item) {
  engine::App& app = GetApp();
  redeemData = item;
  const bool amazon = item.icon == "AMAZON";
  redeem_kit::PlaceholderOf(*first).SetText(LanguageManager::Text(app, amazon ? "string_your_email" : "string_paypal_account"));
  redeem_kit::PlaceholderOf(*second).SetText(LanguageManager::Text(app, amazon ? "string_email_again" : "string_account_again"));
  first->SetText("");
  second->SetText("");
}

void RedeemDollarPanel::OnRedeem() {
  const std::string& a = first->GetText();
  const std::string& b = second->GetText();
  if (!redeem::IsEmailAddress(a) || !redeem::IsEmailAddress(b)) {
    mArea->Tip(redeemData.icon == "AMAZON" ? "string_pls_enter_valid_email" : "string_pls_valid_address");
    return;
  }
  if (a != b) {
    mArea->Tip("string_email_mst_match");
    return;
  }
  mArea->OpenPhone(redeemData, a);
}

// --- Phone --------------------------------------------------------------------------------

RedeemPhonePanel& RedeemPhonePanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{640, 560};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "RedeemPhonePanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<RedeemPhonePanel>();
  panel.mArea = &area;
  CloseButton(card, size, panel);
  KeyLabel(card, "Title", "string_your_phone", {0, 190}, 36);
  panel.countryCode = &Label(card, "CountryCode", "+1", {-215, 60}, 32, {110, 80});
  panel.inputObj = &redeem_kit::Field(card, "Number", "", {60, 60}, {400, 80}, engine::InputField::ContentType::Digits);
  panel.btnSendCode = &KeyButton(card, "BtnSendCode", "string_send_code", {0, -120}, {400, 90}, redeem_kit::kGreen, Act(panel, &RedeemPhonePanel::OnSendCode));
  return panel;
}

void RedeemPhonePanel::Fill(const CashItem& item, const std::string& address) {
  redeemData = item;
  email = address;
}

void RedeemPhonePanel::OnShow() {
  SetSendEnabled(true);
  inputObj->SetText("");
  countryCode->SetText(PlayerData::Account(GetApp()).countryCode);
}

void RedeemPhonePanel::SetSendEnabled(bool enabled) {
  mSendEnabled = enabled;
  btnSendCode->SetInteractable(enabled);
  if (auto* back = btnSendCode->Object().GetComponent<engine::Image>()) {
    back->SetColor(enabled ? redeem_kit::kGreen : redeem_kit::kGrey);
  }
  redeem_kit::ButtonText(*btnSendCode).SetColor(enabled ? enableColor : disableColor);
}

void RedeemPhonePanel::OnSendCode() {
  if (!mSendEnabled) return;
  engine::App& app = GetApp();
  const std::string number = inputObj->GetText();
  if (number.empty()) {
    mArea->Tip("string_pls_enter_pnumer");
    return;
  }
  SetSendEnabled(false);
  auto self = engine::MakeRef(this);
  const std::shared_ptr<APIRequest> request =
      APIManager::Instance(app)->StartPhoneVerify(PlayerData::Account(app).countryCode + number);
  request->AddSuccessedHandler([self, number](const Json&) {
    RedeemPhonePanel* p = self.Get();
    if (!p) return;
    p->mArea->StartVerify(number, p->redeemData, p->email.empty() ? number : p->email);
    p->SetSendEnabled(true);
  });
  request->AddFailedHandler([self](std::int64_t code, const std::string&) {
    RedeemPhonePanel* p = self.Get();
    if (!p) return;
    p->SetSendEnabled(true);
    p->mArea->Tip(code == ApiCode::kPhoneNotMatch ? "string_phone_not_match" : "string_faild_send_code");
  });
}

// --- Code entry ---------------------------------------------------------------------------

RedeemVerifyPanel& RedeemVerifyPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{640, 640};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "RedeemVerifyPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<RedeemVerifyPanel>();
  panel.mArea = &area;
  CloseButton(card, size, panel);
  KeyLabel(card, "Title", "string_enter_code", {0, 230}, 36);
  panel.desc = &Label(card, "Desc", "", {0, 150}, 26, {560, 80});
  panel.inputObj = &redeem_kit::Field(card, "Code", "", {0, 40}, {400, 80}, engine::InputField::ContentType::Digits);
  engine::Button& resend = Button(card, "BtnResend", "", {0, -70}, {400, 70}, redeem_kit::kBlue, Act(panel, &RedeemVerifyPanel::OnResend));
  panel.resend = &redeem_kit::ButtonText(resend);
  KeyButton(card, "BtnVerify", "string_verify", {0, -190}, {400, 90}, redeem_kit::kGreen, Act(panel, &RedeemVerifyPanel::OnVerify));
  return panel;
}

void RedeemVerifyPanel::StartVerify(const std::string& number, const CashItem& item, const std::string& address) {
  engine::App& app = GetApp();
  phoneNum = number;
  redeemData = item;
  email = address;
  resendEnable = false;
  PanelMgr::OpenPanel(*this);
  inputObj->SetText("");
  desc->SetText(LanguageManager::Text(app, "string_code_send_to") + PlayerData::Account(app).countryCode + number);
  timeleft = kResendSeconds;
  StartCountdown();
}

void RedeemVerifyPanel::StartCountdown() {
  StopCountdown();
  resend->SetText(LanguageManager::Text(GetApp(), "string_resend") + "(" + std::to_string(timeleft) + "s)");
  mCountdown = Timer::Schedule(*this, 1, [this] { CountdownStep(); });
}

void RedeemVerifyPanel::StopCountdown() {
  if (mCountdown) StopRoutine(mCountdown);
  mCountdown = {};
}

void RedeemVerifyPanel::CountdownStep() {
  mCountdown = {};
  --timeleft;
  const std::string text = LanguageManager::Text(GetApp(), "string_resend");
  if (timeleft <= 0) {
    resend->SetText(text);
    resendEnable = true;
    return;
  }
  resend->SetText(text + "(" + std::to_string(timeleft) + "s)");
  mCountdown = Timer::Schedule(*this, 1, [this] { CountdownStep(); });
}

void RedeemVerifyPanel::OnResend() {
  if (!resendEnable) return;
  resendEnable = false;
  engine::App& app = GetApp();
  auto self = engine::MakeRef(this);
  const std::shared_ptr<APIRequest> request =
      APIManager::Instance(app)->StartPhoneVerify(PlayerData::Account(app).countryCode + phoneNum);
  request->AddSuccessedHandler([self](const Json&) {
    RedeemVerifyPanel* p = self.Get();
    if (!p) return;
    p->timeleft = kResendSeconds;
    p->mArea->Tip("string_send_code_suc");
    p->StartCountdown();
  });
  request->AddFailedHandler([self](std::int64_t, const std::string&) {
    if (RedeemVerifyPanel* p = self.Get()) p->mArea->Tip("string_faild_send_code");
  });
}

void RedeemVerifyPanel::OnVerify() {
  engine::App& app = GetApp();
  const std::string code = inputObj->GetText();
  if (code.empty() || phoneNum.empty() || email.empty()) {
    mArea->Tip("string_pls_enter_valid_code");
    return;
  }
  auto self = engine::MakeRef(this);
  const std::shared_ptr<APIRequest> request = APIManager::Instance(app)->SubmitCash(
      static_cast<std::int64_t>(redeem::Number(redeemData.id)), PlayerData::Account(app).countryCode + phoneNum, code,
      email);
  request->AddSuccessedHandler([self](const Json&) {
    RedeemVerifyPanel* p = self.Get();
    if (!p) return;
    p->StopCountdown();
    p->mArea->Succeeded(p->redeemData);
  });
  request->AddFailedHandler([self](std::int64_t code, const std::string&) {
    if (RedeemVerifyPanel* p = self.Get()) {
      p->mArea->Tip(code == ApiCode::kInvalidCode ? "string_pls_enter_valid_code" : "string_tried_many_times");
    }
  });
}

// --- Success ------------------------------------------------------------------------------

RedeemSuccessPanel& RedeemSuccessPanel::Build(engine::GameObject& canvas, RedeemRoutes& area) {
  const engine::Vec2 size{600, 460};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "RedeemSuccessPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<RedeemSuccessPanel>();
  panel.mArea = &area;
  KeyLabel(card, "Title", "string_submitted", {0, 150}, 40, {540, 60}, redeem_kit::kGreen);
  panel.desc = &Label(card, "Desc", "", {0, 30}, 28, {540, 140});
  KeyButton(card, "BtnOk", "string_ok", {0, -140}, {300, 90}, redeem_kit::kGreen, Act(panel, &RedeemSuccessPanel::OnOk));
  return panel;
}

void RedeemSuccessPanel::Fill(const CashItem& item) {
  redeemData = item;
  desc->SetText(redeem::IsTopUp(item) ? std::string(redeem::kTopUpSuccess)
                                      : LanguageManager::Text(GetApp(), "string_sent_sevenday"));
}

void RedeemSuccessPanel::OnOk() {
  PanelMgr::HidePanel(*this);
  mArea->OpenHistory();
}
