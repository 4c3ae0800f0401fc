/*
 * Converts between canvas units and surface pixels with one scale and one offset, and keeps a
 * canvas registered with the UiService while it is enabled.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <limits>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_service.h"

namespace engine {

CanvasFit CanvasFit::For(Vec2 surface) {
  CanvasFit fit;
  // A 1080×1280 surface gives min(1.5, 1) = 1, leaving bars 180 pixels wide left and right.
  fit.scale = std::min(surface.x / Canvas::kReferenceSize.x, surface.y / Canvas::kReferenceSize.y);
  // Negated so that a NaN scale becomes 0 as well.
  if (!(fit.scale > 0)) fit.scale = 0;  // a minimised window
  fit.offset = {(surface.x - Canvas::kReferenceSize.x * fit.scale) / 2,
                (surface.y - Canvas::kReferenceSize.y * fit.scale) / 2};
  return fit;
}

Vec2 CanvasFit::ToSurface(Vec2 canvas) const {
  return {offset.x + canvas.x * scale, offset.y + (Canvas::kReferenceSize.y - canvas.y) * scale};
}

Vec2 CanvasFit::ToCanvas(Vec2 surface) const {
  // Nothing of the canvas is on a zero-sized surface: a point no rect contains.
  if (scale <= 0) return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
  return {(surface.x - offset.x) / scale, Canvas::kReferenceSize.y - (surface.y - offset.y) / scale};
}

Affine2 CanvasFit::ToSurfaceMap() const {
  // The y term flips the axis: canvas y 0 lands on the area's bottom edge, y 1280 on offset.y.
  return {scale, 0, 0, -scale, offset.x, offset.y + Canvas::kReferenceSize.y * scale};
}

CanvasFit Canvas::WindowFit() const { return CanvasFit::For(GetApp().ScreenSize()); }

RectFrame Canvas::RootFrame() {
  Vec2 half = kReferenceSize * 0.5f;
  // The rect is relative to the pivot, so its corner (-360, -640) moves to canvas (0, 0).
  return {Affine2::Translation(half), {-half.x, -half.y, kReferenceSize.x, kReferenceSize.y}};
}

void Canvas::Awake() { RectTransform::Of(Object()); }

void Canvas::OnEnable() { GetApp().Get<UiService>().Register(*this); }

void Canvas::OnDisable() { GetApp().Get<UiService>().Unregister(*this); }

}  // namespace engine
