#pragma once
// One ball: its body, whether it has gone through the slot hole, and the
// sound it makes on walls. Balls are pooled by BallController, never destroyed.
#include "engine/scene/component.h"

namespace engine {
class CircleCollider;
class Rigidbody;
}  // namespace engine

class BallAttr;

/// What a ball asks of the controller that pools it. BallController is the
/// host; it sets itself on every ball it hands out.
class BallHost {
 public:
  virtual void Forget(BallAttr* ball) = 0;
  virtual void ReturnBall(BallAttr& ball) = 0;
  /// The slot machine of the active variant.
  virtual void StartSlot() const = 0;

 protected:
  ~BallHost() = default;
};

class BallAttr final : public engine::Component {
 public:
  /// Seconds a wave ball flies through everything before it collides.
  static constexpr double kColliderDelay = 0.2;
  /// Linear and angular drag of a plain ball.
  static constexpr float kPlainDrag = 0.8f, kPlainAngularDrag = 0.1f;

  engine::Rigidbody* rd = nullptr;
  engine::CircleCollider* collider = nullptr;
  bool mHasPassHole = false;
  bool isPinBall = false;

  /// Active, with gravity.
  void Run();
  /// No gravity, no motion.
  void Stop();
  /// Plain-ball physics, no decorations.
  void ResetData();
  /// Into the kill zone: stopped and pooled.
  void Die();
  /// Left the slot hole: starts the slot machine of the active variant.
  void PassHole();
  /// The collider goes off now and on again after kColliderDelay.
  void EnableCollider();

  /// Finds the body and collider (a ball made inactive has not woken yet).
  void Bind();
  /// Unset on the scene's template ball, which nobody pools.
  void SetHost(BallHost* host) { mHost = host; }

  void Awake() override;
  void OnDestroy() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void OpenCollider();

  BallHost* mHost = nullptr;
};
