/*
 * Builds the Facebook dialogs on one canvas and carries a sign-in from the native library to the
 * game server. The native answer reaches the receiver, which turns it into an event; the login
 * panel hears the event and asks the server to bind the account. The reply either completes the
 * binding or opens the switch offer with the other account's token. Accepting the offer starts a
 * new login, whose outcome comes back through the checkout events. The loading cover spans these
 * waits, so each handler that ends one has to take it down.
 */
#include "client/sdk/facebook_panels.h"

#include <nlohmann/json.hpp>

#include "client/app/t_logger.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/json.h"
#include "client/framework/panel_mgr.h"
#include "client/i18n/language_manager.h"
#include "client/net/api_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/player_data_server.h"
#include "client/sdk/nimbo_utils.h"
#include "client/sdk/sdk_manager.h"
#include "client/sdk/sdk_ui.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

const engine::Color kCard = engine::Color::White();
const engine::Color kInk = engine::Color::Hex(0x2C3E50);
const engine::Color kFacebookBlue = engine::Color::Hex(0x1877F2);
const engine::Color kGrey = engine::Color::Hex(0x95A5A6);

// Follows the keys down through nested objects and gives "" when a step is missing, is not an
// object, or ends in something other than a string. With {"picture":{"data":{"url":"u"}}} the path
// picture, data, url gives "u"; a number 1 gives "", not "1".
std::string TextAt(const Json& object, std::initializer_list<const char*> path) {
  const Json* at = &object;
  for (const char* key : path) {
    if (!at->is_object()) return {};
    auto it = at->find(key);
    if (it == at->end()) return {};
    at = &*it;
  }
  return at->is_string() ? at->get<std::string>() : std::string();
}

template <class Panel>
Panel& Dialog(engine::GameObject& canvas, const char* name, const char* titleKey, const char* messageKey) {
  engine::GameObject& object = sdk_ui::Backdrop(canvas, name, 0.6f);
  engine::GameObject& card = sdk_ui::Box(object, "Card", {0, 0}, {600, 520}, kCard, 28);
  sdk_ui::KeyLabel(card, "Title", titleKey, {0, 180}, 42, {540, 70}, kInk);
  sdk_ui::KeyLabel(card, "Message", messageKey, {0, 60}, 28, {520, 140}, kInk);
  // Switched off before the panel component is added, so a dialog starts hidden until PanelMgr
  // opens it.
  object.SetActive(false);
  return object.AddComponent<Panel>();
}

template <class Panel>
void Bind(Panel& panel, engine::Button& button, void (Panel::*action)()) {
  // The listener keeps a reference to the panel, so the panel must live as long as the button;
  // here each bound button sits in its own panel's card.
  button.OnClick().AddListener([&panel, action] { (panel.*action)(); });
}

// Works only for panels made by Dialog, which names the child "Card"; the result is dereferenced
// without a check.
engine::GameObject& CardOf(PanelBase& panel) { return *panel.Object().FindChild("Card"); }

}  // namespace

// --- The native answer receiver ------------------------------------------------

void FacebookLogin::OnLoginSuccess(const std::string& jsonString) {
  engine::App& app = GetApp();
  Json answer;
  try {
    answer = Json::parse(jsonString);
  } catch (const nlohmann::json::parse_error&) {
    // Text that is not JSON ends like a native error, which also takes the loading cover down.
    // Valid JSON without the expected fields is no error here: the event goes out with empty
    // strings.
    OnLoginError("the sign-in answer is not JSON");
    return;
  }
  EventCenter::Get(app).Dispatch<std::string, std::string, std::string>(
      GEventId::sFbLoginSuccess, TextAt(answer, {"token_for_business"}), TextAt(answer, {"name"}),
      TextAt(answer, {"picture", "data", "url"}));
}

void FacebookLogin::OnLoginCancel() {
  // Takes down the cover raised by OnLoginButton, since no server request follows a cancelled
  // sign-in.
  GameTools::HideLoading(GetApp());
  GameTools::ShowTips(GetApp(), LanguageManager::Text(GetApp(), "string_login_cancel"));
}

void FacebookLogin::OnLoginError(const std::string& errorMsg) {
  TLogger::Warning("Facebook sign-in failed: " + errorMsg);
  GameTools::HideLoading(GetApp());
  GameTools::ShowTips(GetApp(), LanguageManager::Text(GetApp(), "string_login_failed"));
}

// --- The login panel ---------------------------------------------------------------

void FacebookLoginPanel::OnInit() {
  PanelBase::OnInit();
  // The binding hangs on the event and not on the button, so it runs for any dispatch of
  // sFbLoginSuccess. The three string types match those the receiver dispatches.
  EventCenter::Get(GetApp()).Add(GEventId::sFbLoginSuccess,
                                 EventCallback<std::string, std::string, std::string>(
                                     this, [this](std::string token, std::string name, std::string picture) {
                                       BindFacebook(std::move(token), std::move(name), std::move(picture));
                                     }));
}

void FacebookLoginPanel::OnLoginButton() {
  // The cover stays up through both the native sign-in and the bind request after it; a successful
  // sign-in does not hide it, the server's reply does.
  GameTools::ShowLoading(GetApp());
  NimboUtils::Get(GetApp()).FacebookLogin();
}

void FacebookLoginPanel::BindFacebook(std::string tokenForBusiness, std::string name, std::string picture) {
  engine::App& app = GetApp();
  APIManager* api = APIManager::Instance(app);
  if (!api) return;
  // The reply comes later, so the handlers hold the App and not this panel, and look the panels up
  // again when they run.
  engine::App* appPtr = &app;
  api->FacebookLogin(tokenForBusiness, name, picture)
      ->AddSuccessedHandler([appPtr](const Json& data) {
        engine::App& app = *appPtr;
        GameTools::HideLoading(app);
        FacebookPanels& panels = FacebookPanels::Get(app);
        // Only the string "1" means bound; anything else is taken as an account that already
        // belongs to another player. For {"bind":"0","exist":{"authorization":"t","user_id":"42"}}
        // the offer keeps "t" as its token and shows "ID:42".
        if (TextAt(data, {"bind"}) == "1") {
          // Without a player data server only the stored id is skipped; the tip, the event and the
          // closing of the panels still follow.
          if (PlayerDataServer* server = PlayerDataServer::Instance(app))
            server->facebookID = TextAt(data, {"info", "business_id"});
          GameTools::ShowTips(app, LanguageManager::Text(app, "string_login_sucess"));
          EventCenter::Get(app).Dispatch(GEventId::sFbBindSuccess);
          PanelMgr::HidePanel(*panels.invitation);
          PanelMgr::HidePanel(*panels.loginPanel);
          return;
        }
        // Filled before it opens, so the offer never shows the id of an earlier attempt.
        panels.switchOffer->SetOldCountInfo(TextAt(data, {"exist", "authorization"}),
                                            TextAt(data, {"exist", "user_id"}));
        PanelMgr::OpenPanel(*panels.switchOffer);
      })
      .AddFailedHandler([appPtr](std::int64_t, const std::string&) {
        GameTools::HideLoading(*appPtr);
        GameTools::ShowTips(*appPtr, "Login Faild.");
      });
}

// --- The switch offer ----------------------------------------------------------------

void FBLoginTipsPanel::OnInit() {
  PanelBase::OnInit();
  EventCenter& events = EventCenter::Get(GetApp());
  events.Add(GEventId::kCheckoutSuccess, this, &FBLoginTipsPanel::CheckoutAccount);
  events.Add(GEventId::kCheckoutFail, this, &FBLoginTipsPanel::CheckoutFaild);
}

void FBLoginTipsPanel::SetOldCountInfo(std::string token, std::string userid) {
  oldToken = std::move(token);
  idLabel->SetText("ID:" + userid);
}

void FBLoginTipsPanel::OnYes() {
  engine::App& app = GetApp();
  APIManager* api = APIManager::Instance(app);
  if (!api) return;
  // The other account's token has to be in place before Login, since that login is what switches
  // the account. The isCheckout flag is also raised first, and stays up until a checkout event
  // clears it while this panel is shown.
  PlayerData::Account(app).auth = oldToken;
  GameTools::ShowLoading(app);
  api->isCheckout = true;
  api->Login();
}

void FBLoginTipsPanel::OnNo() { PanelMgr::HidePanel(*this); }

void FBLoginTipsPanel::CheckoutAccount() {
  // The listener stays registered while the panel is hidden, so a checkout event that arrives then
  // is ignored and leaves the flag and the panels alone.
  if (!isShow) return;
  engine::App& app = GetApp();
  if (APIManager* api = APIManager::Instance(app)) api->isCheckout = false;
  // The hook may be unset; the refresh is then skipped and the panels still close.
  if (auto& refresh = NetBridge::Of(app).refreshGame) refresh();
  FacebookPanels& panels = FacebookPanels::Get(app);
  PanelMgr::HidePanel(*panels.loginPanel);
  PanelMgr::HidePanel(*panels.invitation);
  GameTools::HideLoading(app);
  PanelMgr::HidePanel(*this);
  GameTools::ShowTips(app, LanguageManager::Text(app, "string_switc_succes"));
}

void FBLoginTipsPanel::CheckoutFaild() {
  if (!isShow) return;
  if (APIManager* api = APIManager::Instance(GetApp())) api->isCheckout = false;
}

// --- The invitation --------------------------------------------------------------------

void FBLoginTipsDialog::OnClose() {
  // Both ways out of the invitation request the banner, so it is loaded whether the player
  // declines or goes on to bind.
  SDKManager::Get(GetApp()).LoadBanner();
  PanelMgr::HidePanel(*this);
}

void FBLoginTipsDialog::OnGo() {
  PanelMgr::HidePanel(*this);
  SDKManager::Get(GetApp()).LoadBanner();
  PanelMgr::OpenPanel(*FacebookPanels::Get(GetApp()).loginPanel);
}

// --- Building ----------------------------------------------------------------------------

FacebookPanels::FacebookPanels(engine::App& app) {
  engine::GameObject& root = app.CreateObject("FacebookCanvas");
  // This service keeps plain pointers to the panels, so their canvas must survive scene loads or
  // the pointers would dangle.
  app.Scenes().DontDestroyOnLoad(root);
  root.AddComponent<engine::Canvas>().SetSortOrder(kSortOrder);
  receiver = &root.CreateChild(FacebookLogin::kObjectName).AddComponent<FacebookLogin>();

  loginPanel = &Dialog<FacebookLoginPanel>(root, "FacebookLoginPanel", "string_facebook", "string_fb_link_desc");
  Bind(*loginPanel,
       sdk_ui::KeyButtonBox(CardOf(*loginPanel), FacebookLoginPanel::kLoginButtonName, "string_facebook_login",
                         {0, -80}, {440, 96}, kFacebookBlue),
       &FacebookLoginPanel::OnLoginButton);
  engine::Button& back =
      sdk_ui::KeyButtonBox(CardOf(*loginPanel), FacebookLoginPanel::kBackButtonName, "string_back", {0, -190}, {240, 72},
                           kGrey);
  back.OnClick().AddListener([this] { PanelMgr::HidePanel(*loginPanel); });

  switchOffer = &Dialog<FBLoginTipsPanel>(root, "FBLoginTipsPanel", "string_fb_account_found", "string_fb_switch_desc");
  // SetOldCountInfo writes to this label without a null check, so it must be set before any bind
  // reply can fill the offer.
  switchOffer->idLabel = &sdk_ui::Label(CardOf(*switchOffer), "IdLabel", "", {0, -40}, 30, {520, 50}, kInk);
  Bind(*switchOffer,
       sdk_ui::KeyButtonBox(CardOf(*switchOffer), FBLoginTipsPanel::kYesButtonName, "string_fb_switch", {-130, -170},
                            {220, 90}, kFacebookBlue),
       &FBLoginTipsPanel::OnYes);
  Bind(*switchOffer,
       sdk_ui::KeyButtonBox(CardOf(*switchOffer), FBLoginTipsPanel::kNoButtonName, "string_fb_stay", {130, -170},
                            {220, 90}, kGrey),
       &FBLoginTipsPanel::OnNo);

  invitation = &Dialog<FBLoginTipsDialog>(root, "FBLoginTipsDialog", "string_fb_keep_progress", "string_fb_keep_desc");
  Bind(*invitation,
       sdk_ui::KeyButtonBox(CardOf(*invitation), FBLoginTipsDialog::kGoButtonName, "string_fb_link", {0, -120},
                            {400, 96}, kFacebookBlue),
       &FBLoginTipsDialog::OnGo);
  Bind(*invitation,
       sdk_ui::ButtonBox(CardOf(*invitation), FBLoginTipsDialog::kCloseButtonName, "X", {260, 220}, {64, 64}, kGrey),
       &FBLoginTipsDialog::OnClose);

  // The callbacks hold the receiver's plain pointer, which stays valid because the receiver sits
  // on the kept canvas. They are registered only here, so the panels must have been built before a
  // sign-in answer can reach them.
  FacebookLogin* answers = receiver;
  NimboUtils::Get(app).Library().SetFacebookReceiver(
      {[answers](const std::string& json) { answers->OnLoginSuccess(json); }, [answers] { answers->OnLoginCancel(); },
       [answers](const std::string& error) { answers->OnLoginError(error); }});
}

FacebookPanels& FacebookPanels::Get(engine::App& app) { return app.Get<FacebookPanels>(); }
