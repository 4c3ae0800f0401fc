#include "client/app/camera_adjust.h"

#include <cmath>
#include <string>

#include "client/app/debuger.h"
#include "engine/app/app.h"
#include "engine/render/render_service.h"

namespace {

/// The field of view (degrees) for a `width` × `height` screen whose camera has `fieldOfView` now.
float FieldOfViewFor(float fieldOfView, float width, float height) {
  // The board needs its walls (±1.49 units, 5.6 units from the camera) in
  // view: 72° keeps ±1.74 in view up to 21:9, 68° keeps ±1.80 below 2.1.
  float aspect = height / width;
  if (aspect >= 2.1f) return 72.0f;
  if (aspect >= 2.0f) return 68.0f;
  // The layout is made for 720 × 1280: a taller screen sees that much more height.
  float e = aspect > 1280.0f / 720.0f ? static_cast<float>(std::lround(720.0f * height / width)) : 1280.0f;
  return fieldOfView * e / 1280.0f;
}

}  // namespace

void CameraAdjust::Start() {
  engine::App& app = GetApp();
  engine::Vec2 screen = app.ScreenSize();
  Debuger::Log(app, "当前屏幕宽高" + std::to_string(static_cast<int>(screen.y)) + "_" +
                        std::to_string(static_cast<int>(screen.x)));
  engine::Camera& camera = app.Get<engine::RenderService>().MainCamera();
  camera.fieldOfView = FieldOfViewFor(camera.fieldOfView, screen.x, screen.y);
  if (screen.y / screen.x >= 2.0f) {
    // Moved, not turned: the target goes along with the position.
    engine::Vec3 shift = kTallPosition - camera.position;
    camera.position = kTallPosition;
    camera.target = camera.target + shift;
  }
}
