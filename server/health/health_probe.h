#pragma once
// Whether this node's database answers, for the load balancer's health
// check. A thread of its own runs a real query once a second; "/health" is
// answered from the latest outcome on the I/O thread, so a poll costs no
// query and never waits behind busy request workers. A database that hangs
// shows as down once the last answer is older than the stale limit.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "server/core/clock.h"
#include "server/http/http_types.h"
#include "server/store/store.h"

namespace pegfall::server {

class HealthProbe {
 public:
  /// The database counts as down once its last answer is more than this old.
  static constexpr std::int64_t kStaleSeconds = 3;

  HealthProbe(Store& store, const Clock& clock);
  ~HealthProbe();
  HealthProbe(const HealthProbe&) = delete;
  HealthProbe& operator=(const HealthProbe&) = delete;

  /// Checks once, then once a second on the probe's thread.
  void Start();
  void Stop();

  /// Queries the database now and notes the outcome.
  void Check();
  /// 200 {"database":"ok"} while the database answers, else 503 {"database":"down"}.
  HttpReply Reply() const;

 private:
  Store& mStore;
  const Clock& mClock;
  mutable std::mutex mMutex;
  std::condition_variable mWake;
  bool mStopping = false;
  bool mChecked = false;
  bool mAnswering = false;  ///< the last check's outcome
  std::int64_t mAnsweredAt = INT64_MIN;
  std::thread mThread;
};

}  // namespace pegfall::server
