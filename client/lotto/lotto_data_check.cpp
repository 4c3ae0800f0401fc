#include "client/lotto/lotto_data_check.h"

#include <cstdlib>
#include <utility>
#include <nlohmann/json.hpp>

#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/u_timer.h"
#include "client/lotto/lotto_data.h"
#include "client/net/api_manager.h"
#include "client/net/api_request.h"
#include "client/net/player_data_server.h"
#include "engine/app/app.h"

namespace {

// A full result: not "no official", and both the ticket and the drawn numbers.
bool IsOfficial(const LottoInfo& info) {
  return info.msg != LottoInfo::kNoOfficial && !info.result.choose.Empty() && !info.result.result.Empty();
}

}  // namespace

void LottoDataCheck::Setup() {
  if (mTimer) return;
  auto self = engine::MakeRef(this);
  mTimer = UTimer::Second(
      GetApp(),
      [self] {
        if (LottoDataCheck* check = self.Get()) check->Check();
      },
      0, -1, 1);
}

void LottoDataCheck::OnDestroy() {
  if (mTimer) UTimer::Remove(GetApp(), std::exchange(mTimer, nullptr));
}

void LottoDataCheck::Check() {
  engine::App& app = GetApp();
  PlayerDataServer* server = PlayerDataServer::Instance(app);
  APIManager* api = APIManager::Instance(app);
  if (!server || !api || server->isRequesting || server->isRequestsuc) return;
  const LottoData data = LottoData::FromJson(server->LottoData());
  if (data.info.current.end_timestamp <= 0) return;  // no record yet
  const long long userId = std::atoll(PlayerData::Account(app).userId.c_str());
  if (api->GetServerTime() < data.info.current.end_timestamp + userId % 3) return;

  server->isRequesting = true;
  auto self = engine::MakeRef(this);
  std::shared_ptr<APIRequest> request = api->GetLottoInfo();
  request->AddSuccessedHandler([self, &app](const Json& reply) {
    PlayerDataServer* server = PlayerDataServer::Instance(app);
    if (!self.Get() || !server) return;
    server->isRequesting = false;
    const LottoInfo info = LottoInfo::FromJson(reply);
    const bool official = IsOfficial(info);
    // Without a ticket in the draw no official result ever comes: once the
    // server's next draw is open, its record is taken so that the countdown
    // and the next ticket go on, and the check waits for that draw.
    const bool moved = info.current.end_timestamp > LottoData::FromJson(server->LottoData()).info.current.end_timestamp;
    if (!official && !moved) return;  // asked again next second
    Json record = server->LottoData();
    if (!record.is_object()) record = Json::object();
    record["info"] = reply;
    server->SetLottoData(record);
    server->isRequestsuc = official;
    EventCenter::Get(app).Dispatch(GEventId::kRefreshLottoState);
  });
  request->AddFailedHandler([self, &app](std::int64_t, const std::string&) {
    if (PlayerDataServer* server = PlayerDataServer::Instance(app); self.Get() && server) {
      server->isRequesting = false;
      server->isRequestsuc = false;
    }
  });
}
