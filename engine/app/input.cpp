/*
 * Collects events in a queue between frames; BeginFrame makes that queue the frame's fixed event
 * list and derives the pointer state from it.
 */
#include "engine/app/input.h"

#include <algorithm>

namespace engine {

void Input::InjectTap(Vec2 position) {
  Inject({InputEvent::Type::PointerDown, position, 0, 0, {}});
  Inject({InputEvent::Type::PointerUp, position, 0, 0, {}});
}

bool Input::KeyPressedThisFrame(int key) const {
  return std::any_of(mEvents.begin(), mEvents.end(),
                     [&](const InputEvent& e) { return e.type == InputEvent::Type::KeyDown && e.key == key; });
}

void Input::BeginFrame() {
  mEvents.swap(mQueued);
  mQueued.clear();
  // Pressed and released last one frame, while held carries over. A tap injected whole sets both
  // flags and leaves held false.
  mPressed = mReleased = false;
  for (const auto& e : mEvents) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        mPressed = mHeld = true;
        mPointer = e.position;
        break;
      case InputEvent::Type::PointerUp:
        mReleased = true;
        mHeld = false;
        mPointer = e.position;
        break;
      case InputEvent::Type::PointerMove: mPointer = e.position; break;
      default: break;
    }
  }
}

}  // namespace engine
