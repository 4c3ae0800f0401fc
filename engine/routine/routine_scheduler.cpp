/*
 * Keeps started coroutines in one list and resumes them as the clock reaches their deadlines or
 * their conditions hold. A suspended routine leaves its wait in its promise; Resume runs it to the
 * next wait, then Arm turns that wait into a deadline for Ready to test. Stopping only marks an
 * entry done, and Tick frees the frames after its pass, so indices stay valid while routines run.
 */
#include "engine/routine/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/app/log.h"
#include "engine/time/clock.h"

namespace engine {

thread_local RoutineScheduler* RoutineScheduler::sCurrent = nullptr;

void Routine::await_suspend(Handle parent) {
  if (!RoutineScheduler::sCurrent) {
    // Awaited outside a scheduler: nothing can resume the parent, so fail loudly.
    LogError("a routine was awaited outside a running routine");
    std::terminate();
  }
  // Release hands the frame to the scheduler; otherwise the awaited Routine's destructor would
  // destroy it while it still runs.
  RoutineScheduler::sCurrent->AdoptChild(parent, Release());
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : mEntries)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  std::uint64_t id = mNextId++;
  Add({id, owner, routine.Release()});
  // Runs up to the first wait before returning, so the returned handle may already belong to a
  // finished routine.
  Resume(mEntries.size() - 1);
  return {id};
}

void RoutineScheduler::Add(Entry entry) {
  if (entry.owner) ++mOwned[entry.owner];
  mEntries.push_back(entry);
}

void RoutineScheduler::AdoptChild(Routine::Handle parent, Routine::Handle child) {
  auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.handle == parent; });
  // The child takes its parent's owner, so StopAllOwnedBy reaches both.
  Component* owner = it != mEntries.end() ? it->owner : nullptr;
  std::uint64_t id = mNextId++;
  // Set before the child runs, because the parent's Resume arms this wait once control comes back
  // to it. Children are appended behind their parent, so a child finishing during a pass lets the
  // parent go on in the next one.
  parent.promise().wait = {RoutineWait::Kind::Child, 0, {}, id};
  Add({id, owner, child});
  Resume(mEntries.size() - 1);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& e : mEntries)
    if (e.id == handle.id) e.done = true;
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
  // The per-owner count spares the scan of all entries for owners without routines.
  if (!mOwned.contains(owner)) return;
  for (auto& e : mEntries)
    if (e.owner == owner) e.done = true;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.id == handle.id && !e.done; });
}

void RoutineScheduler::Arm(Entry& e) {
  const RoutineWait& w = e.handle.promise().wait;
  switch (w.kind) {
    // With a frame count of 10 and an amount of 1 the deadline is 11.
    case RoutineWait::Kind::Frames: e.deadline = static_cast<double>(mClock.FrameCount()) + w.amount; break;
    case RoutineWait::Kind::GameSeconds: e.deadline = mClock.Time() + w.amount; break;
    case RoutineWait::Kind::RealSeconds: e.deadline = mClock.RealTime() + w.amount; break;
    case RoutineWait::Kind::Until:
    case RoutineWait::Kind::Child: break;
  }
}

bool RoutineScheduler::Ready(const Entry& e) const {
  // Tolerates rounding in summed time steps, which could otherwise delay a wait by a frame.
  constexpr double kEpsilon = 1e-9;
  const RoutineWait& w = e.handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::Frames: return static_cast<double>(mClock.FrameCount()) >= e.deadline;
    case RoutineWait::Kind::GameSeconds: return mClock.Time() + kEpsilon >= e.deadline;
    case RoutineWait::Kind::RealSeconds: return mClock.RealTime() + kEpsilon >= e.deadline;
    case RoutineWait::Kind::Until: return !w.predicate || w.predicate();
    // Ids are never reused, so a child already erased simply counts as finished.
    case RoutineWait::Kind::Child: return !IsRunning({w.child});
  }
  return true;
}

void RoutineScheduler::Resume(std::size_t index) {
  Routine::Handle h = mEntries[index].handle;
  // Resumes nest when a routine starts or awaits another, so the outer value is put back
  // afterwards.
  RoutineScheduler* previous = sCurrent;
  sCurrent = this;
  h.resume();
  sCurrent = previous;
  // The vector may have grown while the routine ran; look the entry up again.
  Entry& e = mEntries[index];
  if (h.done()) {
    if (auto failure = h.promise().failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& ex) {
        LogError(std::string("routine ended by an exception: ") + ex.what());
      } catch (...) {
        LogError("routine ended by an unknown exception");
      }
    }
    e.done = true;
  } else {
    Arm(e);
  }
}

void RoutineScheduler::Tick() {
  // Routines started during this pass wait for the next one.
  const std::size_t count = mEntries.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (mEntries[i].done || !Ready(mEntries[i])) continue;
    Resume(i);
  }
  // Free finished frames. A child whose parent was stopped is stopped too.
  for (bool changed = true; changed;) {
    // Repeats until nothing changes, since a child stopped here may itself be waiting for a child
    // earlier or later in the list.
    changed = false;
    for (auto& parent : mEntries) {
      if (!parent.done) continue;
      const RoutineWait& w = parent.handle.promise().wait;
      if (w.kind != RoutineWait::Kind::Child) continue;
      for (auto& child : mEntries)
        if (child.id == w.child && !child.done) {
          child.done = true;
          changed = true;
        }
    }
  }
  std::erase_if(mEntries, [this](Entry& e) {
    if (!e.done) return false;
    e.handle.destroy();
    if (e.owner) {
      auto owned = mOwned.find(e.owner);
      // Balances the increment in Add; an owner's key exists only while it has entries.
      if (--owned->second == 0) mOwned.erase(owned);
    }
    return true;
  });
}

}  // namespace engine
