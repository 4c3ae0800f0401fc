#pragma once
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

/// How the 720×1280 reference area fits a surface (the window, or the
/// renderer's output): scaled by whichever of width or height lets it fit
/// whole, centred, with bars on the other axis.
struct CanvasFit {
  float scale = 1;  ///< surface pixels per canvas unit
  Vec2 offset;      ///< surface pixel of the reference area's upper left corner

  static CanvasFit For(Vec2 surface);
  /// Canvas units (y up) to surface pixels (y down), and back.
  Vec2 ToSurface(Vec2 canvas) const;
  Vec2 ToCanvas(Vec2 surface) const;
  /// Canvas units to surface pixels, as a map.
  Affine2 ToSurfaceMap() const;
};

/// The root of a UI tree: put it on a root object and build the UI under
/// that object. The canvas's object is the whole reference area; the App's
/// UiService draws every enabled canvas over the world, lower sort order
/// first, and routes the pointer and keys to their elements. Within a canvas,
/// children draw over their parent and later siblings over earlier ones. A
/// canvas further down another canvas's tree is left out of the outer one and
/// drawn in its own sort order.
class Canvas : public Component {
 public:
  static constexpr Vec2 kReferenceSize{720, 1280};

  int SortOrder() const { return mSortOrder; }
  void SetSortOrder(int order) { mSortOrder = order; }

  /// The fit on the App's window now (window pixels, where the pointer is).
  CanvasFit WindowFit() const;
  Vec2 ScreenToCanvas(Vec2 screen) const { return WindowFit().ToCanvas(screen); }
  Vec2 CanvasToScreen(Vec2 canvas) const { return WindowFit().ToSurface(canvas); }

  /// The frame of the canvas's own object: the whole reference area, pivot in the middle.
  static RectFrame RootFrame();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int mSortOrder = 0;
};

}  // namespace engine
