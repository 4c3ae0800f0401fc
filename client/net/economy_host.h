#pragma once
// What a state machine built at login is given: the server clock of
// APIManager, the sync requests of PlayerDataServer, the configuration of
// PlayerConfig and the built-in tables, and the player's balances.
#include <memory>

#include "client/economy/state_machine_host.h"

namespace engine {
class App;
}

class EconomyHost {
 public:
  /// `sync` outlives this host.
  EconomyHost(engine::App& app, economy::SyncRequester& sync);
  ~EconomyHost();
  EconomyHost(const EconomyHost&) = delete;
  EconomyHost& operator=(const EconomyHost&) = delete;

  economy::StateMachineHost Host();

 private:
  struct Parts;
  std::unique_ptr<Parts> mParts;
  economy::SyncRequester& mSync;
};
