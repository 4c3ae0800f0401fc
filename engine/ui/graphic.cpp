/*
 * Gives each graphic's object a RectTransform on waking, and multiplies colour, tint and group
 * alpha channel by channel.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Of(Object()); }

Color Graphic::FinalColor(float groupAlpha) const {
  return {mColor.r * mTint.r, mColor.g * mTint.g, mColor.b * mTint.b, mColor.a * mTint.a * groupAlpha};
}

}  // namespace engine
