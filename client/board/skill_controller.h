#pragma once
// The skill offer cycle beside the board: offers the head of the server's
// skill queue for 60 s, casts it when the player has paid for it with a
// rewarded video (SkillPanel), runs it for its duration and offers the next;
// an offer left alone slides out and the next comes 30 s later. One per App
// (`SkillController::Get`); its timers run on the game scene's scheduler, in
// game seconds. A board of another mode hands it that mode's SkillRules.
//
// States: −1 before the first offer, 1 offer, 2 running, 3 casting,
// 4 ignored, 5 next.
#include <optional>
#include <string>
#include <functional>
#include <vector>

#include "client/data/reward_config.h"
#include "engine/app/service.h"
#include "engine/routine/routine.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
class Component;
class GameObject;
class Image;
class Text;
}  // namespace engine

class SkillPanel;

/// Where the offered skills come from and what taking one does: the mode's
/// rules. The main mode's (the default) offer the server's skill queue and
/// book every offer, cast and end with the state machine.
class SkillRules {
 public:
  /// The next skill to offer; none: nothing is offered.
  virtual std::optional<SkillObject> NextSkill() = 0;
  /// `skill` is on offer now.
  virtual void Offered(const SkillObject& skill) = 0;
  /// The offer of `skill` ran out unpaid; false: it stays on offer.
  virtual bool Ignore(const SkillObject& skill) = 0;
  /// Seconds from an ignored offer sliding out to the next sliding in.
  virtual double IgnoredGap() const = 0;
  /// A paid skill takes effect.
  virtual void Cast(const SkillObject& skill) = 0;
  /// A paid skill starts and ends its time (an instant one both at once).
  virtual void Begin() = 0;
  virtual void End() = 0;

 protected:
  ~SkillRules() = default;
};

/// The main mode's skill rules.
class MainSkillRules final : public SkillRules {
 public:
  explicit MainSkillRules(engine::App& app) : mApp(app) {}
  std::optional<SkillObject> NextSkill() override;
  void Offered(const SkillObject& skill) override;
  bool Ignore(const SkillObject& skill) override;
  double IgnoredGap() const override;
  void Cast(const SkillObject& skill) override;
  void Begin() override;
  void End() override;

 private:
  engine::App& mApp;
};

class SkillController final : public engine::Service {
 public:
  /// Seconds an offer stays, and before the next offer after an ignored one.
  static constexpr int kOfferSeconds = 60;
  static constexpr double kIgnoredGap = 30;
  /// Seconds the cast banner shows before the skill takes effect.
  static constexpr double kCastSeconds = 2;
  /// Local x of the offer button and banner on screen, where they slide in
  /// from, and where an ignored offer slides out to; slides take 1.2 s.
  static constexpr float kShownX = 250, kEnterX = 430, kHiddenX = 500;
  static constexpr double kSlideSeconds = 1.2;

  /// The scene objects of the cycle.
  struct View {
    engine::GameObject* skillPre = nullptr;    ///< the offer button
    engine::Text* preText = nullptr;           ///< its countdown ("60s")
    engine::Text* preIcon = nullptr;
    engine::GameObject* skillUsing = nullptr;  ///< the running-skill badge
    engine::Image* usingBar = nullptr;
    engine::Text* usingText = nullptr;         ///< seconds left and "S"
    engine::Text* usingIcon = nullptr;
    engine::GameObject* skillTip = nullptr;    ///< the banner while casting
    engine::Text* tipText = nullptr;
  };

  explicit SkillController(engine::App& app) : mApp(app), mMainRules(app) {}
  static SkillController& Get(engine::App& app);

  /// The views, the skill panel, and the component whose routines run the timers.
  void SetScene(View view, SkillPanel* panel, engine::Component& scheduler);

  /// Another mode's skills; none: the main mode's.
  void SetRules(SkillRules* rules) { mRules = rules ? rules : &mMainRules; }
  /// The cycle starts over: nothing pending, both countdowns full, the next offer shown.
  void Restart();
  /// The next offer from the rules, shown; state 1. At game entry and re-login.
  /// With none, the offer button, badge and banner hide.
  void SpawnOneSkill();
  void UpdateSkill();
  /// The offer button: opens the skill panel while an offer is up.
  void OnClickSkill();
  /// The player paid for the offer.
  void UseCurntSkill() { SwitchState(3); }
  void SwitchState(int state);

  int State() const { return mState; }
  SkillPanel* Panel() const { return mPanel.Get(); }
  const std::optional<SkillObject>& CurrentSkill() const { return currentSkill; }
  int WaittingTimes() const { return waittingTimes; }
  int UsingTimes() const { return usingTimes; }

 private:
  void StartOneWaittingTimer();
  void StartOneUSingTimer();
  void SetSkillStatus();
  /// Runs `tick` now and then every second until StopRepeating.
  void Repeat(void (SkillController::*tick)());
  void NextTick(void (SkillController::*tick)(), int generation);
  void StopRepeating();
  void Later(double seconds, std::function<void()> action);
  void CancelLater();
  void Slide(engine::GameObject* object, float x);
  void PlaceX(engine::GameObject* object, float x);

  engine::App& mApp;
  MainSkillRules mMainRules;
  SkillRules* mRules = &mMainRules;
  View mView;
  engine::Ref<SkillPanel> mPanel;
  engine::Ref<engine::Component> mScheduler;
  int mState = -1;
  std::optional<SkillObject> currentSkill;
  int waittingTimes = kOfferSeconds;
  int usingTimes = 0;
  int mRepeatGeneration = 0;
  double mTickAt = 0;  ///< game time the last tick was due
  engine::RoutineHandle mRepeat;
  std::vector<engine::RoutineHandle> mLater;
};
