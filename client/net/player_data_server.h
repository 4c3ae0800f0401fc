#pragma once
// What the server told the client at login, and the economy state machine
// kept in step with it. A monitor once a second decides when the open change
// log is cut and sent ("sync/sync"); one sync is in flight at a time, a cut
// meanwhile waits and is joined to the next send. The last shot sent is also
// stored on the device ("StateShotCache") and travels with the next login
// until the server confirms it. A shared manager on "GlobalSingleton".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/data/game_enums.h"
#include "client/economy/state_machine_host.h"
#include "client/framework/json.h"
#include "client/app/base_singleton.h"
#include "client/net/api_manager.h"
#include "client/net/state_shot_cache.h"
#include "client/net/xmas_data.h"

namespace economy {
class StateMachine;
}
class APIRequest;
class EconomyHost;
class TimerVo;
struct SyncData;

class PlayerDataServer : public BaseSingleton<PlayerDataServer>, public economy::SyncRequester, public ServerDataSink {
 public:
  static constexpr std::string_view kOrganic = "Organic";
  static constexpr std::string_view kNonOrganic = "Non-organic";
  /// Seconds: continuous play is sent at least this often.
  static constexpr std::int64_t kSyncInterval = 30;
  /// Seconds: a burst of play is sent this long after its last change.
  static constexpr std::int64_t kQuietTime = 5;

  PlayerDataServer();
  ~PlayerDataServer() override;

  /// Starts the monitor (every second, the first run after one); clears IsAppPause.
  void Setup() override;
  /// The lost-connection check, after every frame's updates.
  void LateUpdate() override;
  /// Registers with the API manager as the installer of replies.
  void Awake() override;
  void OnDestroy() override;

  // --- The stored unconfirmed shot -------------------------------------------
  /// Writes "StateShotCache" (the empty text: none) and saves the preferences, off the frame.
  void SetStateCache(std::string_view text) override { (void)StateShotCache::Set(GetApp(), text); }

  // --- Synchronisation ---------------------------------------------------------
  /// Cuts the open log and sends every unconfirmed section, or, while a sync
  /// is in flight, stores the joined shot and sends once the flight ends.
  /// Nothing without a state machine, without changes, or while the wheel spins.
  void SyncStateToServer(bool force) override;
  /// One run of the monitor.
  void StateMachineMonitor();
  /// The flight ended, whatever its outcome.
  void SyncFinished();
  /// The server refused the batch itself (not the transport): what it held is
  /// given up and logged, the stored shot dropped, and a new login takes the
  /// server's state; once it is in, the board is rebuilt and the player told.
  void RecoverFromRefusal(std::int64_t code, const std::string& content);
  bool SyncInFlight() const;

  // --- Login data ---------------------------------------------------------------
  /// Installs a login reply's "data": a new state machine from "game_info",
  /// the token and account fields, balance, A/B groups, Facebook, lotto,
  /// Christmas, wallet and organic state; then saves the player record.
  void SetLoginData(const Json& data) override;
  /// {"money", "chips"} overwrite the local balances; kRefreshCurrency follows.
  void SetBalance(const Json& balance) override;
  void SetFacebookInfo(const Json& facebook);
  void SetLottoInfo(const Json& lotto, bool changeTime) override;
  void SetLottoData(const Json& lotto);
  /// Null clears xmasEnable; an object replaces the record and sets it.
  void SetXmasData(const Json* data) override;
  void SetZorboWalletData(const Json& wallet);
  /// Sets and stores the language for a country code (an unknown one gives
  /// English), unless the player picked one in the settings.
  void SetCountry(std::string_view country);
  void SetPlayerBall(int balls);
  /// The player's day count by the server clock: 1 on the creation day.
  int GetJackpotDays() const;
  /// Handles the server messages of "message/list".
  void RequestMessageSuccess(const Json& list) override;

  economy::StateMachine* get_stateMachine() { return mStateMachine.get(); }
  static economy::StateMachine* GetStateMachine(engine::App& app);
  /// The lotto record as last received (null before any).
  const Json& LottoData() const { return *lottoData; }

  /// The `Language` value of a country code.
  static int LanguageOfCountry(std::string_view country);

  std::string af_organic;
  std::string lg_organic;
  std::string af_sources;
  bool isAFFinished = false;
  std::shared_ptr<APIRequest> syncRquest;
  bool waitSync = false;
  bool lostConnectCacheOp = false;
  std::int64_t lastStateMachineChangeIndex = 0;
  std::int64_t lastStateMachineChangeTime = 0;
  std::int64_t lastStateMachineSyncTime = 0;
  bool IsAppPause = false;
  std::string facebookID, facebookName, facebookUrl;
  std::string atPayEmail;
  bool isValidate_email = false;
  bool isAccount_ready = false;
  XmasData xmasData;
  bool xmasEnable = false;
  bool XmasEnabled() const override { return xmasEnable; }
  std::int64_t userCreatTime = 0;
  bool dialPlaying = false;
  bool isRequesting = false, isRequestsuc = false;

 private:
  void OnSyncData(const SyncData* data);
  void OnLoginAfterRefusal();
  std::int64_t Now() const;

  std::unique_ptr<economy::StateMachine> mStateMachine;
  std::unique_ptr<EconomyHost> mHost;
  std::unique_ptr<Json> lottoData;
  TimerVo* mMonitor = nullptr;
  bool mRecovering = false;                      ///< a login after a refused batch is on its way
  std::int64_t mQueueSyncAt = INT64_MIN;         ///< server second of the last sync a low queue sent
};
