#pragma once
#include "engine/scene/math.h"

namespace engine {

class Collider;
class GameObject;

/// What a collision callback learns about the other body. Delivered after the
/// physics step, so handlers may create and destroy objects. Contacts happen
/// in the x/y plane: z of the vectors is 0, z of the point is the receiver's.
/// In OnCollisionExit the point and normal are those of the last contact.
struct Collision {
  Collider* collider = nullptr;      ///< the other collider
  GameObject* gameObject = nullptr;  ///< the other collider's object
  Vec3 point;                        ///< first contact point, world units
  Vec3 normal;                       ///< contact normal, pointing away from the other body
  Vec3 relativeVelocity;             ///< the other body's velocity minus this one's at the point, world units per second
};

}  // namespace engine
