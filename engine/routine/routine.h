#pragma once
// Routines: C++20 coroutines that wait on the App's clock. Write them as
// member functions or free functions taking values (a capturing lambda that is
// itself a coroutine dangles at its first wait), and start them with
// `Component::StartRoutine`:
//
//   engine::Routine Blink::Run(int times) {
//     for (int i = 0; i < times; ++i) {
//       co_await engine::WaitSeconds(0.5);
//       Toggle();
//     }
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;

/// What a suspended routine waits for; the scheduler turns it into a deadline.
struct RoutineWait {
  enum class Kind { Frames, GameSeconds, RealSeconds, Until, Child } kind = Kind::Frames;
  double amount = 1;                ///< frames or seconds
  std::function<bool()> predicate;  ///< for Until
  std::uint64_t child = 0;          ///< for Child: the awaited routine's id
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }
    std::exception_ptr failure;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : mHandle(h) {}
  Routine(Routine&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      mHandle = std::exchange(o.mHandle, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(mHandle, {}); }
  bool Valid() const { return static_cast<bool>(mHandle); }

  // Awaiting a routine inside another runs it as a child; the parent resumes
  // when the child has finished.
  bool await_ready() const noexcept { return false; }
  void await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (mHandle) mHandle.destroy();
    mHandle = {};
  }
  Handle mHandle;
};

/// Identifies a started routine for `StopRoutine`. 0 is "none".
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes after `seconds` of game time (never while the time scale is 0).
inline detail::WaitAwaiter WaitSeconds(double seconds) {
  return {{RoutineWait::Kind::GameSeconds, seconds, {}, 0}};
}
/// Resumes after `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) {
  return {{RoutineWait::Kind::RealSeconds, seconds, {}, 0}};
}
/// Resumes `frames` frames later (1: the next frame).
inline detail::WaitAwaiter WaitFrames(int frames = 1) {
  return {{RoutineWait::Kind::Frames, static_cast<double>(frames), {}, 0}};
}
/// Resumes on the first routine pass at which `condition` holds.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {{RoutineWait::Kind::Until, 0, std::move(condition), 0}};
}

}  // namespace engine
