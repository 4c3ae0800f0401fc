/*
 * Keeps posted calls sorted by due time and runs the due ones from an Update hook that lives as
 * long as the object.
 */
#include "client/sdk/delayed_calls.h"

#include <algorithm>

#include "engine/app/app.h"

DelayedCalls::DelayedCalls(engine::App& app) : mApp(app) {
  mHook = app.AddHook(engine::App::Phase::Update, 0, [this] { RunDue(); });
}

DelayedCalls::~DelayedCalls() { mApp.RemoveHook(mHook); }

void DelayedCalls::Post(double seconds, std::function<void()> call) {
  const double due = mApp.Time().RealTime() + seconds;
  // upper_bound inserts behind entries with an equal due time, which keeps those in posting order.
  auto at = std::upper_bound(mPending.begin(), mPending.end(), due,
                             [](double d, const Pending& p) { return d < p.due; });
  mPending.insert(at, Pending{due, std::move(call)});
}

void DelayedCalls::RunDue() {
  const double now = mApp.Time().RealTime();
  // A call may post more: take each off the queue before running it.
  while (!mPending.empty() && mPending.front().due <= now) {
    // Moved out first, because a Post from inside the call changes the deque and would invalidate
    // a reference into it.
    std::function<void()> call = std::move(mPending.front().call);
    mPending.pop_front();
    call();
  }
}
