#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/math.h"

namespace engine {

/// One input event. Pointer positions are window pixels, origin top left.
struct InputEvent {
  enum class Type { PointerDown, PointerUp, PointerMove, Wheel, KeyDown, KeyUp, TextInput, Quit };
  Type type = Type::PointerMove;
  Vec2 position;          ///< pointer events
  float wheel = 0;        ///< Wheel: lines scrolled, positive up
  int key = 0;            ///< SDL keycode for key events
  std::string text;       ///< TextInput: UTF-8
};

/// This frame's input. The App fills it at the start of each frame from the
/// window (or from events a test injected) before anything else runs.
class Input {
 public:
  /// Queues an event for the next frame (tests drive input this way).
  void Inject(InputEvent event) { mQueued.push_back(std::move(event)); }
  void InjectTap(Vec2 position);

  const std::vector<InputEvent>& Events() const { return mEvents; }
  Vec2 PointerPosition() const { return mPointer; }
  bool PointerHeld() const { return mHeld; }
  bool PointerPressedThisFrame() const { return mPressed; }
  bool PointerReleasedThisFrame() const { return mReleased; }
  bool KeyPressedThisFrame(int key) const;

  /// Starts a frame: queued events become this frame's events.
  void BeginFrame();

 private:
  std::vector<InputEvent> mQueued, mEvents;
  Vec2 mPointer;
  bool mHeld = false, mPressed = false, mReleased = false;
};

}  // namespace engine
