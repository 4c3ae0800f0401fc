#pragma once
// Delivers the outbox: mails by SMTP and SMS by an HTTP gateway, each only
// when the configuration names it (otherwise the entries wait for the
// operator's "ops outbox"). A thread of its own looks once a second, so a
// slow mail server never holds a request; a failed attempt is counted and
// tried again on the next round, up to kMaxAttempts. With several nodes each
// runs one; an entry is taken (claimed in the database) before it is sent,
// so one node sends it, and one that dies while sending leaves it to the
// others once the claim runs out.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "server/config/cash_out_settings.h"
#include "server/core/clock.h"
#include "server/store/store.h"

namespace pegfall::server {

class OutboxCourier {
 public:
  static constexpr int kMaxAttempts = 10;
  /// How long a taken entry is left to its node: well over one delivery's time-outs.
  static constexpr std::int64_t kClaimSeconds = 120;

  OutboxCourier(Store& store, const CashOutSettings& settings, const Clock& clock);
  ~OutboxCourier();
  OutboxCourier(const OutboxCourier&) = delete;
  OutboxCourier& operator=(const OutboxCourier&) = delete;

  /// Starts the thread when a channel is configured.
  void Start();
  void Stop();
  /// One round: every waiting entry of a configured channel tried once. Returns those delivered.
  int DeliverWaiting();

 private:
  /// "" when delivered, else what went wrong (never a secret).
  std::string Deliver(const OutboxEntry& entry) const;

  Store& mStore;
  const CashOutSettings& mSettings;
  const Clock& mClock;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStopping = false;
  std::thread mThread;
};

}  // namespace pegfall::server
