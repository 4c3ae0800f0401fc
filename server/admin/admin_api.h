#pragma once
// The administration server: "/api/login" (the device's login confirmation),
// "/api/ad_worth" (ad revenue records) and "/api/configuration" (named common
// configurations). Its requests carry the fixed authorization text both as
// the "Authorization" header and in front of the signed text; its replies are
// {"status": 1 or 0, "info": …, ["data": …]}. A wrong text and a wrong
// signature get the same "unauthorized"; failures are logged and limited per
// address (beyond the limit nothing is checked until the window moves on).
// "/metrics" (GET) shows the node's metrics to whoever sends the configured
// metrics token as "Authorization: Bearer …"; its failures count with the rest.
#include <functional>
#include <string>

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

  /// What "/metrics" shows (set before the listener starts); without it, or
  /// without a configured token, the path is unknown.
  void ServeMetrics(std::function<std::string()> page);

 private:
  HttpReply Metrics(const HttpRequest& request, std::int64_t now) const;

  const ServerConfig& mConfig;
  Store& mStore;
  const Clock& mClock;
  RequestVerifier mVerifier;
  mutable FailureLimiter mFailures;
  std::function<std::string()> mMetricsPage;
};

}  // namespace pegfall::server
