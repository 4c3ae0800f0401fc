// A real window under Xvfb with the software renderer, so the pixels are
// stable: draws known shapes and text, saves the frame asked for on the
// command line, and checks colours at known places.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "render_test_support.h"
#include "tests/support/real_window.h"

namespace engine {
namespace {

using test::Near;
using test::PixelAt;
using test::Rgba;

// Runs the app in a real 720 by 1280 window and reads the result back from the saved PNG. Skipping
// in SetUp also keeps the test body from running, so no window is opened without a display.
class WindowScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pegtest::UseRealWindow()) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
  }

  static AppOptions Windowed(std::string shot, int frames) {
    AppOptions o;
    o.headless = false;
    o.width = 720;
    o.height = 1280;
    o.screenshotPath = std::move(shot);
    o.screenshotFrames = frames;
    return o;
  }

  // Returns tightly packed RGBA bytes, four per pixel, with the rows from top to bottom. If the
  // file cannot be loaded the result is empty and w and h keep their old values, so check for
  // empty before using them.
  static std::vector<std::uint8_t> LoadRgba(const std::string& path, int& w, int& h) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    w = rgba->w;
    h = rgba->h;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    // Copied row by row because a surface may pad its rows, making the pitch larger than w * 4.
    for (int y = 0; y < h; ++y)
      std::memcpy(&out[static_cast<std::size_t>(y) * w * 4], static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                  static_cast<std::size_t>(w) * 4);
    SDL_FreeSurface(rgba);
    return out;
  }
};

TEST_F(WindowScreenshot, SavesTheAskedFrameWithShapesAndText) {
  test::TempFolder folder;
  const std::string shot = folder.File("frame.png");
  App app(Windowed(shot, 3));
  auto& render = app.Get<RenderService>();
  // The cast is to a reference, so a backend of another type throws std::bad_cast here instead of
  // giving a null pointer.
  ASSERT_EQ(dynamic_cast<SdlRenderer&>(render.Backend()).DriverName(), "software");
  render.MainCamera().clearColor = Color::Hex(0x102030);

  auto& sprite = app.CreateObject("sprite").AddComponent<SpriteRenderer>();
  sprite.SetColor(Color::Hex(0xE02020));
  sprite.Object().SetPosition({-2, 3, 0});
  auto& block = app.CreateObject("block").AddComponent<ShapeRenderer>();
  block.SetKind(ShapeKind::RoundedBox);
  block.SetSize({2, 1});
  block.SetColor(Color::Hex(0x2040E0));
  block.Object().SetPosition({2, -3, 0});
  auto& ball = app.CreateObject("ball").AddComponent<ShapeRenderer>();
  ball.SetKind(ShapeKind::Ellipse);
  ball.SetColor(Color::Hex(0x20C040));
  ball.SetSize({1.5f, 1.5f});
  const Rect textBox{0, 0, 720, 150};
  // The layer holds textBox by reference and is called from within Run, so the box has to live
  // until Run returns.
  render.AddLayer(0, [&](Renderer& r) {
    TextStyle style;
    style.size = 80;
    style.face = FontFace::DejaVuSansBold;
    r.DrawText(style, "PEGFALL", textBox);
  });

  // Run comes back by itself once the third frame is saved, which the frame count confirms.
  ASSERT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Time().FrameCount(), 3u);

  int w = 0, h = 0;
  std::vector<std::uint8_t> px = LoadRgba(shot, w, h);
  ASSERT_FALSE(px.empty()) << "no screenshot at " << shot;
  ASSERT_EQ(w, 720);
  ASSERT_EQ(h, 1280);
  // Looks up the pixel under a world position, cutting the screen coordinates down to whole
  // pixels.
  auto at = [&](Vec3 world) {
    Vec3 s = render.WorldToScreen(world);
    return PixelAt(px, w, static_cast<int>(s.x), static_cast<int>(s.y));
  };
  EXPECT_TRUE(Near(PixelAt(px, w, 5, 1275), {0x10, 0x20, 0x30, 255})) << PixelAt(px, w, 5, 1275);
  EXPECT_TRUE(Near(at({-2, 3, 0}), {0xE0, 0x20, 0x20, 255})) << at({-2, 3, 0});
  // Shapes are shaded, so their centres get a wider tolerance than the flat sprite and background.
  EXPECT_TRUE(Near(at({2, -3, 0}), {0x20, 0x40, 0xE0, 255}, 6)) << at({2, -3, 0});
  EXPECT_TRUE(Near(at({0, 0, 0}), {0x20, 0xC0, 0x40, 255}, 6)) << at({0, 0, 0});
  // Beside the block, the clear colour again.
  EXPECT_TRUE(Near(at({3.6f, -3, 0}), {0x10, 0x20, 0x30, 255})) << at({3.6f, -3, 0});
  // The block is lighter near its top edge than near its bottom edge.
  Rgba top = at({2, -2.53f, 0}), bottom = at({2, -3.47f, 0});
  // The block is 1 high around y = -3, so it spans -3.5 to -2.5 and both samples lie 0.03 inside
  // an edge.
  EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b + 60);

  // Counts nearly white pixels in the top 150 rows. The 2000 asked for are under 2% of the 108000
  // in that band, so the check does not hang on exact glyph shapes.
  int white = 0;
  for (int y = 0; y < static_cast<int>(textBox.h); ++y)
    for (int x = 0; x < w; ++x) {
      Rgba p = PixelAt(px, w, x, y);
      if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
    }
  EXPECT_GT(white, 2000) << "the title should be drawn in the top band";
}

TEST_F(WindowScreenshot, UnwritablePathQuitsWithAnError) {
  test::TempFolder folder;
  // The folders in this path are not created, so saving the first frame has to fail and show up in
  // the exit code.
  App app(Windowed(folder.File("missing/folder/frame.png"), 1));
  app.Get<RenderService>();
  EXPECT_NE(app.Run(), 0);
}

}  // namespace
}  // namespace engine
