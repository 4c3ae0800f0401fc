#pragma once
// The menu (masked): the way to redeem, the shop, the fruits and the
// settings, the support mail and the Facebook login. The Facebook button
// shows only while no Facebook account is bound, and only once the login
// panel is there to open.
#include <functional>
#include <string>

#include "client/framework/panel_base.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class MenuPanel : public PanelBase {
 public:
  static constexpr std::string_view kMailFormat = "mailto:{0}?subject={1}&body={2}";

  engine::GameObject* backBtn = nullptr;
  engine::GameObject* redeemBtn = nullptr;
  engine::GameObject* shopBtn = nullptr;
  engine::GameObject* fruitsBtn = nullptr;
  engine::GameObject* settingsBtn = nullptr;
  engine::GameObject* contactBtn = nullptr;
  engine::GameObject* facebookBtn = nullptr;
  engine::Text* versionLabel = nullptr;
  engine::Text* userLabel = nullptr;

  /// What the buttons open; set by the panels' holder. An empty redeem or
  /// Facebook opener hides its button.
  std::function<void()> openRedeem, openShop, openFruits, openSettings, openFacebook;

  static MenuPanel& Build(engine::GameObject& canvas);

  /// The support mail link for this player and device.
  static std::string SupportMailLink(engine::App& app);
  void RefreshFacebook();

  void OnDestroy() override;

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  void RefreshRedeem();
};
