#pragma once
// Repeating callbacks counted in frames, game seconds or real seconds.
//
// One UTimer per App (a service, `UTimer::Instance(app)`); the first use also
// creates the persistent object "[UTimerGo]" whose component drives it:
// frame timers once per rendered frame (the Update pass), game-second and then
// real-second timers once per fixed step. Keeping the timers in the service
// rather than on the object keeps every handle valid until the App itself
// goes, whatever is destroyed first when it shuts down.
#include <cstdint>
#include <functional>
#include <vector>

#include "client/framework/object_pool.h"
#include "client/framework/timer_vo.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class UTimer : public engine::Service {
 public:
  static constexpr const char* kHostName = "[UTimerGo]";

  explicit UTimer(engine::App& app);
  static UTimer& Instance(engine::App& app);

  /// Frame timer: first call after `delay` frames and a gap, then every `gap`
  /// frames, `count` times (negative: without end).
  static TimerVo* Action(engine::App& app, std::function<void()> callback, float delay, int count, int gap);
  /// Game-second timer: first call `gap` seconds after `delay` seconds, then every `gap` seconds.
  static TimerVo* Second(engine::App& app, std::function<void()> callback, float delay, int count, int gap);
  /// The same in real seconds, whatever the time scale (but driven by the fixed steps).
  static TimerVo* RealSecond(engine::App& app, std::function<void()> callback, float delay, int count, int gap);

  /// Unregisters and releases `vo` at once; nothing for a handle no longer registered.
  static void Remove(engine::App& app, TimerVo* vo);
  static void Pause(TimerVo* vo);
  static void Resume(TimerVo* vo);
  static void PauseAll(engine::App& app);
  static void ResumeAll(engine::App& app);
  /// Every count to 0: all timers go on their next update pass.
  static void StopAll(engine::App& app);

  TimerVo* Add(TimerType type, float delay, int count, std::function<void()> callback, int gap);
  /// One update pass over the timers of `type`.
  void OnUpdate(TimerType type);

  int TimerCount() const { return mTimerCount; }

 private:
  struct Pending {
    TimerVo* vo;
    std::uint64_t serial;  ///< to tell the handle from a later use of it
  };
  bool Unregister(TimerVo* vo);
  static bool Still(const Pending& p) { return p.vo->mSerial == p.serial && !p.vo->data.isDispose; }

  engine::App& mApp;
  int mTimerCount = 0;
  std::vector<TimerVo*> mTimerList;  ///< in order of addition
  std::vector<Pending> mWillDel, mCallList;
  ObjectPool<TimerVo> mVoPool;
  std::uint64_t mNextSerial = 1;
};
