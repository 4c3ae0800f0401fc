/*
 * Checks the easing curves in two ways: inner points against known values, and both ends of every
 * curve, including input outside 0 to 1.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Ease;

struct EaseCase {
  Ease ease;
  double t;
  double expected;
};

// Reference values from the textbook formulas.
const std::vector<EaseCase> kCases = {
    {Ease::Linear, 0.25, 0.25},       {Ease::InQuad, 0.25, 0.0625},       {Ease::OutQuad, 0.25, 0.4375},
    {Ease::InOutQuad, 0.25, 0.125},   {Ease::InOutQuad, 0.75, 0.875},     {Ease::InCubic, 0.5, 0.125},
    {Ease::OutCubic, 0.25, 0.578125}, {Ease::InOutCubic, 0.25, 0.0625},   {Ease::InOutCubic, 0.75, 0.9375},
    {Ease::InSine, 0.5, 0.292893},    {Ease::OutSine, 0.25, 0.382683},    {Ease::InOutSine, 0.75, 0.853553},
    {Ease::InBack, 0.5, -0.087698},   {Ease::InBack, 0.75, 0.182590},     {Ease::OutBack, 0.5, 1.087697},
    {Ease::OutBack, 0.25, 0.817410},  {Ease::InOutBack, 0.25, -0.099682}, {Ease::InOutBack, 0.75, 1.099682},
};

// Kept by hand; a new curve is tested at its ends only once it is listed here.
const std::vector<Ease> kAll = {Ease::Linear,   Ease::InQuad,     Ease::OutQuad,  Ease::InOutQuad, Ease::InCubic,
                                Ease::OutCubic, Ease::InOutCubic, Ease::InSine,   Ease::OutSine,   Ease::InOutSine,
                                Ease::InBack,   Ease::OutBack,    Ease::InOutBack};

TEST(Ease, ValuesInBetweenMatchTheCurves) {
  // The tolerance matches expected values rounded to six decimals.
  for (const auto& c : kCases)
    EXPECT_NEAR(engine::EaseValue(c.ease, c.t), c.expected, 1e-6)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

// Input below 0 counts as 0 and above 1 as 1. The small tolerance leaves room for floating-point
// rounding.
TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
  for (Ease ease : kAll) {
    SCOPED_TRACE(static_cast<int>(ease));
    EXPECT_NEAR(engine::EaseValue(ease, 0), 0, 1e-12);
    EXPECT_NEAR(engine::EaseValue(ease, 1), 1, 1e-12);
    EXPECT_NEAR(engine::EaseValue(ease, -0.5), 0, 1e-12);
    EXPECT_NEAR(engine::EaseValue(ease, 1.5), 1, 1e-12);
  }
}

}  // namespace
