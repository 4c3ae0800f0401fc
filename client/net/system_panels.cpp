/*
 * Builds the system dialogs and the loading cover, hidden, on one canvas, and gives them their
 * behaviour. Build stores the panels in the SystemPanel holder and then hands ServerAlerts the
 * openers; an alert runs one of these, which finds its panel through PanelOf and lets PanelMgr
 * show it. Buttons and login events are bound on a panel's first OnInit. Retry starts a login, and
 * its outcome comes back as an event that takes the loading cover away and, on success, closes the
 * panel. Buttons are found by object name, so building and binding must use the same names.
 */
#include "client/net/system_panels.h"

#include <cctype>

#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_kit.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/system_panel.h"
#include "client/app/game_platform.h"
#include "client/app/t_logger.h"
#include "client/net/api_manager.h"
#include "client/net/login_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/server_alerts.h"
#include "engine/app/app.h"
#include "engine/device/device.h"
#include "engine/device/url_check.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"

namespace {

constexpr std::string_view kGameSceneName = "PegfallFight";
constexpr std::string_view kLaunchSceneName = "Launch";

bool GameSceneActive(engine::App& app) { return app.Scenes().ActiveScene().Name() == kGameSceneName; }

// Leaves the asking panel open. After a failed login only the loading cover goes, and the player
// can press the button again.
void Retry(engine::App& app) {
  if (APIManager* api = APIManager::Instance(app)) api->Login();
  GameTools::ShowLoading(app);
}

// Adds one more listener at each call, so binding the same button twice would run its handler
// twice. The handler is a plain function pointer, so the lambdas passed in cannot capture and get
// the panel as their argument.
template <class Panel>
void BindButton(Panel& panel, const char* name, void (*onClick)(Panel&)) {
  engine::Button* button = SystemPanels::FindButton(panel, name);
  if (!button) {
    // A missing button is logged and the panel goes on without it.
    TLogger::Warning(std::string("system panel without its button ") + name);
    return;
  }
  // The listener keeps a reference instead of a bare pointer and does nothing once that yields
  // null.
  auto self = engine::MakeRef(&panel);
  button->OnClick().AddListener([self, onClick] {
    if (Panel* p = self.Get()) onClick(*p);
  });
}

}  // namespace

// --- Network error -------------------------------------------------------------

void NetWorkErrorPanel::OnInit() {
  // Read before PanelBase::OnInit, after which the flag may no longer tell a first call. Without
  // this test a repeated OnInit would bind the buttons and events again.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  // The panel type is spelled out because it cannot be deduced from a lambda.
  BindButton<NetWorkErrorPanel>(*this, kRetryButtonName, [](NetWorkErrorPanel& p) { p.OnRetry(); });
  BindButton<NetWorkErrorPanel>(*this, kPlayOfflineButtonName, [](NetWorkErrorPanel& p) { p.OnPlayOffline(); });
  EventCenter& events = EventCenter::Get(GetApp());
  // From here on the panel hears the login events even while it is hidden.
  events.Add(GEventId::kLoginSuccess, this, &NetWorkErrorPanel::OnLoginSuccess);
  events.Add(GEventId::kLoginFail, this, &NetWorkErrorPanel::OnLoginFail);
}

void NetWorkErrorPanel::OnRetry() { Retry(GetApp()); }

void NetWorkErrorPanel::OnShow() {
  // Only before the game starts: later the board is on screen and waits for the server.
  engine::App& app = GetApp();
  // Decided anew at each showing, since the same panel serves both the launch scene and the game.
  if (engine::Button* offline = SystemPanels::FindButton(*this, kPlayOfflineButtonName))
    offline->Object().SetActive(app.Scenes().ActiveScene().Name() == kLaunchSceneName);
}

void NetWorkErrorPanel::OnPlayOffline() {
  engine::App& app = GetApp();
  PanelMgr::HidePanel(*this);
  GameTools::HideLoading(app);
  // The manager and its `launch` are both tested, as either can be null.
  if (LoginManager* login = LoginManager::Instance(app); login && login->launch) login->launch->StartLoadSingleGame();
}

void NetWorkErrorPanel::OnLoginSuccess() {
  // A login can succeed while this panel is closed; it must then neither refresh the game nor
  // touch the loading cover.
  if (!isShow) return;
  PanelMgr::HidePanel(*this);
  engine::App& app = GetApp();
  if (GameSceneActive(app))
    if (auto& refresh = NetBridge::Of(app).refreshGame) refresh();
  GameTools::HideLoading(app);
}

// Has no isShow test, unlike the success handler: the cover is taken away whether this panel is
// open or not.
void NetWorkErrorPanel::OnLoginFail() { GameTools::HideLoading(GetApp()); }

// --- Login expired -------------------------------------------------------------

void LoginExpiredPanel::OnInit() {
  // The same first-call guard as in NetWorkErrorPanel, for the same reason.
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  BindButton<LoginExpiredPanel>(*this, kRetryButtonName, [](LoginExpiredPanel& p) { p.OnRetry(); });
  EventCenter& events = EventCenter::Get(GetApp());
  events.Add(GEventId::kLoginSuccess, this, &LoginExpiredPanel::OnLoginSuccess);
  events.Add(GEventId::kLoginFail, this, &LoginExpiredPanel::OnLoginFail);
}

void LoginExpiredPanel::OnRetry() { Retry(GetApp()); }

void LoginExpiredPanel::OnLoginSuccess() {
  if (!isShow) return;
  PanelMgr::HidePanel(*this);
  engine::App& app = GetApp();
  // The step the network error panel does not have: the login manager is told before the game is
  // refreshed.
  if (LoginManager* login = LoginManager::Instance(app)) login->LoadingAPICompleted();
  if (GameSceneActive(app))
    if (auto& refresh = NetBridge::Of(app).refreshGame) refresh();
  GameTools::HideLoading(app);
}

void LoginExpiredPanel::OnLoginFail() { GameTools::HideLoading(GetApp()); }

// --- Server maintenance ----------------------------------------------------------

void ServerMaintenance::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  // Starts no login here, unlike the retry of the two panels above: the panel is closed and opened
  // again.
  BindButton<ServerMaintenance>(*this, kRetryButtonName, [](ServerMaintenance& p) {
    PanelMgr::HidePanel(p);
    PanelMgr::OpenPanel(p);
  });
}

// --- Version update ----------------------------------------------------------------

std::string VersionUpdatePanel::UrlToOpen() const {
  engine::App& app = GetApp();
  // The fallback for an empty address and for one refused below.
  std::string_view store = app.Get<GamePlatform>().IsAndroid() ? kAndroidStorePage : kWebStorePage;
  if (upgradeURl.empty()) return std::string(store);
  // The address comes from the server: only web and store addresses are opened.
  std::string scheme = upgradeURl.substr(0, upgradeURl.find(':'));
  // Lower-cased because schemes ignore case: "Market" must match "market". Only this copy changes;
  // the address is returned as it came.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool allowed = scheme == "http" || scheme == "https" || scheme == "market";
  // Both tests must pass: a listed scheme, and an empty answer from CheckUrl. Without a colon the
  // whole text is taken as the scheme and normally matches none.
  if (!allowed || !engine::CheckUrl(upgradeURl).empty()) {
    TLogger::Warning("the upgrade address is no web or store address; opening the store page instead");
    return std::string(store);
  }
  return upgradeURl;
}

// Does not hide the panel, so it is still there when the player comes back from the page.
void VersionUpdatePanel::OpenUpgradeUrl() { GetApp().Get<engine::Device>().OpenUrl(UrlToOpen()); }

void VersionUpdatePanel::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  BindButton<VersionUpdatePanel>(*this, kOkButtonName, [](VersionUpdatePanel& p) { p.OpenUpgradeUrl(); });
}

// --- Loading ----------------------------------------------------------------------

void LoadingPanel::OnShow() {
  engine::GameObject* circle = Object().FindChild(kCircleName);
  // A turn that is still running is kept; a second relative rotation on the same circle would add
  // to the first.
  if (!circle || mSpin.IsActive()) return;
  // Linear easing keeps the speed even from one loop to the next, where an eased turn would slow
  // down and speed up at each joint.
  mSpin = GetApp()
              .Get<engine::TweenManager>()
              .Rotate(*circle, {0, 0, kTurnDegrees}, kTurnSeconds, engine::RotateMode::FullTurns)
              .SetRelative()
              .SetEase(engine::Ease::Linear)
              .SetLoops(engine::kInfiniteLoops)
              .SetTarget(circle);
}

// Ends the endless tween, so that it does not run on unseen and the next OnShow starts a new one.
void LoadingPanel::OnHide() { mSpin.Kill(); }

// --- Attribution error ---------------------------------------------------------------

void AppflyerErrPanel::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  BindButton<AppflyerErrPanel>(*this, kRetryButtonName, [](AppflyerErrPanel& p) {
    // This retry button asks the app to exit through the hook, if one is set; no login is tried.
    if (auto& exit = NetBridge::Of(p.GetApp()).exitRequest) exit();
  });
}

// --- Building and opening ----------------------------------------------------------------

namespace {

/// A label showing the text of `key`, following the language.
void KeyLabel(engine::GameObject& parent, std::string name, const std::string& key, engine::Vec2 centre, float size,
              engine::Vec2 box = {560, 80}) {
  engine::Text& label =
      panel_kit::Label(parent, std::move(name), "", centre, size, box, engine::Color::Hex(0x2C3E50), /*wrap=*/true);
  // The hook is looked up while the label is built, so it must be set before Build runs. Otherwise
  // the label shows the bare key.
  if (auto& localize = NetBridge::Of(parent.GetApp()).localizeLabel)
    localize(label, key);
  else
    label.SetText(key);
}

/// A hidden full-screen panel: a dimmed backdrop that takes the taps behind it, and a card.
template <class Panel>
Panel& Dialog(engine::GameObject& canvas, const char* name, const std::string& titleKey, const std::string& messageKey,
              const char* buttonName, const std::string& buttonKey) {
  engine::GameObject& object = panel_kit::Backdrop(canvas, name, engine::Color::Hex(0x000000, 0.6f));
  // The name "Card" is part of the contract: FindButton and AddPlayOffline look for the button
  // beneath it.
  engine::GameObject& card = panel_kit::Box(object, "Card", {0, 0}, {600, 420}, engine::Color::White(), 24, true);
  KeyLabel(card, "Title", titleKey, {0, 130}, 40);
  KeyLabel(card, "Message", messageKey, {0, 30}, 28, {540, 120});
  engine::GameObject& button =
      panel_kit::Box(card, buttonName, {0, -130}, {280, 90}, engine::Color::Hex(0x27AE60), 20, /*takesTaps=*/true);
  KeyLabel(button, "Text", buttonKey, {0, 0}, 32, {260, 80});
  // Sits on the object that bears `buttonName`, because FindButton asks that very object for its
  // Button.
  button.AddComponent<engine::Button>();
  // Switched off before the panel component is added, so the panel joins an inactive object and
  // stays unseen until it is opened.
  object.SetActive(false);
  return object.AddComponent<Panel>();
}

/// The network error panel's second way on: "Play offline" beside "Retry".
void AddPlayOffline(PanelBase& panel) {
  // Must run before the panel's first OnInit, which looks for the "Play offline" button only that
  // once.
  engine::GameObject* card = panel.Object().FindChild("Card");
  engine::GameObject* retry = card ? card->FindChild(NetWorkErrorPanel::kRetryButtonName) : nullptr;
  if (!retry) return;
  // Makes room for two buttons on the 600 wide card. At 250 wide they cover -265 to -15 and 15 to
  // 265, which leaves a gap of 30 between them and 35 at each edge.
  engine::RectTransform::Of(*retry).SetAnchoredPosition({-140, -130});
  engine::RectTransform::Of(*retry).SetSizeDelta({250, 90});
  // The text box shrinks with its button, from 260 to 230, and so keeps 10 units free on either
  // side.
  if (engine::GameObject* label = retry->FindChild("Text")) engine::RectTransform::Of(*label).SetSizeDelta({230, 80});
  engine::GameObject& button = panel_kit::Box(*card, NetWorkErrorPanel::kPlayOfflineButtonName, {140, -130}, {250, 90},
                                              engine::Color::Hex(0xF5C518), 20, /*takesTaps=*/true);
  KeyLabel(button, "Text", NetWorkErrorPanel::kPlayOfflineKey, {0, 0}, 30, {230, 80});
  button.AddComponent<engine::Button>();
}

// The member pointer picks the panel from the holder. A missing holder or panel is logged and
// gives null; a panel of another type than T gives null without a log line, so callers must test
// the result.
template <class T>
T* PanelOf(engine::App& app, PanelBase* SystemPanel::*which) {
  SystemPanel* holder = SystemPanel::Instance(app);
  PanelBase* panel = holder ? holder->*which : nullptr;
  if (!panel) TLogger::Warning("a system panel is missing");
  return dynamic_cast<T*>(panel);
}

}  // namespace

SystemPanel& SystemPanels::Build(engine::App& app) {
  engine::GameObject& root = app.CreateObject("SystemPanels");
  // The high order puts these panels above canvases with a lower one.
  root.AddComponent<engine::Canvas>().SetSortOrder(1000);
  SystemPanel& holder = root.AddComponent<SystemPanel>();
  holder.netWorkErrorPanel =
      &Dialog<NetWorkErrorPanel>(root, "NetWorkErrorPanel", "string_network_error", "string_network_error_desc",
                                 NetWorkErrorPanel::kRetryButtonName, "string_retry");
  // Needs the card and the retry button that Dialog has just made.
  AddPlayOffline(*holder.netWorkErrorPanel);
  holder.loginExpired =
      &Dialog<LoginExpiredPanel>(root, "LoginExpiredPanel", "string_login_expired", "string_login_expired_desc",
                                 LoginExpiredPanel::kRetryButtonName, "string_retry");
  holder.serverMaintenance =
      &Dialog<ServerMaintenance>(root, "ServerMaintenance", "string_maintenance", "string_maintenance_desc",
                                 ServerMaintenance::kRetryButtonName, "string_retry");
  holder.versionUpdatePanel =
      &Dialog<VersionUpdatePanel>(root, "VersionUpdatePanel", "string_new_version", "string_new_version_desc",
                                  VersionUpdatePanel::kOkButtonName, "string_ok");
  holder.appflyerErrPanel =
      &Dialog<AppflyerErrPanel>(root, "AppflyerErrPanel", "string_start_error", "string_start_error_desc",
                                AppflyerErrPanel::kRetryButtonName, "string_retry");

  // Built by hand instead of through Dialog, as it has neither card nor button, only the circle
  // that OnShow turns.
  engine::GameObject& loading = panel_kit::Backdrop(root, "LoadingPanel", engine::Color::Hex(0x000000, 0.3f));
  panel_kit::Box(loading, LoadingPanel::kCircleName, {0, 0}, {120, 120}, engine::Color::Hex(0xF1C40F), 60, true);
  loading.SetActive(false);
  LoadingPanel& loadingPanel = loading.AddComponent<LoadingPanel>();
  loadingPanel.isMask = false;
  holder.loadingPanel = &loadingPanel;
  holder.loginExpired->isMask = false;
  holder.appflyerErrPanel->isMask = false;
  // Comes last, when the holder's panels are set, since an alert may open one from now on. The
  // order follows the fields of Openers; the first three share a type, so a swap would compile and
  // open the wrong panel. The lambdas hold `app` by reference, so it must outlive them.
  ServerAlerts::Get(app).SetOpeners({[&app] { OpenNetWorkError(app); }, [&app] { OpenLoginExpired(app); },
                                     [&app] { OpenServerMaintenance(app); },
                                     [&app](std::string url) { OpenVersionUpdate(app, std::move(url)); }});
  return holder;
}

// This opener and the next two need nothing from the concrete panel, so they ask PanelOf for the
// base type.
void SystemPanels::OpenNetWorkError(engine::App& app) {
  if (auto* panel = PanelOf<PanelBase>(app, &SystemPanel::netWorkErrorPanel)) PanelMgr::OpenPanel(*panel);
}

void SystemPanels::OpenLoginExpired(engine::App& app) {
  if (auto* panel = PanelOf<PanelBase>(app, &SystemPanel::loginExpired)) PanelMgr::OpenPanel(*panel);
}

void SystemPanels::OpenServerMaintenance(engine::App& app) {
  if (auto* panel = PanelOf<PanelBase>(app, &SystemPanel::serverMaintenance)) PanelMgr::OpenPanel(*panel);
}

void SystemPanels::OpenVersionUpdate(engine::App& app, std::string url) {
  auto* panel = PanelOf<VersionUpdatePanel>(app, &SystemPanel::versionUpdatePanel);
  if (!panel) return;
  // Set before opening, so that a tap finds this address. It replaces the one from an earlier
  // call, and an empty one leads to the store page.
  panel->upgradeURl = std::move(url);
  PanelMgr::OpenPanel(*panel);
}

// Searches the card if the panel has one, otherwise the panel itself; a name missing from the card
// is not looked for elsewhere. Gives null when the object or its Button component is missing.
engine::Button* SystemPanels::FindButton(PanelBase& panel, const char* name) {
  engine::GameObject* card = panel.Object().FindChild("Card");
  engine::GameObject* object = card ? card->FindChild(name) : panel.Object().FindChild(name);
  return object ? object->GetComponent<engine::Button>() : nullptr;
}
