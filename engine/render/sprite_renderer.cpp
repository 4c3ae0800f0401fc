#include "engine/render/sprite_renderer.h"

namespace engine {

void SpriteRenderer::Draw(Renderer& renderer, const CameraView& view) const {
  if (mColor.a <= 0) return;
  const float hw = mSize.x * 0.5f, hh = mSize.y * 0.5f;
  // World y is up and texture v is down: the top edge takes v = 0.
  const Vec2 corners[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  Vertex v[4] = {{{}, mColor, {0, 0}}, {{}, mColor, {1, 0}}, {{}, mColor, {1, 1}}, {{}, mColor, {0, 1}}};
  if (!ProjectLocal(view, corners, 4, v)) return;
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  renderer.DrawTriangles(v, 4, kIndices, 6, mTexture);
}

}  // namespace engine
