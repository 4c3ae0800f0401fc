#pragma once
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/world_drawable.h"
#include "engine/scene/visual_props.h"

namespace engine {

enum class ShapeKind {
  Ellipse,     ///< glossy ball: darker towards the rim, a highlight up and to the left
  RoundedBox,  ///< block: lighter at the top, darker at the bottom, with a bevelled edge
};

/// A shaded shape centred on its object, in the object's plane. Shading
/// amounts are 0..1: how far a colour moves towards white (lighter) or
/// black (darker).
class ShapeRenderer final : public WorldDrawable, public Fadeable {
 public:
  ShapeKind Kind() const { return mKind; }
  void SetKind(ShapeKind kind) { mKind = kind; }
  /// World units before the object's scale (an ellipse's diameters).
  Vec2 Size() const { return mSize; }
  void SetSize(Vec2 size) { mSize = size; }
  Color GetColor() const { return mColor; }
  void SetColor(Color color) { mColor = color; }
  /// Rounded box corners, world units; kept within half the smaller side.
  float CornerRadius() const { return mCornerRadius; }
  void SetCornerRadius(float radius) { mCornerRadius = radius; }
  /// Width of the rounded box's bevelled edge, world units (0: none).
  float Bevel() const { return mBevel; }
  void SetBevel(float width) { mBevel = width; }
  /// Box: top lighter and bottom darker by this; ellipse: rim darker by it.
  float Gradient() const { return mGradient; }
  void SetGradient(float amount) { mGradient = amount; }
  /// Strength of the ellipse's highlight.
  float Highlight() const { return mHighlight; }
  void SetHighlight(float amount) { mHighlight = amount; }

  float Alpha() const override { return mColor.a; }
  void SetAlpha(float alpha) override { mColor.a = alpha; }

  void Draw(Renderer& renderer, const CameraView& view) const override;

 private:
  void DrawEllipse(Renderer& renderer, const CameraView& view) const;
  void DrawRoundedBox(Renderer& renderer, const CameraView& view) const;

  ShapeKind mKind = ShapeKind::Ellipse;
  Vec2 mSize{1, 1};
  Color mColor = Color::White();
  float mCornerRadius = 0.15f;
  float mBevel = 0.06f;
  float mGradient = 0.25f;
  float mHighlight = 0.6f;
  // Scratch buffers: drawing changes no visible state.
  mutable std::vector<Vec2> mLocal;
  mutable std::vector<Vertex> mVertices;
  mutable std::vector<int> mIndices;
};

}  // namespace engine
