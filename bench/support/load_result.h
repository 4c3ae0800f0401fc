#pragma once
// What a closed-loop load run measured: each client's request latencies
// joined into the rate, the median and the 99th percentile.
#include <algorithm>
#include <vector>

namespace pegbench {

struct LoadResult {
  double rate = 0;  ///< requests a second
  double p50 = 0;   ///< ms
  double p99 = 0;   ///< ms
  long requests = 0;
  long failures = 0;
};

/// `latencies`: one list of milliseconds per client, over `seconds`.
inline LoadResult Summarise(const std::vector<std::vector<double>>& latencies, double seconds, long failures) {
  std::vector<double> all;
  for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  LoadResult r;
  r.requests = static_cast<long>(all.size());
  r.failures = failures;
  r.rate = static_cast<double>(all.size()) / seconds;
  if (!all.empty()) {
    r.p50 = all[all.size() / 2];
    r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return r;
}

}  // namespace pegbench
