/*
 * Starts an app at a chosen screen size, adds a CameraAdjust to an object and checks what happens
 * to the main camera of the RenderService. The parameterized test compares the camera before and
 * after a few frames with a table row. A separate test checks the line written to the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/app/camera_adjust.h"
#include "client/app/debuger.h"
#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "tests/framework/log_capture.h"
#include "tests/support/temp_folder.h"

namespace {

struct ScreenCase {
  const char* name;
  int width, height;
  float fieldOfView;  ///< from the default 60
  bool moved;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class CameraAdjustScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraAdjustScreens, SetTheFieldOfViewForTheScreenShape) {
  const ScreenCase& c = GetParam();
  pegtest::TempFolder dir;
  engine::AppOptions options = dir.AppOptions();
  options.width = c.width;
  options.height = c.height;
  engine::App app(options);
  engine::Camera& camera = app.Get<engine::RenderService>().MainCamera();
  ASSERT_FLOAT_EQ(camera.fieldOfView, 60);
  // These are copies because camera is a reference and shows the new values later. The view vector
  // must come out unchanged, so a moved camera has to take its target along by the same amount.
  const engine::Vec3 position = camera.position, view = camera.target - camera.position;

  app.CreateObject("Main Camera").AddComponent<CameraAdjust>();
  app.AdvanceFrames(3);  // adjusted once, when it starts

  EXPECT_NEAR(camera.fieldOfView, c.fieldOfView, 1e-3);
  engine::Vec3 expected = c.moved ? CameraAdjust::kTallPosition : position;
  EXPECT_FLOAT_EQ(camera.position.x, expected.x);
  EXPECT_FLOAT_EQ(camera.position.y, expected.y);
  EXPECT_FLOAT_EQ(camera.position.z, expected.z);
  engine::Vec3 nowView = camera.target - camera.position;
  EXPECT_NEAR(nowView.x, view.x, 1e-4);
  EXPECT_NEAR(nowView.y, view.y, 1e-4);
  EXPECT_NEAR(nowView.z, view.z, 1e-4);
}

// Tall screens are scaled to a width of 720 and cut to whole units: 2000 * 720 / 1080 gives 1333
// and a field of view of 62.48, while an uncut 1333.33 would give 62.5 and miss the tolerance. The
// ratio 2.0 gives a fixed 68 and 2.1 a fixed 72, both with the moved position.
INSTANTIATE_TEST_SUITE_P(
    CameraAdjust, CameraAdjustScreens,
    ::testing::Values(ScreenCase{"reference_720x1280", 720, 1280, 60, false},
                      ScreenCase{"exactly_16_9_1080x1920", 1080, 1920, 60, false},
                      ScreenCase{"wider_tablet_768x1024", 768, 1024, 60, false},
                      ScreenCase{"taller_1080x2000", 1080, 2000, 60.0f * 1333 / 1280, false},
                      ScreenCase{"taller_1080x2100", 1080, 2100, 60.0f * 1400 / 1280, false},
                      ScreenCase{"two_to_one_1080x2160", 1080, 2160, 68, true},
                      ScreenCase{"just_under_2_1_1000x2099", 1000, 2099, 68, true},
                      ScreenCase{"exactly_2_1_1000x2100", 1000, 2100, 72, true},
                      ScreenCase{"phone_1080x2340", 1080, 2340, 72, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraAdjust, LogsTheScreenHeightAndWidthToTheDeveloperLog) {
  pegtest::TempFolder dir;
  engine::AppOptions options = dir.AppOptions();
  options.width = 1080;
  options.height = 2340;
  engine::App app(options);
  Debuger::SetEnableLog(app, true);
  LogCapture log;
  app.CreateObject("Main Camera").AddComponent<CameraAdjust>();
  app.AdvanceFrames(1);
  // The height comes before the width in this text.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "当前屏幕宽高2340_1080"), 1);
}

}  // namespace
