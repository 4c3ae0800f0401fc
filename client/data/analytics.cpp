/*
 * Forwards named events to the app's sink, or queues them while there is none. Sink, queue and
 * warning flag live in one service of the app, which both methods share.
 */
#include "client/data/analytics.h"

#include <deque>
#include <string>
#include <utility>

#include "client/app/t_logger.h"
#include "engine/app/app.h"

namespace {

struct AnalyticsState : engine::Service {
  explicit AnalyticsState(engine::App&) {}
  std::shared_ptr<AnalyticsSink> sink;
  std::deque<std::string> pending;
  bool warnedOverflow = false;
};

}  // namespace

void Analytics::SetSink(engine::App& app, std::shared_ptr<AnalyticsSink> sink) {
  AnalyticsState& state = app.Get<AnalyticsState>();
  state.sink = std::move(sink);
  // Removing the sink leaves waiting events queued for the next one.
  if (!state.sink) return;
  // Detached before the replay, so a sink calling back into Analytics cannot change the queue
  // being walked.
  std::deque<std::string> pending = std::move(state.pending);
  state.pending.clear();
  for (const std::string& name : pending) state.sink->EventTrigger(name);
}

void Analytics::EventTrigger(engine::App& app, std::string_view name) {
  AnalyticsState& state = app.Get<AnalyticsState>();
  if (state.sink) {
    state.sink->EventTrigger(name);
    return;
  }
  if (state.pending.size() == kMaxPending) {
    // The 257th waiting event pushes out the first.
    state.pending.pop_front();
    if (!state.warnedOverflow) {
      TLogger::Warning("analytics: no sink installed; dropping the oldest waiting events");
      state.warnedOverflow = true;
    }
  }
  state.pending.emplace_back(name);
}
