#pragma once
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// Calls its click listeners when clicked while it takes input.
class Button : public Selectable {
 public:
  UiEvent<>& OnClick() { return mOnClick; }
  void HandleClick() override;

 private:
  UiEvent<> mOnClick;
};

}  // namespace engine
