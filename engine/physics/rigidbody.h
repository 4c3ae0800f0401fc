#pragma once
#include <cstddef>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

class b2Body;

namespace engine {

class PhysicsWorld;

/// Makes its object's colliders move under physics in the x/y plane (z is
/// kept for drawing). The body follows the object whenever code moves the
/// object; after each step the body moves the object (position x/y and the
/// z rotation).
///
/// Settings are applied at the next step. Velocity, forces and sleep act on
/// the body at once; they do nothing while the component is disabled or its
/// object inactive.
class Rigidbody final : public Component {
 public:
  enum class BodyType {
    Dynamic,    ///< moved by gravity, forces and contacts
    Kinematic,  ///< moved only by its velocity (or code); pushes dynamic bodies
    Static,     ///< moved only by code
  };

  BodyType bodyType = BodyType::Dynamic;
  float mass = 1;             ///< above 0
  float drag = 0;             ///< linear, per second: v *= 1 / (1 + dt * drag) each step
  float angularDrag = 0.05f;  ///< the same for the spin
  bool useGravity = true;
  bool isBullet = false;      ///< continuous collision against moving bodies too (small fast balls)
  bool freezeRotation = false;

  /// World units per second (z is always 0).
  Vec3 Velocity() const;
  void SetVelocity(Vec3 velocity);
  /// Degrees per second about z, counter-clockwise.
  float AngularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// Force in mass × world units per second², spread over the next step.
  void AddForce(Vec3 force);
  /// Impulse in mass × world units per second: changes the velocity at once.
  void AddImpulse(Vec3 impulse);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  PhysicsWorld* mWorld = nullptr;
  std::size_t mSlot = 0;
  b2Body* mBody = nullptr;
  // What the body was last set to, so the next step applies only changes.
  BodyType mAppliedType = BodyType::Dynamic;
  float mAppliedMass = 1, mAppliedDrag = 0, mAppliedAngularDrag = 0.05f;
  bool mAppliedGravity = true, mAppliedBullet = false, mAppliedFreeze = false;
  Vec2 mSyncedPosition;  ///< the object's pose when last synced with the body
  float mSyncedAngle = 0;
  float mWorldZ = 0;
  Vec2 mStepStart;       ///< body position before the step, metres
  bool mAwakeBeforeStep = false;
  float mMinExtent = 0;  ///< thinnest fixture, metres; faster than this per step sweeps triggers
};

}  // namespace engine
