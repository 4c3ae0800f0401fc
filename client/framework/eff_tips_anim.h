#pragma once
// The pop-in and pop-out of a panel, on the panel's child "MainUI". The
// animated part fades through its CanvasGroup (added when missing) and
// scales; the parent's Image, if any, is the dimming backdrop behind it.
// Both animations run on game time.
#include <functional>

#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

class EffTipsAnim : public engine::Component {
 public:
  /// `inCallback` runs when the pop-in's fade ends, `outCallback` when the pop-out's does.
  void Init(std::function<void()> inCallback, std::function<void()> outCallback);

  /// Alpha 0.2 and scale 0.4 at once, backdrop alpha 0.5 at once; scale to
  /// 1.15, 0.97 and 1 in three steps of 0.2 s; alpha to 1 in 0.2 s, then the in-callback.
  void PlayInAnim();
  /// Scale 1 at once, to 1.15 in 0.1 s, then to 0.4 in 0.2 s; backdrop and
  /// alpha to 0 in 0.2 s from 0.1 s, then the out-callback.
  void PlayOutAnim();

  void Awake() override;

 private:
  engine::CanvasGroup& Group();
  engine::Image* Backdrop() const;
  /// Stops the animation that is playing, without its callback, so a pop-out
  /// that interrupts a pop-in (or the reverse) is the only one left.
  void StopRunning();

  std::function<void()> mInCallback, mOutCallback;
  engine::Tween mRunning;
};
