/*
 * Turns login replies into the local account and a fresh economy state machine, then sends that
 * machine's changes back to the server. The monitor timer and LateUpdate decide when; both go
 * through SyncStateToServer, whose reply handlers call SyncFinished, which starts a send that had
 * to wait. A refused batch leads to a new login, and the login event then closes the recovery.
 * Until SetLoginData has run there is no state machine and nothing is sent. Server messages come
 * in separately and reach the panels through NetBridge.
 */
#include "client/net/player_data_server.h"

#include <nlohmann/json.hpp>

#include "client/data/data_manager.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/data/pref_keys.h"
#include "client/data/server_ab_test_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/g_event_id.h"
#include "client/framework/json_tool.h"
#include "client/framework/u_timer.h"
#include "client/app/t_logger.h"
#include "client/net/api_manager.h"
#include "client/net/api_protocol.h"
#include "client/net/economy_host.h"
#include "client/net/dev_log.h"
#include "client/net/net_bridge.h"
#include "client/net/net_clock.h"
#include "client/net/server_alerts.h"
#include "client/net/server_values.h"
#include "client/net/state_shot_cache.h"
#include "client/net/sync_messages.h"
#include "engine/app/app.h"
#include "engine/storage/preferences.h"

namespace {

// A missing member, a JSON null and a value that is no object all give nullptr, so callers need
// one test. The result points into `object` and is valid only while that lives unchanged.
const Json* Member(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

PlayerDataServer::PlayerDataServer() : lottoData(std::make_unique<Json>()) {}

PlayerDataServer::~PlayerDataServer() = default;

void PlayerDataServer::Setup() {
  auto self = engine::MakeRef(this);
  // Setup may run again: the timer doubles as the mark that the monitor and the login handler are
  // already in place, so neither is added twice.
  if (!mMonitor) {
    mMonitor = UTimer::Second(
        GetApp(),
        [self] {
          if (PlayerDataServer* server = self.Get()) server->StateMachineMonitor();
        },
        0, -1, 1);
    EventCenter::Get(GetApp()).Add(GEventId::kLoginSuccess, EventCallback<>(this, [self] {
      if (PlayerDataServer* server = self.Get()) server->OnLoginAfterRefusal();
    }));
  }
  IsAppPause = false;
}

void PlayerDataServer::Awake() {
  if (APIManager* api = APIManager::Instance(GetApp())) api->SetServerData(this);
}

void PlayerDataServer::OnDestroy() {
  // The timer goes before the quit test, so it is removed on either path.
  if (mMonitor) UTimer::Remove(GetApp(), std::exchange(mMonitor, nullptr));
  if (APIManager::IsQuit(GetApp())) return;
  // Unregisters only itself: if another instance has registered since, that one stays the
  // installer of replies.
  if (APIManager* api = APIManager::Instance(GetApp()); api && api->ServerData() == this) api->SetServerData(nullptr);
}

// --- Synchronisation ---------------------------------------------------------------

std::int64_t PlayerDataServer::Now() const {
  // Server time when there is an API manager, else the device clock. The intervals below compare
  // only values taken from here.
  if (APIManager* api = APIManager::Instance(GetApp())) return api->GetServerTime();
  return NetClock::Of(GetApp()).UnixSeconds();
}

bool PlayerDataServer::SyncInFlight() const {
  // A request cleared with all the others (an account switch) never reports:
  // it no longer blocks the next sync.
  return syncRquest && !syncRquest->IsCleared();
}

// The tests run from most to least urgent, and the first that applies ends the run. Example: the
// log is empty at second 99 and a change is seen at 100. With no further change it is sent at 106,
// the first second for which 100 + 5 < now. If play goes on without a pause, the quiet time keeps
// restarting and the interval test sends at 130, since 99 + 30 < 130.
void PlayerDataServer::StateMachineMonitor() {
  economy::StateMachine* machine = mStateMachine.get();
  if (!machine) return;
  engine::App& app = GetApp();
  std::int64_t now = Now();
  const economy::StateChange& log = machine->GetStateChange();
  if (!log.HasChange()) {
    // An empty log restarts the interval, so the 30 s run from the last idle second and not from a
    // send long ago. Otherwise the first change after a long rest would be sent at once.
    lastStateMachineSyncTime = now;
    return;
  }
  if (lastStateMachineSyncTime + kSyncInterval < now) {
    net::DevLog(app, ">>>>>有改变，且同步时间超过30s，准备开始同步");
    SyncStateToServer(false);
    return;
  }
  if (!SyncInFlight() && machine->NeedSync()) {
    net::DevLog(app, ">>>>>有改变，且队列需要同步，准备开始同步");
    SyncStateToServer(false);
    return;
  }
  // A higher index means something happened since the last run, so the quiet time starts again
  // from now.
  if (lastStateMachineChangeIndex < log.GetChangeIndex()) {
    lastStateMachineChangeIndex = log.GetChangeIndex();
    lastStateMachineChangeTime = now;
    return;
  }
  if (lastStateMachineChangeTime + kQuietTime < now) {
    net::DevLog(app, ">>>>>有改变，且服务器时间 - 上次改变的时间 > 5s，准备开始同步");
    SyncStateToServer(false);
  }
}

// A cut made during a flight is not lost: it stays with the state machine, waitSync remembers it,
// and SyncFinished calls this again.
void PlayerDataServer::SyncStateToServer(bool force) {
  economy::StateMachine* machine = mStateMachine.get();
  if (!machine || dialPlaying) return;
  // The send a cut during flight waits for goes out even when nothing new
  // happened since: that cut is already pending, not in the open log.
  bool waitedFor = waitSync && !machine->GetLastChanges().empty();
  if (!machine->GetStateChange().HasChange() && !waitedFor) return;
  APIManager* api = APIManager::Instance(GetApp());
  if (!api) return;
  // The cut comes before the joins, so that the joined shot also covers what was in the open log
  // until now.
  machine->NextSection();
  std::optional<economy::StateChangeShot> shot = machine->JoinStageChangeShot();
  if (!shot) return;
  Json money = machine->JoinMoneyChangeShot();
  Json chips = machine->JoinChipsChangeShot();
  if (SyncInFlight()) {
    waitSync = true;
    // A shot whose index range is empty is not stored, which leaves the one stored earlier in
    // place.
    if (shot->mBeginIndex < shot->mEndIndex) api->CacheShot(*shot, money, chips);
    return;
  }
  // Cleared before sending, because this shot already joins every pending section; left set, it
  // would cause one more send when the flight ends.
  waitSync = false;
  lastStateMachineSyncTime = Now();
  // The handlers hold a reference that turns null with the manager, so a reply that comes after
  // its destruction does nothing.
  auto self = engine::MakeRef(this);
  syncRquest = api->SyncState(*shot, money, chips, force);
  syncRquest
      ->AddSuccessedHandlerObject([self](const SyncData* data) {
        if (PlayerDataServer* server = self.Get()) server->OnSyncData(data);
      })
      .AddSuccessedHandler([self](const Json&) {
        if (PlayerDataServer* server = self.Get()) server->SyncFinished();
      })
      .AddFailedHandler([self](std::int64_t code, const std::string& content) {
        PlayerDataServer* server = self.Get();
        if (!server) return;
        server->SyncFinished();
        // Only codes that refuse the batch itself start the recovery. After another failure the
        // sections stay pending and are joined to a later send.
        if (ApiCode::RefusesBatch(code)) server->RecoverFromRefusal(code, content);
      });
}

// The pending sections are not removed here. They go with the old state machine when the new
// login's SetLoginData replaces it. mRecovering keeps a second refusal from starting another login
// meanwhile.
void PlayerDataServer::RecoverFromRefusal(std::int64_t code, const std::string& content) {
  engine::App& app = GetApp();
  economy::StateMachine* machine = mStateMachine.get();
  if (!machine || mRecovering) return;
  const std::vector<economy::StateChangeShot>& pending = machine->GetLastChanges();
  // mBeginIndex is the index before the shot's first change: a first pending shot beginning at 4,
  // with the log now at 9, is reported as changes 5-9. With nothing pending the range starts at 0.
  const std::int64_t first = pending.empty() ? 0 : pending.front().mBeginIndex + 1;
  const std::int64_t last = machine->GetStateChange().GetChangeIndex();
  TLogger::Warning("sync refused (" + std::to_string(code) + "): changes " + std::to_string(first) + "-" +
                   std::to_string(last) + " given up, money " + std::to_string(machine->GetCoinNotSync()) +
                   ", tokens " + std::to_string(machine->GetTokenNotSync()) + "; logging in again. Server: " +
                   content.substr(0, 300));
  // Sent with the next login it would only be refused again.
  SetStateCache("");
  waitSync = false;
  mRecovering = true;
  if (APIManager* api = APIManager::Instance(app)) api->Login();
}

void PlayerDataServer::OnLoginAfterRefusal() {
  // The handler stays subscribed, so a login that follows no refusal must leave here without a
  // rebuild or a tip.
  if (!mRecovering) return;
  mRecovering = false;
  engine::App& app = GetApp();
  NetBridge& bridge = NetBridge::Of(app);
  if (bridge.refreshGame) bridge.refreshGame();
  const std::string key = "string_sync_refused";
  // Without a language table the tip shows the bare key.
  GameTools::ShowTips(app, bridge.languageText ? bridge.languageText(key) : key);
}

void PlayerDataServer::OnSyncData(const SyncData* data) {
  engine::App& app = GetApp();
  if (data) {
    // The echoed source tells the state machine which changes the server has taken. A reply that
    // could not be parsed confirms nothing, so its sections remain pending.
    if (mStateMachine) mStateMachine->SyncSuccess(data->game_info.source);
    // A reply without a balance keeps the local amounts; the refresh event goes out either way.
    if (data->balance) {
      PlayerCurrency& currency = PlayerData::Account(app).currency;
      currency.dollar = static_cast<float>(data->balance->money);
      currency.coin = static_cast<int>(data->balance->chips);
      PlayerData::Save(app);
    }
    EventCenter::Get(app).Dispatch(GEventId::kRefreshCurrency);
  } else {
    net::DevLog(app, ">>>>>同步消息的成功回调，解析的syncdata出错: null");
  }
  SyncFinished();
}

void PlayerDataServer::SyncFinished() {
  // Released before waitSync is tested: a request still held could count as in flight, and the
  // waiting send would only be put off again.
  syncRquest.reset();
  if (waitSync) SyncStateToServer(false);
}

void PlayerDataServer::LateUpdate() {
  economy::StateMachine* machine = mStateMachine.get();
  // A queue running low syncs at once, not at the monitor's next second; at most once a second.
  if (machine && !SyncInFlight() && machine->GetStateChange().HasChange() && Now() > mQueueSyncAt &&
      machine->NeedSync()) {
    // Stored in whole server seconds, so later frames of the same second fail the test above. The
    // starting value INT64_MIN lets the first one pass.
    mQueueSyncAt = Now();
    net::DevLog(GetApp(), ">>>>>有改变，且队列需要同步，准备开始同步");
    SyncStateToServer(false);
  }
  // One outage gives one forced sync and one alert. The flag is set on its first frame, holds back
  // the frames that follow, and is cleared as soon as the machine no longer reports a lost
  // connection.
  if (!machine || !machine->CheckNetworkLostConnect()) {
    lostConnectCacheOp = false;
    return;
  }
  if (lostConnectCacheOp) return;
  if (machine->GetStateChange().HasChange()) SyncStateToServer(true);
  ServerAlerts::Get(GetApp()).NetWorkError();
  lostConnectCacheOp = true;
}

// --- Login data ------------------------------------------------------------------

void PlayerDataServer::SetLoginData(const Json& data) {
  engine::App& app = GetApp();
  // Stands in for a missing "game_info", so a state machine exists after each login reply.
  static const Json kEmpty = Json::object();
  const Json* gameInfo = Member(data, "game_info");
  // Made once and kept: every later state machine is built on the same host.
  if (!mHost) mHost = std::make_unique<EconomyHost>(app, *this);
  // Destroys the previous state machine with its open log and pending sections. A pointer taken
  // earlier from get_stateMachine() dangles from here on, so fetch it anew instead of keeping it
  // across a login.
  mStateMachine = std::make_unique<economy::StateMachine>(app, gameInfo ? *gameInfo : kEmpty, mHost->Host());

  PlayerAccountData& account = PlayerData::Account(app);
  account.auth = JsonTool::GetString(data, "authorization");
  account.loginDay = JsonTool::GetInt(data, "login_days", 0);
  account.country = JsonTool::GetString(data, "country");
  SetCountry(account.country);
  userCreatTime = JsonTool::GetLong(data, "user_create_timestamp", 0);
  // The reply's code carries no plus sign: "49" is kept as "+49".
  account.countryCode = "+" + JsonTool::GetString(data, "country_code");
  account.userId = JsonTool::GetString(data, "user_id");
  if (const Json* balance = Member(data, "balance")) SetBalance(*balance);
  ServerABTestData::Of(app).SetTags(Member(data, "abtest_tags"));
  if (const Json* facebook = Member(data, "facebook")) SetFacebookInfo(*facebook);
  if (gameInfo) {
    if (const Json* lotto = Member(*gameInfo, "lotto")) SetLottoData(*lotto);
    if (const Json* christmas = Member(*gameInfo, "christmas")) SetXmasData(christmas);
  }
  if (const Json* wallet = Member(data, "zorbo_wallet")) SetZorboWalletData(*wallet);
  const Json* organic = Member(data, "is_organic");
  // Only a value that reads as 0 makes the player non-organic. A missing or null member, or one
  // that ToLong cannot read and replaces by the default 1, counts as organic.
  lg_organic = organic && JsonTool::ToLong(*organic, 1) == 0 ? kNonOrganic : kOrganic;
  if (auto& decide = NetBridge::Of(app).organicDecision) decide(lg_organic);
  PlayerData::Save(app);
}

void PlayerDataServer::SetBalance(const Json& balance) {
  engine::App& app = GetApp();
  // Checked as a whole before anything is written, so a bad "chips" cannot leave a new "money"
  // beside the old tokens.
  if (const std::optional<std::string> fault = net::CheckBalance(balance)) {
    TLogger::Error("balance from the server refused, the local one kept: " + *fault);
    return;
  }
  PlayerCurrency& currency = PlayerData::Account(app).currency;
  currency.dollar = JsonTool::GetFloat(balance, "money");
  currency.coin = static_cast<int>(JsonTool::GetLong(balance, "chips"));
  net::DevLog(app, [&] { return ">>>>>修改本地金币和筹码：" + balance.dump(); });
  PlayerData::Save(app);
  EventCenter::Get(app).Dispatch(GEventId::kRefreshCurrency);
}

// A partial update: a key that is absent keeps the value learnt before.
void PlayerDataServer::SetFacebookInfo(const Json& facebook) {
  if (JsonTool::ContainsKey(facebook, "business_id")) facebookID = JsonTool::GetString(facebook, "business_id");
  if (JsonTool::ContainsKey(facebook, "name")) facebookName = JsonTool::GetString(facebook, "name");
  if (JsonTool::ContainsKey(facebook, "picture")) facebookUrl = JsonTool::GetString(facebook, "picture");
}

// Example for changeTime false: with a stored end_timestamp of 1700, a reply holding only
// "history" is stored with {"info": {"current": {"end_timestamp": 1700}}} added. If no end is
// stored yet, the reply's own value stands.
void PlayerDataServer::SetLottoInfo(const Json& lotto, bool changeTime) {
  // Works on a copy because `end` points into the old record, which must stay whole until the new
  // one is finished and moved over it.
  Json next = lotto;
  // The record is {"info": {"current": ...}, "history": [...]}; a sync keeps the draw time learnt at login.
  if (!changeTime) {
    const Json* info = Member(*lottoData, "info");
    const Json* current = info ? Member(*info, "current") : nullptr;
    const Json* end = current ? Member(*current, "end_timestamp") : nullptr;
    if (end && next.is_object()) {
      // A parent that is missing or of another type becomes an empty object first, so that the
      // nested assignment below cannot throw.
      if (!next.contains("info") || !next["info"].is_object()) next["info"] = Json::object();
      Json& nextInfo = next["info"];
      if (!nextInfo.contains("current") || !nextInfo["current"].is_object()) nextInfo["current"] = Json::object();
      nextInfo["current"]["end_timestamp"] = *end;
    }
  }
  *lottoData = std::move(next);
}

void PlayerDataServer::SetLottoData(const Json& lotto) { SetLottoInfo(lotto, true); }

void PlayerDataServer::SetXmasData(const Json* data) {
  if (!data) {
    // Only the flag is cleared; xmasData keeps its last contents, so test xmasEnable before using
    // it.
    xmasEnable = false;
    return;
  }
  xmasData = XmasData::FromJson(*data);
  xmasEnable = true;
}

// Absent keys keep their values, as for Facebook. The two flags are numbers in the reply, and only
// 1 means true.
void PlayerDataServer::SetZorboWalletData(const Json& wallet) {
  if (JsonTool::ContainsKey(wallet, "email")) atPayEmail = JsonTool::GetString(wallet, "email");
  if (JsonTool::ContainsKey(wallet, "validate")) isValidate_email = JsonTool::GetInt(wallet, "validate") == 1;
  if (JsonTool::ContainsKey(wallet, "account_ready"))
    isAccount_ready = JsonTool::GetInt(wallet, "account_ready") == 1;
}

int PlayerDataServer::LanguageOfCountry(std::string_view country) {
  // The values of `Language`: EN 0, GER 1, BRP 2, RUS 3, JP 4, ES 5, PL 6, IT 7, UA 8, FR 9.
  static constexpr std::pair<std::string_view, int> kByCountry[] = {
      {"DE", 1}, {"PT", 2}, {"RU", 3}, {"JP", 4}, {"ES", 5}, {"PL", 6}, {"IT", 7}, {"UA", 8}, {"FR", 9}};
  // The comparison is exact and case-sensitive: "PT" gives 2, while "pt" and "US" both fall
  // through to 0, English.
  for (auto [code, language] : kByCountry)
    if (code == country) return language;
  return 0;
}

void PlayerDataServer::SetCountry(std::string_view country) {
  engine::App& app = GetApp();
  // A language the player picked outranks the one their country suggests.
  if (DataManager::GetInt(app, PrefKeys::LanguagePicked, 0) != 0) return;
  int language = LanguageOfCountry(country);
  // Stored even when no language manager has filled the bridge entry yet; applying it at once is
  // the optional part.
  DataManager::SetInt(app, PrefKeys::LocalLanguage, language);
  if (auto& apply = NetBridge::Of(app).applyLanguage) apply(language);
}

// Sets the account in memory only; the record is not saved here.
void PlayerDataServer::SetPlayerBall(int balls) { PlayerData::Account(GetApp()).power = balls; }

// Counts full 24-hour spans from the moment of creation, not calendar days: 86399 seconds after it
// the result is still 1, at 86400 it becomes 2.
int PlayerDataServer::GetJackpotDays() const {
  // The difference in 64 bits: a creation time from the server far off the
  // clock must not overflow; the count itself is 32-bit, as it always was.
  return static_cast<std::int32_t>((Now() - userCreatTime) / 86400 + 1);
}

// Null without an instance and also before the first login reply, so callers must test it.
economy::StateMachine* PlayerDataServer::GetStateMachine(engine::App& app) {
  PlayerDataServer* server = Instance(app);
  return server ? server->get_stateMachine() : nullptr;
}

// --- Server messages ------------------------------------------------------------

void PlayerDataServer::RequestMessageSuccess(const Json& list) {
  engine::App& app = GetApp();
  // A reply that is no array is ignored like an empty list.
  if (!list.is_array() || list.empty()) return;
  net::DevLog(app, [&] { return ">>>>>服务器奖励下发：" + list.dump(); });
  NetBridge& bridge = NetBridge::Of(app);
  auto self = engine::MakeRef(this);
  for (const Json& message : list) {
    std::string type = JsonTool::GetString(message, "type");
    std::string id = JsonTool::GetString(message, "id");
    const Json* body = Member(message, "data");
    static const Json kNone = Json::object();
    const Json& content = body ? *body : kNone;
    if (type == "zorbo_validate_email") {
      atPayEmail = JsonTool::GetString(content, "address");
      isValidate_email = true;
      // Marked at once, since there is nothing to collect. The gift and cash messages below are
      // marked only when their panel closes.
      if (APIManager* api = APIManager::Instance(app)) api->MarkMessage(id);
      if (bridge.openWalletVerified) bridge.openWalletVerified();
      continue;
    }
    bool gift = type == "upload_pic";
    bool cashReturn = type == "cash_failed_return";
    if (!gift && !cashReturn) continue;
    // Ends the whole loop, not just this message: without the panel holder, this one and all that
    // follow it in the list stay unhandled and unmarked.
    if (cashReturn && !(bridge.hasGamePanels && bridge.hasGamePanels())) break;
    int kind = 0;
    float amount = 0;
    // Tokens take precedence: a message with both "chips" and "money" pays only the chips. One
    // with neither is skipped and not marked.
    if (JsonTool::ContainsKey(content, "chips")) {
      kind = static_cast<int>(CurrencyType::Coin);
      amount = JsonTool::GetFloat(content, "chips");
    } else if (JsonTool::ContainsKey(content, "money")) {
      kind = static_cast<int>(CurrencyType::Dollar);
      amount = JsonTool::GetFloat(content, "money");
    } else {
      continue;
    }
    // Runs when the player closes the panel, long after `list` and this call may be gone, so it
    // holds copies of what it needs and a reference to the manager.
    auto confirm = [self, id, kind, amount, cashReturn, cashId = JsonTool::GetString(content, "cash_apply_id")] {
      PlayerDataServer* server = self.Get();
      if (!server) return;
      engine::App& app = server->GetApp();
      if (APIManager* api = APIManager::Instance(app)) api->MarkMessage(id);
      // Fetched at closing time, because a login while the panel was open may have replaced the
      // state machine.
      economy::StateMachine* machine = server->get_stateMachine();
      if (!machine) return;
      auto type = static_cast<economy::CurrencyType>(kind);
      if (cashReturn)
        machine->CashFailedReturn(type, amount, cashId);
      else
        machine->GetGiftConfirm(type, amount);
    };
    // With an empty bridge entry no panel opens, so `confirm` never runs and the message stays
    // unmarked.
    if (gift && bridge.openGift) bridge.openGift(kind, amount, id, confirm);
    if (cashReturn && bridge.openCashReturn)
      bridge.openCashReturn(kind, amount, id, JsonTool::GetString(content, "cash_apply_id"), confirm);
  }
}
