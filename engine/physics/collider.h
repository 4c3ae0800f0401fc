#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/physics/physics_material.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody;

/// One convex piece of a collider in its object's frame, already scaled by
/// the object's world scale (game units).
struct ColliderShape {
  enum class Kind { Circle, Box };
  Kind kind = Kind::Circle;
  Vec2 center;
  float radius = 0;  ///< circles
  Vec2 halfSize;     ///< boxes
  bool operator==(const ColliderShape&) const = default;
};

/// A shape that collides in the x/y plane. On an object with an enabled
/// Rigidbody it moves with that body; on any other object it is static and
/// follows the object's transform. Sizes are in the object's local units and
/// scale with its world scale. Field changes take effect at the next physics
/// step (or query).
class Collider : public Component {
 public:
  static constexpr int kMaxShapes = 3;

  bool isTrigger = false;   ///< reports OnTrigger* and does not push back
  PhysicsMaterial material;
  Vec3 offset;              ///< centre relative to the object, local units (z unused)

  /// The object's Rigidbody this collider moves with, or null while static.
  Rigidbody* AttachedRigidbody() const { return mHost; }

  /// The pieces of this collider for a world scale of `scale`; returns how many.
  virtual int Shapes(Vec2 scale, ColliderShape (&out)[kMaxShapes]) const = 0;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  PhysicsWorld* mWorld = nullptr;  ///< set while registered (enabled and active)
  std::size_t mSlot = 0;
  std::uint32_t mId = 0;           ///< fresh on every registration; pairs key on it
  Rigidbody* mHost = nullptr;
  b2Body* mBody = nullptr;         ///< the host's body, or an own static one
  b2Fixture* mFixtures[kMaxShapes] = {};
  int mFixtureCount = 0;
  ColliderShape mApplied[kMaxShapes];  ///< as asked for, before any clamping
  int mAppliedCount = 0;
  bool mAppliedTrigger = false;
  PhysicsMaterial mAppliedMaterial;
  bool mRebuild = true;
  Vec2 mSyncedPosition;  ///< own static body: the object's pose when last synced
  float mSyncedAngle = 0;
  float mWorldZ = 0;     ///< the object's z at the last sync, for reported points
};

class CircleCollider final : public Collider {
 public:
  float radius = 0.5f;
  int Shapes(Vec2 scale, ColliderShape (&out)[kMaxShapes]) const override;
};

/// A stadium: a box with round ends along `direction`. `height` is the whole
/// length, ends included; a height up to twice the radius is a circle. Along
/// Z the capsule faces the viewer and collides as a circle.
class CapsuleCollider final : public Collider {
 public:
  enum class Direction { X, Y, Z };
  float radius = 0.5f;
  float height = 2;
  Direction direction = Direction::Y;
  int Shapes(Vec2 scale, ColliderShape (&out)[kMaxShapes]) const override;
};

class BoxCollider final : public Collider {
 public:
  Vec3 size = Vec3::One();  ///< whole extents, local units (z unused)
  int Shapes(Vec2 scale, ColliderShape (&out)[kMaxShapes]) const override;
};

}  // namespace engine
