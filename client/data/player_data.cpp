/*
 * Keeps one player record per App in a service, PlayerDataStore, and moves it between memory and
 * the encrypted save. Setup has to come first, as it makes the saver; the first Instance call then
 * loads the record. Changes are made directly on the record in memory and reach the disk through
 * Save, which hands the record over at once, or through SaveSoon, which leaves a request for the
 * store's end-of-frame hook. Install data, the pause time and the jackpot counts live in the
 * preferences instead, so ClearPlayerData does not touch them.
 */
#include "client/data/player_data.h"

#include <charconv>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "client/data/data_manager.h"
#include "client/data/player_record_json.h"
#include "client/data/pref_keys.h"
#include "client/data/record_keeper.h"
#include "client/framework/encrypted_json_saver.h"
#include "client/framework/save_error.h"
#include "client/framework/time_util.h"
#include "client/framework/utils.h"
#include "client/app/debuger.h"
#include "client/app/t_logger.h"
#include "engine/app/app.h"
#include "engine/storage/deferred_save.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/preferences.h"
#include "engine/storage/storage.h"

template <class J>
void to_json(J& j, const PlayerData& d) {
  j = J{{"mAccount", d.mAccount}, {"mGame", d.mGame}};
}

template <class J>
void from_json(const J& j, PlayerData& d) {
  player_record_json::Read(j, "mAccount", d.mAccount);
  player_record_json::Read(j, "mGame", d.mGame);
}

// With the whole record's JSON form, which the account's parts lack.
std::string PlayerAccountData::ToString() const { return Json(*this).dump(); }

namespace {

// Saves go to the App's file writer, off the frame; the writer is made
// first, so it outlives the store and finishes its writes.
struct PlayerDataStore : engine::Service, RecordKeeper {
  explicit PlayerDataStore(engine::App& app) : app(app), writer(app.Get<engine::FileWriter>()) {
    hook = app.AddHook(engine::App::Phase::Render, engine::App::kEndOfFrameOrder, [this] {
      CheckLastWrite();
      if (soon.Due(this->app.Time().RealTime())) (void)SaveNow();
    });
  }
  // The hook captures `this`, so it is removed first. A request still waiting for its frame is
  // then written, or the last changes would be lost.
  ~PlayerDataStore() override {
    app.RemoveHook(hook);
    if (soon.Asked()) (void)SaveNow();
  }

  PlayerCurrency& Balances() override { return PlayerData::Account(app).currency; }
  void Save() override { (void)PlayerData::Save(app); }
  void SaveSoon() override { PlayerData::SaveSoon(app); }

  // A failed background save is logged and tried again a second later.
  void CheckLastWrite() {
    if (!saver || checked || !saver->LastWrite().Done()) return;
    // Each outcome is handled once; without the flag a failed write would be logged again every
    // frame until the next save.
    checked = true;
    engine::WriteResult result = saver->LastWrite().Result();
    if (result.Ok()) return;
    TLogger::Error("the player record could not be saved: " + result.error);
    soon.Ask();
  }

  bool SaveNow() {
    soon.Written(app.Time().RealTime());
    // A new write is about to start, so its outcome has to be looked at again.
    checked = false;
    if (!saver || !record) return false;
    try {
      saver->Save(*record);
      return true;
    } catch (const SaveError& e) {
      TLogger::Error(std::string("the player record could not be saved: ") + e.what());
      return false;
    }
  }

  engine::App& app;
  engine::FileWriter& writer;
  int hook = 0;
  bool checked = true;  ///< the last write's outcome was looked at
  engine::DeferredSave soon;
  std::unique_ptr<EncryptedJsonSaver<PlayerData>> saver;
  std::function<int()> today;
  std::optional<PlayerData> record;
};

PlayerDataStore& Store(engine::App& app) {
  PlayerDataStore& store = app.Get<PlayerDataStore>();
  if (!store.saver)
    throw std::logic_error("the player record was used before PlayerData::Setup gave it its save secret");
  return store;
}

int SystemToday() { return std::stoi(TimeUtil::GetToday()); }

std::string LocalStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

// Keeps an unreadable save under a new name, so that the fresh record saved
// next cannot overwrite what may still be recovered by hand.
void SetAside(const std::filesystem::path& path) {
  const std::string stamp = LocalStamp();
  std::filesystem::path aside;
  // The first try has no number, later ones end in "-2", "-3" and so on, for saves set aside
  // within the same second. If `exists` itself fails it returns false, which ends the loop and
  // leaves the error to the rename.
  for (int n = 1;; ++n) {
    aside = path;
    aside += ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    std::error_code ec;
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  // The throw leaves Load before a fresh record is stored, so no later save can overwrite the
  // unreadable file.
  if (ec)
    throw SaveError("the player save " + path.string() + " cannot be read, and moving it to " + aside.string() +
                    " failed: " + ec.message());
  TLogger::Warning("the player save " + path.string() + " does not decrypt or hold a player record; kept it as " +
                   aside.string() + " and started a fresh record");
}

}  // namespace

// May be repeated until a record is loaded; the last call's secret and date source then count.
// Installing the store as RecordKeeper is what lets the record's parts reach the balances and the
// saving.
void PlayerData::Setup(engine::App& app, PlayerDataOptions options) {
  PlayerDataStore& store = app.Get<PlayerDataStore>();
  if (store.record) throw std::logic_error("PlayerData::Setup after the player record was loaded");
  store.saver =
      std::make_unique<EncryptedJsonSaver<PlayerData>>(app.Get<engine::Storage>().DataDir(), kFileName, options.secret);
  store.saver->WriteInBackground(store.writer);
  store.today = options.today ? std::move(options.today) : SystemToday;
  RecordKeeper::Install(app, &store);
}

// `playerAB` is not among the saved account fields, so loading the player record does not bring it
// back and it has to be attached in each run.
PlayerAbTest& PlayerData::InitAbTest(engine::App& app) {
  std::optional<PlayerAbTest>& attached = Account(app).playerAB;
  attached = PlayerAbTest::Load(app);
  return *attached;
}

PlayerData& PlayerData::Instance(engine::App& app) {
  PlayerDataStore& store = Store(app);
  if (!store.record) Load(app);
  return *store.record;
}

bool PlayerData::SetInstance(engine::App& app, PlayerData record) {
  PlayerDataStore& store = Store(app);
  if (store.record) {
    TLogger::Error("Player Data Load Error");
    return false;
  }
  // Checked before FixListLengths, which would hide the difference. A save with 21 fruit counts is
  // logged, then filled up with four zeros and still accepted.
  if (record.mGame.fruitCountList.size() != PlayerGameData::kFruitKinds)
    Debuger::LogError(app, ">>>>>水果数据有误: " + record.mGame.GetFruitString());
  record.mGame.FixListLengths();
  store.record = std::move(record);
  return true;
}

// `Has` is asked first, so the question neither makes the store nor throws before Setup; Save and
// SaveSoon rely on this to do nothing when there is no record.
bool PlayerData::HasInstance(engine::App& app) {
  return app.Has<PlayerDataStore>() && app.Get<PlayerDataStore>().record.has_value();
}

void PlayerData::Load(engine::App& app) {
  PlayerDataStore& store = Store(app);
  if (store.record) return;
  PlayerData loaded;
  bool existing = false;
  try {
    existing = store.saver->Load(loaded);
  } catch (const SaveError&) {
    SetAside(store.saver->Path());
    // The failed read may have filled some members already, so they are dropped. `existing` is
    // still false here, and the record goes on as a new player's.
    loaded = PlayerData{};
  }
  // The record must be in the store before the events and the day check: CheckNewDay calls
  // Instance, which would otherwise start Load again.
  SetInstance(app, std::move(loaded));
  if (!existing)
    for (PlayerBaseData* part : store.record->All()) part->OnNewPlayer();
  CheckNewDay(app);
  Save(app);
}

bool PlayerData::Save(engine::App& app) {
  if (!HasInstance(app)) return false;
  return Store(app).SaveNow();
}

void PlayerData::SaveSoon(engine::App& app) {
  if (HasInstance(app)) Store(app).soon.Ask();
}

// Any different date counts, also an earlier one: after 20250310, a clock set back to 20250309
// runs the new day too. The date is stored before the handlers run, so a second call on the same
// day returns early.
void PlayerData::CheckNewDay(engine::App& app) {
  PlayerData& record = Instance(app);
  const int today = Today(app);
  if (today == record.mAccount.lastLoginDate) return;
  record.mAccount.lastLoginDate = today;
  for (PlayerBaseData* part : record.All()) part->OnNewDay();
  Save(app);
}

void PlayerData::ClearPlayerData(engine::App& app) {
  PlayerData& record = Instance(app);
  // Assigned in place, so references obtained from Instance, Account or Game stay valid and show
  // the fresh values. lastLoginDate falls back to its new-record value as well; the next
  // CheckNewDay compares against that.
  record = PlayerData{};
  for (PlayerBaseData* part : record.All()) part->OnNewPlayer();
  Save(app);
}

int PlayerData::Today(engine::App& app) { return Store(app).today(); }

void PlayerData::SetAppPauseTime(engine::App& app, std::int64_t t) {
  DataManager::SetString(app, PrefKeys::AppPauseTimestamp, std::to_string(t));
}

std::int64_t PlayerData::GetAppPauseTime(engine::App& app) {
  const std::string text = DataManager::GetString(app, PrefKeys::AppPauseTimestamp, "0");
  std::int64_t t = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), t);
  // The whole text has to be one number that fits 64 bits: "120" gives 120, while "120x", an empty
  // text or an overflow gives 0.
  return error == std::errc() && end == text.data() + text.size() ? t : 0;
}

// Holds the version of the first call, not of the installation itself, so it has to be read during
// the first run. Once 12 is stored, an update to 15 still returns 12.
int PlayerData::InstallVersion(engine::App& app) {
  if (app.Get<engine::Preferences>().HasKey(PrefKeys::InstallVersion))
    return DataManager::GetInt(app, PrefKeys::InstallVersion);
  const int version = Utils::GetVersionCode(app);
  DataManager::SetInt(app, PrefKeys::InstallVersion, version);
  return version;
}

int PlayerData::InstallDate(engine::App& app) {
  if (app.Get<engine::Preferences>().HasKey(PrefKeys::InstallDate))
    return DataManager::GetInt(app, PrefKeys::InstallDate);
  // Needs Setup on the first read only, since the date source belongs to the store; afterwards the
  // preference answers alone.
  const int date = Today(app);
  DataManager::SetInt(app, PrefKeys::InstallDate, date);
  return date;
}

int PlayerData::GetJackpotADTimesByIndex(engine::App& app, int i) {
  return DataManager::GetInt(app, PrefKeys::JackpotAdTimes(Account(app).userId, i), 0);
}

// The key contains the current userId, for example "u7_jackpot_3" for user "u7" and day 3, so a
// count made under another id is not seen after the id changes.
void PlayerData::AddJackpotADTimesByIndex(engine::App& app, int i) {
  const std::string key = PrefKeys::JackpotAdTimes(Account(app).userId, i);
  DataManager::SetInt(app, key, DataManager::GetInt(app, key, 0) + 1);
}

bool PlayerData::GetJackpotRewardState(engine::App& app, int i) {
  return DataManager::GetBool(app, PrefKeys::JackpotReward(Account(app).userId, i), "False");
}

// Only marks the day as paid; the reward itself has to be added to the balances by the caller.
void PlayerData::JackpotGetReward(engine::App& app, int i) {
  DataManager::SetBool(app, PrefKeys::JackpotReward(Account(app).userId, i), true);
}
