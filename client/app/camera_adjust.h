#pragma once
// Fits the world camera to the screen's shape when the game camera starts:
// screens taller than 2:1 get a fixed wider field of view and a set camera
// position; others taller than 16:9 widen the field of view in proportion.
#include "engine/scene/component.h"
#include "engine/scene/math.h"

class CameraAdjust : public engine::Component {
 public:
  /// Camera position for screens of aspect (height / width) 2.0 and more: the
  /// board's own camera position, so the wider view stays centred where the
  /// HUD's reference area is.
  static constexpr engine::Vec3 kTallPosition{0, 0.35f, -5.6f};

  /// Logs the screen size and adjusts RenderService's main camera, once.
  void Start() override;
};
