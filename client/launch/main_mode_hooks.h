#pragma once
// What the launch and the game controller ask of subsystems that come later:
// the language manager, the native SDK stand-ins (advertising id, attribution,
// ads, the notch), the board's skill and Christmas controllers, and the main
// panels with their doors. Each subsystem fills its entries when it starts;
// an entry left empty does nothing (a query answers "no"), so the game enters
// the main mode before, and without, them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/app/service.h"

namespace engine {
class App;
}

class MainModeHooks final : public engine::Service {
 public:
  explicit MainModeHooks(engine::App&) {}
  static MainModeHooks& Of(engine::App& app);

  // --- Language manager -------------------------------------------------------
  /// The text of a language-table key in the current language; nothing when
  /// the table has no text for it.
  std::function<std::optional<std::string>(std::string_view key)> localizedText;

  // --- Native SDK ---------------------------------------------------------------
  /// Asks the platform for the advertising id; `arrived` runs later, on the
  /// main thread, with the id.
  std::function<void(std::function<void(std::string)> arrived)> requestAdvertisingId;
  /// Starts the native attribution library; its answers come as 20001 and 20002.
  std::function<void()> initNativeAttribution;
  /// The native "reportLogin" call again.
  std::function<void()> reportNativeLogin;
  /// Loads the maker's own native ads.
  std::function<void()> loadNativeAds;
  /// The ad manager's race flag.
  std::function<void(bool race)> setAdRace;
  /// On iOS, once the single mode has loaded: the video-ad manager loads a
  /// rewarded video and an interstitial.
  std::function<void()> loadIosVideoAds;
  /// The screen has a notch.
  std::function<bool()> hasNotchInScreen;
  /// Loads the banner ad.
  std::function<void()> loadBannerAd;

  // --- Board ---------------------------------------------------------------------
  std::function<void()> spawnOneSkill;
  /// The Christmas block from the server's Christmas record.
  std::function<void()> initXmasFromServer;
  /// Road block B and road block C shown or hidden.
  std::function<void(bool showB, bool showC)> showRoadBlocks;
  /// The slot machine's variant flag (`AB_Slot.AB`): 2 the new machine, 1 the old.
  std::function<void(int variant)> setSlotVariant;

  // --- Main panels -----------------------------------------------------------------
  /// Opens the main panel and the player panel.
  std::function<void()> openMainPanels;
  std::function<void()> openFbTips;
  std::function<void()> hideFbTips;
  std::function<void(bool shown)> showLottoDoor;
  std::function<void(bool shown)> showWheelDoor;
  std::function<void(bool shown)> showXmasButton;

  /// Runs `slot` when it is filled.
  template <class Signature, class... Args>
  static void Call(const std::function<Signature>& slot, Args&&... args) {
    if (slot) slot(std::forward<Args>(args)...);
  }
};
