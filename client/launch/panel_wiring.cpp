#include "client/launch/panel_wiring.h"

#include <optional>
#include <string_view>

#include "client/dial/dial_panel.h"
#include "client/i18n/language_manager.h"
#include "client/launch/main_mode_hooks.h"
#include "client/lotto/lotto_manager.h"
#include "client/ui/main_panels.h"

void WireLanguageAndPanels(engine::App& app, std::string pictureFolder) {
  LanguageManager::Install(app, std::move(pictureFolder));
  MainModeHooks& hooks = MainModeHooks::Of(app);
  engine::App* owner = &app;
  hooks.localizedText = [owner](std::string_view key) -> std::optional<std::string> {
    LanguageManager* language = LanguageManager::Instance(*owner);
    return language ? language->FindText(key) : std::nullopt;
  };
  hooks.openMainPanels = [owner] {
    MainPanels::OpenMain(*owner);
    MainPanels& panels = MainPanels::Get(*owner);
    panels.SetDoor(MainPanel::Door::Lotto, [owner] { LottoManager::Open(*owner); });
    panels.SetDoor(MainPanel::Door::Dial, [owner] { DialPanel::Open(*owner); });
  };
  auto allow = [owner](MainPanel::Door door) {
    return [owner, door](bool shown) {
      if (MainPanels* panels = MainPanels::Find(*owner)) panels->main->AllowDoor(door, shown);
    };
  };
  hooks.showLottoDoor = allow(MainPanel::Door::Lotto);
  hooks.showWheelDoor = allow(MainPanel::Door::Dial);
  hooks.showXmasButton = allow(MainPanel::Door::Xmas);
}
