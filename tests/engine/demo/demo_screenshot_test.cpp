// The demo scene in a real window under Xvfb (software renderer, seeded):
// a screenshot after a second of play shows the board, the UI and the
// falling balls at their places.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/app.h"
#include "engine/demo/demo_scene.h"
#include "engine/render/render_service.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/real_window.h"

namespace engine {
namespace {

using test::Near;
using test::PixelAt;
using test::Rgba;

Rgba ColourOf(std::uint32_t hex) { return {int(hex >> 16 & 0xFF), int(hex >> 8 & 0xFF), int(hex & 0xFF), 255}; }

struct Shot {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  Rgba At(Vec2 p) const { return PixelAt(rgba, width, int(p.x), int(p.y)); }
};

Shot LoadPng(const std::string& path) {
  Shot shot;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return shot;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  shot.width = rgba->w;
  shot.height = rgba->h;
  shot.rgba.resize(std::size_t(shot.width) * shot.height * 4);
  for (int y = 0; y < shot.height; ++y)
    std::memcpy(&shot.rgba[std::size_t(y) * shot.width * 4], static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                std::size_t(shot.width) * 4);
  SDL_FreeSurface(rgba);
  return shot;
}

TEST(DemoScene, ScreenshotShowsBoardUiAndBalls) {
  if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  test::TempFolder folder;

  AppOptions options;
  options.headless = false;
  options.seed = 7;
  options.dataDir = folder.File("data");
  options.screenshotPath = folder.File("demo.png");
  options.screenshotFrames = 60;
  App app(options);
  auto& render = app.Get<RenderService>();
  RegisterDemoScene(app);
  app.Scenes().LoadSceneAsync(kDemoSceneName, LoadSceneMode::Single);
  for (int i = 0; i < 200 && !app.QuitRequested(); ++i) app.Frame(App::kHeadlessFrameDelta);
  ASSERT_TRUE(app.QuitRequested()) << "the screenshot frame never came";

  Shot shot = LoadPng(options.screenshotPath);
  ASSERT_EQ(shot.width, 720);
  ASSERT_EQ(shot.height, 1280);
  auto toScreen = [&](Vec3 world) {
    Vec3 s = render.WorldToScreen(world);
    return Vec2{s.x, s.y};
  };

  EXPECT_TRUE(Near(shot.At({4, 4}), ColourOf(0x1B1F3A))) << "background " << shot.At({4, 4});
  // The button sits 110 canvas units above the bottom, 360 wide.
  EXPECT_TRUE(Near(shot.At({200, 1170}), ColourOf(0x00BBF9), 6)) << "button " << shot.At({200, 1170});
  // Bottom row pegs (green): no ball can hide all of them after one second.
  int greenPegs = 0;
  for (int i = 0; i < 8; ++i) {
    Vec2 p = toScreen({-2.2f + 0.55f * (float(i) + 0.5f), 2.6f - 0.85f * 6, 0});
    Rgba c = shot.At(p);
    greenPegs += (c.g > 150 && c.r < 170 && c.b < 170);
  }
  EXPECT_GE(greenPegs, 7);
  // Balls are light grey; the opening drops have put several on the board.
  int ballPixels = 0, titlePixels = 0;
  for (int y = 200; y < 1100; ++y)
    for (int x = 0; x < 720; ++x) {
      Rgba c = PixelAt(shot.rgba, shot.width, x, y);
      ballPixels += (c.r > 200 && c.g > 200 && c.b > 200);
    }
  for (int y = 40; y < 120; ++y)
    for (int x = 200; x < 520; ++x) {
      Rgba c = PixelAt(shot.rgba, shot.width, x, y);
      titlePixels += (c.r > 200 && c.g > 170 && c.b < 140);
    }
  EXPECT_GT(ballPixels, 300) << "no balls on the board";
  EXPECT_GT(titlePixels, 500) << "no yellow title";
}

}  // namespace
}  // namespace engine
