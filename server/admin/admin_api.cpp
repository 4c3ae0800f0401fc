/*
 * Answers the administration requests: Handle sorts out the path, turns away addresses with too
 * many failures, decodes the parameters, checks authorization and signature, and only then reads
 * configurations or stores ad revenue. Metrics requests branch off early and are checked by their
 * own token, but share the failure counter. Nearly every answer is built by Reply, which puts the
 * outcome in the JSON status; the HTTP code stays 200 unless a caller picks another.
 */
#include "server/admin/admin_api.h"

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "server/auth/digest.h"

namespace pegfall::server {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxText = 256;
constexpr std::string_view kMetricsPath = "/metrics";

// The replace handler matters because dump otherwise throws on text that is not valid UTF-8; bad
// bytes become replacement characters instead.
HttpReply Reply(int status, std::string_view info, const Json* data = nullptr, int http = 200) {
  Json reply{{"status", status}, {"info", info}};
  if (data != nullptr) reply["data"] = *data;
  return {http, reply.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json;charset=utf-8"};
}

// Revenue as the client reports it: plain decimal notation.
bool IsDecimal(std::string_view text) {
  std::size_t digits = 0;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // "5." and ".5" pass, while "." alone, an empty text, signs and exponents do not.
  return digits > 0;
}

}  // namespace

// Config, store and clock are held by reference, so they must outlive this object.
AdminApi::AdminApi(const ServerConfig& config, Store& store, const Clock& clock)
    : mConfig(config),
      mStore(store),
      mClock(clock),
      mVerifier(config.security.signingKey, config.security.timestampWindowSeconds, clock),
      mFailures(config.security.adminFailuresPerAddress, config.security.limitWindowSeconds) {}

HttpReply AdminApi::Refused(HttpRefusal refusal) const {
  switch (refusal) {
    case HttpRefusal::BodyTooLarge:
      return Reply(0, "the body is too large", nullptr, 413);
    case HttpRefusal::HeaderTooLarge:
      return Reply(0, "the header is too large", nullptr, 431);
    case HttpRefusal::Malformed:
      return Reply(0, "not an HTTP request", nullptr, 400);
    case HttpRefusal::Busy:
      return Reply(0, "the server is busy", nullptr, 503);
    case HttpRefusal::HandlerFailed:
      break;
  }
  return Reply(0, "server error", nullptr, 500);
}

void AdminApi::ServeMetrics(std::function<std::string()> page) { mMetricsPage = std::move(page); }

// The token is checked before the method, so a caller without it gets 401 whatever method it used.
// Handle calls this only when a page function and a token are set: an empty function would throw
// when called.
HttpReply AdminApi::Metrics(const HttpRequest& request, std::int64_t now) const {
  const std::string expected = "Bearer " + mConfig.security.metricsToken;
  if (!request.hasAuthorization || !SameText(request.authorization, expected)) {
    mFailures.Failed(request.peer, now);
    spdlog::warn("admin /metrics: unauthorized request from {}", request.peer);
    return Reply(0, "unauthorized", nullptr, 401);
  }
  if (request.method != "GET") return Reply(0, "GET only", nullptr, 405);
  return {200, mMetricsPage(), "text/plain; version=0.0.4; charset=utf-8"};
}

HttpReply AdminApi::Handle(const HttpRequest& request) const {
  const std::string& path = request.path;
  // When either the page or the token is not set, the request falls through to the 404 below, like
  // any unknown path.
  if (path == kMetricsPath && mMetricsPage && !mConfig.security.metricsToken.empty()) {
    const std::int64_t now = mClock.NowSeconds();
    if (mFailures.Blocked(request.peer, now)) return Reply(0, "unauthorized", nullptr, 401);
    return Metrics(request, now);
  }
  if (path != "/api/login" && path != "/api/ad_worth" && path != "/api/configuration") {
    return Reply(0, "no such endpoint", nullptr, 404);
  }
  const std::int64_t now = mClock.NowSeconds();
  // Runs before any decoding or signature work. A blocked request is not recorded as another
  // failure, so it does not prolong the block.
  if (mFailures.Blocked(request.peer, now)) return Reply(0, "unauthorized");
  const ParamDecode decoded = request.method == "GET" ? DecodeQuery(request.query) : DecodeJsonBody(request.body);
  const ParamMap& params = decoded.params;
  // Both checks run whatever the first says, and any failure reads the same.
  const bool textRight =
      request.hasAuthorization && SameText(request.authorization, mConfig.security.adminAuthorization);
  // Parameters that cannot be decoded never reach the verifier; they count as a failed
  // authorization, not as a separate kind of error.
  const bool signed_ = decoded && mVerifier.VerifyAdmin(params, request.authorization).verdict == Verdict::Ok;
  if (!textRight || !signed_) {
    mFailures.Failed(request.peer, now);
    spdlog::warn("admin {}: unauthorized request from {}", path, request.peer);
    return Reply(0, "unauthorized");
  }

  // Gives null for a parameter that is absent or longer than 256 bytes. The pointer leads into the
  // decoded parameters, so it is valid only while this call runs.
  const auto text = [&](const char* name) -> const std::string* {
    const auto found = params.find(name);
    return found == params.end() || found->second.size() > kMaxText ? nullptr : &found->second;
  };
  if (path == "/api/login") return Reply(1, "ok");
  if (path == "/api/configuration") {
    const std::string* key = text("key");
    if (key == nullptr) return Reply(0, "\"key\" is missing");
    const auto found = mConfig.adminConfigs.find(*key);
    if (found == mConfig.adminConfigs.end()) return Reply(0, "unknown key");
    Json data = Json::object();
    for (const auto& [name, value] : found->second) data[name] = value;
    return Reply(1, "ok", &data);
  }
  AdRevenue revenue;
  // The two arrays are paired by index, so a new field must be added to both at the same place.
  // The first one missing or too long ends the request before anything is stored.
  const char* names[] = {"af_id", "bundle_id", "network_id", "ad_source", "type", "revenue"};
  std::string* fields[] = {&revenue.afId,     &revenue.bundleId, &revenue.networkId,
                           &revenue.adSource, &revenue.type,     &revenue.revenue};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const std::string* value = text(names[i]);
    if (value == nullptr) return Reply(0, std::string("\"") + names[i] + "\" is missing or too long");
    *fields[i] = *value;
  }
  if (!IsDecimal(revenue.revenue)) return Reply(0, "\"revenue\" is not a decimal number");
  revenue.reportedAt = now;
  try {
    // An exception from the store is logged in full, but the caller sees only a general error with
    // HTTP 500.
    mStore.Write([&](StoreTx& tx) { tx.AddAdRevenue(revenue); });
  } catch (const std::exception& e) {
    spdlog::error("ad_worth: failed: {}", e.what());
    return Reply(0, "server error", nullptr, 500);
  }
  return Reply(1, "ok");
}

}  // namespace pegfall::server
