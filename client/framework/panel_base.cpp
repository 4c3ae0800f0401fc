#include "client/framework/panel_base.h"

#include "client/framework/eff_tips_anim.h"
#include "engine/scene/game_object.h"

void PanelBase::Start() {
  if (mStartHookRan) return;
  mStartHookRan = true;
  state = PanelState::Awake;
  OnInit();
}

void PanelBase::OnInit() {
  if (hasInitOnce) return;
  hasInitOnce = true;
  engine::GameObject* part = Object().FindChild(kAnimatedPartName);
  tipsAnim = part ? part->GetComponent<EffTipsAnim>() : nullptr;
  if (tipsAnim) tipsAnim->Init([this] { OnShowAnimEnd(); }, [this] { OnHideAnimEnd(); });
}

void PanelBase::PlayShow() {
  Object().SetActive(true);
  // A panel opened before its first frame has not started yet: without this
  // its first pop-in would be skipped and the later start would reset `state`.
  Start();
  state = PanelState::EaseIn;
  if (tipsAnim)
    tipsAnim->PlayInAnim();
  else
    state = PanelState::Show;
}

void PanelBase::PlayHide() {
  if (tipsAnim) {
    state = PanelState::EaseOut;
    tipsAnim->PlayOutAnim();
    return;
  }
  Object().SetActive(false);
  state = PanelState::Hide;
  OnHide();
}

void PanelBase::OnShowAnimEnd() { state = PanelState::Show; }

void PanelBase::OnHideAnimEnd() {
  Object().SetActive(false);
  state = PanelState::Hide;
  OnHide();
}
