#pragma once
// The single mode's menu (masked): the doors to the shop, the fruits, the
// leaderboard and the settings, the support mail, and the app's version and
// the player's single-mode id.
#include <functional>
#include <string>

#include "client/framework/panel_base.h"

namespace engine {
class App;
class GameObject;
class Text;
}  // namespace engine

class MMenuPanel : public PanelBase {
 public:
  engine::GameObject* backBtn = nullptr;
  engine::GameObject* shopBtn = nullptr;
  engine::GameObject* fruitsBtn = nullptr;
  engine::GameObject* rankBtn = nullptr;
  engine::GameObject* settingsBtn = nullptr;
  engine::GameObject* contactBtn = nullptr;
  engine::Text* versionLabel = nullptr;
  engine::Text* userLabel = nullptr;

  /// What the doors open; set by the panels' holder.
  std::function<void()> openShop, openFruits, openRank, openSettings;

  static MMenuPanel& Build(engine::GameObject& canvas);

  /// The support mail link: the configured address, the subject
  /// "Hello Glimmerball(ios)" and the device and version in the body.
  static std::string SupportMailLink(engine::App& app);

 protected:
  void OnInit() override;
  void OnShow() override;
};
