/*
 * Forwards a component's motion calls to its Box2D body, converting world units to metres and
 * degrees to radians. Enabling registers the component with the App's PhysicsWorld; while the body
 * pointer is null, reads give zero or false and writes are dropped.
 */
#include "engine/physics/rigidbody.h"

#include <box2d/box2d.h>

#include "engine/app/app.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
constexpr float kScale = PhysicsWorld::kMetresPerUnit;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// Drops z: with 5 metres per unit, (2, 1, 3) becomes (10, 5).
b2Vec2 ToB2(Vec3 v) { return {v.x * kScale, v.y * kScale}; }
}  // namespace

void Rigidbody::OnEnable() { GetApp().Get<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
  if (mWorld) mWorld->Remove(*this);
}

Vec3 Rigidbody::Velocity() const {
  if (!mBody) return {};
  b2Vec2 v = mBody->GetLinearVelocity();
  return {v.x / kScale, v.y / kScale, 0};
}

void Rigidbody::SetVelocity(Vec3 velocity) {
  if (mBody) mBody->SetLinearVelocity(ToB2(velocity));
}

float Rigidbody::AngularVelocity() const { return mBody ? mBody->GetAngularVelocity() * kRadToDeg : 0.0f; }

void Rigidbody::SetAngularVelocity(float degreesPerSecond) {
  if (mBody) mBody->SetAngularVelocity(degreesPerSecond / kRadToDeg);
}

void Rigidbody::AddForce(Vec3 force) {
  // The `true` wakes a sleeping body; Box2D would otherwise ignore the force.
  if (mBody) mBody->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody::AddImpulse(Vec3 impulse) {
  if (mBody) mBody->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

bool Rigidbody::IsSleeping() const { return mBody && !mBody->IsAwake(); }

void Rigidbody::Sleep() {
  if (mBody) mBody->SetAwake(false);
}

void Rigidbody::WakeUp() {
  if (mBody) mBody->SetAwake(true);
}

}  // namespace engine
