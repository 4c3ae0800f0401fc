#pragma once
// How the network layer shows the player a server state it cannot handle
// itself: a lost connection, an expired login, maintenance, a forced upgrade.
// The system panels register their openers when they are built
// (SystemPanels::Build); before that a state shows nothing.
#include <functional>
#include <string>

#include "engine/app/service.h"

namespace engine {
class App;
}

class ServerAlerts final : public engine::Service {
 public:
  struct Openers {
    std::function<void()> netWorkError;
    std::function<void()> loginExpired;
    std::function<void()> serverMaintenance;
    /// The upgrade address to offer.
    std::function<void(std::string url)> versionUpdate;
  };

  explicit ServerAlerts(engine::App&) {}
  static ServerAlerts& Get(engine::App& app);

  void SetOpeners(Openers openers) { mOpeners = std::move(openers); }

  /// The player chose the single mode, which needs no server: a login still
  /// running in the background must not cover it with a server's alert.
  void GoOffline() { mOffline = true; }

  void NetWorkError() const;
  void LoginExpired() const;
  void ServerMaintenance() const;
  void VersionUpdate(std::string url) const;

 private:
  Openers mOpeners;
  bool mOffline = false;
};
