// Frame time of the board scene in a real window through the SDL software
// renderer with the slot machine spinning three rows, against the same scene
// with the machine still, 50 balls in flight in both, in one run: the same
// App alternates still and spinning phases, so both see the same board, the
// same balls and the same machine load. Prints p50, p95 and mean of each,
// their ratios and GOAL lines; exits 1 when the spinning machine adds more
// than 15 % to the median or the mean frame.
//
// Needs an X display (run under `xvfb-run -a`); without one it says so and
// exits 0.
//
//   bench_slots_frame [--frames N] [--rounds R]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "bench/board/board_scene.h"
#include "bench/support/goals.h"
#include "client/board/game_panel.h"
#include "client/slots/ab_slot.h"
#include "client/slots/slot_machine_scene.h"
#include "client/slots/slot_result_new.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"

namespace {

using Steady = std::chrono::steady_clock;
constexpr int kBalls = 50;
constexpr int kWarmUpFrames = 240;
/// Frames after the last request before a still phase is timed: the last
/// spin's reels (1.9 s) and its reward (1.5 s) are over by then.
constexpr int kSettleFrames = 240;
constexpr double kGoal = 1.15;
/// A ball resting for good on a block is taken out after this long.
constexpr double kMaxFlightSeconds = 12.0;

struct Summary {
  double p50, p95, mean;
};

Summary Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  double sum = 0;
  for (double v : ms) sum += v;
  return {at(0.50), at(0.95), sum / static_cast<double>(ms.size())};
}

class Run {
 public:
  Run() : mApp(boardbench::Options(mFolder, false)), mBoard(mApp) {
    GamePanel& panel = *mApp.Scenes().Find("GamePanel")->GetComponent<GamePanel>();
    mSlots = slot_machine_scene::Build(mApp, panel);
    // The offer after a poor spin would cover the board: the figure is the machine's.
    mSlots.machine->onceMorePanel = nullptr;
    AB_Slot::SetAB(mApp, AB_Slot::kNewRequested);
    for (int i = 0; i < kWarmUpFrames; ++i) Frame(false);
  }

  /// One frame, balls kept at kBalls; with `spinning` the machine is asked
  /// for a spin whenever it is still, three requests at once so all three
  /// rows are lit. Returns the frame's milliseconds.
  double Frame(bool spinning) {
    if (spinning && mSlots.machine->state == Roll_State::Static && mSlots.machine->QueueSize() == 0)
      for (int i = 0; i < 3; ++i) mSlots.machine->Start_Slot();
    const auto start = Steady::now();
    mApp.Frame(engine::App::kHeadlessFrameDelta);
    const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
    KeepBalls();
    if (mSlots.machine->state == Roll_State::Rolling) {
      ++mSpinningFrames;
      if (mSlots.machine->RowsWhenSlot() == 3) ++mThreeRowFrames;
    }
    return ms;
  }

  int spinningFrames() const { return mSpinningFrames; }
  int threeRowFrames() const { return mThreeRowFrames; }
  double InFlight() { return mBoard.InFlight(); }
  void ResetCounts() { mSpinningFrames = mThreeRowFrames = 0; }

 private:
  void KeepBalls() {
    const double now = mApp.Time().Time();
    std::vector<BallAttr*> stuck;
    for (BallAttr* ball : mBoard.Balls().UseList()) {
      auto [it, fresh] = mBorn.try_emplace(ball, now);
      if (!fresh && now - it->second > kMaxFlightSeconds) stuck.push_back(ball);
    }
    for (BallAttr* ball : stuck) {
      mBorn.erase(ball);
      ball->Die();
    }
    for (auto it = mBorn.begin(); it != mBorn.end();) {
      const auto& used = mBoard.Balls().UseList();
      it = std::find(used.begin(), used.end(), it->first) == used.end() ? mBorn.erase(it) : std::next(it);
    }
    for (int i = 0; i < 2 && mBoard.InFlight() < kBalls; ++i) mBoard.Drop(mX(mRng));
    mBoard.Pump();
  }

  boardbench::DataFolder mFolder;
  engine::App mApp;
  boardbench::BoardScene mBoard;
  slot_machine_scene::SlotScene mSlots;
  std::map<BallAttr*, double> mBorn;
  std::mt19937 mRng{91};
  std::uniform_real_distribution<float> mX{-BallController::kDropLimit, BallController::kDropLimit};
  int mSpinningFrames = 0, mThreeRowFrames = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int frames = 300, rounds = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(20, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_slots_frame [--frames N] [--rounds R]\n");
      return 2;
    }
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("bench_slots_frame: skipped, no DISPLAY (run it under xvfb-run -a)\n");
    return 0;
  }
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_RENDER_VSYNC", "0", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  try {
    Run run;
    std::vector<double> still, spinning;
    double balls = 0;
    for (int round = 0; round < rounds; ++round) {
      for (int i = 0; i < kSettleFrames; ++i) run.Frame(false);
      for (int i = 0; i < frames; ++i) {
        still.push_back(run.Frame(false));
        balls += run.InFlight();
      }
      run.ResetCounts();
      for (int i = 0; i < frames; ++i) {
        spinning.push_back(run.Frame(true));
        balls += run.InFlight();
      }
      if (run.threeRowFrames() < frames * 3 / 4) {
        std::fprintf(stderr, "bench_slots_frame: the machine spun three rows in only %d of %d frames\n",
                     run.threeRowFrames(), frames);
        return 1;
      }
    }
    const Summary s = Summarise(still), m = Summarise(spinning);
    std::printf("frames: %d per phase, %d rounds, window 720x1280, software renderer, balls in flight %.1f\n\n",
                frames, rounds, balls / static_cast<double>(still.size() + spinning.size()));
    std::printf("| machine | p50 (ms) | p95 (ms) | mean (ms) |\n|---|---:|---:|---:|\n");
    std::printf("| still | %.2f | %.2f | %.2f |\n", s.p50, s.p95, s.mean);
    std::printf("| spinning three rows | %.2f | %.2f | %.2f |\n", m.p50, m.p95, m.mean);
    std::printf("\nspinning / still: p50 %.3f×, p95 %.3f×, mean %.3f×\n", m.p50 / s.p50, m.p95 / s.p95,
                m.mean / s.mean);
    pegbench::Goals goals;
    goals.RatioAtMost("slots spinning three rows, p50 frame", m.p50, s.p50, kGoal, "ms");
    goals.RatioAtMost("slots spinning three rows, mean frame", m.mean, s.mean, kGoal, "ms");
    return goals.Finish();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_slots_frame: %s\n", error.what());
    return 1;
  }
}
