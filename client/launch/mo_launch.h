#pragma once
// The launch driver: opens the launch scene "Launch", prepares the system
// panels and the network managers, logs in, and once the login flow has the
// configuration loads "PegfallFight" additively and enters the main mode.
// Lives as long as its App, so the login manager may keep pointing at it.
#include <string>

#include "client/net/login_manager.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class MoLaunch final : public engine::Service, public LaunchDriver {
 public:
  static constexpr const char* kSceneName = "Launch";

  explicit MoLaunch(engine::App& app) : mApp(app) {}

  /// Starts the launch; the settings and the player record must be set up first.
  void Start();
  /// Loads "PegfallFight" additively; a second request is ignored.
  void StartLoadMainGame() override;

  /// The main mode is on screen.
  bool IsEntered() const { return mEntered; }

 private:
  void OnLaunchLoaded();
  void OnSceneLoaded(const std::string& name);
  /// Points the board at the login's state machine and draws it.
  void EnterGame();

  engine::App& mApp;
  bool mLoading = false;
  bool mEntered = false;
};
