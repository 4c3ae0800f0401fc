#pragma once
// "user/bind/facebook" and "user/bind/change_udid". A verified Facebook
// account is bound to the caller's game account, or, when it belongs to
// another game account already, the caller gets a token of that account for
// this device, so that logging in with it switches accounts. Nothing of
// either account changes in a switch.
#include <memory>
#include <string>

#include "server/auth/request_params.h"
#include "server/game/facebook_verifier.h"
#include "server/game/game_context.h"

namespace pegfall::server {

class FacebookService {
 public:
  explicit FacebookService(const GameContext& context);

  /// The reply's "data": {"bind": "1", "info": {…}} or {"bind": "0", "exist": {"user_id", "authorization"}}.
  /// Throws Refusal.
  std::string Bind(StoreTx& tx, const Account& account, const ParamMap& params, std::int64_t now) const;
  /// This device's guest login leads to the caller's (Facebook-bound) account
  /// from now on; the account it led to takes the caller's old device id.
  void ChangeUdid(StoreTx& tx, const Account& account, std::string_view udid) const;

  /// The login reply's "facebook" member, when the account has a binding.
  static std::optional<std::string> LoginJson(StoreTx& tx, std::int64_t userId);

 private:
  const GameContext& mContext;
  std::unique_ptr<FacebookVerifier> mVerifier;
};

}  // namespace pegfall::server
