/*
 * Builds the image as one polygon and hands it to the renderer as a triangle fan. Draw takes the
 * outline, cuts it down when the fill amount is below 1, by a straight clip or a radial sweep,
 * then gives each point a texture coordinate and an output position. Work stays in the element's
 * own units until that last step, and the points must stay in fan order, because the triangles all
 * share the first one.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr int kCornerSegments = 8;
constexpr float kTau = 6.28318530718f;

float Cross(Vec2 v, Vec2 w) { return v.x * w.y - v.y * w.x; }

/// The outline of the rect, counter-clockwise (y up), with rounded corners when radius > 0.
std::vector<Vec2> Outline(const Rect& r, float radius) {
  float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  // Limits the radius so that opposite arcs cannot overlap: a 100 by 40 rect with radius 30 gets
  // 20.
  float rad = std::min({radius, r.w / 2, r.h / 2});
  if (rad <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  struct Corner {
    Vec2 centre;
    float startDegrees;
  };
  // Each arc turns 90 degrees counter-clockwise from its start angle, and the corners follow in
  // the same sense, so the straight edges come from joining one arc's last point to the next arc's
  // first.
  const Corner corners[] = {{{x1 - rad, y0 + rad}, -90}, {{x1 - rad, y1 - rad}, 0},
                            {{x0 + rad, y1 - rad}, 90},  {{x0 + rad, y0 + rad}, 180}};
  std::vector<Vec2> points;
  points.reserve(4 * (kCornerSegments + 1));
  for (const Corner& c : corners)
    for (int i = 0; i <= kCornerSegments; ++i) {
      float a = (c.startDegrees + 90.0f * i / kCornerSegments) * kDegToRad;
      points.push_back({c.centre.x + rad * std::cos(a), c.centre.y + rad * std::sin(a)});
    }
  return points;
}

/// The part of a convex polygon where `side(p) >= 0` (`side` linear).
template <class Side>
std::vector<Vec2> ClipKeep(const std::vector<Vec2>& poly, Side side) {
  std::vector<Vec2> out;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % n];
    float sa = side(a), sb = side(b);
    if (sa >= 0) out.push_back(a);
    // The two signs differ here, so the divisor cannot be zero. With sa = 3 and sb = -1 the
    // crossing lies 3/4 of the way from a to b.
    if ((sa >= 0) != (sb >= 0)) out.push_back(a + (b - a) * (sa / (sa - sb)));
  }
  return out;
}

/// The point of segment a→b in direction `dir` from `centre`.
Vec2 OnRay(Vec2 centre, Vec2 dir, Vec2 a, Vec2 b) {
  float den = Cross(dir, b - a);
  // Solves for the u at which a + u(b - a) lies along dir. An edge parallel to the ray has no
  // single answer and yields a; the clamp below keeps rounding from leaving the segment.
  float u = std::fabs(den) < 1e-12f ? 0 : Cross(dir, centre - a) / den;
  return a + (b - a) * std::clamp(u, 0.0f, 1.0f);
}

/// A fan around the centre covering `amount` of a full turn of the convex
/// polygon, from `startDegrees`. The centre comes first.
std::vector<Vec2> RadialFan(const std::vector<Vec2>& outline, Vec2 centre, float startDegrees, bool clockwise,
                            float amount) {
  float start = startDegrees * kDegToRad;
  float sign = clockwise ? -1.0f : 1.0f;
  // Angle from the start to p in the direction of the sweep, brought into one turn from 0.
  // Clockwise from -90 degrees, a point at 180 gives -270, which wraps to 90.
  auto turnOf = [&](Vec2 p) {
    float t = sign * (std::atan2(p.y - centre.y, p.x - centre.x) - start);
    t = std::fmod(t, kTau);
    return t < 0 ? t + kTau : t;
  };
  std::vector<Vec2> walk = outline;  // counter-clockwise; walk the sweep's way
  if (clockwise) std::reverse(walk.begin(), walk.end());
  // Starts the walk at the corner the sweep meets first, so the start ray crosses the edge from
  // the last corner to the first.
  std::size_t first = 0;
  for (std::size_t i = 1; i < walk.size(); ++i)
    if (turnOf(walk[i]) < turnOf(walk[first])) first = i;
  std::rotate(walk.begin(), walk.begin() + first, walk.end());

  auto dirAt = [&](float turn) {
    float a = start + sign * turn;
    return Vec2{std::cos(a), std::sin(a)};
  };
  Vec2 startPoint = OnRay(centre, dirAt(0), walk.back(), walk.front());
  // The start point is added again to close the loop. Its turn is read as a full kTau below, since
  // turnOf would give about 0.
  walk.push_back(startPoint);
  float end = amount * kTau;
  std::vector<Vec2> fan{centre, startPoint};
  Vec2 previous = startPoint;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    float t = i + 1 == walk.size() ? kTau : turnOf(walk[i]);
    // The sweep ends on the edge leading to this point. For a square filled 0.25 clockwise from
    // the bottom, the fan is the centre, the bottom middle, the lower left corner and the left
    // middle.
    if (t > end) {
      fan.push_back(OnRay(centre, dirAt(end), previous, walk[i]));
      break;
    }
    fan.push_back(walk[i]);
    previous = walk[i];
  }
  return fan;
}

}  // namespace

void Image::SetFillAmount(float amount) { mFillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::Draw(Renderer& renderer, const GraphicDrawArgs& args) const {
  const Rect& r = args.rect;
  Color color = FinalColor(args.alpha);
  // Besides skipping invisible images, this keeps the texture coordinate divisions below away from
  // a zero width or height.
  if (color.a <= 0 || r.w <= 0 || r.h <= 0 || mFillAmount <= 0) return;

  std::vector<Vec2> shape = Outline(r, mCornerRadius);
  if (mFillAmount < 1) {
    float f = mFillAmount;
    switch (mFillMethod) {
      case FillMethod::Horizontal:
        // Any origin but Right, the default Bottom included, fills from the left. A 200 wide rect
        // at x = 0 filled 0.25 keeps x up to 50.
        if (mFillOrigin == FillOrigin::Right)
          shape = ClipKeep(shape, [&](Vec2 p) { return p.x - (r.x + r.w * (1 - f)); });
        else
          shape = ClipKeep(shape, [&](Vec2 p) { return (r.x + r.w * f) - p.x; });
        break;
      case FillMethod::Vertical:
        if (mFillOrigin == FillOrigin::Top)
          shape = ClipKeep(shape, [&](Vec2 p) { return p.y - (r.y + r.h * (1 - f)); });
        else
          shape = ClipKeep(shape, [&](Vec2 p) { return (r.y + r.h * f) - p.y; });
        break;
      case FillMethod::Radial360: {
        // Indexed by the value of FillOrigin, so the table and the enum must keep the same order.
        static constexpr float kStartDegrees[] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
        Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        shape = RadialFan(shape, centre, kStartDegrees[static_cast<int>(mFillOrigin)], mClockwise, f);
        break;
      }
    }
  }
  if (shape.size() < 3) return;

  std::vector<Vertex> vertices;
  vertices.reserve(shape.size());
  for (Vec2 p : shape) {
    // The vertical coordinate is flipped: the rect's top edge maps to mUv.y and its bottom edge to
    // mUv.y + mUv.h.
    Vec2 uv{mUv.x + (p.x - r.x) / r.w * mUv.w, mUv.y + (r.y + r.h - p.y) / r.h * mUv.h};
    vertices.push_back({args.toOutput.Apply(p), color, uv});
  }
  // Every shape here is a fan around its first point.
  std::vector<int> indices;
  indices.reserve((shape.size() - 2) * 3);
  for (int i = 1; i + 1 < static_cast<int>(shape.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
  renderer.DrawTriangles(vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                         static_cast<int>(indices.size()), mTexture);
}

}  // namespace engine
