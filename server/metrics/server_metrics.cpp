/*
 * Holds a node's counters and timings and renders them, with gauges supplied by the caller, as one
 * page of text. Handlers feed the counting and observing methods, which pass straight to families
 * that lock themselves, so this class needs no lock of its own. The two label functions reduce a
 * request path to a fixed set of names, which keeps the number of series bounded.
 */
#include "server/metrics/server_metrics.h"

#include <algorithm>

#include "server/game/api_protocol.h"

namespace pegfall::server {
namespace {

constexpr std::string_view kApiPrefix = "/api/";

}  // namespace

ServerMetrics::ServerMetrics()
    : mRequests("pegfall_http_requests_total", "Requests answered, by listener, path and HTTP status.",
                {"listener", "path", "status"}),
      mRefusals("pegfall_api_refusals_total", "Game requests refused, by path and the reply's code.", {"path", "code"}),
      mSync("pegfall_sync_seconds", "Time from a sync request's arrival to its answer, in seconds.",
            {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10}),
      mCommit("pegfall_db_commit_seconds", "Time of one database commit, the disk sync with it, in seconds.",
              {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1}) {}

void ServerMetrics::CountRequest(std::string_view listener, std::string_view path, int status) {
  mRequests.Add({std::string(listener), std::string(path), std::to_string(status)});
}

void ServerMetrics::CountRefusal(std::string_view path, int code) {
  mRefusals.Add({std::string(path), std::to_string(code)});
}

void ServerMetrics::ObserveSync(double seconds) { mSync.Observe(seconds); }

void ServerMetrics::ObserveCommit(double seconds) { mCommit.Observe(seconds); }

std::string ServerMetrics::Page(const MetricsGauges& gauges) const {
  std::string out;
  mRequests.Write(out);
  mRefusals.Write(out);
  mSync.Write(out);
  mCommit.Write(out);
  // One header with two samples; calling WriteGauge twice would repeat the header for the same
  // family.
  metrics::WriteHeader(out, "pegfall_open_connections", "gauge", "Connections open now, by listener.");
  metrics::WriteSample(out, "pegfall_open_connections", {{"listener", "api"}},
                       static_cast<double>(gauges.apiConnections));
  metrics::WriteSample(out, "pegfall_open_connections", {{"listener", "admin"}},
                       static_cast<double>(gauges.adminConnections));
  metrics::WriteGauge(out, "pegfall_database_up", "1 when the database answered the ledger query of this page.",
                      gauges.ledgerRead ? 1 : 0);
  // Left out when the ledger was not read, as zeros would look like an emptied ledger.
  if (gauges.ledgerRead) {
    metrics::WriteGauge(out, "pegfall_ledger_players", "Players with a balance.", static_cast<double>(gauges.players));
    metrics::WriteGauge(out, "pegfall_ledger_cents", "Every player's money balance together (the ledger's sum), in cents.",
                        static_cast<double>(gauges.cents));
    metrics::WriteGauge(out, "pegfall_ledger_chips", "Every player's token balance together (the ledger's sum).",
                        static_cast<double>(gauges.chips));
  }
  return out;
}

// Two paths are matched whole; the others must be "/api/" followed by an exact entry of
// kEndpoints, which holds the names without that prefix.
std::string ApiPathLabel(std::string_view path) {
  if (path == api::kWalletConfirmLink || path == api::kHealthPath) return std::string(path);
  if (!path.starts_with(kApiPrefix)) return "other";
  const std::string_view endpoint = path.substr(kApiPrefix.size());
  const bool known = std::find(api::kEndpoints.begin(), api::kEndpoints.end(), endpoint) != api::kEndpoints.end();
  return known ? std::string(path) : "other";
}

std::string AdminPathLabel(std::string_view path) {
  // A path missing from this list is counted under "other".
  static constexpr std::string_view kPaths[] = {"/api/login", "/api/ad_worth", "/api/configuration", "/metrics"};
  return std::find(std::begin(kPaths), std::end(kPaths), path) != std::end(kPaths) ? std::string(path) : "other";
}

}  // namespace pegfall::server
