#pragma once
// Two developer buttons over the game: start a slot spin (event kStartSlots)
// and start a multi-ball. Debug builds only: in a release build the object
// hides itself and builds nothing.
#include <functional>

#include "engine/scene/component.h"

class DebugTools : public engine::Component {
 public:
  static constexpr const char* kSlotsButtonName = "SlotsButton";
  static constexpr const char* kMultiBallButtonName = "MultiBallButton";
#ifdef NDEBUG
  static constexpr bool kEnabled = false;
#else
  static constexpr bool kEnabled = true;
#endif

  /// What the multi-ball button runs; the board sets it to its multi-ball start.
  std::function<void()> startMultiBall;

  /// Builds the two buttons in the upper left corner of the object's rect.
  void Awake() override;

 private:
  void StartSlots();
  void StartMultiBall();
};
