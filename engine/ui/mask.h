#pragma once
#include "engine/scene/component.h"

namespace engine {

/// Clips the children of its object to the object's rect: drawing them goes
/// between Renderer::PushClip and PopClip, and the pointer hits them only
/// inside the rect. The object's own graphics are not clipped. A rotated
/// element clips to its upright bounds.
class Mask : public Component {};

}  // namespace engine
