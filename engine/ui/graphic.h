#pragma once
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/visual_props.h"
#include "engine/ui/affine2.h"

namespace engine {

/// What a graphic is given to draw itself with.
struct GraphicDrawArgs {
  Affine2 toOutput;  ///< the element's units to output pixels
  Rect rect;         ///< the element's rect in its own units
  float alpha = 1;   ///< product of the canvas groups above
};

/// Something a canvas draws in its element's rect: an image or a text. Its
/// colour is multiplied by a tint (buttons tint their graphic to show
/// pressed and disabled states) and by the alpha of the canvas groups above.
/// With RaycastTarget on (the default) it takes the pointer.
class Graphic : public Component, public Fadeable {
 public:
  Color GetColor() const { return mColor; }
  void SetColor(Color color) { mColor = color; }
  float Alpha() const override { return mColor.a; }
  void SetAlpha(float alpha) override { mColor.a = alpha; }
  Color Tint() const { return mTint; }
  void SetTint(Color tint) { mTint = tint; }
  bool RaycastTarget() const { return mRaycastTarget; }
  void SetRaycastTarget(bool on) { mRaycastTarget = on; }

  void Awake() override;
  /// Issues the draw calls; reads state only.
  virtual void Draw(Renderer& renderer, const GraphicDrawArgs& args) const = 0;

 protected:
  /// Colour × tint, with the alpha of the groups above.
  Color FinalColor(float groupAlpha) const;

 private:
  Color mColor = Color::White();
  Color mTint = Color::White();
  bool mRaycastTarget = true;
};

}  // namespace engine
