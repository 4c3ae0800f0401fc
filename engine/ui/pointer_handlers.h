#pragma once
// What the UI service calls on the components under the pointer. A press or
// a click goes to the first active component up the hierarchy from the
// topmost hit graphic that takes it; a drag and a wheel turn likewise, each
// found separately (a button inside a scroll list takes the press, the list
// takes the drag). Positions are window pixels.
#include <string_view>

#include "engine/scene/math.h"

namespace engine {

class ClickHandler {
 public:
  virtual ~ClickHandler() = default;
  virtual void HandlePointerDown() = 0;
  /// The press ended: released, or turned into a drag.
  virtual void HandlePointerUp() = 0;
  /// Released over the same handler it was pressed on, without dragging.
  virtual void HandleClick() = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  /// `pressedAt` is where the pointer went down, before the drag threshold.
  virtual void HandleBeginDrag(Vec2 pressedAt) = 0;
  virtual void HandleDrag(Vec2 pointer) = 0;
  virtual void HandleEndDrag(Vec2 pointer) = 0;
};

class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  /// Lines scrolled, positive up.
  virtual void HandleScroll(float lines) = 0;
};

/// The component with keyboard focus (an input field) gets the keys and text.
class KeyboardHandler {
 public:
  virtual ~KeyboardHandler() = default;
  virtual void HandleTextInput(std::string_view utf8) = 0;
  /// `key` is an SDL keycode.
  virtual void HandleKeyDown(int key) = 0;
  virtual void HandleFocusLost() = 0;
};

}  // namespace engine
