/*
 * Keeps the single mode's skill queue and answers the main board's SkillController, which calls
 * back through the SkillRules methods. NextSkill moves the head of the queue into mCurrent; Ignore
 * and Cast then act on mCurrent, not on the SkillObject they receive, because that object carries
 * only a main-mode look-alike type. DoSkill turns the skill into effects on the board's services.
 */
#include "client/single/m_skill_controller.h"

#include "client/board/ball_controller.h"
#include "client/board/skill_buffs.h"
#include "client/board/skill_manager.h"
#include "client/data/analytics.h"
#include "client/data/g_config.h"
#include "client/framework/timer.h"
#include "client/i18n/language_manager.h"
#include "client/single/m_game_controller.h"
#include "client/single/m_grid_controller.h"
#include "engine/app/app.h"

namespace {

/// The main skill whose picture a single-mode skill wears.
SkillType LookAlike(MSkillType type) {
  switch (type) {
    case MSkillType::M_TokensDouble: return SkillType::CoinDouble;
    case MSkillType::M_Pinball: return SkillType::BouceBall;
    case MSkillType::M_15s10balls: return SkillType::Ball10by15s;
    case MSkillType::M_Gray2Color: return SkillType::NoGray60s;
  }
  // Reached only by a value outside the four enumerators, since each case above returns.
  return SkillType::CoinDouble;
}

}  // namespace

MSkillController& MSkillController::Get(engine::App& app) { return app.Get<MSkillController>(); }

// The queue and the rules are in place before Restart, so a cycle that asks for its first skill at
// once finds both.
void MSkillController::InitSkillQueue() {
  skillQueue.assign(kQueue.begin(), kQueue.end());
  SkillController& cycle = SkillController::Get(mApp);
  cycle.SetRules(this);
  cycle.Restart();
}

void MSkillController::SpawnOneSkill() { SkillController::Get(mApp).SpawnOneSkill(); }

void MSkillController::SwitchState(int state) { SkillController::Get(mApp).SwitchState(state); }

// Taking the skill off the queue here is what makes it single-use: Cast never puts it back, only
// Ignore does.
std::optional<SkillObject> MSkillController::NextSkill() {
  if (skillQueue.empty()) return std::nullopt;
  mCurrent = skillQueue.front();
  skillQueue.pop_front();
  const MSkillObject descriptor = GConfig::GetSkillObjectByIndex(static_cast<int>(mCurrent));
  SkillObject skill;
  skill.coolTime = descriptor.coolTime;
  skill.type = LookAlike(mCurrent);
  skill.skillTitle = LanguageManager::Text(mApp, descriptor.skillTitle);
  skill.skillDesc = LanguageManager::Text(mApp, descriptor.skillDesc);
  return skill;
}

bool MSkillController::Ignore(const SkillObject&) {
  // The last skill left stays on offer rather than cycling alone.
  if (skillQueue.empty()) return false;
  // With A on offer and B, C, D waiting, the queue becomes B, C, D, A.
  skillQueue.push_back(mCurrent);
  return true;
}

void MSkillController::Cast(const SkillObject&) { DoSkill(mCurrent); }

void MSkillController::DoSkill(MSkillType type) {
  switch (type) {
    case MSkillType::M_TokensDouble: {
      SkillBuffs& buffs = SkillBuffs::Get(mApp);
      buffs.SetCoinUpBuffMultiple(kDoubleMultiple);
      // The multiplier falls back to 1 after the skill's configured cool time, by a timer on the
      // scheduler component.
      if (engine::Component* host = mScheduler.Get())
        Timer::Schedule(*host, GConfig::GetSkillObjectByIndex(static_cast<int>(type)).coolTime,
                        [&buffs] { buffs.SetCoinUpBuffMultiple(1); });
      Analytics::EventTrigger(mApp, "Skill_double");
      break;
    }
    case MSkillType::M_Pinball: BallController::Get(mApp).AddPinBallCount(SkillManager::kPinBalls); break;
    case MSkillType::M_15s10balls:
      if (MGameController* game = MGameController::Instance(mApp)) game->maxBalls += SkillManager::kSlowStreamBalls;
      SkillManager::Get(mApp).Ball10For15s();
      break;
    case MSkillType::M_Gray2Color: MGridController::Get(mApp).Gray2Color(); break;
  }
}
