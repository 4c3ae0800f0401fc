/*
 * Checks the mapping between world points and screen pixels, first on CameraView alone and then
 * through RenderService with an app's own output size. World to screen gives a pixel plus the
 * depth in front of the camera, and screen to world needs a z plane to meet, so the round trips
 * hand the point's own z back in. Behind the camera, or with no plane to hit, fixed fallback
 * values are expected.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/app.h"
#include "engine/render/camera_view.h"
#include "engine/render/render_service.h"

namespace engine {
namespace {

// The view centre is (360, 640), which the expected pixels below build on.
constexpr Vec2 kPortrait{720, 1280};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct CameraCase {
  const char* name;
  Camera camera;
};

Camera Make(Vec3 position, Vec3 target, float fov) {
  Camera c;
  c.position = position;
  c.target = target;
  c.fieldOfView = fov;
  return c;
}

TEST(CameraView, ScreenToWorldUndoesWorldToScreenOnEveryPlane) {
  const CameraCase cameras[] = {
      {"default", Camera{}},
      {"narrow, farther", Make({0, 0, -30}, {0, 0, 0}, 20)},
      {"off centre", Make({2, -3, -12}, {2, -3, 0}, 60)},
      {"tilted down at the board", Make({0, 4, -10}, {0, -1, 0}, 45)},
      {"wide", Make({1, 1, -5}, {0, 0, 2}, 100)},
  };
  const Vec3 points[] = {{0, 0, 0}, {3.5f, -2, 0}, {-4, 6, 0}, {1, 1, 2.5f}, {-2, 0.5f, -3}};
  for (const auto& c : cameras) {
    CameraView view(c.camera, kPortrait);
    for (Vec3 p : points) {
      SCOPED_TRACE(c.name);
      Vec3 screen = view.WorldToScreen(p);
      // Depth must be positive for the round trip to hold, since a ray from the camera reaches
      // only what lies ahead of it.
      ASSERT_GT(screen.z, 0) << "test point must be in front";
      ExpectNear(view.ScreenToWorld(screen.XY(), p.z), p, 1e-3f);
      // And the other way: a pixel, to the board plane, back to the same pixel.
      Vec2 pixel{100 + p.x * 50, 900 + p.y * 40};
      // The tolerance here is in pixels, so it is looser than the one in world units above.
      Vec3 back = view.WorldToScreen(view.ScreenToWorld(pixel, p.z));
      EXPECT_NEAR(back.x, pixel.x, 1e-2f);
      EXPECT_NEAR(back.y, pixel.y, 1e-2f);
    }
  }
}

TEST(CameraView, DefaultCameraKeepsXRightYUpAndScalesByFieldOfView) {
  CameraView view(Camera{}, kPortrait);
  // 640 px from the centre to the top edge over tan(30°) over 10 units away.
  const float unit = 640.0f / std::tan(30 * kDegToRad) / 10.0f;
  ExpectNear(view.WorldToScreen({0, 0, 0}), {360, 640, 10}, 1e-3f);
  ExpectNear(view.WorldToScreen({1, 0, 0}), {360 + unit, 640, 10}, 1e-3f);
  ExpectNear(view.WorldToScreen({0, 1, 0}), {360, 640 - unit, 10}, 1e-3f);
  EXPECT_NEAR(view.PixelsPerUnit(10), unit, 1e-3f);
  // Farther points shrink towards the centre.
  EXPECT_NEAR(view.WorldToScreen({1, 0, 10}).x, 360 + unit / 2, 1e-3f);
}

TEST(CameraView, PointsBehindTheCameraHaveNegativeDepth) {
  CameraView view(Camera{}, kPortrait);
  // The default camera sits at z = -10, so this point has depth -2. The scale for that depth is
  // exactly 0 and not a negative number.
  EXPECT_LT(view.WorldToScreen({0, 0, -12}).z, 0);
  EXPECT_EQ(view.PixelsPerUnit(-2), 0);
}

TEST(CameraView, RayThatMissesThePlaneGivesTheCameraPosition) {
  Camera sideways = Make({0, 0, -10}, {10, 0, -10}, 60);  // looks along +x, parallel to z = 0 through the centre
  CameraView view(sideways, kPortrait);
  // The ray stays at z = -10 and never meets z = 0, so there is no intersection to compute.
  ExpectNear(view.ScreenToWorld({360, 640}, 0), sideways.position, 1e-5f);
  CameraView ahead(Camera{}, kPortrait);
  ExpectNear(ahead.ScreenToWorld({360, 640}, -20), Camera{}.position, 1e-5f);  // plane behind
}

TEST(RenderService, MapsTapsThroughItsCameraAtTheOutputSize) {
  AppOptions options;
  options.width = 400;
  options.height = 800;
  App app(options);
  auto& render = app.Get<RenderService>();
  render.MainCamera().position = {1, 2, -8};
  render.MainCamera().target = {1, 2, 0};
  ExpectNear(render.WorldToScreen({1, 2, 0}), {200, 400, 8}, 1e-3f);
  // Without a plane argument the tap lands on z = 0, as the next check confirms.
  Vec3 tap = render.ScreenToWorld({50, 700});
  EXPECT_NEAR(tap.z, 0, 1e-5f);
  Vec3 screen = render.WorldToScreen(tap);
  EXPECT_NEAR(screen.x, 50, 1e-2f);
  EXPECT_NEAR(screen.y, 700, 1e-2f);
}

}  // namespace
}  // namespace engine
