/*
 * Passes a click to the listeners only while IsInteractable() holds.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::HandleClick() {
  if (IsInteractable()) mOnClick.Invoke();
}

}  // namespace engine
