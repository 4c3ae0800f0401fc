#pragma once
// The single mode's skills: a fixed queue of four, offered in turn by the
// main board's SkillController (these are its rules) and paid for with a
// rewarded video; an offer left alone goes to the back of the queue and the
// next comes 1.2 s later; once all four are used, nothing is offered until
// the next stage. One per App (`MSkillController::Get`).
#include <array>
#include <deque>

#include "client/board/skill_controller.h"
#include "client/data/game_enums.h"
#include "engine/app/service.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
class Component;
}  // namespace engine

class MSkillController final : public engine::Service, public SkillRules {
 public:
  /// The queue every stage starts with.
  static constexpr std::array<MSkillType, 4> kQueue{MSkillType::M_15s10balls, MSkillType::M_Pinball,
                                                    MSkillType::M_TokensDouble, MSkillType::M_Gray2Color};
  static constexpr double kIgnoredGap = 1.2;
  /// The multiplier of M_TokensDouble on what every hit scores.
  static constexpr int kDoubleMultiple = 2;

  explicit MSkillController(engine::App& app) : mApp(app) {}
  static MSkillController& Get(engine::App& app);

  /// The component whose routines end the timed skills (the scene's root).
  void SetScheduler(engine::Component& scheduler) { mScheduler = engine::MakeRef(&scheduler); }

  /// At every stage start: the queue refilled in its fixed order and the
  /// offer cycle started over with its head.
  void InitSkillQueue();
  void SpawnOneSkill();
  void SwitchState(int state);
  void DoSkill(MSkillType type);

  const std::deque<MSkillType>& SkillQueue() const { return skillQueue; }
  /// The skill on offer or running; meaningful once one was offered.
  MSkillType Current() const { return mCurrent; }

  // SkillRules
  std::optional<SkillObject> NextSkill() override;
  void Offered(const SkillObject&) override {}
  bool Ignore(const SkillObject& skill) override;
  double IgnoredGap() const override { return kIgnoredGap; }
  void Cast(const SkillObject& skill) override;
  void Begin() override {}
  void End() override {}

 private:
  engine::App& mApp;
  engine::Ref<engine::Component> mScheduler;
  std::deque<MSkillType> skillQueue;
  MSkillType mCurrent = MSkillType::M_15s10balls;
};
