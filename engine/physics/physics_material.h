#pragma once

namespace engine {

/// How a collider's surface answers a contact. When two colliders touch, each
/// value is combined by the stronger of their two rules, in the order
/// Average < Minimum < Multiply < Maximum (a Maximum on either side wins).
struct PhysicsMaterial {
  enum class Combine { Average, Minimum, Multiply, Maximum };

  float bounciness = 0;    ///< 0 no bounce .. 1 no energy lost
  float friction = 0.6f;   ///< Coulomb coefficient, 0 and up
  Combine frictionCombine = Combine::Average;
  Combine bounceCombine = Combine::Average;

  bool operator==(const PhysicsMaterial&) const = default;

  static float CombineFriction(const PhysicsMaterial& a, const PhysicsMaterial& b);
  static float CombineBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b);
};

}  // namespace engine
