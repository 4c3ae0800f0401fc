#pragma once
// Who runs the free-ball streams a slot win grants. The board's skill manager
// does; the composition root binds it (client/launch), so the machine needs
// nothing of the skill manager but this.
#include <functional>

#include "engine/app/service.h"

namespace engine {
class App;
}

class SlotBallStreams final : public engine::Service {
 public:
  explicit SlotBallStreams(engine::App&) {}
  static SlotBallStreams& Of(engine::App& app);

  /// Binds the stream that drops 15 balls over 10 seconds.
  void Bind(std::function<void()> ball15For10s) { mBall15For10s = std::move(ball15For10s); }
  bool Bound() const { return static_cast<bool>(mBall15For10s); }
  /// `SkillManager.Ball15For10s()`; logs an error when nothing is bound.
  void Ball15For10s() const;

 private:
  std::function<void()> mBall15For10s;
};
