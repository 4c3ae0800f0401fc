/*
 * Plugs the SDK layer into the hooks of the launch, the board and the main mode. Install starts
 * the SDK services first and then stores lambdas that fetch each service when called. The Facebook
 * hooks also reconnect the menu's login button, and the advert panel reaches the board's effects
 * through a search made at the moment of the reward.
 */
#include "client/launch/sdk_connection.h"

#include <string>

#include "client/board/ball_controller.h"
#include "client/board/eff_canvas_panel.h"
#include "client/board/game_panel.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/u_timer.h"
#include "client/launch/main_mode_hooks.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/ad_overlay.h"
#include "client/sdk/ad_panel.h"
#include "client/sdk/facebook_panels.h"
#include "client/sdk/nimbo_application.h"
#include "client/sdk/android_native.h"
#include "client/sdk/attribution_library.h"
#include "client/sdk/bugly_tools.h"
#include "client/sdk/nimbo_utils.h"
#include "client/sdk/sdk_manager.h"
#include "client/ui/main_panels.h"
#include "engine/app/app.h"

namespace {

// Scans the components for the first GamePanel not yet destroyed, since a destroyed one can still
// be listed. Returns null when there is no board, so callers must check.
EffCanvasPanel* BoardEffects(engine::App& app) {
  for (engine::Component* c : app.AllComponents())
    if (auto* panel = dynamic_cast<GamePanel*>(c); panel && !panel->IsDestroyed()) return panel->effCanvas;
  return nullptr;
}

// Does nothing while the main panels do not exist, which is why the hooks repeat it at each entry.
void ConnectFacebookDoor(engine::App& app) {
  if (MainPanels* panels = MainPanels::Find(app))
    panels->SetFacebookDoor([&app] { PanelMgr::OpenPanel(*FacebookPanels::Get(app).loginPanel); });
}

}  // namespace

namespace SdkConnection {

void Install(engine::App& app) {
  BuglyTools::Init(app);
  SDKManager::Get(app).Start();
  NimboApplication::Get(app);  // from now on pause, resume and quit reach the game
  AdOverlay::Install(app);

  MainModeHooks& hooks = MainModeHooks::Of(app);
  hooks.requestAdvertisingId = [&app](std::function<void(std::string)> arrived) {
    // The request is made now, but the id is read inside the timer callback, so the caller gets
    // the value known at that later moment.
    NimboUtils::Get(app).TryGetGAID();
    // The id arrives later, as the phone library's does.
    UTimer::Action(app, [&app, arrived = std::move(arrived)] { arrived(NimboUtils::Get(app).GetGAID()); }, 1, 1, 0);
  };
  hooks.initNativeAttribution = [&app] { AndroidNative::Get(app).InitNimboAttribution(); };
  hooks.reportNativeLogin = [&app] {
    // Without a current attribution library the login report is dropped.
    if (AttributionLibrary* library = AndroidNative::Get(app).Current()) library->reportLogin();
  };
  hooks.loadNativeAds = [&app] { NimboUtils::Get(app).LoadNimboAds(); };
  hooks.setAdRace = [&app](bool race) { AdManager::Get(app).SetRace(race); };
  hooks.hasNotchInScreen = [&app] { return NimboUtils::Get(app).HasNotchInScreen(); };
  hooks.loadBannerAd = [&app] { SDKManager::Get(app).LoadBanner(); };
  // Both run at every game entry, once the main panels are up: the menu's
  // Facebook button opens the login panel of this run.
  hooks.openFbTips = [&app] {
    ConnectFacebookDoor(app);
    PanelMgr::OpenPanel(*FacebookPanels::Get(app).invitation);
  };
  hooks.hideFbTips = [&app] {
    ConnectFacebookDoor(app);
    PanelMgr::HidePanel(*FacebookPanels::Get(app).invitation);
  };

  BallController::Get(app).SetAdPanelOpener([&app] { AdPanel::Open(app); });
  AdPanel::Get(app).addBallEffect = [&app](int balls, const std::string& networkId, const std::string& adSource) {
    // The board is looked up at each reward because it may have been rebuilt since. The result
    // tells the advert panel whether an effect could be shown.
    EffCanvasPanel* effects = BoardEffects(app);
    if (effects) effects->ShowAddBallEffect(balls, networkId, adSource);
    return effects != nullptr;
  };
}

}  // namespace SdkConnection
