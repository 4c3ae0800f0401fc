#pragma once
// The board's trigger volumes that balls fall into.
#include "engine/scene/component.h"

/// The kill zone at the bottom: a ball that enters it goes back to the pool.
class BallDieTrigger final : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

/// One of the four pass rewards (`id` 1–4): a ball that enters collects it.
class RewardTrigger final : public engine::Component {
 public:
  explicit RewardTrigger(int passId = 0) : id(passId) {}
  int id;
  void OnTriggerEnter(engine::Collider& other) override;
};

/// A divider between passes; balls that touch it collect nothing.
class PassTrigger final : public engine::Component {
 public:
  explicit PassTrigger(int passId = 0) : id(passId) {}
  int id;
};
