#pragma once
// The server's idea of "now". Every time rule (timestamp window, token
// expiry, daily resets, ball regeneration, lotto draws) reads it from here so
// that tests can move time instead of waiting.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace pegfall::server {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Unix seconds (UTC).
  virtual std::int64_t NowSeconds() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t NowSeconds() const override {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

/// A clock that only moves when told to; safe to read from any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t now) : mNow(now) {}
  std::int64_t NowSeconds() const override { return mNow.load(); }
  void Set(std::int64_t now) { mNow.store(now); }
  void Advance(std::int64_t seconds) { mNow.fetch_add(seconds); }

 private:
  std::atomic<std::int64_t> mNow;
};

}  // namespace pegfall::server
