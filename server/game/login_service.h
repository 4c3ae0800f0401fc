#pragma once
// The three logins: "user/guest" (by device, creating the account and its
// first state on the device's first visit), "user/auto_login" and
// "user/auto_login_passday" (by token). Each applies the cached shot it
// carries ("sync_data") first, counts the day, and hands back what the login
// reply is written from.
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

  /// Throws Refusal (kLoginExpired for a token that does not log in, kBadParameters).
  LoginResult Login(StoreTx& tx, LoginKind kind, const ParamMap& params, std::string_view token) const;

 private:
  Account FindOrCreate(StoreTx& tx, const ParamMap& params, std::int64_t now) const;
  void ApplyCachedShot(StoreTx& tx, Account& account, const std::string& shot) const;

  const GameContext& mContext;
  const SyncService& mSync;
};

}  // namespace pegfall::server
