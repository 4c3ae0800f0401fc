#include "engine/render/shape_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kEllipseSegments = 48;
constexpr int kEllipseRings = 6;
constexpr int kCornerSegments = 6;
/// How much the bevel's upward faces lighten and downward faces darken.
constexpr float kBevelShade = 0.45f;
/// The highlight's centre and radius, in units of the ellipse's radii.
constexpr Vec2 kHighlightCentre{-0.35f, 0.4f};
constexpr float kHighlightRadius = 0.5f;

/// Towards white for amount > 0, towards black for < 0; alpha kept.
Color Shade(Color c, float amount) {
  amount = std::clamp(amount, -1.0f, 1.0f);
  float target = amount > 0 ? 1.0f : 0.0f;
  float t = std::fabs(amount);
  return {c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t, c.a};
}

/// The unit disc as rings of points around the centre, and its triangles:
/// the same for every ellipse, so made once.
struct UnitDisc {
  std::vector<Vec2> points;
  std::vector<int> indices;

  UnitDisc() {
    points.push_back({0, 0});
    for (int ring = 1; ring <= kEllipseRings; ++ring) {
      float r = static_cast<float>(ring) / kEllipseRings;
      for (int s = 0; s < kEllipseSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kEllipseSegments;
        points.push_back({r * std::cos(a), r * std::sin(a)});
      }
    }
    auto at = [](int ring, int s) { return ring == 0 ? 0 : 1 + (ring - 1) * kEllipseSegments + s % kEllipseSegments; };
    for (int s = 0; s < kEllipseSegments; ++s) indices.insert(indices.end(), {0, at(1, s), at(1, s + 1)});
    for (int ring = 1; ring < kEllipseRings; ++ring)
      for (int s = 0; s < kEllipseSegments; ++s)
        indices.insert(indices.end(), {at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s),
                                       at(ring + 1, s + 1), at(ring, s + 1)});
  }
};

const UnitDisc& Disc() {
  static const UnitDisc disc;
  return disc;
}

}  // namespace

void ShapeRenderer::Draw(Renderer& renderer, const CameraView& view) const {
  if (mColor.a <= 0 || mSize.x == 0 || mSize.y == 0) return;
  mLocal.clear();
  mVertices.clear();
  mIndices.clear();
  if (mKind == ShapeKind::Ellipse)
    DrawEllipse(renderer, view);
  else
    DrawRoundedBox(renderer, view);
}

void ShapeRenderer::DrawEllipse(Renderer& renderer, const CameraView& view) const {
  const Vec2 radii = mSize * 0.5f;
  // Shading in the unit disc: the gradient darkens with the squared radius,
  // the highlight falls off from its centre.
  auto shade = [&](Vec2 u) {
    Color c = Shade(mColor, -mGradient * (u.x * u.x + u.y * u.y));
    float d = (u - kHighlightCentre).Length() / kHighlightRadius;
    float spot = d < 1 ? (1 - d) * (1 - d) * mHighlight : 0.0f;
    return Shade(c, spot);
  };
  const UnitDisc& disc = Disc();
  for (Vec2 u : disc.points) {
    mLocal.push_back({u.x * radii.x, u.y * radii.y});
    mVertices.push_back({{}, shade(u), {0, 0}});
  }
  if (!ProjectLocal(view, mLocal.data(), mLocal.size(), mVertices.data())) return;
  renderer.DrawTriangles(mVertices.data(), static_cast<int>(mVertices.size()), disc.indices.data(),
                         static_cast<int>(disc.indices.size()));
}

void ShapeRenderer::DrawRoundedBox(Renderer& renderer, const CameraView& view) const {
  const Vec2 half{std::fabs(mSize.x) * 0.5f, std::fabs(mSize.y) * 0.5f};
  const float smaller = std::min(half.x, half.y);
  const float radius = std::clamp(mCornerRadius, 0.0f, smaller);
  const float bevel = std::clamp(mBevel, 0.0f, smaller * 0.9f);
  const float innerRadius = std::max(radius - bevel, 0.0f);
  // Face colour: affine in y, so a fan from the centre reproduces it exactly.
  auto face = [&](float y) { return Shade(mColor, mGradient * y / half.y); };

  mLocal.push_back({0, 0});
  mVertices.push_back({{}, face(0), {0, 0}});
  // Corners counter-clockwise from the top right; each arc runs a quarter turn.
  const Vec2 signs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  int outline = 0;
  for (int corner = 0; corner < 4; ++corner) {
    Vec2 outerCentre{signs[corner].x * (half.x - radius), signs[corner].y * (half.y - radius)};
    Vec2 innerCentre{signs[corner].x * (half.x - bevel - innerRadius),
                     signs[corner].y * (half.y - bevel - innerRadius)};
    for (int s = 0; s <= kCornerSegments; ++s) {
      float a = kPi * 0.5f * (static_cast<float>(corner) + static_cast<float>(s) / kCornerSegments);
      Vec2 n{std::cos(a), std::sin(a)};
      Vec2 inner = innerCentre + n * innerRadius;
      Vec2 outer = outerCentre + n * radius;
      mLocal.push_back(inner);
      mVertices.push_back({{}, face(inner.y), {0, 0}});
      mLocal.push_back(outer);
      mVertices.push_back({{}, Shade(face(outer.y), n.y * kBevelShade), {0, 0}});
      ++outline;
    }
  }
  auto inner = [&](int i) { return 1 + 2 * (i % outline); };
  auto outer = [&](int i) { return 2 + 2 * (i % outline); };
  for (int i = 0; i < outline; ++i) {
    mIndices.insert(mIndices.end(), {0, inner(i), inner(i + 1)});
    if (bevel > 0)
      mIndices.insert(mIndices.end(), {inner(i), outer(i), outer(i + 1), inner(i), outer(i + 1), inner(i + 1)});
  }
  if (!ProjectLocal(view, mLocal.data(), mLocal.size(), mVertices.data())) return;
  renderer.DrawTriangles(mVertices.data(), static_cast<int>(mVertices.size()), mIndices.data(),
                         static_cast<int>(mIndices.size()));
}

}  // namespace engine
