/*
 * Turns linear progress into eased progress with closed formulas. Out curves mirror their In curve
 * through u = 1 - t, and InOut curves join two half-size pieces at t = 0.5.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr double kBack = 1.70158;  // overshoot of about 10%
constexpr double kBackInOut = kBack * 1.525;
constexpr double kHalfPi = std::numbers::pi / 2;
}  // namespace

double EaseValue(Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double u = 1 - t;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - u * u;
    // At 0.25 this gives 0.125 and at 0.75 it gives 0.875; both halves meet at 0.5.
    case Ease::InOutQuad: return t < 0.5 ? 2 * t * t : 1 - 2 * u * u;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - u * u * u;
    case Ease::InOutCubic: return t < 0.5 ? 4 * t * t * t : 1 - 4 * u * u * u;
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return (1 - std::cos(t * std::numbers::pi)) / 2;
    // Dips below 0 first: t = 0.5 gives about -0.088.
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: return 1 - u * u * ((kBack + 1) * u - kBack);
    case Ease::InOutBack: {
      const double s = 2 * t;
      if (t < 0.5) return s * s * ((kBackInOut + 1) * s - kBackInOut) / 2;
      const double r = 2 - s;
      return 1 - r * r * ((kBackInOut + 1) * r - kBackInOut) / 2;
    }
  }
  return t;
}

}  // namespace engine
