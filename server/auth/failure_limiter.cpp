/*
 * Counts recent failures per key in a sliding window. Failed records a time, and Blocked reports
 * whether the key has reached the limit; both take the mutex first, then let Forget drop old
 * times.
 */
#include "server/auth/failure_limiter.h"

namespace pegfall::server {

// Relies on times being in ascending order. With a window of 60 and now at 100, a failure at 40 is
// dropped and one at 41 still counts.
void FailureLimiter::Forget(std::deque<std::int64_t>& times, std::int64_t now) const {
  while (!times.empty() && times.front() <= now - mWindow) times.pop_front();
}

bool FailureLimiter::Blocked(std::string_view key, std::int64_t now) {
  std::lock_guard lock(mMutex);
  const auto found = mFailures.find(std::string(key));
  if (found == mFailures.end()) return false;
  Forget(found->second, now);
  return static_cast<int>(found->second.size()) >= mMost;
}

void FailureLimiter::Failed(std::string_view key, std::int64_t now) {
  std::lock_guard lock(mMutex);
  std::deque<std::int64_t>& times = mFailures[std::string(key)];
  Forget(times, now);
  times.push_back(now);
  // Once a window, drop the keys that failed only longer ago.
  if (now - mSweptAt >= mWindow) {
    mSweptAt = now;
    for (auto it = mFailures.begin(); it != mFailures.end();) {
      Forget(it->second, now);
      it = it->second.empty() ? mFailures.erase(it) : std::next(it);
    }
  }
}

}  // namespace pegfall::server
