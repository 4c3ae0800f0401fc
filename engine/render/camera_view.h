#pragma once
#include "engine/render/render_service.h"

namespace engine {

/// The world camera fixed for one output size: projects world points to
/// output pixels and back. Axes read as in the game's scenes: x right, y up,
/// and the camera looks from `position` towards `target` (the default looks
/// along +z from z = -10), so depth grows away from it.
class CameraView {
 public:
  CameraView(const Camera& camera, Vec2 outputSize);

  /// Output pixels, y down; z is the depth along the view axis (< 0 behind).
  Vec3 WorldToScreen(Vec3 world) const;
  /// The point of the plane z = `planeZ` seen at `screen`. A ray that never
  /// meets the plane (parallel to it, or the plane behind the camera) gives
  /// the camera's own position.
  Vec3 ScreenToWorld(Vec2 screen, float planeZ) const;
  float Depth(Vec3 world) const { return (world - mEye).Dot(mForward); }
  /// Output pixels one world unit spans at `depth`, facing the camera.
  float PixelsPerUnit(float depth) const { return depth > 0 ? mFocal / depth : 0; }
  /// Points nearer than this are not drawn.
  float NearPlane() const { return mNear; }

 private:
  Vec3 mEye, mRight, mUp, mForward;
  float mFocal;  ///< pixels from the eye to the image plane
  Vec2 mCenter;
  float mNear;
};

}  // namespace engine
