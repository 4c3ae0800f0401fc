// "sync/sync": the request, the stored shot and the reply routing.
#include <nlohmann/json.hpp>

#include "client/economy/sync_parameters.h"
#include "client/app/debuger.h"
#include "client/net/api_manager.h"
#include "client/net/api_protocol.h"
#include "client/net/log_redact.h"
#include "client/net/server_alerts.h"
#include "client/net/state_shot_cache.h"
#include "client/net/sync_messages.h"
#include "engine/app/app.h"

namespace {

void DevLog(engine::App& app, const std::string& line) {
  if (Debuger::EnableLog(app)) Debuger::Log(app, net::RedactForLog(line));
}

}  // namespace

std::shared_ptr<APIRequest> APIManager::SyncState(const economy::StateChangeShot& shot, const Json& moneyChange,
                                                  const Json& chipsChange, bool force) {
  auto request = CreateRequest(MGS_SYNC, "post");
  for (const economy::SyncParameter& p : economy::SyncParameters(shot, moneyChange, chipsChange))
    request->AddParam(p.name, p.value);
  Send(request);
  if (shot.mBeginIndex < shot.mEndIndex) CacheShot(shot, moneyChange, chipsChange);
  DevLog(GetApp(), std::string(">>>>>创建同步消息，是否强制: ") + (force ? "True" : "False"));
  return request;
}

void APIManager::CacheShot(const economy::StateChangeShot& shot, const Json& moneyChange, const Json& chipsChange) {
  Json cache = Json::object();
  for (const economy::SyncParameter& p : economy::SyncParameters(shot, moneyChange, chipsChange)) {
    if (p.name == "fix_slots_begin")
      cache[p.name] = shot.mBeginShot.mFixSlotsCount;
    else if (p.name == "fix_slots_end")
      cache[p.name] = shot.mEndShot.mFixSlotsCount;
    else
      cache[p.name] = p.value;
  }
  StateShotCache::Set(GetApp(), cache.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void APIManager::SyncFinish(APIRequest& request, const std::string& content) {
  engine::App& app = GetApp();
  SyncMsgResponce reply;
  try {
    reply = SyncMsgResponce::Parse(content);
  } catch (const ReplyFormatError& e) {
    DevLog(app, std::string(">>>>>解析同步消息出错:") + e.what() + "->" + content);
    request.ExecFailedHandler(0, content);
    return;
  }
  if (reply.code == ApiCode::kOk) {
    // The notifications are part of the envelope and not used by the client.
    request.ExecSuccessHandlerObject(reply.data ? &*reply.data : nullptr);
    return;
  }
  if (reply.code == ApiCode::kMaintenance) {
    DevLog(app, ">>>>>服务器返回在维护中，提示用户重登");
    ServerAlerts::Get(app).ServerMaintenance();
  }
  request.ExecFailedHandler(reply.code, content);
}
