#pragma once
// The catalogue and the phone flow: the hub, the list by price tier and its
// cells, an item's detail, the PayPal or Amazon address entry, the phone
// number, the code entry and the success panel.
#include <string>
#include <vector>

#include "client/data/cash_item.h"
#include "client/framework/panel_base.h"
#include "engine/routine/routine.h"
#include "engine/scene/math.h"

class RedeemRoutes;

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine

/// The hub: balances, and the doors to the dollar and token lists, the fruits and the history.
class RedeemPanel : public PanelBase {
 public:
  static RedeemPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);

  void Refresh();
  void OnDollars();
  void OnTokens();
  void OnFruits();
  void OnHistory();
  /// Counts a redeem-area close for the interstitials, then hides.
  void OnClose();

  engine::Text* coinLabel = nullptr;
  engine::Text* dollarLabel = nullptr;
  engine::Text* fruitLabel = nullptr;

 protected:
  void OnInit() override;
  void OnShow() override { Refresh(); }

 private:
  RedeemRoutes* mArea = nullptr;
};

/// One catalogue entry of the list.
class RedeemCardCell : public engine::Component {
 public:
  static RedeemCardCell& Build(engine::GameObject& parent, RedeemRoutes& area, const CashItem& item, engine::Vec2 at);

  /// The Facebook requirement, then the restocking tip or the item's detail.
  void OnPress();

  CashItem item;
  engine::Text* price = nullptr;  ///< null for a Christmas card (hidden)
  engine::Text* value = nullptr;
  engine::Text* stock = nullptr;  ///< only for the wallet item
  engine::Text* art = nullptr;

 private:
  RedeemRoutes* mArea = nullptr;
};

/// The catalogue by tab ("coin": one token tier at a time; "dollar") and tier.
class RedeemListPanel : public PanelBase {
 public:
  static RedeemListPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);

  void SwitchTab(const std::string& tab);
  /// Tier button 1, 2 or 3.
  void SelectTier(int tier);
  void Rebuild();

  std::string tabIndex = "coin";
  std::string coinTag = "1";
  engine::Text* tierLabels[3] = {};
  engine::GameObject* coinHeader = nullptr;
  engine::GameObject* dollarHeader = nullptr;
  engine::Text* balanceLabel = nullptr;
  std::vector<RedeemCardCell*> cells;

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  void RefreshBalance();

  RedeemRoutes* mArea = nullptr;
  engine::GameObject* mContent = nullptr;
};

/// The detail of one item and its redeem button.
class RedeemCardPanel : public PanelBase {
 public:
  static RedeemCardPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);

  void Fill(const CashItem& item);
  /// The balance checks, then the route of the item.
  void OnRedeem();

  CashItem redeemData;
  engine::Text* title = nullptr;
  engine::Text* art = nullptr;
  engine::Text* paypalNote = nullptr;
  engine::Text* currency = nullptr;
  engine::Text* cost = nullptr;
  engine::Text* stock = nullptr;
  engine::Text* desc = nullptr;

 private:
  RedeemRoutes* mArea = nullptr;
};

/// The PayPal account or Amazon e-mail address, entered twice.
class RedeemDollarPanel : public PanelBase {
 public:
  static RedeemDollarPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);

  void Fill(const CashItem& item);
  void OnRedeem();

  CashItem redeemData;
  engine::InputField* first = nullptr;
  engine::InputField* second = nullptr;

 private:
  RedeemRoutes* mArea = nullptr;
};

/// The phone number a code is sent to.
class RedeemPhonePanel : public PanelBase {
 public:
  static RedeemPhonePanel& Build(engine::GameObject& canvas, RedeemRoutes& area);

  void Fill(const CashItem& item, const std::string& address);
  void OnSendCode();
  bool SendEnabled() const { return mSendEnabled; }

  engine::InputField* inputObj = nullptr;
  engine::Text* countryCode = nullptr;
  engine::Button* btnSendCode = nullptr;
  engine::Color enableColor = engine::Color::White();
  engine::Color disableColor = engine::Color::Hex(0xBDC3C7);
  std::string email;
  CashItem redeemData;

 protected:
  void OnShow() override;

 private:
  void SetSendEnabled(bool enabled);

  RedeemRoutes* mArea = nullptr;
  bool mSendEnabled = true;
};

/// The code entry, with the 60-second wait before a resend.
class RedeemVerifyPanel : public PanelBase {
 public:
  static constexpr int kResendSeconds = 60;

  static RedeemVerifyPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);

  /// Opens for a number (without prefix), an item and the address the payout goes to.
  void StartVerify(const std::string& number, const CashItem& item, const std::string& address);
  void OnResend();
  void OnVerify();

  engine::InputField* inputObj = nullptr;
  engine::Text* desc = nullptr;
  engine::Text* resend = nullptr;
  std::string phoneNum;
  std::string email;
  int timeleft = kResendSeconds;
  bool resendEnable = false;
  CashItem redeemData;

 protected:
  void OnHide() override { StopCountdown(); }

 private:
  void StartCountdown();
  void StopCountdown();
  void CountdownStep();

  RedeemRoutes* mArea = nullptr;
  engine::RoutineHandle mCountdown;
};

/// The submission went through.
class RedeemSuccessPanel : public PanelBase {
 public:
  static RedeemSuccessPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);

  void Fill(const CashItem& item);
  /// Closes and opens the history.
  void OnOk();

  engine::Text* desc = nullptr;
  CashItem redeemData;

 private:
  RedeemRoutes* mArea = nullptr;
};
