#pragma once
// The wallet ("Zorbo Wallet", also the Christmas card's way): the e-mail
// address, its confirmation (the server mails a link and tells the client by
// a message), the holder's name, birth date and postal address, and the
// one-button redemption once the wallet is ready.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "client/data/cash_item.h"
#include "client/framework/panel_base.h"
#include "engine/routine/routine.h"

class RedeemRoutes;

namespace engine {
class Dropdown;
class GameObject;
class InputField;
class Text;
}  // namespace engine

/// The wallet address, entered twice.
class AtPayEmailPanel : public PanelBase {
 public:
  static AtPayEmailPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);
  void OnSubmit();

  engine::InputField* first = nullptr;
  engine::InputField* second = nullptr;

 protected:
  void OnShow() override;

 private:
  RedeemRoutes* mArea = nullptr;
};

/// Waits for the address to be confirmed; a resend at most every 300 seconds.
class AtPayVerifyEmailPanel : public PanelBase {
 public:
  static constexpr std::int64_t kResendSeconds = 300;

  static AtPayVerifyEmailPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);
  void Show(const std::string& email);
  void OnOpenEmail();
  void OnResend();
  void OnChangeEmail();
  /// One step of the resend cooldown (run when shown and every second).
  void Cooldown();

  std::string verifyEmail;
  std::int64_t beginTime = 0;  ///< server seconds of the last resend
  bool enableSend = true;
  engine::Text* emailLabel = nullptr;
  engine::Text* resendLabel = nullptr;
  engine::GameObject* underline = nullptr;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  RedeemRoutes* mArea = nullptr;
  engine::RoutineHandle mTick;
};

/// The address was confirmed.
class AtPayVerifySucPanel : public PanelBase {
 public:
  static AtPayVerifySucPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);
  void OnContinue();

 private:
  RedeemRoutes* mArea = nullptr;
};

/// The details were refused; its one button closes it.
class AtPayVerifyFaildPanel : public PanelBase {
 public:
  static AtPayVerifyFaildPanel& Build(engine::GameObject& canvas);
};

/// The holder's details in two steps: name and birth date, then the postal address.
class AtPayEnterInfoPanel : public PanelBase {
 public:
  static constexpr int kFirstYear = 2002;
  static constexpr int kYears = 100;

  static AtPayEnterInfoPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);
  void OnContinue();
  void OnBack();
  void OnChangeEmail();
  void OnSubmit();
  /// The day list for the chosen month and year, rebuilt only when its length changes.
  void RefreshDays();
  int Year() const;
  int Month() const;  ///< 1–12
  int Day() const;
  /// What "birthday" is sent as.
  std::string BirthdayText() const;

  std::optional<CashItem> redeemData;
  int monthIndex = 0;
  engine::Text* emailLabel = nullptr;
  engine::Text* countryLabel = nullptr;
  engine::GameObject* step1 = nullptr;
  engine::GameObject* step2 = nullptr;
  engine::InputField* firstName = nullptr;
  engine::InputField* lastName = nullptr;
  engine::Dropdown* month = nullptr;
  engine::Dropdown* day = nullptr;
  engine::Dropdown* year = nullptr;
  engine::InputField* address1 = nullptr;
  engine::InputField* address2 = nullptr;
  engine::InputField* city = nullptr;
  engine::Dropdown* province = nullptr;
  engine::InputField* postalCode = nullptr;

 protected:
  void OnShow() override;

 private:
  void Submitted();

  RedeemRoutes* mArea = nullptr;
  bool mProvincesFilled = false;
};

/// A ready wallet: one button redeems the item.
class AtPayPanel : public PanelBase {
 public:
  static AtPayPanel& Build(engine::GameObject& canvas, RedeemRoutes& area);
  void Fill(const CashItem& item);
  void OnRedeem();

  CashItem redeemData;
  engine::Text* emailLabel = nullptr;
  engine::Text* amountLabel = nullptr;

 private:
  RedeemRoutes* mArea = nullptr;
};

/// The wallet payout of `item` ("cash/apply/commit" to "zorbo_wallet") for the panel `owner`, then `done(ok)`.
void SubmitToWallet(engine::Component& owner, RedeemRoutes& routes, const CashItem& item,
                    std::function<void(bool ok)> done);
