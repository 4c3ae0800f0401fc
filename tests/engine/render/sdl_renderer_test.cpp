// The SDL backend drawing into an offscreen picture with the software
// renderer: real pixels, no window.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/render/sdl_renderer.h"
#include "render_test_support.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using test::Near;
using test::PixelAt;
using test::Rgba;

constexpr int kW = 200, kH = 100;
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// Corners run from the top left through top right and bottom right to bottom left, and the two
// triangles share the diagonal 0 to 2. Texture coordinates go from 0 to 1, so the whole picture is
// stretched over the rectangle.
void Quad(Renderer& r, Rect rect, Color color, TextureId texture = 0) {
  const Vertex v[4] = {{{rect.x, rect.y}, color, {0, 0}},
                       {{rect.x + rect.w, rect.y}, color, {1, 0}},
                       {{rect.x + rect.w, rect.y + rect.h}, color, {1, 1}},
                       {{rect.x, rect.y + rect.h}, color, {0, 1}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  r.DrawTriangles(v, 4, indices, 6, texture);
}

class Offscreen : public ::testing::Test {
 protected:
  // Reads the picture back once and keeps it for the rest of the test. Draw everything before the
  // first call, since later drawing will not show up in the values returned.
  Rgba At(int x, int y) {
    if (pixels.empty()) pixels = renderer.ReadPixels();
    return PixelAt(pixels, kW, x, y);
  }
  SdlRenderer renderer{kW, kH};
  std::vector<std::uint8_t> pixels;
};

TEST_F(Offscreen, ClearsAndFillsTriangles) {
  renderer.BeginFrame(Color::Black());
  Quad(renderer, {0, 0, 100, 100}, {1, 0, 0, 1});
  // Half of 255 over black gives about 128, and the exact rounding is left to the tolerance of
  // Near.
  Quad(renderer, {150, 0, 50, 100}, {0, 1, 0, 0.5f});  // half transparent over black
  EXPECT_EQ(renderer.DrawCallsThisFrame(), 2);
  EXPECT_EQ(At(50, 50), kRed);
  EXPECT_EQ(At(120, 50), kBlack);
  EXPECT_TRUE(Near(At(175, 50), {0, 128, 0, 255})) << At(175, 50);
  renderer.EndFrame();
}

TEST_F(Offscreen, ClipsNestAndPopBack) {
  renderer.BeginFrame(Color::Black());
  renderer.PushClip({20, 20, 100, 60});
  renderer.PushClip({60, 0, 200, 100});  // intersected: 60..120 x 20..80
  Quad(renderer, {0, 0, kW, kH}, {1, 0, 0, 1});
  renderer.PopClip();
  // Asked for x from 0 to 40, but the first clip is in force again, so only 20 to 40 turns green.
  Quad(renderer, {0, 0, 40, kH}, {0, 1, 0, 1});  // back to 20..120 x 20..80
  // Also outside the first clip, which ends at x = 120. The point (155, 5) below would turn white
  // if a new clip replaced the outer one instead of being cut by it.
  renderer.PushClip({150, 0, 10, 10});
  renderer.PushClip({0, 50, 10, 10});  // no overlap: draws nothing at all
  Quad(renderer, {0, 0, kW, kH}, {1, 1, 1, 1});
  renderer.DrawText({}, "hidden", {0, 0, kW, kH});
  // Three pops for the three clips still pushed: the two just added and the very first one.
  renderer.PopClip();
  renderer.PopClip();
  renderer.PopClip();
  Quad(renderer, {190, 90, 10, 10}, {0, 1, 0, 1});  // no clip left
  struct Case {
    int x, y;
    Rgba expected;
  } cases[] = {{90, 50, kRed},   {59, 50, kBlack} /* first clip only: left of the inner one */,
               {30, 50, kGreen}, {10, 50, kBlack},
               {90, 10, kBlack}, {90, 85, kBlack},
               {155, 5, kBlack}, {195, 95, kGreen}};
  for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.expected) << c.x << "," << c.y;
  // Pushes and pops are balanced by now, so one more has nothing to remove and must throw.
  EXPECT_THROW(renderer.PopClip(), std::logic_error);
  renderer.EndFrame();
}

TEST_F(Offscreen, TexturesFromPixelsAreSampledUprightAndTinted) {
  // 2×2: red, green / blue, white
  const std::uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  TextureId id = renderer.CreateTexture(2, 2, rgba);
  EXPECT_EQ(renderer.TextureSize(id), Vec2(2, 2));
  renderer.BeginFrame(Color::Black());
  // Each texel covers 50 by 50 pixels, so samples at 25 and 75 fall near texel middles, well away
  // from the seams.
  Quad(renderer, {0, 0, 100, 100}, Color::White(), id);
  Quad(renderer, {100, 0, 100, 100}, {1, 0, 0, 1}, id);  // tinted red: white becomes red, green black
  EXPECT_EQ(At(25, 25), kRed);
  EXPECT_EQ(At(75, 25), kGreen);
  EXPECT_EQ(At(25, 75), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(At(75, 75), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(At(175, 75), kRed);
  EXPECT_EQ(At(175, 25), kBlack);
  renderer.EndFrame();

  // Both bad inputs must throw: a side of zero, and a null pixel pointer with a valid size.
  EXPECT_THROW(renderer.CreateTexture(0, 2, rgba), std::invalid_argument);
  EXPECT_THROW(renderer.CreateTexture(2, 2, nullptr), std::invalid_argument);
}

TEST_F(Offscreen, BadTrianglesAreRejected) {
  renderer.BeginFrame(Color::Black());
  const Vertex v[3] = {};
  // Index 3 is one past the last of three vertices, the smallest index that is out of range.
  const int outside[3] = {0, 1, 3};
  const int two[2] = {0, 1};
  EXPECT_THROW(renderer.DrawTriangles(v, 3, outside, 3), std::out_of_range);
  EXPECT_THROW(renderer.DrawTriangles(v, 3, two, 2), std::invalid_argument);
  // Without an index list the vertices alone have to form triangles, and two cannot.
  EXPECT_THROW(renderer.DrawTriangles(v, 2, nullptr, 0), std::invalid_argument);
  // A rejected call must not be counted as drawn.
  EXPECT_EQ(renderer.DrawCallsThisFrame(), 0);
  renderer.EndFrame();
}

TEST_F(Offscreen, PicturesLoadOnceAndMissingOnesNameTheFile) {
  test::TempFolder folder;
  const std::string png = folder.File("dot.png");
  // Width and height differ, so swapping them would show in the size check.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 5, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  SDL_FreeSurface(s);

  TextureId id = renderer.LoadTexture(png);
  EXPECT_EQ(renderer.TextureSize(id), Vec2(3, 5));
  // The second load of the same path must give the same id, not a second texture.
  EXPECT_EQ(renderer.LoadTexture(png), id);
  renderer.BeginFrame(Color::Black());
  Quad(renderer, {0, 0, 50, 50}, Color::White(), id);
  EXPECT_EQ(At(25, 25), kGreen);
  renderer.EndFrame();

  const std::string missing = folder.File("missing.png");
  try {
    renderer.LoadTexture(missing);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr(missing));
  }
}

TEST_F(Offscreen, GlyphsAreRasterisedOncePerSizeWhateverTheTextColourOrFade) {
  TextStyle style;
  style.size = 24;
  style.color = Color::White();
  renderer.BeginFrame(Color::Black());
  renderer.DrawText(style, "12", {0, 0, kW, kH});
  EXPECT_EQ(renderer.TextRasterisations(), 2);
  EXPECT_EQ(renderer.DrawCallsThisFrame(), 2);  // one per glyph
  const std::size_t pages = renderer.GlyphAtlasBytes();
  EXPECT_GT(pages, 0u);
  // A countdown ticking through every number it can show needs only its ten
  // digits and the colon, in whatever colour or fade.
  for (int seconds = 0; seconds < 600; ++seconds) {
    // Odd seconds are yellow, even ones faded white. If colour or alpha were part of the glyph
    // key, the count below would grow past 11.
    style.color = seconds % 2 ? Color{1, 1, 0, 1} : Color{1, 1, 1, 0.4f};
    renderer.DrawText(style, std::to_string(seconds / 60) + ":" + std::to_string(seconds % 60), {0, 0, kW, kH});
  }
  // Ten digits and the colon. The 1 and 2 drawn before the loop are among them, so the loop adds
  // nine.
  EXPECT_EQ(renderer.TextRasterisations(), 11);
  EXPECT_EQ(renderer.GlyphAtlasBytes(), pages);  // no new texture
  style.size = 30;  // another size has its own atlas
  renderer.DrawText(style, "12", {0, 0, kW, kH});
  // Both digits are made again at the new size: 11 + 2 = 13.
  EXPECT_EQ(renderer.TextRasterisations(), 13);
  renderer.DrawText(style, "1 \xF0\x9F\x8E\x81", {0, 0, kW, kH});  // a space draws nothing; the emoji is new
  EXPECT_EQ(renderer.TextRasterisations(), 14);
  renderer.EndFrame();
  renderer.BeginFrame(Color::Black());
  renderer.DrawText(style, "1 \xF0\x9F\x8E\x81", {0, 0, kW, kH});
  EXPECT_EQ(renderer.TextRasterisations(), 14);  // the next frame too
  // The 1 and the emoji take one call each, and the count starts again with the frame.
  EXPECT_EQ(renderer.DrawCallsThisFrame(), 2);
  renderer.EndFrame();
}

TEST_F(Offscreen, GlyphPagesStayWithinTheirBudgetAcrossManySizes) {
  TextStyle style;
  renderer.BeginFrame(Color::Black());
  // Fourteen sizes, each needing its own page, so old pages have to go if the total is to stay
  // within the budget.
  for (int size = 70; size <= 200; size += 10) {  // a page of 1024² each
    style.size = static_cast<float>(size);
    renderer.DrawText(style, "8", {0, 0, kW, kH});
  }
  renderer.EndFrame();
  EXPECT_LE(renderer.GlyphAtlasBytes(), SdlRenderer::kGlyphAtlasBytes);
  const int before = renderer.TextRasterisations();
  // Size 70 was the first one used and has not been drawn since. The count rising by exactly one
  // shows that its page was dropped and the glyph made afresh.
  style.size = 70;  // long dropped: made again, and drawn
  renderer.BeginFrame(Color::Black());
  renderer.DrawText(style, "8", {0, 0, kW, kH});
  EXPECT_EQ(renderer.TextRasterisations(), before + 1);
  EXPECT_EQ(renderer.DrawCallsThisFrame(), 1);
  renderer.EndFrame();
}

TEST_F(Offscreen, DrawnTextFillsTheBoxItMeasures) {
  // Text measured and drawn glyph by glyph: right-aligned text ends at the
  // box's right edge, so the two agree to the pixel.
  TextStyle style;
  style.size = 40;
  style.color = Color::White();
  style.hAlign = HAlign::Right;
  style.vAlign = VAlign::Top;
  for (const char* text : {"0123", "Wallet", "$ 1.50"}) {
    SCOPED_TRACE(text);
    renderer.BeginFrame(Color::Black());
    renderer.DrawText(style, text, {0, 0, kW, kH});
    // Read directly and not through At, which would go on returning the first text's picture for
    // the other two.
    std::vector<std::uint8_t> shot = renderer.ReadPixels();
    renderer.EndFrame();
    const float width = renderer.MeasureText(style, text).x;
    // Start values outside the picture, so the first lit pixel replaces both. If nothing is lit,
    // right stays at -1 and the assertion below stops the test.
    int left = kW, right = -1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (PixelAt(shot, kW, x, y).r > 60) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, 0);
    EXPECT_NEAR(right, kW - 1, 4);  // the last glyph's side bearing
    // Both ends are included: columns 100 to 199 make 100 pixels. The slack covers the empty
    // margin a glyph may have at either side.
    EXPECT_NEAR(right - left + 1, width, 6);
  }
}

TEST_F(Offscreen, TextLandsInItsAlignedBoxAndEmojiKeepTheirColours) {
  TextStyle style;
  style.size = 40;
  style.color = Color::White();
  style.hAlign = HAlign::Left;
  style.vAlign = VAlign::Top;
  renderer.BeginFrame(Color::Black());
  renderer.DrawText(style, "HH\xF0\x9F\x8D\x8E", {10, 10, 180, 80});  // "HH" and a red apple
  Vec2 size = renderer.MeasureText(style, "HH\xF0\x9F\x8D\x8E");
  int white = 0, coloured = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Rgba p = At(x, y);
      bool lit = p.r + p.g + p.b > 60;
      // The measured size is counted from the box's corner at (10, 10), with one extra pixel
      // allowed for soft edges and fractional sizes.
      bool inBox = x >= 10 && y >= 10 && x < 10 + size.x + 1 && y < 10 + size.y + 1;
      if (lit && !inBox) ++outside;
      if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
      // The text colour is white, so strongly red pixels can come only from the emoji's own
      // colours.
      if (p.r > 150 && p.g < 80 && p.b < 80) ++coloured;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(white, 50);
  EXPECT_GT(coloured, 50) << "the apple should be red, not tinted white";
  renderer.EndFrame();
}

TEST_F(Offscreen, ScreenshotsAreReadableAndUnwritablePathsFail) {
  test::TempFolder folder;
  const std::string png = folder.File("shot.png");
  renderer.BeginFrame(Color::Black());
  Quad(renderer, {0, 0, 100, kH}, {1, 0, 0, 1});
  // Taken while the frame is still open, so it must hold what has been drawn so far.
  ASSERT_TRUE(renderer.SaveScreenshot(png));
  renderer.EndFrame();
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr);
  // The loaded file may come in another pixel format. RGBA32 puts the bytes in the order r, g, b,
  // a, which PixelAt relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // The size must match before the copy below, which takes kW * kH * 4 bytes from the surface.
  ASSERT_EQ(rgba->w, kW);
  ASSERT_EQ(rgba->h, kH);
  std::vector<std::uint8_t> saved(static_cast<std::uint8_t*>(rgba->pixels),
                                  static_cast<std::uint8_t*>(rgba->pixels) + kW * kH * 4);
  // PixelAt counts in tightly packed rows, here 200 * 4 = 800 bytes each.
  ASSERT_EQ(rgba->pitch, kW * 4);
  SDL_FreeSurface(rgba);
  EXPECT_EQ(PixelAt(saved, kW, 50, 50), kRed);
  EXPECT_EQ(PixelAt(saved, kW, 150, 50), kBlack);

  // The software renderer keeps the presented frame between frames.
  EXPECT_TRUE(renderer.SaveScreenshot(folder.File("after.png")));
  // The folders in this path do not exist, and the failure is reported by the return value, not by
  // an exception.
  EXPECT_FALSE(renderer.SaveScreenshot(folder.File("no/such/folder/shot.png")));
}

TEST_F(Offscreen, DeviceResetRebuildsTexturesAndText) {
  // The test pushes an event itself, so it needs SDL's event queue running. The matching quit is
  // at the end.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  const std::uint8_t green[] = {0, 255, 0, 255};
  TextureId id = renderer.CreateTexture(1, 1, green);
  TextStyle style;
  renderer.BeginFrame(Color::Black());
  renderer.DrawText(style, "Lotto", {0, 0, kW, kH});
  renderer.EndFrame();
  ASSERT_EQ(renderer.TextRasterisations(), 3);  // L, o, t

  SDL_Event reset{};
  // SDL sends this event when the device was reset and the textures have to be created again.
  reset.type = SDL_RENDER_DEVICE_RESET;
  ASSERT_EQ(SDL_PushEvent(&reset), 1);
  renderer.BeginFrame(Color::Black());
  // The id from before the reset is used on purpose: callers keep their ids, so the same one must
  // still draw green.
  Quad(renderer, {0, 0, 50, 50}, Color::White(), id);
  renderer.DrawText(style, "Lotto", {0, 0, kW, kH});
  EXPECT_EQ(At(25, 25), kGreen);
  // The three letters were made once before the reset and once after: 3 + 3 = 6.
  EXPECT_EQ(renderer.TextRasterisations(), 6);  // the old glyph pages were dropped
  renderer.EndFrame();
  // Empties the queue so that no event left over from here reaches a later test in the same
  // process.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace engine
