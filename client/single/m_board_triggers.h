#pragma once
// What the single mode adds to the main board's balls and trigger volumes: a
// ball finishes once, at a pass or at the kill zone, whichever it reaches
// first, and wears the ball skin in use.
#include "engine/scene/component.h"

/// On every ball of the single mode.
class MBallAttr final : public engine::Component {
 public:
  /// The ball has been counted as finished; cleared when it goes back to the pool.
  bool recover = false;

  /// The skin in use ("mj_user_ball_skin") on the ball's picture.
  void ApplySkin();
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

/// The kill zone: an uncounted ball finishes here, then goes back to the pool.
class MBallDieTrigger final : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

/// One of the four passes (`id` 1–4): a ball collects its reward and finishes.
class MRewardTrigger final : public engine::Component {
 public:
  explicit MRewardTrigger(int passId = 0) : id(passId) {}
  int id;
  void OnTriggerEnter(engine::Collider& other) override;
};
