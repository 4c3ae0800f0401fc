#include "client/redeem/redeem_history_panel.h"

#include <nlohmann/json.hpp>

#include "client/data/game_enums.h"
#include "client/framework/json_tool.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/net/api_manager.h"
#include "client/net/api_request.h"
#include "client/redeem/redeem_format.h"
#include "client/redeem/redeem_kit.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/text.h"

namespace {

using redeem_kit::Label;
using redeem_kit::KeyLabel;

constexpr float kRowHeight = 170;

}  // namespace

// --- History ------------------------------------------------------------------------------

RedeemHistoryCell& RedeemHistoryCell::Build(engine::GameObject& parent, const Json& entry, float y) {
  engine::GameObject& object =
      redeem_kit::Box(parent, "Entry", {0, y}, {600, kRowHeight - 14}, engine::Color::Hex(0xF4F6FA), 14);
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors({0.5f, 1}, {0.5f, 1});
  auto& cell = object.AddComponent<RedeemHistoryCell>();
  engine::App& app = object.GetApp();

  const std::string name = JsonTool::GetString(entry, "name");
  const std::string outText = JsonTool::GetString(entry, "out_amount");
  cell.title = &Label(object, "Title", name, {-40, 45}, 26, {500, 44});
  if (!outText.empty()) {
    const std::string amount = redeem::Plain(redeem::Number(outText));
    cell.title->SetText("$" + amount + "  " + name);
    if (name == "Amazon Gift Card") {
      cell.title->SetText(LanguageManager::TextWith(app, "string_a_gift_card", amount));
      if (cell.title->GetText().size() > 30) cell.title->SetFontSize(18);
    } else if (name == "Paypal Payment") {
      cell.title->SetText(LanguageManager::TextWith(app, "string_paypalment", amount));
    }
  }
  const bool dollars = JsonTool::GetInt(entry, "freeze_type") == 1;
  const double held = redeem::Number(JsonTool::GetString(entry, "freeze_amount"));
  const std::string icon = name == redeem::kXmasCardName ? LanguageManager::Text(app, "string_socks")
                           : dollars                     ? std::string("$")
                                                         : LanguageManager::Text(app, "string_tokens");
  cell.currency = &Label(object, "Currency", icon, {-230, -5}, 24, {120, 40}, redeem_kit::kGrey);
  cell.amount = &Label(object, "Amount", dollars ? redeem::TwoDecimals(held) : redeem::ShortTokens(held), {-80, -5},
                       26, {200, 40});
  const std::string address = JsonTool::GetString(entry, "address");
  cell.email = &Label(object, "Address", (redeem::IsEmailAddress(address) ? "Email:" : "Phone:") + address, {0, -50},
                      22, {560, 36}, redeem_kit::kGrey);
  cell.redeemDate = &Label(object, "Date", JsonTool::GetString(entry, "created_at"), {170, -5}, 22, {240, 36},
                           redeem_kit::kGrey);
  const int status = redeem::HistoryStatus(JsonTool::GetInt(entry, "status"));
  const char* key = status <= 2 ? "string_pending" : status == 3 ? "string_success" : "string_failed";
  cell.status = &Label(object, "Status", LanguageManager::Text(app, key), {220, 45}, 26, {150, 44}, colors[status - 1]);
  return cell;
}

RedeemHistoryPanel& RedeemHistoryPanel::Build(engine::GameObject& canvas) {
  const engine::Vec2 size{660, 1100};
  engine::GameObject& screen = redeem_kit::Screen(canvas, "RedeemHistoryPanel", size);
  engine::GameObject& card = redeem_kit::CardOf(screen);
  auto& panel = screen.AddComponent<RedeemHistoryPanel>();
  auto self = engine::MakeRef<PanelBase>(&panel);
  redeem_kit::Button(card, "btnClose", "X", {size.x / 2 - 45, size.y / 2 - 45}, {70, 70}, redeem_kit::kGrey, [self] {
    if (PanelBase* p = self.Get()) PanelMgr::HidePanel(*p);
  });
  KeyLabel(card, "Title", "string_history", {0, 490}, 40);
  panel.noRecoder = &card.CreateChild("noRecoder");
  engine::RectTransform::Of(*panel.noRecoder).FillParent();
  KeyLabel(*panel.noRecoder, "Text", "string_no_records", {0, 0}, 32, {560, 60}, redeem_kit::kGrey);
  panel.scrollView = &card.CreateChild("scrollView");
  auto& view = engine::RectTransform::Of(*panel.scrollView);
  view.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  view.SetSizeDelta({620, 940});
  view.SetAnchoredPosition({0, -40});
  engine::GameObject& content = panel.scrollView->CreateChild("Content");
  auto& list = panel.scrollView->AddComponent<engine::ScrollList>();
  list.SetContent(&engine::RectTransform::Of(content));
  panel.mContent = &content;
  panel.scrollView->SetActive(false);
  return panel;
}

void RedeemHistoryPanel::Request() {
  auto self = engine::MakeRef(this);
  APIManager::Instance(GetApp())->GetCashHistory()->AddSuccessedHandler([self](const Json& data) {
    if (RedeemHistoryPanel* p = self.Get()) p->Show(data);
  });
}

void RedeemHistoryPanel::Show(const Json& history) {
  engine::App& app = GetApp();
  historyData = history.is_array() ? history : Json::array();
  for (RedeemHistoryCell* cell : cells) app.Destroy(cell->Object());
  cells.clear();
  const bool empty = historyData.empty();
  noRecoder->SetActive(empty);
  scrollView->SetActive(!empty);
  float y = -kRowHeight / 2;
  for (auto entry = historyData.rbegin(); entry != historyData.rend(); ++entry, y -= kRowHeight) {
    cells.push_back(&RedeemHistoryCell::Build(*mContent, *entry, y));
  }
  engine::RectTransform::Of(*mContent).SetSizeDelta({0, kRowHeight * static_cast<float>(cells.size())});
}

// --- Gift and return ------------------------------------------------------------------------

void MessagePanel::BuildInto(MessagePanel& panel, engine::GameObject& card, const char* titleKey) {
  KeyLabel(card, "Title", titleKey, {0, 150}, 40);
  panel.currentIcon = &Label(card, "Icon", "", {-150, 50}, 36, {160, 60}, redeem_kit::kGreen);
  panel.amountLabel = &Label(card, "Amount", "", {60, 50}, 44, {300, 60});
  panel.desc = &Label(card, "Desc", "", {0, -30}, 24, {540, 80}, redeem_kit::kGrey);
  auto self = engine::MakeRef(&panel);
  redeem_kit::KeyButton(card, "btnGet", "string_get", {0, -140}, {300, 90}, redeem_kit::kGreen, [self] {
    if (MessagePanel* p = self.Get()) p->OnGet();
  });
  redeem_kit::Button(card, "btnClose", "X", {255, 175}, {70, 70}, redeem_kit::kGrey, [self] {
    if (MessagePanel* p = self.Get()) p->OnGet();
  });
}

void MessagePanel::Fill(int kind, float amount, const std::string& messageId, std::function<void()> confirmed) {
  mType = kind;
  mAmount = amount;
  mid = messageId;
  mConfirmed = std::move(confirmed);
  currentIcon->SetText(kind == static_cast<int>(CurrencyType::Dollar) ? std::string("$")
                                                                     : LanguageManager::Text(GetApp(), "string_tokens"));
  ShowAmount();
}

void MessagePanel::OnGet() {
  // Both buttons confirm; the message is credited once, however often they are pressed.
  if (auto confirmed = std::exchange(mConfirmed, nullptr)) confirmed();
  PanelMgr::HidePanel(*this);
}

GiftConfirmPanel& GiftConfirmPanel::Build(engine::GameObject& canvas) {
  engine::GameObject& screen = redeem_kit::Screen(canvas, "GiftConfirmPanel", {600, 440});
  auto& panel = screen.AddComponent<GiftConfirmPanel>();
  BuildInto(panel, redeem_kit::CardOf(screen), "string_gift_for_you");
  return panel;
}

void GiftConfirmPanel::ShowAmount() {
  amountLabel->SetText(redeem::Plain(mAmount));
  desc->SetText("");
}

CashReturnPanel& CashReturnPanel::Build(engine::GameObject& canvas) {
  engine::GameObject& screen = redeem_kit::Screen(canvas, "CashReturnPanel", {600, 440});
  auto& panel = screen.AddComponent<CashReturnPanel>();
  BuildInto(panel, redeem_kit::CardOf(screen), "string_cashout_cancelled");
  return panel;
}

void CashReturnPanel::ShowAmount() {
  const bool dollars = mType == static_cast<int>(CurrencyType::Dollar);
  amountLabel->SetText(dollars ? redeem::TwoDecimals(mAmount) : redeem::Thousands(mAmount));
  desc->SetText(dollars ? "Cash-out was cancelled, coins will be refunded shortl"
                        : "Cash-out was cancelled, tokens will be refunded shortl");
}
