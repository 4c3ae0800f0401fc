#pragma once
// What one pegfall-server node tells its operator on "/metrics": requests and
// refusals by path and code, how long syncs and database commits take, open
// connections, and the ledger's totals. The counters live here and are
// updated by the listeners' handlers; the gauges are read when the page is
// written. Each node counts its own requests; the ledger totals are the
// database's, the same on every node.
#include <cstdint>
#include <string>
#include <string_view>

#include "server/metrics/prometheus_text.h"

namespace pegfall::server {

/// The figures read when the page is written.
struct MetricsGauges {
  std::size_t apiConnections = 0;
  std::size_t adminConnections = 0;
  bool ledgerRead = false;  ///< false: the database did not answer, the ledger figures are left out
  std::int64_t players = 0;  ///< players with a balance
  std::int64_t cents = 0;    ///< every balance in money together (the ledger's sum)
  std::int64_t chips = 0;
};

class ServerMetrics {
 public:
  ServerMetrics();

  /// One answered request. `listener` is "api" or "admin"; `path` one of the
  /// listener's own paths or "other", so outside input cannot make new series.
  void CountRequest(std::string_view listener, std::string_view path, int status);
  /// A game request answered with a refusal code (the envelope's "code", not 0).
  void CountRefusal(std::string_view path, int code);
  /// From a sync's arrival to its answer.
  void ObserveSync(double seconds);
  /// One database commit.
  void ObserveCommit(double seconds);

  /// The whole page.
  std::string Page(const MetricsGauges& gauges) const;

 private:
  metrics::CounterFamily mRequests;
  metrics::CounterFamily mRefusals;
  metrics::Histogram mSync;
  metrics::Histogram mCommit;
};

/// The path label of a game API request: its path when it is an endpoint, else "other".
std::string ApiPathLabel(std::string_view path);
/// The path label of an administration request.
std::string AdminPathLabel(std::string_view path);

}  // namespace pegfall::server
