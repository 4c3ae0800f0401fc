/*
 * Owns the redemption canvas and steers the player between its panels. Build creates every panel
 * once and registers the area in a per-app slot, where Of finds it. The panels call back into the
 * area to move on: an open method fills its panel where needed and then hands it to PanelMgr.
 * Route picks the path for an item from its kind and the wallet's state, and Succeeded is where
 * the paths end. Facebook login, the fruit panel and the menu check are optional hooks, and their
 * methods cope with a hook that isn't set.
 */
#include "client/redeem/redeem_area.h"

#include "client/app/t_logger.h"
#include "client/data/player_config.h"
#include "client/data/player_currency.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/net/player_data_server.h"
#include "client/redeem/at_pay_panels.h"
#include "client/redeem/redeem_format.h"
#include "client/redeem/redeem_history_panel.h"
#include "client/redeem/redeem_panels.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace {

// Holds a reference to the area without owning it; the scene object does that. Being an app
// service, it gives each app its own area.
struct RedeemAreaSlot : engine::Service {
  explicit RedeemAreaSlot(engine::App&) {}
  engine::Ref<RedeemArea> area;
};

/// Above the board and its HUD, below the system panels (1000).
constexpr int kSortOrder = 500;

}  // namespace

// Accepts null and panels already hidden, so callers can pass a whole list without checking which
// are open.
void HideIfShown(PanelBase* panel) {
  if (panel && panel->isShow) PanelMgr::HidePanel(*panel);
}

RedeemArea& RedeemArea::Build(engine::App& app) {
  engine::GameObject& root = app.CreateObject(kCanvasName);
  root.AddComponent<engine::Canvas>().SetSortOrder(kSortOrder);
  RedeemArea& area = root.AddComponent<RedeemArea>();
  // Later panels draw over earlier ones: the order is the order a flow opens them in.
  area.hub = &RedeemPanel::Build(root, area);
  area.list = &RedeemListPanel::Build(root, area);
  area.card = &RedeemCardPanel::Build(root, area);
  area.account = &RedeemDollarPanel::Build(root, area);
  area.atPay = &AtPayPanel::Build(root, area);
  area.atPayEnterInfo = &AtPayEnterInfoPanel::Build(root, area);
  area.atPayEmail = &AtPayEmailPanel::Build(root, area);
  area.atPayVerify = &AtPayVerifyEmailPanel::Build(root, area);
  area.atPayVerifySuc = &AtPayVerifySucPanel::Build(root, area);
  area.atPayVerifyFaild = &AtPayVerifyFaildPanel::Build(root);
  area.phone = &RedeemPhonePanel::Build(root, area);
  area.verify = &RedeemVerifyPanel::Build(root, area);
  area.success = &RedeemSuccessPanel::Build(root, area);
  area.history = &RedeemHistoryPanel::Build(root);
  area.gift = &GiftConfirmPanel::Build(root);
  area.cashReturn = &CashReturnPanel::Build(root);
  // Registered last, when all panel pointers are set, so that Of can't hand out a half-built area.
  app.Get<RedeemAreaSlot>().area = engine::MakeRef(&area);
  return area;
}

RedeemArea* RedeemArea::Of(engine::App& app) {
  // Asking Has first gives null before Build has run. An area marked as destroyed counts as
  // missing too, even while the reference still reaches it.
  if (!app.Has<RedeemAreaSlot>()) return nullptr;
  RedeemArea* area = app.Get<RedeemAreaSlot>().area.Get();
  return area && !area->IsDestroyed() ? area : nullptr;
}

void RedeemArea::OnDestroy() {
  engine::App& app = GetApp();
  // The slot is cleared only if it still names this area. When a new area was built before the old
  // one goes, the old one leaves the new registration alone.
  if (app.Has<RedeemAreaSlot>() && app.Get<RedeemAreaSlot>().area.Get() == this) app.Get<RedeemAreaSlot>().area = {};
}

void RedeemArea::Tip(std::string_view key) { GameTools::ShowTips(GetApp(), LanguageManager::Text(GetApp(), key)); }

void RedeemArea::TipText(std::string text) { GameTools::ShowTips(GetApp(), std::move(text)); }

void RedeemArea::OpenHub() { PanelMgr::OpenPanel(*hub); }

bool RedeemArea::RequireFacebook() {
  // True means that the login was opened. It is false without a hook, with an account already
  // linked, or while the player has too little of both currencies.
  if (!openFacebookLogin) return false;
  engine::App& app = GetApp();
  if (!PlayerDataServer::Instance(app)->facebookID.empty()) return false;
  const PlayerConfig& config = *PlayerConfig::Instance(app);
  // Only the first entry of the coin table sets the threshold: with key 1000, a balance of 1000 is
  // enough. The emptiness test must come first, as front() on an empty table is invalid; the
  // dollars alone then decide.
  const bool tokens = !config.coinCashConfig.empty() &&
                      PlayerCurrency::GetCoin(app) >= redeem::Number(config.coinCashConfig.front().key);
  if (!tokens && PlayerCurrency::GetDollar(app) < redeem::kFacebookDollars) return false;
  openFacebookLogin();
  return true;
}

void RedeemArea::OpenList(const std::string& tab) {
  list->tabIndex = tab;
  // A list already on screen is rebuilt in place for the new tab instead of being opened again.
  if (list->isShow) {
    list->Rebuild();
  } else {
    PanelMgr::OpenPanel(*list);
  }
}

void RedeemArea::OpenCard(const CashItem& item) {
  card->Fill(item);
  PanelMgr::OpenPanel(*card);
}

void RedeemArea::OpenXmasTree() {
  engine::App& app = GetApp();
  const std::optional<CashItem>& xmas = PlayerConfig::Instance(app)->xmasItem;
  // Without a configured Christmas item, or with too few socks, the player lands on the dollar tab
  // instead. The test also guards the dereference of the optional below.
  if (!xmas || PlayerDataServer::Instance(app)->xmasData.sock < redeem::kXmasSocks) {
    OpenList("dollar");
    return;
  }
  OpenCard(*xmas);
}

void RedeemArea::Route(const CashItem& item) {
  switch (redeem::RouteOf(item)) {
    case redeem::Route::Wallet: {
      const PlayerDataServer& server = *PlayerDataServer::Instance(GetApp());
      // Stored whatever the wallet's state, because the player may reach the details panel only
      // several steps later, and it pays out this item once the details are accepted.
      atPayEnterInfo->redeemData = item;
      // The order of the tests matters: a ready account skips every step, no address starts at the
      // beginning, a confirmed address goes on to the details, and a saved but unconfirmed one
      // returns to the confirmation.
      if (server.isAccount_ready) {
        atPay->Fill(item);
        PanelMgr::OpenPanel(*atPay);
      } else if (server.atPayEmail.empty()) {
        OpenWalletEmail();
      } else if (server.isValidate_email) {
        OpenWalletDetails();
      } else {
        OpenWalletConfirmation(server.atPayEmail);
      }
      return;
    }
    case redeem::Route::Phone:
      OpenPhone(item, "");
      return;
    case redeem::Route::Account:
      account->Fill(item);
      PanelMgr::OpenPanel(*account);
      return;
  }
}

void RedeemArea::OpenPhone(const CashItem& item, const std::string& email) {
  phone->Fill(item, email);
  PanelMgr::OpenPanel(*phone);
}

void RedeemArea::Succeeded(const CashItem& item) {
  // Closes the panels a redemption may have passed through, so that success shows over the hub and
  // not over a finished form. The address entry and confirmation panels aren't in this list;
  // CloseWalletEntry handles those.
  for (PanelBase* panel : std::initializer_list<PanelBase*>{card, account, phone, list, verify, atPay, atPayEnterInfo}) {
    HideIfShown(panel);
  }
  if (item.id.empty()) return;  // the wallet details alone, with no item waiting
  success->Fill(item);
  PanelMgr::OpenPanel(*success);
}

void RedeemArea::OpenHistory() {
  // An open history asks for its data again rather than being reopened.
  if (history->isShow) {
    history->Request();
  } else {
    PanelMgr::OpenPanel(*history);
  }
}

void RedeemArea::OpenWalletEmail() { PanelMgr::OpenPanel(*atPayEmail); }

void RedeemArea::OpenWalletConfirmation(const std::string& email) { atPayVerify->Show(email); }

void RedeemArea::OpenWalletDetails() { PanelMgr::OpenPanel(*atPayEnterInfo); }

void RedeemArea::OpenWalletVerified() { PanelMgr::OpenPanel(*atPayVerifySuc); }

void RedeemArea::OpenWalletVerifyFailed() { PanelMgr::OpenPanel(*atPayVerifyFaild); }

void RedeemArea::CloseWalletEntry() {
  HideIfShown(atPayEmail);
  HideIfShown(atPayVerify);
}

void RedeemArea::StartVerify(const std::string& number, const CashItem& item, const std::string& address) {
  verify->StartVerify(number, item, address);
}

void RedeemArea::OpenFruits() {
  // An unset std::function throws when called, hence the test.
  if (openFruitPanel) openFruitPanel();
}

// Without a hook the menu counts as not showing.
bool RedeemArea::MenuShowing() { return menuShowing && menuShowing(); }

void RedeemArea::UpdateStock(const CashItem& item, const std::string& left) {
  PlayerConfig::Instance(GetApp())->UpdateCashAmountById(item.id, left);
}

void RedeemArea::OpenGift(int kind, float amount, const std::string& messageId, std::function<void()> confirmed) {
  gift->Fill(kind, amount, messageId, std::move(confirmed));
  PanelMgr::OpenPanel(*gift);
}

void RedeemArea::OpenCashReturn(int kind, float amount, const std::string& messageId, const std::string& cashId,
                                std::function<void()> confirmed) {
  // The id isn't an argument of Fill, so it has to be set on each opening; otherwise the panel
  // would keep the one from the previous message.
  cashReturn->cashId = cashId;
  cashReturn->Fill(kind, amount, messageId, std::move(confirmed));
  PanelMgr::OpenPanel(*cashReturn);
}
