/*
 * Checks that a screenshot asked of a backend without pixels ends the run with a non-zero code, an
 * error naming the path, and no file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/render/render_service.h"
#include "render_test_support.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

TEST(ScreenshotOption, HeadlessRunHasNoPixelsSoItQuitsWithAnError) {
  test::TempFolder folder;
  const std::string path = folder.File("shot.png");
  std::vector<std::string> errors;
  ScopedLogSink sink([&](LogLevel level, std::string_view m) {
    if (level == LogLevel::Error) errors.emplace_back(m);
  });
  AppOptions options;
  options.screenshotPath = path;
  options.screenshotFrames = 2;
  App app(options);
  app.Get<RenderService>();
  // One frame short of the requested two, so Run has to reach the second itself.
  app.AdvanceFrames(1);
  EXPECT_FALSE(app.QuitRequested());  // frame 2 is the one asked for
  EXPECT_NE(app.Run(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Stops here if nothing was logged, because errors[0] is read next.
  ASSERT_FALSE(errors.empty());
  EXPECT_THAT(errors[0], HasSubstr(path));
}

}  // namespace
}  // namespace engine
