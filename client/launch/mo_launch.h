#pragma once
// The launch driver: opens the launch scene "Launch", prepares the shared
// managers and the system panels, logs in, waits for install attribution
// where the platform asks for it, loads "PegfallFight" additively once the
// login flow has the configuration, and hands over to PegfallController when
// both the scene load and the attribution wait are over; then unloads
// "Launch". Lives as long as its App, so the login manager may keep pointing
// at it; its part in the launch scene (the screen and the 10007 handler)
// goes with that scene.
//
// States: created → started (sceneCount 1) → game scene loading (sceneCount 2)
// → loaded and wait over → entered (sceneCount 1) → launch scene unloaded.
#include <string>
#include <string_view>

#include "client/net/login_manager.h"
#include "engine/app/service.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
}
class LaunchScreen;
class TimerVo;

class MoLaunch final : public engine::Service, public LaunchDriver {
 public:
  static constexpr const char* kSceneName = "Launch";
  static constexpr const char* kSingleSceneName = "Single";
  /// The counter never shows less once the game scene has loaded.
  static constexpr int kLoadedFloor = 70;
  /// The counter's ceiling while an attribution wait with a timer runs.
  static constexpr int kWaitCeiling = 90;
  static constexpr int kFullCeiling = 100;
  /// Game seconds of the attribution wait on the iOS and the editor paths.
  static constexpr int kIosWaitSeconds = 25;
  static constexpr int kEditorWaitSeconds = 3;
  /// The spinner: 999 turns backwards over 999 seconds, slowing down.
  static constexpr engine::Vec3 kSpinTo{0, 0, -359640};
  static constexpr double kSpinSeconds = 999;
  static constexpr std::string_view kCaptionKey = "string_google_inc";
  /// The caption while no language table has a text for kCaptionKey.
  static constexpr std::string_view kCaptionFallback =
      "Google is not a sponsor of this game and is not involved in its rewards in any way.";
  /// The launch screen's way into the single mode.
  static constexpr std::string_view kPlayOfflineKey = "string_play_offline";
  static constexpr std::string_view kPlayOfflineFallback = "Play offline";

  explicit MoLaunch(engine::App& app) : mApp(app) {}

  /// Starts the launch; the settings and the player record must be set up
  /// first. Takes the platform from the settings. A second call does nothing.
  void Start();
  /// Loads "PegfallFight" additively. Only while started and not yet loading,
  /// and while "Launch" is the active scene; otherwise ignored.
  void StartLoadMainGame() override;
  /// Loads the single mode "Single" additively instead: the launch screen's
  /// "Play offline" button and the network error panel's. Ignored once a game
  /// scene is loading; a scene of that name not being registered is logged as
  /// an error.
  void StartLoadSingleGame() override;
  /// Enters the single mode without the launch screen and without a login
  /// (the `--single` flag); the settings and the player record must be set up
  /// first. Instead of Start, not after it.
  void StartSingle();

  /// The main mode is on screen.
  bool IsEntered() const { return mEntered; }

  // The launch's bookkeeping, as the screen and tests read it.
  int SceneCount() const { return sceneCount; }
  bool SceneSuc() const { return sceneSuc; }
  bool OrganicSuc() const { return organicSuc; }
  bool IsEnter() const { return isEnter; }
  int Process() const { return process; }
  int MaxProcess() const { return maxProcess; }

 private:
  void OnLaunchLoaded();
  /// What the driver does when it comes to life in the launch scene.
  void OnCreated();
  void StartStep();
  void ApplyStoredLanguage();
  std::string Caption() const;
  /// The language table's text of `key`, or `fallback` while it has none.
  std::string LocalText(std::string_view key, std::string_view fallback) const;
  void RequestAdvertisingId();
  void TryGetOranic();
  void StartWaitTimer(int seconds, void (MoLaunch::*fired)());
  void OnIosWaitTimeout();
  void OnEditorWaitTimeout();
  void EndWait();
  void NimboAttributionInit();
  void OnAttributionLogin(bool success, const std::string& data);
  void OnAttributionConfig(bool success, const std::string& data);
  void NimboAdConfig(int compete);
  /// 10007: attribution data arrived or failed.
  void OnOranicGeted();
  /// One step of the progress routine; the percentage to show.
  int StepProgress();
  void OnSceneLoaded(const std::string& name);
  void OnSingleLoaded(const std::string& name);
  void TryEnterGame();
  void Complate();
  /// The launch scene's objects are gone.
  void OnDriverGone();

  engine::App& mApp;
  engine::Ref<LaunchScreen> mScreen;
  TimerVo* mWaitTimer = nullptr;  ///< the attribution wait's timer while it runs
  bool mStarted = false;
  bool mCapped = false;  ///< an attribution wait with a timer holds the counter at kWaitCeiling
  bool mEntered = false;

  int sceneCount = 0;
  bool sceneSuc = false;
  int process = 0;
  bool organicSuc = false;
  bool isEnter = false;
  int maxProcess = kFullCeiling;
};
