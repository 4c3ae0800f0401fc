// "sync/sync": the request, the stored shot and the reply routing.
#include <nlohmann/json.hpp>

#include "client/economy/sync_parameters.h"
#include "client/app/t_logger.h"
#include "client/net/api_manager.h"
#include "client/net/api_protocol.h"
#include "client/net/dev_log.h"
#include "client/net/server_alerts.h"
#include "client/net/state_shot_cache.h"
#include "client/net/sync_messages.h"
#include "engine/app/app.h"

namespace {

/// The stored shot: the request's parameters, the two "fix_slots" ones as integers.
engine::WriteTicket StoreShot(engine::App& app, const economy::StateChangeShot& shot,
                              const std::vector<economy::SyncParameter>& params) {
  Json cache = Json::object();
  for (const economy::SyncParameter& p : params) {
    if (p.name == "fix_slots_begin")
      cache[p.name] = shot.mBeginShot.mFixSlotsCount;
    else if (p.name == "fix_slots_end")
      cache[p.name] = shot.mEndShot.mFixSlotsCount;
    else
      cache[p.name] = p.value;
  }
  return StateShotCache::Set(app, cache.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

std::shared_ptr<APIRequest> APIManager::SyncState(const economy::StateChangeShot& shot, const Json& moneyChange,
                                                  const Json& chipsChange, bool force) {
  auto request = CreateRequest(MGS_SYNC, "post");
  const std::vector<economy::SyncParameter> params = economy::SyncParameters(shot, moneyChange, chipsChange);
  for (const economy::SyncParameter& p : params) request->AddParam(p.name, p.value);
  // A shot holding changes is on disk before the request that carries it
  // goes out; the write itself runs off the frame.
  if (shot.mBeginIndex < shot.mEndIndex) request->SendAfter(StoreShot(GetApp(), shot, params));
  Send(request);
  net::DevLog(GetApp(), std::string(">>>>>创建同步消息，是否强制: ") + (force ? "True" : "False"));
  return request;
}

engine::WriteTicket APIManager::CacheShot(const economy::StateChangeShot& shot, const Json& moneyChange,
                                          const Json& chipsChange) {
  return StoreShot(GetApp(), shot, economy::SyncParameters(shot, moneyChange, chipsChange));
}

void APIManager::SyncFinish(APIRequest& request, const std::string& content) {
  engine::App& app = GetApp();
  SyncMsgResponce reply;
  try {
    reply = SyncMsgResponce::Parse(content);
  } catch (const ReplyFormatError& e) {
    // A server fault: nothing of the reply is taken over and the batch stays pending.
    TLogger::Error(std::string("sync reply refused: ") + e.what());
    net::DevLog(app, [&] { return std::string(">>>>>解析同步消息出错:") + e.what() + "->" + content; });
    request.ExecFailedHandler(0, content);
    return;
  }
  if (reply.code == ApiCode::kOk) {
    // The notifications are part of the envelope and not used by the client.
    request.ExecSuccessHandlerObject(reply.data ? &*reply.data : nullptr);
    return;
  }
  if (reply.code == ApiCode::kMaintenance) {
    net::DevLog(app, ">>>>>服务器返回在维护中，提示用户重登");
    ServerAlerts::Get(app).ServerMaintenance();
  }
  request.ExecFailedHandler(reply.code, content);
}
