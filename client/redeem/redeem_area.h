#pragma once
// The redemption area: the holder of every redemption panel, on a canvas of
// its own in the game scene, and the routes between them. A redemption has
// no record of its own: the item travels from panel to panel and only the
// server's history tells its fate.
//
// Entry points: OpenHub (the main panel's redeem button, or the board HUD's
// door), OpenXmasTree (the Christmas tree's sixth level), and the openers of
// server messages (gift, cash-out return, confirmed wallet address).
#include <functional>
#include <string>

#include "client/data/cash_item.h"
#include "client/redeem/redeem_routes.h"
#include "engine/scene/component.h"

class AtPayEmailPanel;
class AtPayEnterInfoPanel;
class AtPayPanel;
class AtPayVerifyEmailPanel;
class AtPayVerifyFaildPanel;
class AtPayVerifySucPanel;
class CashReturnPanel;
class GiftConfirmPanel;
class PanelBase;
class RedeemCardPanel;
class RedeemDollarPanel;
class RedeemHistoryPanel;
class RedeemListPanel;
class RedeemPanel;
class RedeemPhonePanel;
class RedeemSuccessPanel;
class RedeemVerifyPanel;

namespace engine {
class App;
}

class RedeemArea final : public engine::Component, public RedeemRoutes {
 public:
  static constexpr const char* kCanvasName = "RedeemCanvas";

  /// Builds the canvas and every panel, hidden, into the active scene.
  static RedeemArea& Build(engine::App& app);
  /// The area of the running game scene; null before it is built.
  static RedeemArea* Of(engine::App& app);

  // --- Set by the composition root --------------------------------------------
  /// The Facebook login panel. Unset (until the Facebook binding fills it) the
  /// Facebook requirement is not applied.
  std::function<void()> openFacebookLogin;
  /// The fruit panel; unset, the hub's fruit button does nothing.
  std::function<void()> openFruitPanel;
  /// Whether the menu panel shows (then closing the hub is no way back to the board).
  std::function<bool()> menuShowing;

  // --- Entry points --------------------------------------------------------------
  void OpenHub();
  /// The Christmas tree's sixth level: the list on its dollar tab below 320
  /// socks, the Christmas card's detail from 320 on.
  void OpenXmasTree();
  /// A gift message; `confirmed` marks it read and credits it, once.
  void OpenGift(int kind, float amount, const std::string& messageId, std::function<void()> confirmed);
  /// A cash-out return message; `confirmed` marks it read and credits it, once.
  void OpenCashReturn(int kind, float amount, const std::string& messageId, const std::string& cashId,
                      std::function<void()> confirmed);
  /// The wallet address was confirmed (a server message).
  void OpenWalletVerified();

  // --- RedeemRoutes ---------------------------------------------------------------------
  bool RequireFacebook() override;
  void OpenList(const std::string& tab) override;
  void OpenCard(const CashItem& item) override;
  void Route(const CashItem& item) override;
  void OpenPhone(const CashItem& item, const std::string& email) override;
  void StartVerify(const std::string& number, const CashItem& item, const std::string& address) override;
  void Succeeded(const CashItem& item) override;
  void OpenHistory() override;
  void OpenFruits() override;
  bool MenuShowing() override;
  void OpenWalletEmail() override;
  void OpenWalletConfirmation(const std::string& email) override;
  void OpenWalletDetails() override;
  void OpenWalletVerifyFailed() override;
  void CloseWalletEntry() override;
  void UpdateStock(const CashItem& item, const std::string& left) override;
  void Tip(std::string_view key) override;
  void TipText(std::string text) override;

  RedeemPanel* hub = nullptr;
  RedeemListPanel* list = nullptr;
  RedeemCardPanel* card = nullptr;
  RedeemDollarPanel* account = nullptr;
  RedeemPhonePanel* phone = nullptr;
  RedeemVerifyPanel* verify = nullptr;
  RedeemSuccessPanel* success = nullptr;
  RedeemHistoryPanel* history = nullptr;
  AtPayEmailPanel* atPayEmail = nullptr;
  AtPayVerifyEmailPanel* atPayVerify = nullptr;
  AtPayVerifySucPanel* atPayVerifySuc = nullptr;
  AtPayVerifyFaildPanel* atPayVerifyFaild = nullptr;
  AtPayEnterInfoPanel* atPayEnterInfo = nullptr;
  AtPayPanel* atPay = nullptr;
  GiftConfirmPanel* gift = nullptr;
  CashReturnPanel* cashReturn = nullptr;

  void OnDestroy() override;
};

/// Hides `panel` when it shows.
void HideIfShown(PanelBase* panel);
