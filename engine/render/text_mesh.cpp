/*
 * Draws a text at its object's projected position. World sizes become pixels through the view's
 * scale at that depth and the object's own scale.
 */
#include "engine/render/text_mesh.h"

#include <cmath>

#include "engine/render/camera_view.h"
#include "engine/scene/game_object.h"

namespace engine {

void TextMesh::Draw(Renderer& renderer, const CameraView& view) const {
  if (mText.empty() || mColor.a <= 0) return;
  Vec3 at = view.WorldToScreen(Object().Position());
  if (at.z < view.NearPlane()) return;
  Vec3 scale = Object().LossyScale();
  float pixels = view.PixelsPerUnit(at.z);
  TextStyle style{mFace, mSize * std::fabs(scale.y) * pixels, mColor, mHAlign, mVAlign, mWrap};
  if (style.size < 1) return;  // too small to read
  Vec2 box{mBox.x * std::fabs(scale.x) * pixels, mBox.y * std::fabs(scale.y) * pixels};
  // The box is centred on the projected point: at x 400, a 200 pixel box starts at 300.
  renderer.DrawText(style, mText, {at.x - box.x / 2, at.y - box.y / 2, box.x, box.y});
}

}  // namespace engine
