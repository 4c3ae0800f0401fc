/*
 * Logs a player in within the caller's store transaction and gathers what the reply is written
 * from. A guest login passes two limits, then finds or creates the account and gets a new token;
 * the other kinds prove an existing token and extend it. Both ways then meet: the cached shot is
 * applied, the state is loaded, the day is started, the reserves are refilled and the state is
 * saved. That order matters, because the shot works on the stored state and not on the copy loaded
 * here.
 */
#include "server/game/login_service.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "server/auth/digest.h"
#include "server/game/api_protocol.h"
#include "server/game/refusal.h"

namespace pegfall::server {
namespace {

using Json = nlohmann::ordered_json;

// Caps each optional text that Optional reads; "sync_data" is read without it.
constexpr std::size_t kMaxLoginText = 4096;

// What the login limits count, by device id or by address.
constexpr std::string_view kGuestByDevice = "guest_device";
constexpr std::string_view kGuestByAddress = "guest_address";
constexpr std::string_view kAccountByAddress = "account_address";

// An absent parameter and an empty one both come back as empty text; one that is too long refuses
// the login instead of being cut.
std::string Optional(const ParamMap& params, const char* name) {
  const auto found = params.find(name);
  if (found == params.end()) return {};
  if (found->second.size() > kMaxLoginText) throw Refusal(api::kBadParameters, std::string("\"") + name + "\" is too long");
  return found->second;
}

}  // namespace

// Counts first and notes the event only when it is let through, so a refused attempt does not
// lengthen the wait by itself. With a window of 3600 seconds and `now` at 10000, `since` is 6401:
// seconds 6401 to 10000 are exactly 3600.
void LoginService::Limit(StoreTx& tx, std::string_view kind, std::string_view key, int most, std::int64_t now) const {
  const std::int64_t since = now - mContext.config.security.limitWindowSeconds + 1;
  if (tx.CountLoginEvents(kind, key, since) >= most) {
    // The device id is kept out of the log; an address is written as it is.
    spdlog::warn("login limit: {} reached for {}", kind, kind == kGuestByDevice ? "a device" : key);
    throw Refusal(api::kLoginLimited, "too many logins lately; try again later");
  }
  tx.NoteLoginEvent(kind, key, now, since);
}

// Only a device without an account reaches the new-account limit, so known devices do not use up
// their address's allowance.
Account LoginService::FindOrCreate(StoreTx& tx, const ParamMap& params, std::string_view peer, std::int64_t now) const {
  const std::string& udid = params.find("udid")->second;
  if (std::optional<Account> existing = tx.FindAccountByUdid(udid)) return *existing;

  const ServerConfig& config = mContext.config;
  Limit(tx, kAccountByAddress, peer, config.security.newAccountsPerAddress, now);
  Json tags = Json::object();
  for (const auto& [test, group] : mContext.outcomes.AbGroups(config.accounts.abtests, udid)) tags[test] = group;
  NewAccount fresh{udid, now, config.accounts.country, config.accounts.countryCode, tags.dump(),
                   Optional(params, "upgrade_info")};
  // The account comes first because its id seeds the player's board and reserves.
  const std::int64_t userId = tx.CreateAccount(fresh);
  const PlayerState state = mContext.outcomes.NewPlayer(userId, now);
  mContext.SavePlayer(tx, userId, 0, state);
  spdlog::info("new player {}", userId);
  return *tx.FindAccount(userId);
}

// Turns the shot into the same parameter map a sync request has and replays it. A shot that is
// unreadable or refused does not stop the login; other exceptions pass through to the caller.
void LoginService::ApplyCachedShot(StoreTx& tx, Account& account, const std::string& shot) const {
  // The stored shot holds the "sync/sync" parameters; two of them as JSON integers.
  const Json document = Json::parse(shot, nullptr, /*allow_exceptions=*/false);
  // Text that does not parse yields a discarded value, which is no object and so takes the
  // unreadable path. Within an object, one value that is neither string nor integer spoils the
  // whole shot.
  ParamMap params;
  bool readable = document.is_object();
  if (readable) {
    for (const auto& [name, value] : document.items()) {
      if (value.is_string()) {
        params.emplace(name, value.get<std::string>());
      } else if (value.is_number_integer()) {
        params.emplace(name, value.dump());
      } else {
        readable = false;
      }
    }
  }
  if (!readable) {
    spdlog::warn("login of player {}: the cached shot is not a shot; left out", account.userId);
    return;
  }
  try {
    const SyncResult result = mSync.Apply(tx, account, params);
    spdlog::info("login of player {}: cached shot applied up to change {}", account.userId, result.lastChange);
  } catch (const BatchRefusal& refusal) {
    // The login goes on from the server's state; the client rebuilds from it.
    spdlog::warn("login of player {}: cached shot refused ({}): {}", account.userId, refusal.Code(), refusal.what());
    // A refused batch is also kept in the store; a plain refusal is only logged.
    tx.AddRefusal(RecordOf(account.userId, refusal, mContext.clock.NowSeconds()));
  } catch (const Refusal& refusal) {
    spdlog::warn("login of player {}: cached shot refused ({}): {}", account.userId, refusal.Code(), refusal.what());
  }
}

LoginResult LoginService::Login(StoreTx& tx, LoginKind kind, const ParamMap& params, std::string_view token,
                                std::string_view peer) const {
  const std::int64_t now = mContext.clock.NowSeconds();
  const std::int64_t lifetime = mContext.config.security.tokenLifetimeSeconds;
  // The caller must have made sure that "udid" is present: it is looked up here without a check.
  const std::string& udid = params.find("udid")->second;
  LoginResult result;
  if (kind == LoginKind::Guest) {
    const SecuritySettings& limits = mContext.config.security;
    Limit(tx, kGuestByDevice, udid, limits.guestLoginsPerDevice, now);
    Limit(tx, kGuestByAddress, peer, limits.guestLoginsPerAddress, now);
    result.account = FindOrCreate(tx, params, peer, now);
    // Older tokens go before the new one is stored; the other way round, the new token would
    // belong to the same account and device and go with them.
    tx.DeleteDeviceTokens(result.account.userId, udid);
    result.token = RandomHex(32);
    // The store gets only the token's hash; the token itself travels in the result.
    tx.InsertToken(Sha256Hex(result.token), {result.account.userId, udid, now + lifetime});
  } else {
    std::optional<Account> account = Authenticate(tx, token, udid, now);
    if (!account) throw Refusal(api::kLoginExpired, "login expired");
    result.account = *account;
    result.token = std::string(token);
    // The same token stays in use, its lifetime counted anew from this login.
    tx.ExtendToken(Sha256Hex(token), now + lifetime);
  }
  Account& account = result.account;
  tx.DeleteExpiredTokens(account.userId, now);
  account.timezone = Optional(params, "timezone");
  account.language = Optional(params, "language");
  account.deviceInfo = Optional(params, "device_info");
  tx.UpdateLogin(account.userId, account.loginDays, account.lastLoginDay, account.timezone, account.language,
                 account.deviceInfo);

  if (const auto shot = params.find("sync_data"); shot != params.end() && !shot->second.empty()) {
    ApplyCachedShot(tx, account, shot->second);
  }
  // Loaded only after the cached shot: a copy taken earlier would overwrite the shot's effect when
  // saved below. `last` is saved back unchanged, as a login is no change of its own.
  auto [state, last] = mContext.LoadPlayer(tx, account.userId);
  StartDay(tx, mContext.Rules(), account, state, now);
  mContext.outcomes.Refill(state, account.userId);
  mContext.SavePlayer(tx, account.userId, last, state);
  result.state = std::move(state);
  result.lastChange = last;
  // Read last, so that it reflects what the steps above booked.
  result.balance = tx.GetBalance(account.userId);
  return result;
}

}  // namespace pegfall::server
