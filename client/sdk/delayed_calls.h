#pragma once
// Calls run a number of real seconds from now, on the main thread, at the
// frame's Update phase: how the desktop stand-ins answer later, as the phone
// libraries do. A call never runs inside the one that posted it.
#include <deque>
#include <functional>

namespace engine {
class App;
}

class DelayedCalls {
 public:
  explicit DelayedCalls(engine::App& app);
  ~DelayedCalls();
  DelayedCalls(const DelayedCalls&) = delete;
  DelayedCalls& operator=(const DelayedCalls&) = delete;

  void Post(double seconds, std::function<void()> call);
  bool Empty() const { return mPending.empty(); }

 private:
  struct Pending {
    double due;  ///< real time
    std::function<void()> call;
  };
  void RunDue();

  engine::App& mApp;
  int mHook = 0;
  std::deque<Pending> mPending;  ///< by due time, then by posting order
};
