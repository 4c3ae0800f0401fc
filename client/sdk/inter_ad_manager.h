#pragma once
// Interstitial adverts at the moments a player leaves a feature: the second
// time in a row the slot once-more offer is turned down, the second time the
// redeem panel is left, and on closing the wheel or the lotto. Only players
// of group "B" of the InterAD test see them. One per App; the counters live
// for the whole run.
#include "engine/app/service.h"

namespace engine {
class App;
}

class InterAdManager : public engine::Service {
 public:
  explicit InterAdManager(engine::App& app) : mApp(app) {}
  static InterAdManager& Get(engine::App& app);

  /// Plays an interstitial for group "B" of the InterAD test.
  void PlayInterAd();
  /// The slot once-more offer was closed without a video.
  void CloseSlots();
  /// The redeem panel was closed.
  void CloseRedemm();
  /// The player went back from the redeem panel or the menu to the board.
  void RedeemBackLobby();
  /// The wheel or the lotto panel was closed.
  void TryPlayerInterAd();

  int closeSlotsTimes() const { return mCloseSlotsTimes; }
  int closeRedeemTims() const { return mCloseRedeemTims; }

 private:
  bool InGroupB() const;

  engine::App& mApp;
  int mCloseSlotsTimes = 0;
  int mCloseRedeemTims = 0;
};
