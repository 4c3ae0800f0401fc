/*
 * Builds the single mode's menu and wires its buttons. The four inner doors call functions that
 * the panels' holder assigns, so the menu knows nothing of the panels behind them, while the
 * contact button opens a mail link through the device. The version and the player's id are read
 * again at each show.
 */
#include "client/single/panels/m_menu_panel.h"

#include "client/app/game_device_info.h"
#include "client/data/game_config.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/q_string.h"
#include "client/net/url_escape.h"
#include "client/single/m_game_data.h"
#include "client/ui/menu_panel.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/device/device.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

MMenuPanel& MMenuPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "MMenuPanel", "string_menu_title", {620, 900});
  MMenuPanel& panel = frame.root.AddComponent<MMenuPanel>();
  engine::GameObject& card = frame.card;
  panel.backBtn = &ui_kit::CloseButton(card, "Back");
  // Ties a button member to its object name and language key; the pointer to the member lets the
  // loop below store the new button in the panel.
  struct Door {
    engine::GameObject** button;
    const char* name;
    const char* key;
  };
  const Door doors[] = {{&panel.shopBtn, "Shop", "string_shop_title"},
                        {&panel.fruitsBtn, "Fruits", "string_fruit_title"},
                        {&panel.rankBtn, "Rank", "string_m_rank_title"},
                        {&panel.settingsBtn, "Settings", "string_settings_title"},
                        {&panel.contactBtn, "Contact", "string_contact_us"}};
  float y = 250;
  for (const Door& door : doors) {
    *door.button = &ui_kit::TextButton(card, door.name, door.key, {0, y}, {480, 92}, ui_kit::kSecondary);
    // Five doors from 250 in steps of 112 end at -198, above the user line at -330; a sixth would
    // land at -310 and overlap it.
    y -= 112;
  }
  panel.userLabel = &ui_kit::Label(card, "User", "", {0, -330}, {560, 40}, 26, ui_kit::kMutedInk);
  panel.versionLabel = &ui_kit::Label(card, "Version", "", {0, -380}, {560, 36}, 22, ui_kit::kMutedInk);
  return panel;
}

std::string MMenuPanel::SupportMailLink(engine::App& app) {
  // The line breaks are escaped with the rest of the body, so they travel in the link as %0D%0A.
  const std::string body = "Device:" + GameDeviceInfo::Get(app).DeviceName + "\r\nSystem:" +
                           std::to_string(app.Get<engine::Device>().VersionCode()) + "\r\n";
  // Each part escaped: a device name must not add recipients or headers to the mail.
  return QString::Format(MenuPanel::kMailFormat, net::PercentEncode(GameConfig::Settings(app).supportEmail),
                         net::PercentEncode("Hello Glimmerball(ios)"), net::PercentEncode(body));
}

void MMenuPanel::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  // The handler keeps a reference to the panel's function member, not a copy. A door assigned
  // after this init therefore still works, and one left unset does nothing when tapped.
  auto door = [](engine::GameObject& button, const std::function<void()>& open) {
    ui_kit::OnTap(button, [&open] {
      if (open) open();
    });
  };
  ui_kit::OnTap(*backBtn, [this] { PanelMgr::HidePanel(*this); });
  door(*shopBtn, openShop);
  door(*fruitsBtn, openFruits);
  door(*rankBtn, openRank);
  door(*settingsBtn, openSettings);
  ui_kit::OnTap(*contactBtn, [this] { GetApp().Get<engine::Device>().OpenUrl(SupportMailLink(GetApp())); });
}

void MMenuPanel::OnShow() {
  engine::App& app = GetApp();
  versionLabel->SetText("v" + std::to_string(app.Get<engine::Device>().VersionCode()));
  userLabel->SetText("ID:" + MGameData::GetUserId(app));
}
