#pragma once
// The slot hole: slides between x = +1.26 and −1.26 at `speed`, flashes its
// two lights and starts the slot machine when a ball leaves it.
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class GameObject;
}

class HoleAttr final : public engine::Component {
 public:
  static constexpr float kDefaultSpeed = 0.9f;
  static constexpr float kSpan = 1.26f;
  /// Seconds the lights stay on after a pass.
  static constexpr double kLightSeconds = 0.6;

  engine::GameObject* passEff = nullptr;
  engine::GameObject* leftLight = nullptr;
  engine::GameObject* rightLight = nullptr;
  float speed = kDefaultSpeed;  ///< units per second
  bool mReverse = false;
  int isPassEff = 0;  ///< 1: the slot machine asks for the pass effect

  void SetSpeed(float s) { speed = s; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Vec3 mStartPosition, mEndPosition;
};
