/*
 * Counts updates against real elapsed time and draws the resulting rate through a render layer
 * held from OnEnable to OnDisable.
 */
#include "client/app/frame_rate.h"

#include <cstdio>

#include "engine/app/app.h"
#include "engine/render/render_service.h"

void FrameRate::OnEnable() {
  // The layer's callback captures this, so OnDisable has to remove it.
  mLayer = GetApp().Get<engine::RenderService>().AddLayer(kLayerOrder, [this](engine::Renderer& renderer) {
    engine::TextStyle style;
    style.size = kFontSize;
    style.color = kColor;
    style.hAlign = engine::HAlign::Left;
    style.vAlign = engine::VAlign::Top;
    renderer.DrawText(style, Text(), kBox);
  });
}

void FrameRate::OnDisable() {
  GetApp().Get<engine::RenderService>().RemoveLayer(mLayer);
  mLayer = 0;
}

void FrameRate::Update() {
  ++mFrames;
  mElapsed += GetApp().Time().RealDeltaTime();
  if (mElapsed < fpsMeasuringDelta) return;
  // Divides by the time that really passed, not the nominal window: 121 frames in 2.02 s give
  // 59.90.
  mFps = mFrames / mElapsed;
  mFrames = 0;
  mElapsed = 0;
}

std::string FrameRate::Text() const {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "FPS: %.2f", mFps);
  return buffer;
}
