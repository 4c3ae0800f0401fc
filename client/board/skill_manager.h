#pragma once
// Carries out a skill on the board (the seven effects and their timed
// restores) and runs the two free-ball streams that skills and a slot
// outcome grant. One per App (`SkillManager::Get`); its timed steps run on
// the game scene's scheduler, so they end with the scene.
#include "client/data/reward_config.h"
#include "engine/app/service.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
class Component;
}  // namespace engine

class HoleAttr;

class SkillManager final : public engine::Service {
 public:
  /// The slot hole's speed while SlotsCircle runs (half its usual 0.9).
  static constexpr float kSlowHoleSpeed = 0.45f;
  /// Player drops that BouceBall turns into pin balls.
  static constexpr int kPinBalls = 10;
  /// The slow stream: 10 balls, one each 1.5 s (Ball10by15s).
  static constexpr int kSlowStreamBalls = 10;
  static constexpr double kSlowStreamGap = 1.5;
  /// The fast stream: 15 balls, one each 2/3 s (the slot outcome of 15 balls).
  static constexpr int kFastStreamBalls = 15;
  static constexpr double kFastStreamGap = 0.6666667;

  explicit SkillManager(engine::App& app) : mApp(app) {}
  static SkillManager& Get(engine::App& app);

  /// The component whose routines run the timed steps, and the slot hole.
  void SetScene(engine::Component& scheduler, HoleAttr* hole);

  /// Applies the effect of `skill`; a timed one is undone after its coolTime.
  void DoSkill(const SkillObject& skill);
  /// 10 balls more for the slow stream; starts it when no stream runs.
  void Ball10For15s();
  /// 15 balls more for the fast stream; starts it when no stream runs.
  void Ball15For10s();

  int SlowStreamBalls() const { return sBall15s; }
  int FastStreamBalls() const { return sBall4Time; }

 private:
  void SlowStep();
  void FastStep();
  void StartStream(double seconds, void (SkillManager::*step)());
  void After(double seconds, void (SkillManager::*step)());

  engine::App& mApp;
  engine::Ref<engine::Component> mScheduler;
  engine::Ref<HoleAttr> mHole;
  int sBall4Time = 0;
  int sBall15s = 0;
  double mStepAt = 0;  ///< game time the last stream step was due
};
