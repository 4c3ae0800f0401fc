#include "engine/render/camera_view.h"

#include <algorithm>
#include <cmath>

namespace engine {

CameraView::CameraView(const Camera& camera, Vec2 outputSize)
    : mEye(camera.position),
      mForward((camera.target - camera.position).Normalized()),
      mCenter(outputSize * 0.5f),
      mNear(camera.nearPlane) {
  // Left-handed: right = up × forward keeps +x on the right when looking along +z.
  mRight = camera.up.Cross(mForward).Normalized();
  mUp = mForward.Cross(mRight);
  float halfFov = std::clamp(camera.fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad;
  mFocal = mCenter.y / std::tan(halfFov);
}

Vec3 CameraView::WorldToScreen(Vec3 world) const {
  Vec3 d = world - mEye;
  float depth = d.Dot(mForward);
  // Points on the eye plane have no image; keep them finite.
  float inv = std::fabs(depth) > 1e-6f ? mFocal / depth : 0.0f;
  return {mCenter.x + d.Dot(mRight) * inv, mCenter.y - d.Dot(mUp) * inv, depth};
}

Vec3 CameraView::ScreenToWorld(Vec2 screen, float planeZ) const {
  Vec3 ray = mForward * mFocal + mRight * (screen.x - mCenter.x) - mUp * (screen.y - mCenter.y);
  if (std::fabs(ray.z) < 1e-6f) return mEye;
  float t = (planeZ - mEye.z) / ray.z;
  if (t < 0) return mEye;
  return mEye + ray * t;
}

}  // namespace engine
