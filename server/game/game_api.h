#pragma once
// The game API under "/api/": decodes the parameters, checks the signature,
// the timestamp and (where the client sends one) the login token, runs the
// endpoint in one store transaction and answers with the envelope
// {"code", "time", "message", "data"}. Every request gets an envelope,
// whatever it holds.
#include <optional>

#include "server/auth/request_verifier.h"
#include "server/game/cash_service.h"
#include "server/game/codes.h"
#include "server/game/facebook_service.h"
#include "server/game/game_context.h"
#include "server/game/login_service.h"
#include "server/game/sync_service.h"
#include "server/game/wallet_service.h"
#include "server/http/http_types.h"

namespace pegfall::server {

class GameApi {
 public:
  explicit GameApi(const GameContext& context);

  HttpReply Handle(const HttpRequest& request) const;
  /// The reply to a request that touches no database (the version check),
  /// for the I/O thread; none for every other one.
  std::optional<HttpReply> HandleWithoutStore(const HttpRequest& request) const;
  /// The envelope for a request refused before it reached Handle.
  HttpReply Refused(HttpRefusal refusal) const;

 private:
  /// The wallet mail's link, opened in a browser: unsigned, answered with a line of text.
  HttpReply OpenWalletLink(const HttpRequest& request) const;

  const GameContext& mContext;
  RequestVerifier mVerifier;
  SyncService mSync;
  LoginService mLogin;
  Codes mCodes;
  CashService mCash;
  WalletService mWallet;
  FacebookService mFacebook;
};

}  // namespace pegfall::server
