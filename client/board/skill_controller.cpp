/*
 * Runs a cycle that offers a skill for a limited time, casts it and counts down while it is
 * active. SpawnOneSkill asks the rules object for a skill and enters state 1; an offer that runs
 * out passes through state 4 and a gap to the next one, while a cast goes through states 3, 2 and
 * 5. One repeating tick drives the countdowns, and a list of single delays drives the cast, the
 * gap and the skill's end. Both need the scheduler component from SetScene, so that call must come
 * before Restart. MainSkillRules ties the cycle to the economy state machine and SkillManager.
 */
#include "client/board/skill_controller.h"

#include <algorithm>

#include "client/board/board_context.h"
#include "client/board/game_res_pool.h"
#include "client/board/skill_manager.h"
#include "client/board/skill_panel.h"
#include "client/data/analytics.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/timer.h"
#include "client/sdk/ad_manager.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetText(engine::Text* text, std::string value) {
  if (text) text->SetText(std::move(value));
}

}  // namespace

SkillController& SkillController::Get(engine::App& app) { return app.Get<SkillController>(); }

// --- The main mode's rules -----------------------------------------------------------

std::optional<SkillObject> MainSkillRules::NextSkill() {
  // Without a state machine the result is empty, which makes SpawnOneSkill hide the skill display.
  economy::StateMachine* sm = BoardContext::Get(mApp).Machine();
  return sm ? sm->GetAdSkill() : std::nullopt;
}

void MainSkillRules::Offered(const SkillObject& skill) {
  PlayerData::Game(mApp).AddSkillRefreshDay(static_cast<int>(skill.type));
}

bool MainSkillRules::Ignore(const SkillObject&) {
  if (economy::StateMachine* sm = BoardContext::Get(mApp).Machine()) sm->SkillIgnored();
  // True lets the countdown close the offer.
  return true;
}

double MainSkillRules::IgnoredGap() const { return SkillController::kIgnoredGap; }

void MainSkillRules::Cast(const SkillObject& skill) { SkillManager::Get(mApp).DoSkill(skill); }

void MainSkillRules::Begin() {
  if (economy::StateMachine* sm = BoardContext::Get(mApp).Machine()) {
    const AdManager& ads = AdManager::Get(mApp);
    sm->SkillBegin(ads.network_id(), ads.ad_source());
  }
}

void MainSkillRules::End() {
  if (economy::StateMachine* sm = BoardContext::Get(mApp).Machine()) sm->SkillEnd();
}

void SkillController::SetScene(View view, SkillPanel* panel, engine::Component& scheduler) {
  // A null panel is accepted: offers still appear and run out, but OnClickSkill then does nothing.
  mView = view;
  mPanel = engine::MakeRef(panel);
  mScheduler = engine::MakeRef(&scheduler);
  if (panel) panel->onEarned = [this] { UseCurntSkill(); };
}

// --- Timers -----------------------------------------------------------------------

void SkillController::Repeat(void (SkillController::*tick)()) {
  StopRepeating();
  // StopRepeating raises the generation, so a changed number shows that the tick stopped or
  // replaced this repetition. The first tick runs at once, which puts the full count on the label
  // without a second's wait.
  const int generation = mRepeatGeneration;
  mTickAt = mApp.Time().Time();
  (this->*tick)();
  // The tick may have stopped the repetition (an offer running out).
  if (generation == mRepeatGeneration) NextTick(tick, generation);
}

void SkillController::NextTick(void (SkillController::*tick)(), int generation) {
  engine::Component* host = mScheduler.Get();
  if (!host) return;
  // Each tick is due a second after the last was due, so sixty ticks take sixty seconds.
  mTickAt += 1.0;
  // A tick due at 10.0 that runs at 10.2 makes the next one due at 11.0, so the wait is 0.8. When
  // more than a second late the wait is 0, and the ticks catch up.
  const double delay = std::max(0.0, mTickAt - mApp.Time().Time());
  mRepeat = Timer::Schedule(*host, delay, [this, tick, generation] {
    if (generation != mRepeatGeneration) return;
    mRepeat = {};  // this routine is ending; nothing to stop
    (this->*tick)();
    if (generation == mRepeatGeneration) NextTick(tick, generation);
  });
}

void SkillController::StopRepeating() {
  ++mRepeatGeneration;
  if (engine::Component* host = mScheduler.Get(); host && mRepeat) host->StopRoutine(mRepeat);
  mRepeat = {};
}

void SkillController::Later(double seconds, std::function<void()> action) {
  // Without a live scheduler the action is dropped, and a state that waits for it goes no further.
  if (engine::Component* host = mScheduler.Get()) mLater.push_back(Timer::Schedule(*host, seconds, std::move(action)));
}

void SkillController::CancelLater() {
  if (engine::Component* host = mScheduler.Get()) {
    for (engine::RoutineHandle handle : mLater) host->StopRoutine(handle);
  }
  mLater.clear();
}

void SkillController::PlaceX(engine::GameObject* object, float x) {
  if (!object) return;
  engine::Vec3 p = object->LocalPosition();
  p.x = x;
  object->SetLocalPosition(p);
}

void SkillController::Slide(engine::GameObject* object, float x) {
  if (object) mApp.Get<engine::TweenManager>().MoveAxisLocal(*object, engine::TweenManager::Axis::X, x, kSlideSeconds);
}

// --- The cycle ----------------------------------------------------------------------

void SkillController::Restart() {
  CancelLater();
  StopRepeating();
  // No state has the value -1, so SwitchState(1) takes effect even if an offer was already
  // showing. The timers are cancelled first, or an old delay could change the state under the new
  // offer.
  mState = -1;
  PlaceX(mView.skillPre, kShownX);
  waittingTimes = kOfferSeconds;
  usingTimes = kOfferSeconds;
  SpawnOneSkill();
}

void SkillController::SpawnOneSkill() {
  currentSkill = mRules->NextSkill();
  // With nothing to offer no timer is started, so the cycle rests until SpawnOneSkill or Restart
  // is called again.
  if (!currentSkill) {
    Show(mView.skillPre, false);
    Show(mView.skillUsing, false);
    Show(mView.skillTip, false);
    return;
  }
  UpdateSkill();
  if (SkillPanel* panel = mPanel.Get()) panel->InitSkillInfo(*currentSkill);
}

void SkillController::UpdateSkill() {
  if (!currentSkill) return;
  mRules->Offered(*currentSkill);
  const std::string icon = GameResPool::SkillIcon(currentSkill->type);
  SetText(mView.preIcon, icon);
  SetText(mView.usingIcon, icon);
  SetText(mView.tipText, icon + " " + currentSkill->skillTitle);
  Show(mView.skillPre, true);
  Show(mView.skillUsing, false);
  Show(mView.skillTip, false);
  SwitchState(1);
}

void SkillController::OnClickSkill() {
  SkillPanel* panel = mPanel.Get();
  if (mState != 1 || !currentSkill || !panel) return;
  Analytics::EventTrigger(mApp, "Skill_click_open");
  panel->InitSkillInfo(*currentSkill);
  PanelMgr::OpenPanel(*panel);
}

void SkillController::SwitchState(int state) {
  if (state == mState) return;
  mState = state;
  switch (state) {
    case 1:
      Show(mView.skillTip, false);
      Show(mView.skillUsing, false);
      Show(mView.skillPre, true);
      waittingTimes = kOfferSeconds;
      Repeat(&SkillController::StartOneWaittingTimer);
      break;
    case 2:
      // A skill without a cool time has no running phase, but Begin and End are both called so
      // that the rules still see a complete use. The nested switch already moves on to the next
      // offer, hence the return.
      if (!currentSkill || currentSkill->coolTime <= 0) {
        StopRepeating();
        mRules->Begin();
        mRules->End();
        SwitchState(5);
        return;
      }
      Show(mView.skillTip, false);
      Show(mView.skillPre, false);
      Show(mView.skillUsing, true);
      if (mView.usingBar) mView.usingBar->SetFillAmount(1);
      SetText(mView.usingText, std::to_string(currentSkill->coolTime) + "S");
      SetSkillStatus();
      break;
    case 3:
      Show(mView.skillTip, true);
      Show(mView.skillPre, false);
      Show(mView.skillUsing, false);
      PlaceX(mView.skillTip, kEnterX);
      Slide(mView.skillTip, kShownX);
      Later(kCastSeconds, [this] {
        if (currentSkill) mRules->Cast(*currentSkill);
        SwitchState(2);
      });
      break;
    case 4:
      Slide(mView.skillPre, kHiddenX);
      // The next offer is filled in after the card has had the gap to slide away, and only then
      // does the card slide back.
      Later(mRules->IgnoredGap(), [this] {
        SpawnOneSkill();
        Slide(mView.skillPre, kShownX);
      });
      break;
    case 5:
      // The card is moved to its entry position before SpawnOneSkill shows it, so it slides in
      // from there.
      PlaceX(mView.skillPre, kEnterX);
      SpawnOneSkill();
      Slide(mView.skillPre, kShownX);
      break;
    default:
      break;
  }
}

void SkillController::StartOneWaittingTimer() {
  // The count is shown before it is lowered: from 3 the label reads 3, 2, 1, 0, and the offer ends
  // on the tick that shows 0, three seconds after the first.
  SetText(mView.preText, std::to_string(waittingTimes) + "s");
  if (waittingTimes > 0) {
    --waittingTimes;
    return;
  }
  // When the rules refuse, the repetition keeps running with the count at 0, so they are asked
  // again every second until they agree.
  if (currentSkill && !mRules->Ignore(*currentSkill)) return;
  StopRepeating();
  SwitchState(4);
}

void SkillController::SetSkillStatus() {
  const int coolTime = currentSkill ? currentSkill->coolTime : 0;
  if (coolTime > 0) {
    mRules->Begin();
    CancelLater();
    // This delay ends the skill, not the visible countdown. If it fires before the last tick, the
    // next offer's Repeat changes the generation and that tick does nothing.
    Later(coolTime, [this] {
      mRules->End();
      SwitchState(5);
    });
  }
  usingTimes = coolTime;
  Repeat(&SkillController::StartOneUSingTimer);
}

void SkillController::StartOneUSingTimer() {
  const int coolTime = currentSkill ? currentSkill->coolTime : 0;
  if (mView.usingBar && coolTime > 0) {
    // The casts avoid integer division, which would give 0 for any part of the time: 7 of 10
    // seconds left fills the bar to 0.7.
    mView.usingBar->SetFillAmount(static_cast<float>(usingTimes) / static_cast<float>(coolTime));
  }
  SetText(mView.usingText, std::to_string(usingTimes) + "S");
  if (usingTimes <= 0) {
    StopRepeating();
    return;
  }
  --usingTimes;
}
