// Whole-frame time of the board scene in a real window through the SDL
// software renderer, 50 balls in flight with the hit, spawn and pass effects
// they set off, against raw SDL issuing the same draws in the same window:
// every other frame of ours is recorded (every triangle list with its
// texture, every text with its style and box, every clip) and replayed by
// hand right after it with SDL_RenderGeometry, strings rasterised once with
// SDL_ttf and SDL_RenderCopyF, as a hand-written SDL program would; the
// frames in between are the ones timed for ours, so recording costs them
// nothing. Goal: ours at most 1.3 times raw SDL (p50), the same margin as
// the sprite and text benchmark.
//
// Needs an X display (run under `xvfb-run -a`).
//
//   bench_board_frame [--frames N]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <SDL_ttf.h>

#include "bench/board/board_scene.h"
#include "bench/support/goals.h"
#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "engine/app/app.h"
#include "engine/render/font_library.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_renderer.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int kBalls = 50;
constexpr int kWarmUpFrames = 240;
/// As in the fixed-step benchmark: a ball resting for good is dropped again.
constexpr double kMaxFlightSeconds = 12.0;

struct Percentiles {
  double p50, p95, mean, max;
};

Percentiles Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  double sum = 0;
  for (double v : ms) sum += v;
  return {at(0.50), at(0.95), sum / static_cast<double>(ms.size()), ms.back()};
}

double FrameMs(engine::App& app) {
  const auto start = Steady::now();
  app.Frame(engine::App::kHeadlessFrameDelta);
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

/// The SDL backend, recording what it is asked to draw while `recording`.
class RecordingRenderer final : public engine::Renderer {
 public:
  struct Op {
    enum class Kind { Triangles, Text, PushClip, PopClip } kind;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    engine::TextStyle style;
    std::string text;
    engine::Rect box;
  };

  explicit RecordingRenderer(SDL_Window* window) : mSdl(window) {}
  engine::SdlRenderer& Sdl() { return mSdl; }
  bool recording = false;
  std::vector<Op> ops;

  engine::Vec2 OutputSize() const override { return mSdl.OutputSize(); }
  void BeginFrame(engine::Color clear) override {
    if (recording) ops.clear();
    mSdl.BeginFrame(clear);
  }
  void EndFrame() override { mSdl.EndFrame(); }
  engine::TextureId LoadTexture(const std::string& path) override { return mSdl.LoadTexture(path); }
  engine::TextureId CreateTexture(int w, int h, const std::uint8_t* rgba) override { return mSdl.CreateTexture(w, h, rgba); }
  engine::Vec2 TextureSize(engine::TextureId texture) const override { return mSdl.TextureSize(texture); }
  void DrawTriangles(const engine::Vertex* v, int vertexCount, const int* indices, int indexCount,
                     engine::TextureId texture) override {
    if (recording) {
      Op op{Op::Kind::Triangles, {}, {}, mSdl.NativeTexture(texture), {}, {}, {}};
      for (int i = 0; i < vertexCount; ++i) op.vertices.push_back(ToSdl(v[i]));
      if (indices) op.indices.assign(indices, indices + indexCount);
      ops.push_back(std::move(op));
    }
    mSdl.DrawTriangles(v, vertexCount, indices, indexCount, texture);
  }
  void PushClip(engine::Rect clip) override {
    if (recording) ops.push_back({Op::Kind::PushClip, {}, {}, nullptr, {}, {}, clip});
    mSdl.PushClip(clip);
  }
  void PopClip() override {
    if (recording) ops.push_back({Op::Kind::PopClip, {}, {}, nullptr, {}, {}, {}});
    mSdl.PopClip();
  }
  void DrawText(const engine::TextStyle& style, std::string_view utf8, engine::Rect box) override {
    if (recording) ops.push_back({Op::Kind::Text, {}, {}, nullptr, style, std::string(utf8), box});
    mSdl.DrawText(style, utf8, box);
  }
  engine::Vec2 MeasureText(const engine::TextStyle& style, std::string_view utf8, float wrap) override {
    return mSdl.MeasureText(style, utf8, wrap);
  }
  bool SaveScreenshot(const std::string& path) override { return mSdl.SaveScreenshot(path); }
  int DrawCallsThisFrame() const override { return mSdl.DrawCallsThisFrame(); }

 private:
  static Uint8 Byte(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }
  static SDL_Vertex ToSdl(const engine::Vertex& v) {
    return {{v.position.x, v.position.y}, {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
            {v.uv.x, v.uv.y}};
  }
  engine::SdlRenderer mSdl;
};

/// The recorded draws issued by hand: geometry as it is, each string
/// rasterised once and copied, clips as SDL clip rectangles.
class RawReplay {
 public:
  explicit RawReplay(SDL_Renderer* renderer) : mRenderer(renderer) {}
  ~RawReplay() {
    for (auto& [key, text] : mTexts) SDL_DestroyTexture(text.texture);
  }
  RawReplay(const RawReplay&) = delete;
  RawReplay& operator=(const RawReplay&) = delete;

  void Frame(const std::vector<RecordingRenderer::Op>& ops) {
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    std::vector<SDL_Rect> clips;
    for (const auto& op : ops) {
      switch (op.kind) {
        case RecordingRenderer::Op::Kind::Triangles:
          SDL_RenderGeometry(mRenderer, op.texture, op.vertices.data(), static_cast<int>(op.vertices.size()),
                             op.indices.empty() ? nullptr : op.indices.data(), static_cast<int>(op.indices.size()));
          break;
        case RecordingRenderer::Op::Kind::Text: DrawText(op); break;
        case RecordingRenderer::Op::Kind::PushClip:
          clips.push_back({static_cast<int>(op.box.x), static_cast<int>(op.box.y), static_cast<int>(op.box.w),
                           static_cast<int>(op.box.h)});
          SDL_RenderSetClipRect(mRenderer, &clips.back());
          break;
        case RecordingRenderer::Op::Kind::PopClip:
          clips.pop_back();
          SDL_RenderSetClipRect(mRenderer, clips.empty() ? nullptr : &clips.back());
          break;
      }
    }
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_RenderPresent(mRenderer);
  }

 private:
  struct Text {
    SDL_Texture* texture;
    int w, h;
  };
  void DrawText(const RecordingRenderer::Op& op) {
    const engine::TextStyle& s = op.style;
    const engine::FontKey font = mFonts.KeyFor(s.face, s.size);
    const SDL_Color c{Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), 255};
    const std::string key = std::to_string(font.pointSize) + ':' + std::to_string(static_cast<int>(font.slot)) + ':' +
                            std::to_string((c.r << 16) | (c.g << 8) | c.b) + ':' + op.text;
    auto it = mTexts.find(key);
    if (it == mTexts.end()) {
      SDL_Surface* surface = TTF_RenderUTF8_Blended(mFonts.Get(font), op.text.c_str(), c);
      Text text{surface ? SDL_CreateTextureFromSurface(mRenderer, surface) : nullptr, surface ? surface->w : 0,
                surface ? surface->h : 0};
      if (surface) SDL_FreeSurface(surface);
      it = mTexts.emplace(key, text).first;
    }
    const Text& text = it->second;
    if (!text.texture) return;
    const float freeX = op.box.w - static_cast<float>(text.w), freeY = op.box.h - static_cast<float>(text.h);
    const float x = op.box.x + (s.hAlign == engine::HAlign::Left ? 0 : s.hAlign == engine::HAlign::Center ? freeX / 2 : freeX);
    const float y = op.box.y + (s.vAlign == engine::VAlign::Top ? 0 : s.vAlign == engine::VAlign::Middle ? freeY / 2 : freeY);
    const SDL_FRect dest{std::round(x), std::round(y), static_cast<float>(text.w), static_cast<float>(text.h)};
    SDL_SetTextureAlphaMod(text.texture, Byte(s.color.a));
    SDL_RenderCopyF(mRenderer, text.texture, nullptr, &dest);
  }
  static Uint8 Byte(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

  SDL_Renderer* mRenderer;
  engine::FontLibrary mFonts;
  std::map<std::string, Text> mTexts;
};

struct BoardRun {
  std::vector<double> ours, raw;
  double inFlight = 0;
  int drawCalls = 0;
  std::size_t ops = 0;
  std::string driver;
};

/// Drops balls (at most `maxNew` a frame) until `kBalls` are in flight and
/// takes out the ones resting longer than kMaxFlightSeconds.
class Keeper {
 public:
  explicit Keeper(boardbench::BoardScene& scene) : mScene(scene) {}
  void Keep(int maxNew) {
    const double now = mScene.App().Time().Time();
    std::map<BallAttr*, double> born;
    std::vector<BallAttr*> stuck;
    for (BallAttr* ball : mScene.Balls().UseList()) {
      auto it = mBorn.find(ball);
      const double at = it == mBorn.end() ? now : it->second;
      if (now - at > kMaxFlightSeconds)
        stuck.push_back(ball);
      else
        born[ball] = at;
    }
    for (BallAttr* ball : stuck) ball->Die();
    mBorn = std::move(born);
    for (int i = 0; i < maxNew && mScene.InFlight() < kBalls; ++i) {
      mScene.Drop(mX(mRng));
      for (BallAttr* ball : mScene.Balls().UseList()) mBorn.try_emplace(ball, now);
    }
    mScene.Pump();
  }

 private:
  boardbench::BoardScene& mScene;
  std::map<BallAttr*, double> mBorn;
  std::mt19937 mRng{77};
  std::uniform_real_distribution<float> mX{-BallController::kDropLimit, BallController::kDropLimit};
};

BoardRun FullScene(int frames) {
  boardbench::DataFolder folder;
  engine::App app(boardbench::Options(folder, false));
  // Our SDL backend, wrapped to record; made before the scene loads its pictures.
  auto& render = app.Get<engine::RenderService>();
  render.SetBackend(std::make_unique<engine::NullRenderer>(app.ScreenSize()));  // lets the window's renderer go
  auto owned = std::make_unique<RecordingRenderer>(app.Window());
  RecordingRenderer& recorder = *owned;
  render.SetBackend(std::move(owned));
  boardbench::BoardScene scene(app);
  Keeper keeper(scene);
  for (int i = 0; i < kWarmUpFrames; ++i) {
    app.Frame(engine::App::kHeadlessFrameDelta);
    keeper.Keep(1);
  }
  RawReplay raw(recorder.Sdl().Native());
  BoardRun run;
  for (int i = 0; i < frames; ++i) {
    // A recorded frame of ours, replayed by hand at once (timed as raw)...
    recorder.recording = true;
    app.Frame(engine::App::kHeadlessFrameDelta);
    recorder.recording = false;
    keeper.Keep(kBalls);
    run.ops = std::max(run.ops, recorder.ops.size());
    auto start = Steady::now();
    raw.Frame(recorder.ops);
    run.raw.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    // ...then one of ours, unrecorded (timed as ours).
    run.ours.push_back(FrameMs(app));
    run.inFlight += scene.InFlight();
    run.drawCalls = std::max(run.drawCalls, recorder.DrawCallsThisFrame());
    keeper.Keep(kBalls);
  }
  run.inFlight /= frames;
  run.driver = recorder.Sdl().DriverName();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(20, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_board_frame [--frames N]\n");
      return 2;
    }
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "bench_board_frame: needs an X display (run it under xvfb-run -a)\n");
    return 2;
  }
  // The software renderer without vsync, and no sound device needed.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_RENDER_VSYNC", "0", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  try {
    const BoardRun board = FullScene(frames);
    const Percentiles o = Summarise(board.ours), r = Summarise(board.raw);
    std::printf("frames: %d of each, renderer \"%s\", window 720x1280, balls in flight %.1f, draw calls up to %d "
                "(%zu recorded operations)\n\n",
                frames, board.driver.c_str(), board.inFlight, board.drawCalls, board.ops);
    std::printf("| side | p50 (ms) | p95 (ms) | mean (ms) | max (ms) |\n|---|---:|---:|---:|---:|\n");
    std::printf("| raw SDL, the same draws | %.2f | %.2f | %.2f | %.2f |\n", r.p50, r.p95, r.mean, r.max);
    std::printf("| ours, the whole frame | %.2f | %.2f | %.2f | %.2f |\n", o.p50, o.p95, o.mean, o.max);
    pegbench::Goals goals;
    goals.RatioAtMost("board frame, 50 balls, p50: ours / raw SDL issuing the same draws", o.p50, r.p50, 1.3, "ms");
    return goals.Finish();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_board_frame: %s\n", error.what());
    return 2;
  }
}
