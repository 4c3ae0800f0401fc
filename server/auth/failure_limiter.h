#pragma once
// Failed attempts per key (a client's address) over a sliding window: beyond
// the most allowed, the key is blocked until its oldest failure leaves the
// window. Thread-safe; it forgets keys whose failures all lie outside the
// window, so its memory follows the attempts of one window.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pegfall::server {

class FailureLimiter {
 public:
  FailureLimiter(int most, std::int64_t windowSeconds) : mMost(most), mWindow(windowSeconds) {}

  /// Whether `key` already failed the most times allowed within the window before `now`.
  bool Blocked(std::string_view key, std::int64_t now);
  void Failed(std::string_view key, std::int64_t now);

 private:
  void Forget(std::deque<std::int64_t>& times, std::int64_t now) const;

  const int mMost;
  const std::int64_t mWindow;
  std::mutex mMutex;
  std::unordered_map<std::string, std::deque<std::int64_t>> mFailures;
  std::int64_t mSweptAt = 0;
};

}  // namespace pegfall::server
