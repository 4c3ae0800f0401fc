/*
 * Builds the menu card, forwards its taps to openers that its holder sets, and composes the
 * support mail link. Build creates the widgets with empty labels, the first OnInit attaches the
 * handlers, and OnShow fills in the version and the player's id and decides which optional buttons
 * are visible. The openers are read at the moment of the tap, so they may be set or replaced after
 * OnInit. The Facebook button is also refreshed by the bind event, which OnDestroy unregisters.
 */
#include "client/ui/menu_panel.h"

#include "client/app/game_device_info.h"
#include "client/app/game_platform.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/panel_mgr.h"
#include "client/net/player_data_server.h"
#include "client/net/url_escape.h"
#include "client/sdk/inter_ad_manager.h"
#include "client/ui/main_panel.h"
#include "client/ui/ui_kit.h"
#include "engine/app/app.h"
#include "engine/device/device.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace {

// Replaces only the first occurrence of the mark and leaves the text as it is when the mark is
// absent.
void Fill(std::string& text, std::string_view mark, const std::string& value) {
  if (std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
}

}  // namespace

MenuPanel& MenuPanel::Build(engine::GameObject& canvas) {
  ui_kit::Frame frame = ui_kit::PanelFrame(canvas, "MenuPanel", "string_menu_title", {620, 980});
  MenuPanel& panel = frame.root.AddComponent<MenuPanel>();
  engine::GameObject& card = frame.card;
  panel.backBtn = &ui_kit::CloseButton(card, "Back");
  const float x = 0, width = 480, height = 92, gap = 112;
  // Each later button lowers y by gap inside its own argument, so the order of the statements is
  // the order on the card: 290, 178, 66, -46, -158, -270. With a height of 92 that leaves 20 units
  // between neighbours. The places are fixed, so a hidden button leaves its slot blank.
  float y = 290;
  panel.redeemBtn = &ui_kit::TextButton(card, "Redeem", "string_door_redeem", {x, y}, {width, height});
  panel.shopBtn = &ui_kit::TextButton(card, "Shop", "string_shop_title", {x, y -= gap}, {width, height}, ui_kit::kSecondary);
  panel.fruitsBtn =
      &ui_kit::TextButton(card, "Fruits", "string_fruit_title", {x, y -= gap}, {width, height}, ui_kit::kSecondary);
  panel.settingsBtn =
      &ui_kit::TextButton(card, "Settings", "string_settings_title", {x, y -= gap}, {width, height}, ui_kit::kSecondary);
  panel.contactBtn =
      &ui_kit::TextButton(card, "Contact", "string_contact_us", {x, y -= gap}, {width, height}, ui_kit::kSecondary);
  panel.facebookBtn = &ui_kit::TextButton(card, "Facebook", "string_facebook_login", {x, y -= gap}, {width, height},
                                          engine::Color::Hex(0x1877F2));
  panel.userLabel = &ui_kit::Label(card, "User", "", {0, -400}, {560, 40}, 26, ui_kit::kMutedInk);
  panel.versionLabel = &ui_kit::Label(card, "Version", "", {0, -445}, {560, 36}, 22, ui_kit::kMutedInk);
  return panel;
}

std::string MenuPanel::SupportMailLink(engine::App& app) {
  const PlayerAccountData& account = PlayerData::Account(app);
  std::string subject = app.Get<GamePlatform>().IsAndroid() ? "Hello Zorbo Pegfall(android)" : "Hello Glimmerball(ios)";
  subject += "(" + account.country + ")";
  // The line breaks are plain here and become part of the escaped body below; escaping any earlier
  // would encode the text twice.
  std::string body = "ID:" + account.userId + "-" + account.country + "\r\nDevice:" +
                     GameDeviceInfo::Get(app).DeviceName + "\r\nSystem:" +
                     std::to_string(app.Get<engine::Device>().VersionCode()) + "\r\n";
  // Every part escaped: a country or a device name from outside must not add
  // recipients or headers to the mail.
  std::string link(kMailFormat);
  // The marks are filled from left to right after each value is escaped, so the separators "?",
  // "&" and "=" in the link come from kMailFormat alone.
  Fill(link, "{0}", net::PercentEncode(GameConfig::Settings(app).supportEmail));
  Fill(link, "{1}", net::PercentEncode(subject));
  Fill(link, "{2}", net::PercentEncode(body));
  return link;
}

void MenuPanel::OnInit() {
  // Read before the base call, so it tells the state from before this OnInit. Later calls return
  // early, which keeps handlers and the event callback from being added twice.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  // Calling an empty std::function throws, so a button whose opener was not set does nothing
  // instead. The handlers capture run by copy because it is a local of OnInit.
  auto run = [](const std::function<void()>& open) {
    if (open) open();
  };
  ui_kit::OnTap(*backBtn, [this] {
    InterAdManager::Get(GetApp()).RedeemBackLobby();
    PanelMgr::HidePanel(*this);
  });
  ui_kit::OnTap(*redeemBtn, [this, run] {
    // The clock is checked at each tap, not when the menu opens; while the check is true the
    // redeem opener is not called.
    if (!MainPanel::ClockBehindLastLogin(GetApp())) run(openRedeem);
  });
  ui_kit::OnTap(*shopBtn, [this, run] { run(openShop); });
  ui_kit::OnTap(*fruitsBtn, [this, run] { run(openFruits); });
  ui_kit::OnTap(*settingsBtn, [this, run] { run(openSettings); });
  ui_kit::OnTap(*contactBtn, [this] { GetApp().Get<engine::Device>().OpenUrl(SupportMailLink(GetApp())); });
  ui_kit::OnTap(*facebookBtn, [this, run] { run(openFacebook); });
  // A login that succeeds while the menu is open hides the button without waiting for the next
  // OnShow.
  EventCenter::Get(GetApp()).Add(GEventId::sFbBindSuccess, EventCallback<>(this, &MenuPanel::RefreshFacebook));
}

void MenuPanel::OnDestroy() {
  // Must name the same object and method as the Add in OnInit, or the event center would keep a
  // callback into a destroyed panel.
  EventCenter::Get(GetApp()).Remove(GEventId::sFbBindSuccess, EventCallback<>(this, &MenuPanel::RefreshFacebook));
}

void MenuPanel::OnShow() {
  engine::App& app = GetApp();
  versionLabel->SetText("v" + std::to_string(app.Get<engine::Device>().VersionCode()));
  userLabel->SetText("ID:" + PlayerData::Account(app).userId);
  RefreshFacebook();
  RefreshRedeem();
}

void MenuPanel::RefreshFacebook() {
  // Without a server instance the account counts as not bound, so the opener alone then decides
  // whether the button shows.
  PlayerDataServer* server = PlayerDataServer::Instance(GetApp());
  bool bound = server && !server->facebookID.empty();
  facebookBtn->SetActive(openFacebook && !bound);
}

// The cast is needed because std::function converts to bool only explicitly.
void MenuPanel::RefreshRedeem() { redeemBtn->SetActive(static_cast<bool>(openRedeem)); }
