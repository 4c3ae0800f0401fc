/*
 * Registers enabled drawables with the render service and projects their local points to the
 * screen.
 */
#include "engine/render/world_drawable.h"

#include "engine/app/app.h"
#include "engine/render/camera_view.h"
#include "engine/scene/game_object.h"

namespace engine {

void WorldDrawable::OnEnable() { GetApp().Get<RenderService>().Register(*this); }

void WorldDrawable::OnDisable() {
  // The service may already be gone when components are disabled.
  if (GetApp().Has<RenderService>()) GetApp().Get<RenderService>().Unregister(*this);
}

bool WorldDrawable::ProjectLocal(const CameraView& view, const Vec2* local, std::size_t count, Vertex* out) const {
  const Mat4 toWorld = Object().LocalToWorld();
  for (std::size_t i = 0; i < count; ++i) {
    Vec3 screen = view.WorldToScreen(toWorld.TransformPoint({local[i].x, local[i].y, 0}));
    // Points before this one are already written to `out`, so its contents are incomplete on
    // false.
    if (screen.z < view.NearPlane()) return false;
    out[i].position = screen.XY();
  }
  return true;
}

}  // namespace engine
