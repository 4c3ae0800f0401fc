// Whole-frame time of the board scene in a real window through the SDL
// software renderer: 50 balls in flight, with the hit, spawn and pass
// effects they set off, over 600 frames; and, in the same process, the
// frame of an empty scene in the same window (clear and present only).
// Prints p50 and p95 of each and their ratios.
//
// Needs an X display (run under `xvfb-run -a`); without one it says so and
// exits 0.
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

#include "bench/board/board_scene.h"
#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/render/renderer.h"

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

std::vector<double> EmptyScene(int frames) {
  boardbench::DataFolder folder;
  engine::App app(boardbench::Options(folder, false));
  app.Get<engine::RenderService>();
  for (int i = 0; i < kWarmUpFrames; ++i) app.Frame(engine::App::kHeadlessFrameDelta);
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) ms.push_back(FrameMs(app));
  return ms;
}

struct BoardRun {
  std::vector<double> ms;
  double inFlight = 0;
  int drawCalls = 0;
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
  boardbench::BoardScene scene(app);
  Keeper keeper(scene);
  for (int i = 0; i < kWarmUpFrames; ++i) {
    app.Frame(engine::App::kHeadlessFrameDelta);
    keeper.Keep(1);
  }
  BoardRun run;
  for (int i = 0; i < frames; ++i) {
    run.ms.push_back(FrameMs(app));
    run.inFlight += scene.InFlight();
    run.drawCalls = std::max(run.drawCalls, app.Get<engine::RenderService>().Backend().DrawCallsThisFrame());
    keeper.Keep(kBalls);
  }
  run.inFlight /= frames;
  if (SDL_Renderer* r = SDL_GetRenderer(app.Window())) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) run.driver = info.name;
  }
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
    std::printf("bench_board_frame: skipped, no DISPLAY (run it under xvfb-run -a)\n");
    return 0;
  }
  // The software renderer without vsync, and no sound device needed.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_RENDER_VSYNC", "0", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  try {
    const std::vector<double> empty = EmptyScene(frames);
    const BoardRun board = FullScene(frames);
    const Percentiles e = Summarise(empty), b = Summarise(board.ms);
    std::printf("frames: %d each, renderer \"%s\", window 720x1280, balls in flight %.1f, draw calls up to %d\n\n",
                frames, board.driver.c_str(), board.inFlight, board.drawCalls);
    std::printf("| scene | p50 (ms) | p95 (ms) | mean (ms) | max (ms) |\n|---|---:|---:|---:|---:|\n");
    std::printf("| empty | %.2f | %.2f | %.2f | %.2f |\n", e.p50, e.p95, e.mean, e.max);
    std::printf("| board, 50 balls | %.2f | %.2f | %.2f | %.2f |\n", b.p50, b.p95, b.mean, b.max);
    std::printf("\nboard / empty: p50 %.2f×, p95 %.2f×\n", b.p50 / e.p50, b.p95 / e.p95);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_board_frame: %s\n", error.what());
    return 1;
  }
  return 0;
}
