#pragma once
// The start of the login flow and its hand-over to the launch driver, and the
// administration login confirmation of the iOS paths. A shared manager: the
// launch scene's instance when it has one, else one on "GlobalSingleton".
#include "client/app/base_singleton.h"

/// The launch driver's side of the hand-over.
class LaunchDriver {
 public:
  virtual ~LaunchDriver() = default;
  /// Loads the game scene additively; a second request is ignored.
  virtual void StartLoadMainGame() = 0;
  /// Loads the single mode instead, which needs no server; ignored once a game scene is loading.
  virtual void StartLoadSingleGame() = 0;
};

class LoginManager : public BaseSingleton<LoginManager> {
 public:
  /// Seconds between two administration login attempts.
  static constexpr double kAdminRetrySeconds = 1.5;

  /// The launch driver, set by the launch scene; it outlives this manager's use of it.
  LaunchDriver* launch = nullptr;

  /// Switches the developer log from the configuration's debug flag and
  /// registers the hand-over with the API manager.
  void Awake() override;
  /// Called by the launch driver at start: the version check.
  void SendLoginRequest();
  /// The configuration is in: the game scene may load; the reward videos start loading.
  void LoadingAPICompleted();
  /// On the iOS paths: the administration login, repeated every 1.5 s until
  /// it answers HTTP 200 with status 1 and info "ok". Nothing elsewhere.
  void AdminLogin();
};
