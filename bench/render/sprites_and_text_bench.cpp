// One frame of 500 textured sprites and 50 text labels on a 720×1280
// software-rendered offscreen target: through RenderService (components,
// camera, sorting, text layout and cache) against the same triangles and
// pre-rasterised labels issued with raw SDL calls. Prints ours / raw.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/goals.h"
#include "bench/support/median_reporter.h"

#include "engine/app/app.h"
#include "engine/render/camera_view.h"
#include "engine/render/font_library.h"
#include "engine/render/render_service.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

namespace {

// Draws one scene by two routes and compares their frame times. The helpers below fix the scene,
// so Ours and RawSdl share the ball pixels, sprite positions, label texts and label boxes, and a
// change there reaches both sides. Ours gives the engine world positions and times whole App
// frames, while RawSdl projects the same positions once through the engine's CameraView before its
// timed loop. main then takes the median of each and turns their ratio into the exit code.
constexpr int kWidth = 720, kHeight = 1280;
constexpr int kSprites = 500, kLabels = 50;
constexpr int kColumns = 20;
constexpr int kTexture = 64;
constexpr float kSpriteSize = 0.3f;  // world units

std::vector<std::uint8_t> BallPixels() {
  std::vector<std::uint8_t> px(kTexture * kTexture * 4);
  for (int y = 0; y < kTexture; ++y)
    for (int x = 0; x < kTexture; ++x) {
      float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
      // 31.5 is the midpoint of pixels 0 to 63, so the disc is centred. Corner pixel (0, 0) gives
      // about 0.97 + 0.97 = 1.94, which is outside and becomes transparent.
      bool in = dx * dx + dy * dy < 1;
      std::uint8_t* p = &px[(y * kTexture + x) * 4];
      p[0] = 240;
      p[1] = static_cast<std::uint8_t>(200 - 100 * dy);
      p[2] = 60;
      p[3] = in ? 255 : 0;
    }
  return px;
}

// Twenty to a row, with steps wider than the 0.3 sprite so that neighbours do not overlap. Sprite
// 499 is column 19, row 24, at about (3.08, -4.88).
engine::Vec3 SpritePosition(int i) {
  return {-3.0f + 0.32f * static_cast<float>(i % kColumns), 5.2f - 0.42f * static_cast<float>(i / kColumns), 0};
}

std::string Label(int i) { return "Block " + std::to_string(i) + ": " + std::to_string(i * 125) + " coins"; }

// Two columns of 25 rows in pixels. Label 49 starts at (360, 1200) and ends at 1250, inside the
// 1280 high target.
engine::Rect LabelBox(int i) {
  return {static_cast<float>(i % 2) * 360.0f, static_cast<float>(i / 2) * 50.0f, 360, 50};
}

engine::TextStyle LabelStyle() {
  engine::TextStyle style;
  style.size = 24;
  return style;
}

void Ours(benchmark::State& state) {
  engine::App app;
  auto& render = app.Get<engine::RenderService>();
  auto backend = std::make_unique<engine::SdlRenderer>(kWidth, kHeight);
  // Taken before the move: the renderer stays at the same heap address when ownership passes on,
  // so the reference still serves for the texture and the draw count.
  engine::SdlRenderer& sdl = *backend;
  render.SetBackend(std::move(backend));
  std::vector<std::uint8_t> pixels = BallPixels();
  engine::TextureId ball = sdl.CreateTexture(kTexture, kTexture, pixels.data());
  for (int i = 0; i < kSprites; ++i) {
    auto& sprite = app.CreateObject("ball").AddComponent<engine::SpriteRenderer>();
    sprite.SetTexture(ball);
    sprite.SetSize({kSpriteSize, kSpriteSize});
    sprite.Object().SetPosition(SpritePosition(i));
  }
  // The callback builds the text, style and box anew for each label it draws, so that work is part
  // of our measured time.
  render.AddLayer(0, [](engine::Renderer& r) {
    for (int i = 0; i < kLabels; ++i) r.DrawText(LabelStyle(), Label(i), LabelBox(i));
  });
  app.AdvanceFrames(1);  // rasterise the labels once
  for (auto _ : state) app.Frame(engine::App::kHeadlessFrameDelta);
  state.counters["draw_calls"] = sdl.DrawCallsThisFrame();
}

void RawSdl(benchmark::State& state) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  std::vector<std::uint8_t> pixels = BallPixels();
  SDL_Texture* ball = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kTexture, kTexture);
  SDL_UpdateTexture(ball, nullptr, pixels.data(), kTexture * 4);
  SDL_SetTextureBlendMode(ball, SDL_BLENDMODE_BLEND);

  // The labels rasterised once, as a hand-written SDL program would.
  engine::FontLibrary fonts;
  TTF_Font* font = fonts.Get(fonts.KeyFor(engine::FontFace::Comfortaa, LabelStyle().size));
  struct Text {
    SDL_Texture* texture;
    SDL_FRect dest;
  };
  std::vector<Text> labels;
  for (int i = 0; i < kLabels; ++i) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, Label(i).c_str(), SDL_Color{255, 255, 255, 255});
    engine::Rect box = LabelBox(i);
    // Centres the text in its box: a 200 pixel wide text in a 360 pixel box starts 80 pixels in.
    // The surface's size must be read before it is freed; the texture keeps its own copy of the
    // pixels.
    labels.push_back({SDL_CreateTextureFromSurface(r, s),
                      {box.x + (box.w - s->w) / 2, box.y + (box.h - s->h) / 2, float(s->w), float(s->h)}});
    SDL_FreeSurface(s);
  }
  // Sprite centres and sizes in pixels, projected once; the corners each frame.
  engine::CameraView view(engine::Camera{}, {kWidth, kHeight});
  const float half = kSpriteSize * 0.5f * view.PixelsPerUnit(10);
  std::vector<SDL_FPoint> centres;
  for (int i = 0; i < kSprites; ++i) {
    engine::Vec3 s = view.WorldToScreen(SpritePosition(i));
    centres.push_back({s.x, s.y});
  }
  // Two triangles sharing the diagonal from top left (0) to bottom right (2).
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  const SDL_Color white{255, 255, 255, 255};
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0x1B, 0x1F, 0x3A, 255);
    SDL_RenderClear(r);
    for (const SDL_FPoint& c : centres) {
      SDL_Vertex v[4] = {{{c.x - half, c.y - half}, white, {0, 0}},
                         {{c.x + half, c.y - half}, white, {1, 0}},
                         {{c.x + half, c.y + half}, white, {1, 1}},
                         {{c.x - half, c.y + half}, white, {0, 1}}};
      SDL_RenderGeometry(r, ball, v, 4, indices, 6);
    }
    for (const Text& t : labels) SDL_RenderCopyF(r, t.texture, nullptr, &t.dest);
    // SDL may queue draw calls until the present, so it has to stay inside the timed loop.
    SDL_RenderPresent(r);
  }
  // Textures go before the renderer that owns them, and the renderer before the surface it draws
  // into.
  for (const Text& t : labels) SDL_DestroyTexture(t.texture);
  SDL_DestroyTexture(ball);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}

}  // namespace

BENCHMARK(RawSdl)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  std::vector<char*> args = pegbench::Interleaved(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  pegbench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  pegbench::Goals goals;
  // Dividing both by 1000 turns microseconds into milliseconds and leaves the ratio alone. With
  // raw SDL at 10 ms, ours may take up to 13 ms.
  goals.RatioAtMost("500 sprites + 50 labels frame: ours / raw SDL", reporter.Micros("Ours") / 1000,
                    reporter.Micros("RawSdl") / 1000, 1.3, "ms");
  benchmark::Shutdown();
  return goals.Finish();
}
