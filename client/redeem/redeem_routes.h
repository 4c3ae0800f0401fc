#pragma once
// What a redemption panel asks of the area that holds it: the way to the
// next panel, and the tips. The area implements it; the panels know only this.
#include <string>
#include <string_view>

#include "client/data/cash_item.h"

class RedeemRoutes {
 public:
  virtual ~RedeemRoutes() = default;

  /// The Facebook requirement before the list or an item opens: true when the login panel opened instead.
  virtual bool RequireFacebook() = 0;
  /// The list on tab "coin" or "dollar".
  virtual void OpenList(const std::string& tab) = 0;
  virtual void OpenCard(const CashItem& item) = 0;
  /// The detail panel's redeem button, once the balance suffices.
  virtual void Route(const CashItem& item) = 0;
  /// The phone number entry with an item and the address the payout goes to ("" for top-ups).
  virtual void OpenPhone(const CashItem& item, const std::string& email) = 0;
  /// A code was sent: the code entry for the number (without prefix).
  virtual void StartVerify(const std::string& number, const CashItem& item, const std::string& address) = 0;
  /// A submission succeeded: the flow's panels close and, with an item, the success panel opens.
  virtual void Succeeded(const CashItem& item) = 0;
  virtual void OpenHistory() = 0;
  virtual void OpenFruits() = 0;
  /// Whether the menu panel shows.
  virtual bool MenuShowing() = 0;

  virtual void OpenWalletEmail() = 0;
  virtual void OpenWalletConfirmation(const std::string& email) = 0;
  virtual void OpenWalletDetails() = 0;
  virtual void OpenWalletVerifyFailed() = 0;
  /// The e-mail and confirmation panels close.
  virtual void CloseWalletEntry() = 0;
  /// A wallet item's stock from a reply.
  virtual void UpdateStock(const CashItem& item, const std::string& left) = 0;

  /// One tip of the language table.
  virtual void Tip(std::string_view key) = 0;
  virtual void TipText(std::string text) = 0;
};
