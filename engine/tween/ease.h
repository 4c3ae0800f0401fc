#pragma once

namespace engine {

/// Easing curves for tweens (the usual Penner set). Back eases overshoot by
/// about 10% before settling.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
};

/// Eased progress for `t` (clamped to 0..1): 0 at 0 and 1 at 1; the Back
/// eases leave 0..1 in between.
double EaseValue(Ease ease, double t);

}  // namespace engine
