#pragma once
#include <optional>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/ui/affine2.h"

namespace engine {

class Canvas;
class GameObject;

/// Where a UI element sits: its rect (pivot at the origin, in its own units)
/// and the map from its units to canvas units.
struct RectFrame {
  Affine2 toCanvas;
  Rect rect;  ///< x, y is the lower left corner
};

/// The placement of a UI element inside its parent's rect. Canvas units have
/// y up, like the layouts the game is designed in: anchors (0, 0) are the
/// parent's lower left corner, (1, 1) its upper right.
///
/// The anchors mark two points of the parent's rect; the element's size is
/// the distance between them plus `sizeDelta`, and its pivot sits at
/// `anchoredPosition` from the point the anchors mark for the pivot. The
/// object's local position adds to that (position tweens move it), and its
/// local z rotation (degrees) and x/y scale turn and scale the element about
/// its pivot. A size below zero counts as zero.
///
/// An object of the tree without a RectTransform takes its parent's rect. The
/// canvas's own object is always the whole reference area.
class RectTransform : public Component {
 public:
  /// The object's RectTransform, added when it has none.
  static RectTransform& Of(GameObject& object);

  Vec2 AnchorMin() const { return mAnchorMin; }
  Vec2 AnchorMax() const { return mAnchorMax; }
  void SetAnchorMin(Vec2 a) { mAnchorMin = a; }
  void SetAnchorMax(Vec2 a) { mAnchorMax = a; }
  void SetAnchors(Vec2 min, Vec2 max) {
    mAnchorMin = min;
    mAnchorMax = max;
  }
  Vec2 Pivot() const { return mPivot; }
  void SetPivot(Vec2 p) { mPivot = p; }
  Vec2 SizeDelta() const { return mSizeDelta; }
  void SetSizeDelta(Vec2 s) { mSizeDelta = s; }
  Vec2 AnchoredPosition() const { return mAnchoredPosition; }
  void SetAnchoredPosition(Vec2 p) { mAnchoredPosition = p; }
  /// Stretches over the whole parent rect.
  void FillParent();

  /// The rect this element lays out into, from the frame of its parent.
  RectFrame ChildFrame(const RectFrame& parent) const;
  /// The frame of this element now, worked out from the canvas down.
  RectFrame Frame() const;
  /// The computed rect in the element's own units (pivot at the origin).
  Rect LocalRect() const { return Frame().rect; }
  Vec2 Size() const;
  /// The bounds of the element in canvas units (y up).
  Rect CanvasRect() const;
  /// The nearest canvas up the hierarchy, or nullptr.
  Canvas* GetCanvas() const;
  /// A window pixel in the element's own units; empty when the element has no
  /// canvas or a zero scale.
  std::optional<Vec2> ScreenToLocal(Vec2 screen) const;
  bool ContainsScreenPoint(Vec2 screen) const;

 private:
  Vec2 mAnchorMin{0.5f, 0.5f}, mAnchorMax{0.5f, 0.5f};
  Vec2 mPivot{0.5f, 0.5f};
  Vec2 mSizeDelta{100, 100};
  Vec2 mAnchoredPosition;
};

}  // namespace engine
