// Requests, the completion router, success and failure routing, the server clock.
#include "client/net/api_manager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

#include "client/data/analytics.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/json_check.h"
#include "client/framework/json_tool.h"
#include "client/framework/game_tools.h"
#include "client/framework/u_timer.h"
#include "client/app/t_logger.h"
#include "client/net/api_protocol.h"
#include "client/net/dev_log.h"
#include "client/net/net_bridge.h"
#include "client/net/reply_depth.h"
#include "client/net/net_clock.h"
#include "client/net/server_alerts.h"
#include "engine/app/app.h"

APIManager::APIManager() : deviceInfo(std::make_unique<Json>(Json::object())), upgradeInfo(std::make_unique<Json>(Json::object())) {}

APIManager::~APIManager() = default;

void APIManager::Setup() {
  InitDeviceInfo();
  InitUpgradeInfo();
}

void APIManager::OnDestroy() {
  // The pointer is nulled as the timer is removed, because StartMonitorRefresh takes a non-null
  // mRefreshTimer as a running monitor.
  if (mRefreshTimer) UTimer::Remove(GetApp(), std::exchange(mRefreshTimer, nullptr));
  ClearAllRequest();
}

std::shared_ptr<APIRequest> APIManager::CreateRequest(std::string_view url, std::string_view method) {
  engine::App& app = GetApp();
  std::string path(url);
  auto self = engine::MakeRef(this);
  auto router = [self, path](std::int64_t status, const std::string& content, APIRequest& request) {
    // `path` is the URL as the caller gave it, without the server base, which is what lets the
    // router compare it with constants such as MGS_SYNC.
    if (APIManager* manager = self.Get()) manager->OnRequestComplete(path, status, content, request);
  };
  auto request = std::make_shared<APIRequest>(app, path, std::string(method), std::move(router),
                                              GameConfig::Settings(app).signingKey);
  request->AddParam("udid", GameTools::GetUDID(app))
      .AddParam("bundle_id", kBundleId)
      .AddParam("version", GameConfig::ServerVersion)
      .AddParam("timestamp", NetClock::Of(app).UnixSeconds());
  // The list's shared_ptr keeps the request alive while it is in flight; the HTTP callback holds
  // only a weak_ptr and would drop the reply of a request nobody owns.
  listAPIRequest.push_back(request);
  return request;
}

void APIManager::ClearAllRequest() {
  for (auto& request : listAPIRequest) request->Clear();
  listAPIRequest.clear();
}

void APIManager::Remove(const APIRequest& request) {
  // Matches by address and does nothing when the request is already gone, for example after a
  // callback has called ClearAllRequest.
  std::erase_if(listAPIRequest, [&](const std::shared_ptr<APIRequest>& r) { return r.get() == &request; });
}

std::shared_ptr<APIRequest> APIManager::Send(std::shared_ptr<APIRequest> request) {
  request->Send(APIRequest::kTimeoutSeconds);
  return request;
}

void APIManager::OnRequestComplete(const std::string& path, std::int64_t status, const std::string& content,
                                   APIRequest& request) {
  // Keeps the request alive through its callbacks, and unlisted whatever they do.
  std::shared_ptr<APIRequest> keep = request.shared_from_this();
  // Declared after `keep` and so destroyed before it: the request still exists when Remove
  // compares addresses, on every return path and when a callback throws.
  struct Unlist {
    APIManager& manager;
    const APIRequest& request;
    ~Unlist() { manager.Remove(request); }
  } unlist{*this, request};

  engine::App& app = GetApp();
  // These tests guard the Json::parse in RouteReply, which throws on malformed text. Failed
  // attempts end here too: a 503 arrives with the text "HTTP error 503", which is not JSON.
  if (content.empty() || !JsonCheck::IsJson(content) || !net::NestedWithin(content)) {
    net::DevLog(app, ">>>>>请求返回内容为空，提示用户重新登录: " + std::to_string(status));
    ServerAlerts::Get(app).NetWorkError();
    if (path == MGS_AUTO_LOGIN || path == MGS_GUEST_LOGIN) {
      EventCenter::Get(app).Dispatch(GEventId::kLoginFail);
      if (isCheckout) EventCenter::Get(app).Dispatch(GEventId::kCheckoutFail);
    }
    request.ExecFailedHandler(ApiCode::kClientFailure, content);
    return;
  }
  std::string now = std::to_string(NetClock::Of(app).UnixSeconds());
  net::DevLog(app, ">>>>>请求完成" + GameConfig::ServerUrl(app) + " " + now + " " + path);
  net::DevLog(app, [&] { return ">>>>>请求结果" + now + " " + content; });
  // APIRequest has already replaced the body of statuses from 400 up with error text, so they
  // ended above. What is left for this branch is a status such as 201 or 302 with a JSON body.
  if (status != 200) {
    net::DevLog(app, [&] { return ">>>>>请求失败: " + std::to_string(status) + " " + content + "->提示用户重登"; });
    ServerAlerts::Get(app).LoginExpired();
    request.ExecFailedHandler(ApiCode::kClientFailure, content);
    return;
  }
  RouteReply(path, content, request);
}

void APIManager::RouteReply(const std::string& path, const std::string& content, APIRequest& request) {
  // Handed over as raw text before parsing, since SyncFinish reads the reply itself and also
  // handles its error codes.
  if (path == MGS_SYNC) {
    SyncFinish(request, content);
    return;
  }
  Json reply = Json::parse(content);  // checked above: a JSON object or array
  std::int64_t code = JsonTool::GetLong(reply, "code", ApiCode::kClientFailure);
  bool hasData = JsonTool::ContainsKey(reply, "data");
  // Automatic login has its own failure route: code 1100 leads to a guest login instead of the
  // login-expired panel. Code 0 without "data" counts as a failure as well and reaches
  // AutoLoginFailure as 0, which ends the attempt.
  if (path == MGS_AUTO_LOGIN) {
    if (code == ApiCode::kOk && hasData)
      RequestSuccess(request, reply);
    else
      AutoLoginFailure(code);
    return;
  }
  if (code == ApiCode::kOk)
    RequestSuccess(request, reply);
  else
    RequestFailure(request, code, reply);
}

void APIManager::RequestSuccess(APIRequest& request, const Json& reply) {
  engine::App& app = GetApp();
  // Comes first so that GetServerTime already uses this reply's offset when the success callbacks
  // run.
  SetServerTime(JsonTool::GetLong(reply, "time", 0));
  if (auto it = reply.find("event"); reply.is_object() && it != reply.end() && it->is_array())
    for (const Json& event : *it) Analytics::EventTrigger(app, event.is_string() ? event.get<std::string>() : event.dump());
  if (auto it = reply.find("tag"); reply.is_object() && it != reply.end() && it->is_object()) {
    NetBridge& bridge = NetBridge::Of(app);
    for (const auto& [name, value] : it->items()) {
      // Caught per tag, so one failing tag stops neither the remaining tags nor the success
      // callbacks below.
      try {
        // Strings are passed bare because dump() would put quotes around them; other values go as
        // JSON text, so 5 becomes "5".
        if (bridge.setPushTag) bridge.setPushTag(name, value.is_string() ? value.get<std::string>() : value.dump());
      } catch (const std::exception& e) {
        net::DevLog(app, std::string(">>>>>OneSignal Exception:") + e.what());
      }
    }
  }
  // "notification" is part of the envelope and not used by the client.
  static const Json kNoData;
  // Without "data", or when the reply is an array, the callbacks receive a null Json, so they must
  // check its type before reading members.
  auto data = reply.is_object() ? reply.find("data") : reply.end();
  request.ExecSuccessHandler(reply.is_object() && data != reply.end() ? *data : kNoData);
}

void APIManager::RequestFailure(APIRequest& request, std::int64_t code, const Json& reply) {
  engine::App& app = GetApp();
  if (code == ApiCode::kMaintenance) {
    net::DevLog(app, ">>>>>服务器返回在维护中，提示用户重登");
    ServerAlerts::Get(app).ServerMaintenance();
    return;
  }
  if (code == ApiCode::kLoginExpired) {
    net::DevLog(app, ">>>>>登录失效，提示用户重登");
    // Cleared and saved before the panel opens, so that the next Login() finds no token and takes
    // the guest route.
    PlayerData::Account(app).auth.clear();
    PlayerData::Save(app);
    ServerAlerts::Get(app).LoginExpired();
    return;
  }
  request.ExecFailedHandler(code, reply.dump());
}

void APIManager::SetServerTime(std::int64_t time) {
  engine::App& app = GetApp();
  // If the server reports 1000 while the device reads 970, the offset is 30, and GetServerTime
  // returns 1005 when the device reaches 975. Until the first reply the offset is 0.
  timeDt = time - NetClock::Of(app).UnixSeconds();
  net::DevLog(app, ">>>>>服务器时间:" + std::to_string(time) + " 与本地时差" + std::to_string(timeDt));
}

std::int64_t APIManager::GetServerTime() const { return NetClock::Of(GetApp()).UnixSeconds() + timeDt; }
