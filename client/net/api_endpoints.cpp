// The endpoint catalogue: paths, parameters in the order they are sent, and
// the built-in callbacks.
#include <nlohmann/json.hpp>

#include <charconv>

#include "client/data/data_manager.h"
#include "client/data/player_data.h"
#include "client/data/pref_keys.h"
#include "client/data/upgrade_extension.h"
#include "client/framework/game_tools.h"
#include "client/app/game_device_info.h"
#include "client/net/api_manager.h"
#include "client/net/api_protocol.h"
#include "client/net/dev_log.h"
#include "client/net/net_bridge.h"
#include "client/net/server_alerts.h"
#include "client/net/state_shot_cache.h"
#include "engine/app/app.h"

namespace {

/// The shortest text that reads back as `value` ("12.5", "3").
std::string FloatText(float value) {
  // The shortest form of a float fits well within 32 characters. to_chars writes no terminating
  // zero, so the string is built from the returned end pointer, and its output does not depend on
  // the locale.
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

}  // namespace

// AddLoginParams sends this object as text, so it has to be filled before a login request is
// built.
void APIManager::InitDeviceInfo() {
  const GameDeviceInfo& device = GameDeviceInfo::Get(GetApp());
  *deviceInfo = Json{{"name", device.DeviceName}, {"os", device.SystemVision}};
}

// Decides whether the guest login carries the local account's progress. Nothing is carried when
// the stored preference shows an earlier login to this game server, or when both balances are
// zero. A balance in either currency is enough: 0 dollars and 500 coins still go along.
// UserGuestLogin reads the flag and the object, so this must run before it.
void APIManager::InitUpgradeInfo() {
  engine::App& app = GetApp();
  PlayerAccountData& account = PlayerData::Account(app);
  bool loggedInBefore = DataManager::GetInt(app, PrefKeys::GameServerUser, -1) == kGameServerUser;
  if (loggedInBefore || (account.currency.dollar == 0 && account.currency.coin == 0)) {
    bNeedUpgrade = false;
    return;
  }
  Json info = Json::object();
  info["login_days"] = account.loginDay;
  info["money"] = FloatText(account.currency.dollar);
  info["chips"] = account.currency.coin;
  info["users_fruit"] = PlayerData::Game(app).GetFruitString();
  // Sent as 30 less the purchases made, so a count of 4 goes out as 26.
  info["opportunity_ad_ball"] = 30 - account.powerBuyCount;
  info["skip_obstruct"] = "A";
  // The key is left out, not sent empty, when there is no group data or its text is empty.
  if (account.playerAB && !account.playerAB->blockAB.empty()) info["road_block"] = account.playerAB->blockAB;
  *upgradeInfo = std::move(info);
  net::DevLog(app, [&] { return ">>>>>本地用户数据: " + upgradeInfo->dump(); });
  bNeedUpgrade = true;
}

// Shared by the guest, automatic and day-change logins, so a parameter added here reaches all
// three.
void APIManager::AddLoginParams(APIRequest& request) {
  engine::App& app = GetApp();
  request.AddParam("timezone", GameTools::GetTimeZone(app))
      .AddParam("language", GameDeviceInfo::Get(app).Language)
      .AddParam("device_info", deviceInfo->dump());
  std::string cached = StateShotCache::Get(app);
  // A state kept by StateShotCache goes along with the login; with nothing cached, "sync_data" is
  // absent from the request.
  if (!cached.empty()) {
    net::DevLog(app, [&] { return "携带缓存数据登录 " + cached; });
    request.AddParam("sync_data", cached);
  }
}

// Runs without authorization, since it comes ahead of the login. The reply is handed to
// ParseUpgradeData with two continuations, one showing the version notice for a URL and one going
// on to Login, so this check can be what sets the login off.
std::shared_ptr<APIRequest> APIManager::UpgradeCheck() {
  auto request = CreateRequest(ApiPath::kUpgradeCheck, "get");
  request->SetUseAuth(false);
  // The handler holds a reference whose Get() may return null, not `this`: a reply that arrives
  // after the manager is gone is then dropped. The login and configuration requests below follow
  // the same pattern.
  auto self = engine::MakeRef(this);
  request->AddSuccessedHandler([self](const Json& data) {
    APIManager* manager = self.Get();
    if (!manager) return;
    engine::App& app = manager->GetApp();
    UpgradeExtension::ParseUpgradeData(
        data, {[&app](const std::string& url) { ServerAlerts::Get(app).VersionUpdate(url); },
               [manager] { manager->Login(); }});
  });
  return Send(request);
}

// Authorization is switched off because a guest has no session yet. The local progress is added
// only if InitUpgradeInfo asked for it, and a successful reply ends in LoginSuccessful, as with
// the automatic login.
std::shared_ptr<APIRequest> APIManager::UserGuestLogin() {
  auto request = CreateRequest(MGS_GUEST_LOGIN, "post");
  request->SetUseAuth(false);
  if (bNeedUpgrade) request->AddParam("upgrade_info", upgradeInfo->dump());
  AddLoginParams(*request);
  auto self = engine::MakeRef(this);
  request->AddSuccessedHandler([self](const Json& data) {
    if (APIManager* manager = self.Get()) manager->LoginSuccessful(data);
  });
  return Send(request);
}

// Unlike the guest login, this keeps the request's default authorization setting and never sends
// "upgrade_info".
std::shared_ptr<APIRequest> APIManager::UserAutoLogin() {
  auto request = CreateRequest(MGS_AUTO_LOGIN, "post");
  AddLoginParams(*request);
  auto self = engine::MakeRef(this);
  request->AddSuccessedHandler([self](const Json& data) {
    if (APIManager* manager = self.Get()) manager->LoginSuccessful(data);
  });
  return Send(request);
}

// Sends the same parameters as the other logins but attaches no handler, so LoginSuccessful is not
// called from here; a caller that needs the reply has to use the returned request.
std::shared_ptr<APIRequest> APIManager::UserPassDayLogin() {
  auto request = CreateRequest(ApiPath::kPassDayLogin, "post");
  AddLoginParams(*request);
  return Send(request);
}

std::shared_ptr<APIRequest> APIManager::PostFlyerID() {
  engine::App& app = GetApp();
  auto request = CreateRequest(ApiPath::kFlyerId, "post");
  request->AddParam("idfa", PlayerData::Account(app).idfa).AddParam("appsflyer_id", NetBridge::Of(app).AttributionId());
  return Send(request);
}

std::shared_ptr<APIRequest> APIManager::PostAFOrganic(std::string_view afsource) {
  auto request = CreateRequest(ApiPath::kOrganic, "post");
  // The flag is sent as the text "1" or "0", not as a JSON boolean.
  request->AddParam("is_organic", PlayerData::Account(GetApp()).isOranic ? "1" : "0").AddParam("media_source", afsource);
  return Send(request);
}

std::shared_ptr<APIRequest> APIManager::GetConfigs() {
  auto request = CreateRequest(ApiPath::kConfigs, "get");
  auto self = engine::MakeRef(this);
  request->AddSuccessedHandler([self](const Json& data) {
    if (APIManager* manager = self.Get()) manager->OnConfigs(data);
  });
  return Send(request);
}

// Returns nullptr without sending anything while the account has no authorization, so callers must
// test the result before using it.
std::shared_ptr<APIRequest> APIManager::GetMessage() {
  engine::App& app = GetApp();
  if (PlayerData::Account(app).auth.empty()) return nullptr;
  auto request = CreateRequest(ApiPath::kMessageList, "get");
  request->AddSuccessedHandler([&app](const Json& data) {
    // The sink is looked up when the reply arrives, not when the request is made; without one the
    // messages are dropped.
    if (ServerDataSink* server = APIManager::Instance(app)->ServerData()) server->RequestMessageSuccess(data);
  });
  return Send(request);
}

std::shared_ptr<APIRequest> APIManager::MarkMessage(std::string_view messageID) {
  auto request = CreateRequest(ApiPath::kMessageMark, "post");
  request->AddParam("message_id", messageID);
  return Send(request);
}

std::shared_ptr<APIRequest> APIManager::StartPhoneVerify(std::string_view phone) {
  auto request = CreateRequest(ApiPath::kPhoneStart, "post");
  request->AddParam("phone", phone).AddParam("type", "sms");
  return Send(request);
}

std::shared_ptr<APIRequest> APIManager::SubmitCash(std::int64_t cash_id, std::string_view phone, std::string_view code,
                                                   std::string_view address) {
  engine::App& app = GetApp();
  auto request = CreateRequest(ApiPath::kCashCommit, "post");
  request->AddParam("cash_id", cash_id).AddParam("phone", phone).AddParam("code", code).AddParam("address", address);
  Send(request);
  request->AddSuccessedHandler([&app](const Json& data) {
    APIManager* api = APIManager::Instance(app);
    ServerDataSink* server = api ? api->ServerData() : nullptr;
    // The two members are handled independently: a reply may bring a new balance, holiday data,
    // both or neither. A null "christmas" counts as absent, while "balance" is passed on whatever
    // its value.
    if (!server || !data.is_object()) return;
    if (auto balance = data.find("balance"); balance != data.end()) server->SetBalance(*balance);
    if (auto christmas = data.find("christmas"); christmas != data.end() && !christmas->is_null())
      server->SetXmasData(&*christmas);
  });
  return request;
}

std::shared_ptr<APIRequest> APIManager::GetCashHistory() { return Send(CreateRequest(ApiPath::kCashHistory, "get")); }

// Uses "post" although it fetches data, unlike the cash history above, which uses "get".
std::shared_ptr<APIRequest> APIManager::GetLottoInfo() { return Send(CreateRequest(ApiPath::kLottoInfo, "post")); }

// The numeric `type` is passed on unchanged; this call does not check it against the known advert
// kinds.
std::shared_ptr<APIRequest> APIManager::ReportAd(std::int64_t type, std::string_view network_id,
                                                 std::string_view network_name) {
  auto request = CreateRequest(ApiPath::kOtherAd, "post");
  request->AddParam("type", type).AddParam("network_id", network_id).AddParam("network_name", network_name);
  return Send(request);
}

// Binds with three values supplied by the caller; nothing is read from the stored account here.
std::shared_ptr<APIRequest> APIManager::FacebookLogin(std::string_view business_id, std::string_view name,
                                                      std::string_view picture) {
  auto request = CreateRequest(ApiPath::kFacebookBind, "post");
  request->AddParam("business_id", business_id).AddParam("name", name).AddParam("picture", picture);
  return Send(request);
}

std::shared_ptr<APIRequest> APIManager::FacebookChange() { return Send(CreateRequest(ApiPath::kFacebookChange, "post")); }

std::shared_ptr<APIRequest> APIManager::AtPayVerifyEmail(std::string_view email) {
  auto request = CreateRequest(ApiPath::kWalletRegister, "post");
  request->AddParam("email", email);
  return Send(request);
}

std::shared_ptr<APIRequest> APIManager::ResendVerifyEmail() { return Send(CreateRequest(ApiPath::kWalletResend, "post")); }

// All nine arguments have the same type, so two swapped at a call still compile and end up under
// the wrong names. Keep the order of the signature, the chain below and the callers in step.
std::shared_ptr<APIRequest> APIManager::VerifyAccount(std::string_view country, std::string_view province,
                                                      std::string_view city, std::string_view addresslin1,
                                                      std::string_view addressline2, std::string_view postal_code,
                                                      std::string_view firstName, std::string_view lastName,
                                                      std::string_view birthday) {
  auto request = CreateRequest(ApiPath::kWalletCommit, "post");
  request->AddParam("country", country)
      .AddParam("province", province)
      .AddParam("city", city)
      .AddParam("address_line1", addresslin1)
      .AddParam("address_line2", addressline2)
      .AddParam("postal_code", postal_code)
      .AddParam("first_name", firstName)
      .AddParam("last_name", lastName)
      .AddParam("birthday", birthday);
  return Send(request);
}
