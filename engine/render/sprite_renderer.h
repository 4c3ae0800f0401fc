#pragma once
#include "engine/render/renderer.h"
#include "engine/render/world_drawable.h"
#include "engine/scene/visual_props.h"

namespace engine {

/// A picture (or a plain quad when it has no texture) centred on its object,
/// in the object's plane, tinted by its colour. Negative sizes mirror it.
class SpriteRenderer final : public WorldDrawable, public Fadeable {
 public:
  TextureId Texture() const { return mTexture; }
  void SetTexture(TextureId texture) { mTexture = texture; }
  Color GetColor() const { return mColor; }
  void SetColor(Color color) { mColor = color; }
  /// World units before the object's scale.
  Vec2 Size() const { return mSize; }
  void SetSize(Vec2 size) { mSize = size; }

  float Alpha() const override { return mColor.a; }
  void SetAlpha(float alpha) override { mColor.a = alpha; }

  void Draw(Renderer& renderer, const CameraView& view) const override;

 private:
  TextureId mTexture = 0;
  Color mColor = Color::White();
  Vec2 mSize{1, 1};
};

}  // namespace engine
