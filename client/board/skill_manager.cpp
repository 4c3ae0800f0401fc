/*
 * Turns a skill's type into calls on the board's services and paces the free-ball streams. DoSkill
 * is the entry: a lasting effect changes a value at once and queues a timer on the scene's
 * scheduler that changes it back, while the others are started or handed over within the call.
 * Both streams share one chain of steps and one due time, mStepAt, so the balls of one wait until
 * the other has run out. SetScene has to come first, since without a scheduler no timer is queued.
 */
#include "client/board/skill_manager.h"

#include <algorithm>

#include "client/board/ball_controller.h"
#include "client/board/grid_controller.h"
#include "client/board/hole_attr.h"
#include "client/board/skill_buffs.h"
#include "client/data/analytics.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/timer.h"
#include "engine/app/app.h"

SkillManager& SkillManager::Get(engine::App& app) { return app.Get<SkillManager>(); }
SkillBuffs& SkillBuffs::Get(engine::App& app) { return app.Get<SkillBuffs>(); }

void SkillManager::SetScene(engine::Component& scheduler, HoleAttr* hole) {
  mScheduler = engine::MakeRef(&scheduler);
  mHole = engine::MakeRef(hole);
}

void SkillManager::After(double seconds, void (SkillManager::*step)()) {
  // Counted from the last step's due time, not from when it ran, so a stream
  // keeps its pace whatever the frame rate.
  mStepAt += seconds;
  // A slow step due at 10.0 that runs at 10.02 puts the next at 11.5, a delay of 1.48. After a
  // long frame the due time may already have passed; the delay is then 0 and the late steps catch
  // up.
  const double delay = std::max(0.0, mStepAt - mApp.Time().Time());
  if (engine::Component* host = mScheduler.Get()) Timer::Schedule(*host, delay, [this, step] { (this->*step)(); });
}

void SkillManager::StartStream(double seconds, void (SkillManager::*step)()) {
  // The due time left by an earlier stream is stale, so the count starts from now; the first ball
  // falls one gap after the grant.
  mStepAt = mApp.Time().Time();
  After(seconds, step);
}

void SkillManager::DoSkill(const SkillObject& skill) {
  SkillBuffs& buffs = SkillBuffs::Get(mApp);
  engine::Component* host = mScheduler.Get();
  const double duration = skill.coolTime;
  // A timed skill of no duration has nothing to do.
  const bool timed = skill.coolTime > 0 && host;
  switch (skill.type) {
    case SkillType::CoinDouble:
      if (timed) {
        buffs.SetCoinUpBuffMultiple(2);
        Timer::Schedule(*host, duration, [&buffs] { buffs.SetCoinUpBuffMultiple(1); });
      }
      Analytics::EventTrigger(mApp, "Skill_double");
      break;
    case SkillType::FillDollar:
      Analytics::EventTrigger(mApp, "Skill_midas");
      GridController::Get(mApp).SkillFullFill();
      break;
    case SkillType::Slots:
      Analytics::EventTrigger(mApp, "Skill_slots");
      EventCenter::Get(mApp).Dispatch<>(GEventId::kStartSlots);
      break;
    case SkillType::SlotsCircle:
      Analytics::EventTrigger(mApp, "Skill_slots_slow");
      if (timed && mHole.Get()) {
        mHole.Get()->SetSpeed(kSlowHoleSpeed);
        // The hole is resolved again when the time is up, because it may have gone while the timer
        // was waiting.
        Timer::Schedule(*host, duration, [this] {
          if (HoleAttr* hole = mHole.Get()) hole->SetSpeed(HoleAttr::kDefaultSpeed);
        });
      }
      break;
    case SkillType::BouceBall:
      Analytics::EventTrigger(mApp, "Skill_pinball");
      BallController::Get(mApp).AddPinBallCount(kPinBalls);
      break;
    case SkillType::Ball10by15s:
      Analytics::EventTrigger(mApp, "Skill_drop");
      // The stream's length comes from its own ball count and gap, so coolTime plays no part here.
      Ball10For15s();
      break;
    case SkillType::NoGray60s:
      Analytics::EventTrigger(mApp, "Skill_unstoppable");
      if (timed) {
        GridController::Get(mApp).SkillNoGrayGridIn60s();
        buffs.mSpawnGrayGridSwitch = false;
        Timer::Schedule(*host, duration, [&buffs] { buffs.mSpawnGrayGridSwitch = true; });
      }
      break;
    default:
      break;
  }
}

void SkillManager::Ball10For15s() {
  // Read before the balls are added: a count above zero means a step is already pending, and a
  // second chain would work on the same counts and due time.
  const bool idle = sBall15s == 0 && sBall4Time == 0;
  sBall15s += kSlowStreamBalls;
  if (idle) StartStream(kSlowStreamGap, &SkillManager::SlowStep);
}

void SkillManager::Ball15For10s() {
  const bool idle = sBall15s == 0 && sBall4Time == 0;
  sBall4Time += kFastStreamBalls;
  if (idle) StartStream(kFastStreamGap, &SkillManager::FastStep);
}

// Each step has already waited its gap; it drops one ball and hands on.
void SkillManager::SlowStep() {
  BallController::Get(mApp).SpawnBallInRight();
  --sBall15s;
  if (sBall15s > 0) {
    After(kSlowStreamGap, &SkillManager::SlowStep);
  } else if (sBall4Time > 0) {
    // Fast balls granted while the slow stream ran start here, the first one fast gap after the
    // last slow ball.
    After(kFastStreamGap, &SkillManager::FastStep);
  }
}

void SkillManager::FastStep() {
  BallController::Get(mApp).SpawnBallInRight();
  --sBall4Time;
  if (sBall4Time > 0) {
    After(kFastStreamGap, &SkillManager::FastStep);
  } else if (sBall15s > 0) {
    After(kSlowStreamGap, &SkillManager::SlowStep);
  }
}
