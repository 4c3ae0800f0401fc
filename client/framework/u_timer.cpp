/*
 * Runs pooled timers from a driver component on a persistent object. Add takes a handle from the
 * pool, fills it and lists it; each pass then updates the timers of one type, gathers those due
 * and those finished, runs the callbacks and finally releases the finished ones. Since callbacks
 * may remove timers and add others that reuse the same handle, queued entries carry a serial
 * number that is compared before use.
 */
#include "client/framework/u_timer.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "client/app/t_logger.h"
#include "engine/app/app.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace {

/// The component on "[UTimerGo]" that runs the update passes.
class UTimerDriver : public engine::Component {
 public:
  explicit UTimerDriver(UTimer& timer) : mTimer(timer) {}
  void FixedUpdate() override {
    mTimer.OnUpdate(TimerType::GameSecond);
    mTimer.OnUpdate(TimerType::WorldSecond);
  }
  void Update() override { mTimer.OnUpdate(TimerType::GameFrame); }

 private:
  UTimer& mTimer;
};

}  // namespace

UTimer::UTimer(engine::App& app)
    : mApp(app),
      mVoPool(
          [this](TimerVo& vo) {
            // Clears all that the previous use left behind, the dispose mark included. The new
            // serial makes entries queued for that earlier use fail Still.
            vo.data = TimerData{};
            vo.mClock = &mApp.Time();
            vo.mSerial = mNextSerial++;
          },
          [](TimerVo& vo) {
            // Marks the handle dead while it waits in the pool, so Still rejects it even before a
            // new serial is given.
            vo.data.isDispose = true;
            vo.data.isPause = true;
            vo.data.callback = nullptr;
          }) {
  engine::GameObject& host = app.CreateObject(kHostName);
  app.Scenes().DontDestroyOnLoad(host);
  host.AddComponent<UTimerDriver>(*this);
}

UTimer& UTimer::Instance(engine::App& app) { return app.Get<UTimer>(); }

TimerVo* UTimer::Action(engine::App& app, std::function<void()> callback, float delay, int count, int gap) {
  return Instance(app).Add(TimerType::GameFrame, delay, count, std::move(callback), gap);
}

TimerVo* UTimer::Second(engine::App& app, std::function<void()> callback, float delay, int count, int gap) {
  return Instance(app).Add(TimerType::GameSecond, delay, count, std::move(callback), gap);
}

TimerVo* UTimer::RealSecond(engine::App& app, std::function<void()> callback, float delay, int count, int gap) {
  return Instance(app).Add(TimerType::WorldSecond, delay, count, std::move(callback), gap);
}

TimerVo* UTimer::Add(TimerType type, float delay, int count, std::function<void()> callback, int gap) {
  TimerVo* vo = mVoPool.Get();
  vo->data.type = type;
  vo->data.delay = delay;
  vo->data.count = count;
  vo->data.gap = gap;
  vo->data.callback = std::move(callback);
  // Comes after the fields are filled, because the start rule works on this timer's data.
  vo->OnAdd();
  if (std::find(mTimerList.begin(), mTimerList.end(), vo) == mTimerList.end()) {
    mTimerList.push_back(vo);
    ++mTimerCount;
  }
  return vo;
}

// Being in the list is what makes a handle live: null or an already released handle is not found,
// so nothing goes back to the pool twice.
bool UTimer::Unregister(TimerVo* vo) {
  auto it = std::find(mTimerList.begin(), mTimerList.end(), vo);
  if (it == mTimerList.end()) return false;
  mTimerList.erase(it);
  --mTimerCount;
  mVoPool.Release(vo);
  return true;
}

void UTimer::Remove(engine::App& app, TimerVo* vo) {
  // Has is asked first because Instance would create the service, and its host object, just to
  // remove nothing.
  if (vo && app.Has<UTimer>()) Instance(app).Unregister(vo);
}

void UTimer::Pause(TimerVo* vo) {
  if (vo) vo->Pause();
}

void UTimer::Resume(TimerVo* vo) {
  if (vo) vo->Resume();
}

void UTimer::PauseAll(engine::App& app) {
  if (!app.Has<UTimer>()) return;
  for (TimerVo* vo : Instance(app).mTimerList) vo->Pause();
}

void UTimer::ResumeAll(engine::App& app) {
  if (!app.Has<UTimer>()) return;
  for (TimerVo* vo : Instance(app).mTimerList) vo->Resume();
}

void UTimer::StopAll(engine::App& app) {
  if (!app.Has<UTimer>()) return;
  for (TimerVo* vo : Instance(app).mTimerList) vo->Stop();
}

void UTimer::OnUpdate(TimerType type) {
  if (mTimerList.empty()) return;
  mCallList.clear();
  mWillDel.clear();
  // No callback runs inside this loop: one that adds or removes a timer would change mTimerList
  // and invalidate the iteration.
  for (TimerVo* vo : mTimerList) {
    if (vo->data.type != type) continue;
    vo->Update(type);
    if (vo->data.isNeedCall) mCallList.push_back({vo, vo->mSerial});
    // The count is read before the callbacks run. A timer called now with count 1 drops to 0 in
    // OnCall and is gathered on the next pass of its type.
    if (vo->data.count == 0) mWillDel.push_back({vo, vo->mSerial});
  }
  // Callbacks may add and remove timers; a handle removed by an earlier
  // callback of this pass is skipped, and so is one already reused.
  for (const Pending& due : mCallList) {
    if (!Still(due)) continue;
    // A throwing callback is logged and ends alone; the other due timers and the release of
    // finished ones still follow.
    try {
      due.vo->OnCall();
    } catch (const std::exception& failure) {
      TLogger::LogEx(failure, "UTimer callback failed");
    } catch (...) {
      TLogger::LogEx(std::runtime_error("not a std::exception"), "UTimer callback failed");
    }
  }
  // Checked again, since a callback may have removed the timer, or its handle may already serve a
  // new one.
  for (const Pending& gone : mWillDel)
    if (Still(gone)) Unregister(gone.vo);
}
