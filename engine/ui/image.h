#pragma once
#include "engine/scene/visual_props.h"
#include "engine/ui/graphic.h"

namespace engine {

/// A rectangle of plain colour or of a texture (tinted by the colour),
/// optionally with rounded corners, drawn partly by its fill amount.
///
/// Fill: Horizontal grows from the left edge (from the right with origin
/// Right), Vertical from the bottom (from the top with origin Top), Radial360
/// sweeps around the centre starting at the middle of the origin edge,
/// clockwise unless told otherwise. A fill amount of 1 draws the whole image.
class Image : public Graphic, public Fillable {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  enum class FillOrigin { Bottom, Right, Top, Left };

  /// 0 for plain colour. `uv` picks a part of the texture (an atlas entry).
  void SetTexture(TextureId texture, Rect uv = {0, 0, 1, 1}) {
    mTexture = texture;
    mUv = uv;
  }
  TextureId Texture() const { return mTexture; }
  Rect Uv() const { return mUv; }

  float FillAmount() const override { return mFillAmount; }
  /// Clamped to [0, 1].
  void SetFillAmount(float amount) override;
  FillMethod GetFillMethod() const { return mFillMethod; }
  void SetFillMethod(FillMethod method) { mFillMethod = method; }
  FillOrigin GetFillOrigin() const { return mFillOrigin; }
  void SetFillOrigin(FillOrigin origin) { mFillOrigin = origin; }
  bool FillClockwise() const { return mClockwise; }
  void SetFillClockwise(bool clockwise) { mClockwise = clockwise; }

  /// Corner radius in the element's units; 0 for square corners. At most half the shorter side.
  float CornerRadius() const { return mCornerRadius; }
  void SetCornerRadius(float radius) { mCornerRadius = radius < 0 ? 0 : radius; }

  void Draw(Renderer& renderer, const GraphicDrawArgs& args) const override;

 private:
  TextureId mTexture = 0;
  Rect mUv{0, 0, 1, 1};
  float mFillAmount = 1;
  FillMethod mFillMethod = FillMethod::Horizontal;
  FillOrigin mFillOrigin = FillOrigin::Bottom;
  bool mClockwise = true;
  float mCornerRadius = 0;
};

}  // namespace engine
