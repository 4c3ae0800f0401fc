#pragma once
// The board's small moving pictures, drawn in code: a burst of sparks for
// hits, spawns and passes.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class SpriteRenderer;
}

/// Sparks that fly out from the object and fade, restarted each time the
/// object is activated or Play is called.
class BurstEffect final : public engine::Component {
 public:
  engine::Color color = engine::Color::Hex(0xFFE066);
  int sparks = 10;
  float speed = 0.9f;      ///< units per second
  float lifetime = 0.45f;  ///< seconds
  float sparkSize = 0.05f;

  void Play();
  void OnEnable() override;
  void Update() override;

 private:
  struct Spark {
    engine::SpriteRenderer* shape;
    engine::Vec3 velocity;
  };
  std::vector<Spark> mSparks;
  float mAge = 0;
};
