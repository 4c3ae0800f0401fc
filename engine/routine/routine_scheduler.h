#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {

class Clock;
class Component;

/// Runs the routines of one App. Each runs to its first wait when started and
/// is resumed on the routine pass of the frame whose clock satisfies its wait.
/// A routine that throws is logged and ended.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : mClock(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOwnedBy(const Component* owner);
  /// Resumes every routine whose wait is over (App calls it once a frame).
  void Tick();
  bool IsRunning(RoutineHandle handle) const;
  std::size_t Count() const { return mEntries.size(); }

  /// Set while a routine runs: a child awaited inside it is adopted here.
  static thread_local RoutineScheduler* sCurrent;
  void AdoptChild(Routine::Handle parent, Routine::Handle child);

 private:
  struct Entry {
    std::uint64_t id;
    Component* owner;
    Routine::Handle handle;
    double deadline = 0;        ///< game or real seconds, or a frame number
    bool done = false;
  };
  void Add(Entry entry);
  void Arm(Entry& e);
  bool Ready(const Entry& e) const;
  void Resume(std::size_t index);

  const Clock& mClock;
  std::vector<Entry> mEntries;
  /// Entries per owner: objects going inactive ask for every component, and
  /// pooled effects do that many times a step; most own no routine at all.
  std::unordered_map<const Component*, int> mOwned;
  std::uint64_t mNextId = 1;
};

}  // namespace engine
