#pragma once
// The three logins: "user/guest" (by device, creating the account and its
// first state on the device's first visit), "user/auto_login" and
// "user/auto_login_passday" (by token). Each applies the cached shot it
// carries ("sync_data") first, counts the day, and hands back what the login
// reply is written from. Guest logins and new accounts are limited per device
// id and per address over a window; a guest login revokes the older tokens of
// its device, so whoever logs in by a device id last holds its only token.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/auth/request_params.h"
#include "server/game/game_context.h"
#include "server/game/sync_service.h"

namespace pegfall::server {

enum class LoginKind { Guest, Auto, PassDay };

struct LoginResult {
  Account account;
  PlayerState state;
  std::int64_t lastChange = 0;
  Balance balance;
  std::string token;  ///< a secret: goes into the reply, never into a log
};

class LoginService {
 public:
  LoginService(const GameContext& context, const SyncService& sync) : mContext(context), mSync(sync) {}

  /// `peer`: the client's address. Throws Refusal (kLoginExpired for a token
  /// that does not log in, kLoginLimited, kBadParameters).
  LoginResult Login(StoreTx& tx, LoginKind kind, const ParamMap& params, std::string_view token,
                    std::string_view peer) const;

 private:
  Account FindOrCreate(StoreTx& tx, const ParamMap& params, std::string_view peer, std::int64_t now) const;
  /// Refuses with kLoginLimited when `kind` and `key` already counted `most` events in the window.
  void Limit(StoreTx& tx, std::string_view kind, std::string_view key, int most, std::int64_t now) const;
  void ApplyCachedShot(StoreTx& tx, Account& account, const std::string& shot) const;

  const GameContext& mContext;
  const SyncService& mSync;
};

}  // namespace pegfall::server
