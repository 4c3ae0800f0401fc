#pragma once
// Facebook binding and the account switch: the receiver of the native
// sign-in's answers, the login panel that binds the signed-in account on the
// game server, the offer to switch to the game account a Facebook account
// already belongs to, and the invitation shown at game entry to players
// without one. One set per App, on its own canvas, kept across scene loads:
// `FacebookPanels::Get(app)`.
#include <string>

#include "client/framework/panel_base.h"
#include "engine/app/service.h"

namespace engine {
class App;
class Text;
}  // namespace engine

/// The object the native library answers by name.
class FacebookLogin final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "FacebookLogin";
  /// {"token_for_business", "name", "picture": {"data": {"url"}}}: dispatches
  /// sFbLoginSuccess with the token, the name and the picture address ("" when absent).
  void OnLoginSuccess(const std::string& jsonString);
  void OnLoginCancel();
  void OnLoginError(const std::string& errorMsg);
};

/// Signs in through the native library and binds the answer on the game server.
class FacebookLoginPanel final : public PanelBase {
 public:
  static constexpr const char* kLoginButtonName = "FacebookLoginButton";
  static constexpr const char* kBackButtonName = "BackButton";
  void OnLoginButton();
  void BindFacebook(std::string tokenForBusiness, std::string name, std::string picture);

 protected:
  void OnInit() override;
};

/// The other game account a Facebook account belongs to, and the switch to it.
class FBLoginTipsPanel final : public PanelBase {
 public:
  static constexpr const char* kYesButtonName = "YesButton";
  static constexpr const char* kNoButtonName = "NoButton";
  /// Keeps the other account's login token and shows "ID:" and its user id.
  void SetOldCountInfo(std::string token, std::string userid);
  /// The switch: a new login with the other account's token.
  void OnYes();
  /// No and close.
  void OnNo();

  std::string oldToken;  ///< a secret: never logged
  engine::Text* idLabel = nullptr;

 protected:
  void OnInit() override;

 private:
  void CheckoutAccount();
  void CheckoutFaild();
};

/// The invitation to bind Facebook, opened at game entry while none is bound.
class FBLoginTipsDialog final : public PanelBase {
 public:
  static constexpr const char* kGoButtonName = "GoButton";
  static constexpr const char* kCloseButtonName = "CloseButton";
  void OnClose();
  void OnGo();
};

class FacebookPanels : public engine::Service {
 public:
  static constexpr int kSortOrder = 700;
  explicit FacebookPanels(engine::App& app);
  /// The panels of `app`, built on first use; the native library's sign-in answers go to their receiver.
  static FacebookPanels& Get(engine::App& app);

  FacebookLogin* receiver = nullptr;
  FacebookLoginPanel* loginPanel = nullptr;
  FBLoginTipsPanel* switchOffer = nullptr;
  FBLoginTipsDialog* invitation = nullptr;
};
