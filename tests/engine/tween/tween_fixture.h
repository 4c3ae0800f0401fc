#pragma once
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/visual_props.h"
#include "engine/tween/tween_manager.h"

namespace tweentest {

/// A headless App (virtual time, 1/60 s frames) and its tween manager.
class TweenTest : public ::testing::Test {
 protected:
  engine::App app;
  engine::TweenManager& tweens = app.Get<engine::TweenManager>();
};

/// A visual component the way sprites are made: Component first, so the
/// Fadeable and Fillable parts sit at other addresses than the object.
class FakeSprite : public engine::Component, public engine::Fadeable, public engine::Fillable {
 public:
  float Alpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
  float FillAmount() const override { return fill; }
  void SetFillAmount(float f) override { fill = f; }
  float alpha = 1, fill = 0;
};

}  // namespace tweentest
