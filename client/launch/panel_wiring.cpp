/*
 * Fills the launch and main mode hooks with the actions of the language manager and the panels.
 * WireLanguageAndPanels mostly stores lambdas: nothing opens until openMainPanels is called at
 * game entry, which also attaches the lotto, dial and Christmas doors. The show hooks then switch
 * those doors on or off on the panels that exist at that moment.
 */
#include "client/launch/panel_wiring.h"

#include <optional>
#include <string_view>

#include "client/board/feature_scene.h"
#include "client/board/xmas_controller.h"
#include "client/dial/dial_panel.h"
#include "client/i18n/language_manager.h"
#include "client/i18n/local_tool.h"
#include "client/launch/main_mode_hooks.h"
#include "client/lotto/lotto_manager.h"
#include "client/net/net_bridge.h"
#include "client/ui/main_panels.h"

namespace {

/// The board's Christmas tree behind the main panel's door, and each
/// collected sock's flight to it.
void ConnectXmas(engine::App& app, MainPanel& main) {
  main.SetDoor(MainPanel::Door::Xmas, [&app] { feature_scene::OpenXmasTree(app); });
  // The panel is held through an engine reference and checked at each flight, because a sock can
  // be collected after the panel is gone.
  XmasController::Get(app).SetSockFlight([panel = engine::MakeRef(&main)](engine::Vec3 from) {
    if (MainPanel* p = panel.Get()) p->XmaxCollectAni(from);
  });
}

}  // namespace

void WireLanguageAndPanels(engine::App& app, std::string pictureFolder) {
  LanguageManager::Install(app, std::move(pictureFolder));
  NetBridge::Of(app).localizeLabel = [](engine::Text& label, const std::string& key) { LocalTool::ForText(label, key); };
  MainModeHooks& hooks = MainModeHooks::Of(app);
  engine::App* owner = &app;
  hooks.localizedText = [owner](std::string_view key) -> std::optional<std::string> {
    // Looked up on each call; without a manager the hook answers nullopt.
    LanguageManager* language = LanguageManager::Instance(*owner);
    return language ? language->FindText(key) : std::nullopt;
  };
  hooks.openMainPanels = [owner] {
    MainPanels::OpenMain(*owner);
    MainPanels& panels = MainPanels::Get(*owner);
    panels.SetDoor(MainPanel::Door::Lotto, [owner] { LottoManager::Open(*owner); });
    panels.SetDoor(MainPanel::Door::Dial, [owner] { DialPanel::Open(*owner); });
    ConnectXmas(*owner, *panels.main);
  };
  // Makes one show-or-hide function per door. It uses Find, so a call before the panels exist has
  // no effect.
  auto allow = [owner](MainPanel::Door door) {
    return [owner, door](bool shown) {
      if (MainPanels* panels = MainPanels::Find(*owner)) panels->main->AllowDoor(door, shown);
    };
  };
  hooks.showLottoDoor = allow(MainPanel::Door::Lotto);
  hooks.showWheelDoor = allow(MainPanel::Door::Dial);
  hooks.showXmasButton = allow(MainPanel::Door::Xmas);
}
