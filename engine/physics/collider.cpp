/*
 * Registers colliders with the PhysicsWorld while they are enabled and describes each one as one
 * to three circles or boxes. Shapes applies the object's scale, using absolute values for sizes so
 * that a mirrored object keeps positive extents, while the offset keeps the sign.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
Vec2 ScaledOffset(Vec3 offset, Vec2 scale) { return {offset.x * scale.x, offset.y * scale.y}; }
}  // namespace

void Collider::OnEnable() { GetApp().Get<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
  // mWorld is null unless the collider is registered.
  if (mWorld) mWorld->Remove(*this);
}

int CircleCollider::Shapes(Vec2 scale, ColliderShape (&out)[kMaxShapes]) const {
  // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 at scale (2, -3) gives
  // 1.5.
  float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
  out[0] = {ColliderShape::Kind::Circle, ScaledOffset(offset, scale), radius * s, {}};
  return 1;
}

int CapsuleCollider::Shapes(Vec2 scale, ColliderShape (&out)[kMaxShapes]) const {
  Vec2 center = ScaledOffset(offset, scale);
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (direction == Direction::Z) {
    out[0] = {ColliderShape::Kind::Circle, center, radius * std::max(sx, sy), {}};
    return 1;
  }
  bool alongY = direction == Direction::Y;
  float r = radius * (alongY ? sx : sy);
  // With radius 0.5, height 2 and scale 1 this is 0.5: a 1 by 1 box with circles centred 0.5 above
  // and below its middle.
  float half = 0.5f * height * (alongY ? sy : sx) - r;  // half the straight part
  if (half <= 0) {
    out[0] = {ColliderShape::Kind::Circle, center, r, {}};
    return 1;
  }
  Vec2 axis = alongY ? Vec2{0, half} : Vec2{half, 0};
  out[0] = {ColliderShape::Kind::Box, center, 0, alongY ? Vec2{r, half} : Vec2{half, r}};
  out[1] = {ColliderShape::Kind::Circle, center + axis, r, {}};
  out[2] = {ColliderShape::Kind::Circle, center - axis, r, {}};
  return 3;
}

int BoxCollider::Shapes(Vec2 scale, ColliderShape (&out)[kMaxShapes]) const {
  out[0] = {ColliderShape::Kind::Box, ScaledOffset(offset, scale), 0,
            {0.5f * size.x * std::fabs(scale.x), 0.5f * size.y * std::fabs(scale.y)}};
  return 1;
}

}  // namespace engine
