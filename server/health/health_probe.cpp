/*
 * Pings the database at intervals and keeps the latest outcome, so a health request is answered
 * from memory. Start runs one check on the caller's thread before the probe thread takes over;
 * Stop wakes that thread and joins it. The outcome fields and the stop flag share one mutex, which
 * is not held during the query.
 */
#include "server/health/health_probe.h"

#include <pthread.h>
#include <spdlog/spdlog.h>

#include <chrono>

namespace pegfall::server {

HealthProbe::HealthProbe(Store& store, const Clock& clock) : mStore(store), mClock(clock) {}

HealthProbe::~HealthProbe() { Stop(); }

void HealthProbe::Start() {
  Check();
  mThread = std::thread([this] {
    pthread_setname_np(pthread_self(), "pegfall-health");
    std::unique_lock lock(mMutex);
    while (!mWake.wait_for(lock, std::chrono::seconds(1), [this] { return mStopping; })) {
      // Check locks the same non-recursive mutex, so keeping it held here would deadlock.
      lock.unlock();
      Check();
      lock.lock();
    }
  });
}

void HealthProbe::Stop() {
  {
    std::lock_guard lock(mMutex);
    mStopping = true;
  }
  mWake.notify_all();
  if (mThread.joinable()) mThread.join();
}

void HealthProbe::Check() {
  std::string problem;
  try {
    mStore.Read([](StoreTx& tx) { tx.Ping(); });
  } catch (const std::exception& e) {
    problem = e.what();
  }
  const std::int64_t now = mClock.NowSeconds();
  std::lock_guard lock(mMutex);
  const bool answering = problem.empty();
  // Only the changes are logged: a down database would otherwise fill the log once a second.
  if (!answering && (mAnswering || !mChecked)) spdlog::error("health: the database does not answer: {}", problem);
  if (answering && !mAnswering && mChecked) spdlog::warn("health: the database answers again");
  mChecked = true;
  mAnswering = answering;
  if (answering) mAnsweredAt = now;
}

HttpReply HealthProbe::Reply() const {
  const std::int64_t now = mClock.NowSeconds();
  bool up = false;
  {
    std::lock_guard lock(mMutex);
    // With a limit of 3, an answer noted at 100 still counts at 103 but not at 104. mAnswering is
    // tested first, so the INT64_MIN start value never enters the subtraction.
    up = mAnswering && now - mAnsweredAt <= kStaleSeconds;
  }
  if (up) return {200, R"({"database":"ok"})", "application/json;charset=utf-8"};
  return {503, R"({"database":"down"})", "application/json;charset=utf-8"};
}

}  // namespace pegfall::server
