#pragma once
// The administration server: "/api/login" (the device's login confirmation),
// "/api/ad_worth" (ad revenue records) and "/api/configuration" (named common
// configurations). Its requests carry the fixed authorization text both as
// the "Authorization" header and in front of the signed text; its replies are
// {"status": 1 or 0, "info": …, ["data": …]}. A wrong text and a wrong
// signature get the same "unauthorized"; failures are logged and limited per
// address (beyond the limit nothing is checked until the window moves on).
#include "server/auth/failure_limiter.h"
#include "server/auth/request_verifier.h"
#include "server/config/server_config.h"
#include "server/core/clock.h"
#include "server/http/http_types.h"
#include "server/store/store.h"

namespace pegfall::server {

class AdminApi {
 public:
  AdminApi(const ServerConfig& config, Store& store, const Clock& clock);

  HttpReply Handle(const HttpRequest& request) const;
  HttpReply Refused(HttpRefusal refusal) const;

 private:
  const ServerConfig& mConfig;
  Store& mStore;
  const Clock& mClock;
  RequestVerifier mVerifier;
  mutable FailureLimiter mFailures;
};

}  // namespace pegfall::server
