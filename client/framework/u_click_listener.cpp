/*
 * Turns clicks on an object into callbacks, choosing at each click between debounced single taps
 * and paired double taps by whether a double-tap callback is set. Both paths share the time of the
 * last tap.
 */
#include "client/framework/u_click_listener.h"

#include <cstdio>

#include "client/app/t_logger.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"

UClickListener& UClickListener::Get(engine::GameObject& object) {
  if (auto* listener = object.GetComponent<UClickListener>()) return *listener;
  return object.AddComponent<UClickListener>();
}

UClickListener& UClickListener::Get(engine::GameObject& object, int data) {
  UClickListener& listener = Get(object);
  listener.mData = data;
  return listener;
}

void UClickListener::HandleClick() {
  double now = GetApp().Time().RealTime();
  if (doubleCallback)
    CountTap(now);
  else
    SingleTap(now);
}

void UClickListener::SingleTap(double now) {
  // A dropped tap does not move the stored time: of taps at 0, 0.2 and 0.4 s, the first and the
  // third are called.
  if (now - mLastClickTime <= kGapime) return;
  mLastClickTime = now;
  // Called through a copy: a callback may replace itself.
  if (Callback callback = clickCallback) callback(Object(), mData);
}

void UClickListener::CountTap(double now) {
  ++mClickCount;
  double gap = now - mLastClickTime;
  mLastClickTime = now;
  if (mClickCount < 2) return;
  // With taps at 0, 0.5 and 0.6 s the second is too late and becomes a first tap, so the third
  // completes the pair.
  if (gap > kDuobleClickTime) {
    mClickCount = 1;  // too slow: this tap opens a new pair
    return;
  }
  // Back to zero, so a quick third tap starts a new pair instead of completing another one.
  mClickCount = 0;
  char line[48];
  std::snprintf(line, sizeof line, "TT__gap %.3f", gap);
  TLogger::Debug(line);
  if (Callback callback = doubleCallback) callback(Object(), mData);
}

void UClickListener::OnDestroy() { clickCallback = nullptr; }
