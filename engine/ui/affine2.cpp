/*
 * Builds, combines and inverts 2D maps whose (a, b) and (c, d) are the images of the unit x and y
 * axes.
 */
#include "engine/ui/affine2.h"

#include <algorithm>
#include <cmath>

namespace engine {

Affine2 Affine2::TRS(Vec2 t, float degrees, Vec2 s) {
  float r = degrees * kDegToRad;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2 Affine2::operator*(const Affine2& o) const {
  return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
          a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

std::optional<Affine2> Affine2::Inverse() const {
  float det = a * d - b * c;
  // Tiny scales count as collapsed too: 1e-7 on both axes gives a determinant of 1e-14.
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return Affine2{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Affine2::Bounds(const Rect& r) const {
  // Rotation can make any corner the extreme one: a unit square turned 45 degrees has bounds about
  // 1.414 wide.
  Vec2 corners[4] = {Apply({r.x, r.y}), Apply({r.x + r.w, r.y}), Apply({r.x + r.w, r.y + r.h}), Apply({r.x, r.y + r.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (Vec2 c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

float Affine2::ScaleY() const { return std::sqrt(c * c + d * d); }

}  // namespace engine
