#pragma once
// A short message bubble: ShowMessage shows it with a text for some seconds
// of real time (the game's time scale does not stretch it). A new message
// replaces the one on show and gets its full time.
#include <string>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
}

class Toast : public engine::Component {
 public:
  static constexpr const char* kTextName = "Toast_Text";

  /// Shows the bubble with `text` in its child "Toast_Text" and hides it
  /// `seconds` (0 or more) of real time later.
  void ShowMessage(std::string text, double seconds);

  /// A plain bubble under `parent` (a canvas or an element of one): a
  /// rounded dark strip in the lower middle with white text, hidden.
  static Toast& Build(engine::GameObject& parent);

 private:
  engine::Tween mHide;
};
