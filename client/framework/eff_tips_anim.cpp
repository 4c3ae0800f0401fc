/*
 * Plays a panel's pop-in and pop-out as tween sequences that combine scale steps with a fade. Both
 * share one running handle, and each play call kills the previous sequence before setting its own
 * starting values, so two animations never compete for the same scale and alpha.
 */
#include "client/framework/eff_tips_anim.h"

#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

void EffTipsAnim::Init(std::function<void()> inCallback, std::function<void()> outCallback) {
  mInCallback = std::move(inCallback);
  mOutCallback = std::move(outCallback);
}

// Creates the CanvasGroup early; later calls find the existing one.
void EffTipsAnim::Awake() { Group(); }

engine::CanvasGroup& EffTipsAnim::Group() {
  if (auto* group = Object().GetComponent<engine::CanvasGroup>()) return *group;
  return Object().AddComponent<engine::CanvasGroup>();
}

engine::Image* EffTipsAnim::Backdrop() const {
  engine::GameObject* parent = Object().Parent();
  return parent ? parent->GetComponent<engine::Image>() : nullptr;
}

void EffTipsAnim::StopRunning() { mRunning.Kill(); }

void EffTipsAnim::PlayInAnim() {
  StopRunning();
  auto& tweens = GetApp().Get<engine::TweenManager>();
  engine::GameObject& part = Object();
  engine::CanvasGroup& group = Group();
  group.SetAlpha(0.2f);
  part.SetLocalScale({0.4f, 0.4f, 0.4f});
  if (engine::Image* backdrop = Backdrop()) backdrop->SetAlpha(0.5f);

  // The fade starts with the first scale step, so the callback runs at 0.2 s, while the scale
  // settles only at 0.6 s.
  auto fade = tweens.Fade(group, 1, 0.2);
  fade.OnComplete([this] {
    if (mInCallback) mInCallback();
  });
  engine::Sequence sequence = tweens.CreateSequence();
  sequence.Append(tweens.Scale(part, 1.15f, 0.2))
      .Append(tweens.Scale(part, 0.97f, 0.2))
      .Append(tweens.Scale(part, 1.0f, 0.2))
      .Insert(0, fade);
  sequence.SetTarget(this);
  mRunning = sequence;
}

void EffTipsAnim::PlayOutAnim() {
  StopRunning();
  auto& tweens = GetApp().Get<engine::TweenManager>();
  engine::GameObject& part = Object();
  // An interrupted pop-in may have left another scale. Alpha is not reset here.
  part.SetLocalScale(engine::Vec3::One());

  auto fade = tweens.Fade(Group(), 0, 0.2);
  fade.OnComplete([this] {
    if (mOutCallback) mOutCallback();
  });
  engine::Sequence sequence = tweens.CreateSequence();
  // The fades span 0.1 to 0.3 s, ending together with the last scale step, so the out-callback
  // comes when the panel is fully faded.
  sequence.Append(tweens.Scale(part, 1.15f, 0.1)).Append(tweens.Scale(part, 0.4f, 0.2)).Insert(0.1, fade);
  if (engine::Image* backdrop = Backdrop()) sequence.Insert(0.1, tweens.Fade(*backdrop, 0, 0.2));
  sequence.SetTarget(this);
  mRunning = sequence;
}
