#pragma once
// One repeating timer of UTimer: its state and the handle game code keeps.
#include <cstdint>
#include <functional>

namespace engine {
class Clock;
}

enum class TimerType {
  GameFrame = 1,    ///< counted in rendered frames
  GameSecond = 2,   ///< game time: stops while the time scale is 0
  WorldSecond = 3,  ///< real time since the App started
};

struct TimerData {
  std::int64_t frame = 0;  ///< frames counted since the last call
  float second = 0;        ///< time of the last call, or of the last delay check
  int gap = 1;             ///< frames or seconds between calls
  int count = 0;           ///< calls left; negative: unlimited
  /// Frame timers: frames still to wait. Second timers: the time the delay ends.
  float delay = 0;
  TimerType type = TimerType::GameFrame;
  std::function<void()> callback;
  bool isNeedCall = false;
  bool isDispose = false;
  bool isPause = false;
};

/// The handle UTimer returns. Handles are pooled: one is valid from the call
/// that returned it until UTimer::Remove, or the pass after its last call;
/// after that it may serve another timer, so forget it when you remove it.
class TimerVo {
 public:
  TimerData data;

  void Pause() { data.isPause = true; }
  /// Unpauses; a second timer also starts its gap again from now.
  void Resume();
  /// No calls left: the timer goes on its next update pass.
  void Stop() { data.count = 0; }
  /// One call: count − 1 when above 0, the callback, the request cleared.
  void OnCall();
  /// One update of a timer of `type` (others are left alone); may request a call.
  void Update(TimerType type);

 private:
  friend class UTimer;
  void OnAdd();  // the start rule
  double Now() const;

  const engine::Clock* mClock = nullptr;
  std::uint64_t mSerial = 0;  ///< changes each time the pool hands the handle out
};
