#pragma once
// Taps on any UI object (one with a raycast graphic): single taps debounced,
// or double taps, measured in real time so a stopped game still takes them.
#include <functional>
#include <limits>

#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {
class GameObject;
}

class UClickListener : public engine::Component, public engine::ClickHandler {
 public:
  /// Longest gap between the two taps of a double tap, in real seconds.
  static constexpr double kDuobleClickTime = 0.2;
  /// Single taps closer than this to the last accepted one are dropped, in real seconds.
  static constexpr double kGapime = 0.3;

  using Callback = std::function<void(engine::GameObject& object, int data)>;

  /// The listener of `object`, added when it has none.
  static UClickListener& Get(engine::GameObject& object);
  /// The same, and its data becomes `data`.
  static UClickListener& Get(engine::GameObject& object, int data);
  static UClickListener& Get(engine::Component& component) { return Get(component.Object()); }
  static UClickListener& Get(engine::Component& component, int data) { return Get(component.Object(), data); }

  /// Single taps; not called while a double-tap callback is set.
  Callback clickCallback;
  Callback doubleCallback;

  void HandlePointerDown() override {}
  void HandlePointerUp() override {}
  void HandleClick() override;
  void OnDestroy() override;

 private:
  void SingleTap(double now);
  void CountTap(double now);

  int mData = -1;
  /// Real time of the tap last counted; none yet, so the first tap always counts.
  double mLastClickTime = -std::numeric_limits<double>::infinity();
  int mClickCount = 0;
};
