#include "client/framework/timer_vo.h"

#include "engine/time/clock.h"

double TimerVo::Now() const {
  if (!mClock) return 0;
  return data.type == TimerType::WorldSecond ? mClock->RealTime() : mClock->Time();
}

void TimerVo::OnAdd() {
  if (data.type == TimerType::GameFrame) return;
  data.second = static_cast<float>(Now());
  data.delay += data.second;
}

void TimerVo::Resume() {
  data.isPause = false;
  if (data.type != TimerType::GameFrame) data.second = static_cast<float>(Now());
}

void TimerVo::OnCall() {
  if (data.count > 0) --data.count;
  // Cleared first: a callback that fails must not leave a request behind that
  // would call it again on every pass instead of every gap.
  data.isNeedCall = false;
  // The callback may remove this timer and add another that reuses the handle;
  // run it from a local so it is never overwritten while it runs.
  std::function<void()> callback = std::move(data.callback);
  data.callback = nullptr;
  const std::uint64_t serial = mSerial;
  struct PutBack {
    TimerVo& vo;
    std::function<void()>& callback;
    std::uint64_t serial;
    ~PutBack() {
      if (vo.mSerial == serial && !vo.data.isDispose && !vo.data.callback) vo.data.callback = std::move(callback);
    }
  } putBack{*this, callback, serial};
  if (callback) callback();
}

void TimerVo::Update(TimerType type) {
  if (type != data.type || data.isDispose || data.isPause || data.count == 0) return;
  if (type == TimerType::GameFrame) {
    ++data.frame;
    if (data.delay > 0) {
      data.delay -= 1;
    } else if (data.frame >= data.gap) {
      data.frame = 0;
      data.isNeedCall = true;
    }
    return;
  }
  float now = static_cast<float>(Now());
  if (data.second - data.delay < 0) {
    data.second = now;  // the delay has not passed yet
  } else if (now - data.second >= static_cast<float>(data.gap)) {
    data.second = now;
    data.isNeedCall = true;
  }
}
