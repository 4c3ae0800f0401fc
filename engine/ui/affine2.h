#pragma once
#include <optional>

#include "engine/render/renderer.h"
#include "engine/scene/math.h"

namespace engine {

/// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty. UI elements are
/// placed, rotated and scaled with these (a full Mat4 is more than the UI needs).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  /// Scale, then rotate by `degrees` (counter-clockwise with y up), then translate.
  static Affine2 TRS(Vec2 t, float degrees, Vec2 s);

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// This map applied after `inner`.
  Affine2 operator*(const Affine2& inner) const;
  /// Empty when the map collapses the plane (a zero scale).
  std::optional<Affine2> Inverse() const;
  /// The upright bounds of `r` once mapped.
  Rect Bounds(const Rect& r) const;
  /// How much a unit along the local y axis grows.
  float ScaleY() const;
};

}  // namespace engine
