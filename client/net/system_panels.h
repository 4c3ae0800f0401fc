#pragma once
// The six panels that report server states above everything else, held by
// the persistent SystemPanel holder: network error, login expired, server
// maintenance, version update, loading and attribution error. Plain look:
// a dimmed backdrop, a card with a title, a line of text and one button.
#include <string>
#include <string_view>

#include "client/framework/panel_base.h"
#include "engine/tween/tween.h"

class SystemPanel;

namespace engine {
class App;
class Button;
}  // namespace engine

/// A reply that was empty or not JSON, or a lost connection. Retry logs in
/// again; while the game has not started, "Play offline" enters the single
/// mode instead, which needs no server.
class NetWorkErrorPanel : public PanelBase {
 public:
  static constexpr const char* kRetryButtonName = "RetryButton";
  static constexpr const char* kPlayOfflineButtonName = "PlayOfflineButton";
  static constexpr const char* kPlayOfflineKey = "string_play_offline";

 protected:
  void OnInit() override;
  void OnShow() override;

 private:
  void OnRetry();
  void OnPlayOffline();
  void OnLoginSuccess();
  void OnLoginFail();
};

/// An HTTP status other than 200, or code 1100. Retry logs in again.
class LoginExpiredPanel : public PanelBase {
 public:
  static constexpr const char* kRetryButtonName = "RetryButton";

 protected:
  void OnInit() override;

 private:
  void OnRetry();
  void OnLoginSuccess();
  void OnLoginFail();
};

/// Code 1. Retry hides the panel and opens it again: the player cannot leave it.
class ServerMaintenance : public PanelBase {
 public:
  static constexpr const char* kRetryButtonName = "RetryButton";

 protected:
  void OnInit() override;
};

/// A forced upgrade. OK opens `upgradeURl` when it is an http(s) or store
/// address, otherwise the game's store page.
class VersionUpdatePanel : public PanelBase {
 public:
  static constexpr const char* kOkButtonName = "OkButton";
  static constexpr std::string_view kAndroidStorePage = "market://details?id=com.zorbo.pegfall.coin";
  static constexpr std::string_view kWebStorePage = "https://play.google.com/store/apps/details?id=com.zorbo.pegfall.coin";

  std::string upgradeURl;

  /// What the OK button opens.
  std::string UrlToOpen() const;
  void OpenUpgradeUrl();

 protected:
  void OnInit() override;
};

/// A turning circle while a login is under way.
class LoadingPanel : public PanelBase {
 public:
  static constexpr const char* kCircleName = "Circle";
  /// Degrees about the view axis per turn period.
  static constexpr float kTurnDegrees = -2880;
  static constexpr double kTurnSeconds = 6;

 protected:
  void OnShow() override;
  void OnHide() override;

 private:
  engine::Tween mSpin;
};

/// Nothing opens it; the game entry hides it. Retry asks the platform to exit.
class AppflyerErrPanel : public PanelBase {
 public:
  static constexpr const char* kRetryButtonName = "RetryButton";

 protected:
  void OnInit() override;
};

namespace SystemPanels {

/// A new persistent canvas "SystemPanels" above every other, carrying the
/// holder and the six panels, hidden. The holder registers on its first frame.
SystemPanel& Build(engine::App& app);

// Each does nothing while the holder or the panel is missing.
void OpenNetWorkError(engine::App& app);
void OpenLoginExpired(engine::App& app);
void OpenServerMaintenance(engine::App& app);
/// Sets the update address, then opens the panel.
void OpenVersionUpdate(engine::App& app, std::string url);

/// The button on the child `name` of `panel`; null when there is none.
engine::Button* FindButton(PanelBase& panel, const char* name);

}  // namespace SystemPanels
