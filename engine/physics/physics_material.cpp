/*
 * Works out the friction and bounciness of a contact from the materials of its two sides. Both
 * values are first brought into range, then combined by one shared helper.
 */
#include "engine/physics/physics_material.h"

#include <algorithm>

namespace engine {

namespace {
float Apply(PhysicsMaterial::Combine ra, PhysicsMaterial::Combine rb, float a, float b) {
  // The enum is declared from weakest to strongest, so the larger value is the winning rule.
  // Average with 0.6 against Maximum with 0.2 gives 0.6; reordering the enum would change the
  // outcome.
  switch (std::max(ra, rb)) {
    case PhysicsMaterial::Combine::Average: return (a + b) * 0.5f;
    case PhysicsMaterial::Combine::Minimum: return std::min(a, b);
    case PhysicsMaterial::Combine::Multiply: return a * b;
    case PhysicsMaterial::Combine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}
}  // namespace

float PhysicsMaterial::CombineFriction(const PhysicsMaterial& a, const PhysicsMaterial& b) {
  return Apply(a.frictionCombine, b.frictionCombine, std::max(a.friction, 0.0f), std::max(b.friction, 0.0f));
}

float PhysicsMaterial::CombineBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b) {
  return Apply(a.bounceCombine, b.bounceCombine, std::clamp(a.bounciness, 0.0f, 1.0f),
               std::clamp(b.bounciness, 0.0f, 1.0f));
}

}  // namespace engine
