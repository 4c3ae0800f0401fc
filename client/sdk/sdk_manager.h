#pragma once
// Starts the outside services at start-up and loads the adverts once the
// player is logged in. One per App, for the whole run.
#include "engine/app/service.h"

namespace engine {
class App;
}

class SDKManager : public engine::Service {
 public:
  explicit SDKManager(engine::App& app) : mApp(app) {}
  static SDKManager& Get(engine::App& app);

  /// Once, at start-up: attribution (with the analytics sink) and push, the
  /// ad manager on the bridge's advert callbacks, and the network layer's SDK hooks.
  void Start();
  /// After each completed login: the rewarded-video networks for the player's
  /// Video group, and the interstitial unit for InterAD group "B" ("NoInter" otherwise).
  void LoadMopubAds();
  /// At game entry for a player with a Facebook account: the banner for Banner group "B".
  void LoadBanner();

 private:
  engine::App& mApp;
};
