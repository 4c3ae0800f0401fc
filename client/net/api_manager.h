#pragma once
// The one object through which the game talks to its game server: it makes
// every request (with the four common parameters), routes every reply by its
// envelope {"code", "time", "data", …}, keeps the server clock, and offers
// one method per endpoint. A shared manager on "GlobalSingleton".
//
// Endpoint methods send at once (time-out 10 s) and return the request, so
// the caller adds its own callbacks; built-in callbacks are noted per method.
// Failures reach the caller's failure callbacks as codes (ApiCode), except
// maintenance and an expired login, which are handled here.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/economy/state_change.h"
#include "client/economy/state_machine_host.h"
#include "client/framework/json.h"
#include "client/app/base_singleton.h"
#include "client/net/api_request.h"
#include "engine/storage/file_writer.h"

class TimerVo;

/// What the replies carry for the player's server data: PlayerDataServer
/// installs them, and sets itself here when it wakes. Unset, replies are
/// routed to their callers and nothing more is installed.
class ServerDataSink {
 public:
  virtual void SetLoginData(const Json& data) = 0;
  virtual void RequestMessageSuccess(const Json& list) = 0;
  virtual void SetBalance(const Json& balance) = 0;
  virtual void SetXmasData(const Json* data) = 0;
  /// Whether the login opened the Christmas event.
  virtual bool XmasEnabled() const = 0;

 protected:
  ~ServerDataSink() = default;
};

class APIManager : public BaseSingleton<APIManager>, public economy::ServerClock {
 public:
  static constexpr std::string_view MGS_SYNC = "sync/sync";
  static constexpr std::string_view MGS_AUTO_LOGIN = "user/auto_login";
  static constexpr std::string_view MGS_GUEST_LOGIN = "user/guest";
  static constexpr std::string_view kBundleId = "com.zorbo.pegfall.coin";
  /// "game_server_user" once any login succeeded: no upgrade offer from then on.
  static constexpr int kGameServerUser = 999;
  /// Seconds between two runs of the refresh monitor.
  static constexpr int kRefreshGap = 5;

  APIManager();
  ~APIManager() override;

  /// Once, at start-up: the device description and the upgrade information.
  void Setup() override;
  void OnDestroy() override;

  // --- Requests -------------------------------------------------------------
  /// A request for `url` (a path under the API base, or an absolute URL) with
  /// "udid", "bundle_id", "version" and "timestamp" (now, Unix seconds),
  /// listed as live until its reply has been routed.
  std::shared_ptr<APIRequest> CreateRequest(std::string_view url, std::string_view method);
  /// Clears every live request (none of them reports) and forgets them.
  void ClearAllRequest();
  const std::vector<std::shared_ptr<APIRequest>>& LiveRequests() const { return listAPIRequest; }

  /// A reply with code 0: server time, analytics events, push tags, then the
  /// success callbacks with "data".
  void RequestSuccess(APIRequest& request, const Json& reply);
  /// Code 1: the maintenance panel. Code 1100: the stored token is cleared and
  /// the login-expired panel opens. Both without the failure callbacks; any
  /// other code goes to them with the reply as JSON text.
  void RequestFailure(APIRequest& request, std::int64_t code, const Json& reply);

  // --- Server clock ---------------------------------------------------------
  /// `time`: the server's Unix seconds as a reply reported them.
  void SetServerTime(std::int64_t time);
  /// The device's Unix seconds plus the offset of the last reply.
  std::int64_t GetServerTime() const override;
  std::int64_t TimeDt() const { return timeDt; }

  // --- Endpoints ------------------------------------------------------------
  /// "upgrade/check", GET, unsigned by the token; built in: the version check.
  std::shared_ptr<APIRequest> UpgradeCheck();
  /// "user/guest"; built in: LoginSuccessful.
  std::shared_ptr<APIRequest> UserGuestLogin();
  /// "user/auto_login"; built in: LoginSuccessful, failures to AutoLoginFailure.
  std::shared_ptr<APIRequest> UserAutoLogin();
  std::shared_ptr<APIRequest> UserPassDayLogin();
  std::shared_ptr<APIRequest> PostFlyerID();
  /// `afsource`: the attribution's media source.
  std::shared_ptr<APIRequest> PostAFOrganic(std::string_view afsource);
  /// "configs", GET; built in: the configuration is installed, the game may load.
  std::shared_ptr<APIRequest> GetConfigs();
  /// "message/list", GET; built in: the messages are handled. Null, and
  /// nothing sent, without a login token.
  std::shared_ptr<APIRequest> GetMessage();
  std::shared_ptr<APIRequest> MarkMessage(std::string_view messageID);
  std::shared_ptr<APIRequest> StartPhoneVerify(std::string_view phone);
  /// Built in: the balance, and the Christmas record when the reply has one.
  std::shared_ptr<APIRequest> SubmitCash(std::int64_t cash_id, std::string_view phone, std::string_view code,
                                         std::string_view address);
  std::shared_ptr<APIRequest> GetCashHistory();
  std::shared_ptr<APIRequest> GetLottoInfo();
  std::shared_ptr<APIRequest> ReportAd(std::int64_t type, std::string_view network_id, std::string_view network_name);
  std::shared_ptr<APIRequest> FacebookLogin(std::string_view business_id, std::string_view name,
                                            std::string_view picture);
  std::shared_ptr<APIRequest> FacebookChange();
  std::shared_ptr<APIRequest> AtPayVerifyEmail(std::string_view email);
  std::shared_ptr<APIRequest> ResendVerifyEmail();
  std::shared_ptr<APIRequest> VerifyAccount(std::string_view country, std::string_view province, std::string_view city,
                                            std::string_view addresslin1, std::string_view addressline2,
                                            std::string_view postal_code, std::string_view firstName,
                                            std::string_view lastName, std::string_view birthday);

  /// "sync/sync" with the joined shot's 30 parameters; a shot holding changes
  /// is also stored on the device. `force` is only logged. The reply goes to
  /// SyncFinish.
  std::shared_ptr<APIRequest> SyncState(const economy::StateChangeShot& shot, const Json& moneyChange,
                                        const Json& chipsChange, bool force);
  /// Stores the shot as "StateShotCache": the same 30 members, the two
  /// "fix_slots" ones as JSON integers. The ticket says when it is on disk.
  engine::WriteTicket CacheShot(const economy::StateChangeShot& shot, const Json& moneyChange,
                                const Json& chipsChange);
  /// Routes a "sync/sync" reply (HTTP 200, JSON): code 0 to the typed success
  /// callbacks; a reply that does not read as one to the failure callbacks
  /// with code 0; code 1 opens the maintenance panel as well.
  void SyncFinish(APIRequest& request, const std::string& content);

  /// "timezone", "language", "device_info" and, while a shot is stored, "sync_data".
  void AddLoginParams(APIRequest& request);
  /// Prepares "upgrade_info" for a first guest login by a player with local progress.
  void InitUpgradeInfo();
  void InitDeviceInfo();

  // --- Login flow -----------------------------------------------------------
  /// Guest login without a stored token, automatic login with one.
  void Login();
  /// Installs a login reply's data, then asks for the configuration.
  void LoginSuccessful(const Json& data);
  /// 1100 (the token is no longer valid): a guest login at once; other codes end the attempt.
  void AutoLoginFailure(std::int64_t code);
  /// The configuration is in: the game scene may load; kLoginSuccess.
  void LoadingAPICompleted();
  /// One run of the refresh monitor: a pass-day login at each "login" refresh
  /// moment of the configuration that has passed since the last success.
  void MonitorRefresh();
  /// The configuration is in while the launch scene shows: the login flow
  /// hands over to the launch driver. LoginManager sets it when it wakes.
  void SetLaunchHandOver(std::function<void()> handOver) { mLaunchHandOver = std::move(handOver); }
  void SetServerData(ServerDataSink* sink) { mServerData = sink; }
  ServerDataSink* ServerData() const { return mServerData; }
  /// Runs MonitorRefresh now and every 5 seconds; a second start leaves the running monitor alone.
  void StartMonitorRefresh();

  const Json& DeviceInfo() const { return *deviceInfo; }
  const Json& UpgradeInfo() const { return *upgradeInfo; }
  bool NeedUpgrade() const { return bNeedUpgrade; }

  /// Per refresh name, the server time of the last completed refresh.
  std::map<std::string, std::int64_t, std::less<>> refreshTimes;
  /// An account switch is in progress.
  bool isCheckout = false;

 private:
  std::function<void()> mLaunchHandOver;
  ServerDataSink* mServerData = nullptr;

  /// The completion router of every request.
  void OnRequestComplete(const std::string& path, std::int64_t status, const std::string& content,
                         APIRequest& request);
  void RouteReply(const std::string& path, const std::string& content, APIRequest& request);
  void Remove(const APIRequest& request);
  void OnConfigs(const Json& data);
  std::shared_ptr<APIRequest> Send(std::shared_ptr<APIRequest> request);

  std::unique_ptr<Json> deviceInfo;
  std::unique_ptr<Json> upgradeInfo;
  bool bNeedUpgrade = false;
  std::vector<std::shared_ptr<APIRequest>> listAPIRequest;
  std::int64_t timeDt = 0;
  TimerVo* mRefreshTimer = nullptr;
};
