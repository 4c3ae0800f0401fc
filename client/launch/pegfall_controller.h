#pragma once
// The game controller of the main mode: puts it on screen once the launch
// hands over, rebuilds the board after a re-login, and keeps the
// once-a-second pulse running. Static in use, one per App underneath:
// `PegfallController::EnterGame(app)`.
#include <cstdint>

#include "engine/app/service.h"

namespace engine {
class App;
}

class PegfallController final : public engine::Service {
 public:
  /// The rating prompt waits for a money balance strictly above this, in dollars.
  static constexpr float kRateDollars = 10.0f;
  /// Calendar days (midnights of UTC+8) between two rating prompts.
  static constexpr int kRateDays = 2;
  /// What "IOS_RATE_TAG" is set to once the iOS paths would have asked.
  static constexpr int kIosRateMark = 999;
  /// Canvas units the HUD moves down on a screen with a notch.
  static constexpr float kNotchShift = 45;

  explicit PegfallController(engine::App& app) : mApp(app) {}

  /// Gives the board and the network layer what they ask of the controller:
  /// the login's state machine, the rating check, the re-login refresh and
  /// the Christmas record; fills the board's entries of MainModeHooks (the
  /// skill offer, the Christmas block, the road blocks) where they are empty.
  static void Install(engine::App& app);

  /// The main mode on screen: board, passes, skill and Christmas block from the
  /// server's data, the main panels, the pulse, the A/B groups, the Facebook
  /// offer, the messages and the time guard.
  static void EnterGame(engine::App& app);
  /// After a re-login: the board, passes and a skill again, then 10001, 10003, 10002.
  static void RefreshGame(engine::App& app);
  /// The pulse: 10002, 10015, 10017.
  static void SecondUpdate(engine::App& app);
  /// Road blocks, slot variant, lotto and wheel doors and the Christmas button by the server's groups.
  static void DoAbGroupTest(engine::App& app);
  /// Without a Facebook id the login offer opens; with one the banner loads and the offer hides.
  static void ShowFbLogin(engine::App& app);
  /// Moves the HUD kNotchShift down.
  static void UIAdapter(engine::App& app);
  /// The account's `lastLoginTimeStamp` becomes now unless it is later already.
  static void ShieldTime(engine::App& app);
  /// After a money reward: on the Android paths, whether to open the rating dialog (10008).
  static void TriggerRateAndroid(engine::App& app);

  /// The pulse has been started (by EnterGame).
  bool Pulsing() const { return mPulsing; }

 private:
  engine::App& mApp;
  bool mPulsing = false;
};
