#pragma once
// The Christmas block: glides to and fro along one row of the board and is
// collected by the first ball that touches it. XmasController places it and
// is told of the collection through `onHit`.
#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {
class GameObject;
}

class XmasAttr final : public engine::Component {
 public:
  /// The block's scale as placed, and the pop when it is collected.
  static constexpr engine::Vec3 kScale{1.15f, 1.15f, 2};
  static constexpr engine::Vec3 kPopScale{1.6f, 1.6f, 2};
  /// Seconds of the pop, and from the collection until the block goes.
  static constexpr double kPopSeconds = 0.2;
  static constexpr double kDestroySeconds = 0.3;
  /// How far below the row's cells the block glides, and its depth.
  static constexpr float kBelowRow = 0.28f;
  static constexpr float kDepth = 0.245f;

  engine::GameObject* particle = nullptr;
  float speed = 0.9f;  ///< units per second
  bool mReverse = false;
  bool isHit = false;
  /// The collection; the controller sets it.
  std::function<void(XmasAttr&)> onHit;

  /// Glides between the two points (local to the cells' parent), lowered by
  /// kBelowRow and put at kDepth; starts at `start`.
  void InitPos(engine::Vec3 start, engine::Vec3 end);
  engine::Vec3 StartPos() const { return startPos; }
  engine::Vec3 EndPos() const { return endPos; }

  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Vec3 startPos, endPos;
};
