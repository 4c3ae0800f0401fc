/*
 * Runs a notice that closes by a tap or by a timer. OnShow notes the time and starts the timer;
 * Tapped and the timer's callback both end in Close, whose isShow check lets the first one
 * through.
 */
#include "client/single/panels/m_timed_panel.h"

#include "client/framework/panel_mgr.h"
#include "client/framework/u_click_listener.h"
#include "engine/app/app.h"
#include "engine/tween/tween_manager.h"

void MTimedPanel::OnInit() {
  bool first = !hasInitOnce;
  PanelBase::OnInit();
  if (!first) return;
  // The whole screen takes the tap (the card's children hand theirs up).
  UClickListener::Get(Object()).clickCallback = [this](engine::GameObject&, int) { Tapped(); };
}

void MTimedPanel::OnShow() {
  mShownAt = GetApp().Time().Time();
  // A timer left from an earlier showing would close this one too soon.
  mTimer.Kill();
  mTimer = GetApp()
               .Get<engine::TweenManager>()
               .CreateSequence()
               .AppendInterval(kShowSeconds)
               .AppendCallback([this] { Close(); })
               .SetTarget(this);
}

void MTimedPanel::OnDestroy() { mTimer.Kill(); }

void MTimedPanel::Tapped() {
  // With a guard of 1 and opening at 10.0, a tap at 10.4 is dropped and one at 11.0 closes.
  if (GetApp().Time().Time() - mShownAt < mTapGuard) return;
  Close();
}

void MTimedPanel::Close() {
  if (!isShow) return;
  mTimer.Kill();
  PanelMgr::HidePanel(*this);
  // Runs last, after the hide, so the callback may open the next panel.
  if (onClosed) onClosed();
}
