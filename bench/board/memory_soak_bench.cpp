// Resident memory of the windowed client over thirty minutes of scripted
// play in virtual time: the board in a real 720x1280 window through the SDL
// software renderer, every frame drawn, a tap on the play area every 0.4 s
// at a fresh x, the sync stand-in confirming the change log as a reachable
// server would. VmRSS and its parts are read from /proc/self/status once the
// scene is built and entered, then after every minute. Goal: the client's own
// memory (RssAnon: heap, textures, pools) flat within 5 % from minute 3 to the
// last. VmRSS is printed too, but its file-backed part (libraries, fonts) is
// whatever the kernel keeps cached: on a busy machine it drops by tens of MB
// mid-run.
//
// Drawing every frame of 1/60 s would make thirty game minutes take over an
// hour on the software renderer, so frames are 0.1 s of game time each by
// default (five fixed steps, one drawing): the same play, timers, countdown
// texts and effects, drawn ten times a game second. `--frame-seconds 0.016667`
// runs it unscaled.
//
// Needs an X display (run under `xvfb-run -a`).
//
//   bench_board_memory [--minutes N] [--frame-seconds S]
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/board/board_scene.h"
#include "bench/support/goals.h"
#include "client/board/ball_controller.h"
#include "engine/app/app.h"
#include "engine/scene/component.h"

namespace {

constexpr double kTapEvery = 0.4;

/// A "Vm…:   1234 kB" line of /proc/self/status, in kB; -1 when absent.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
  return -1;
}

struct Sample {
  double minutes;
  long rssKb;
  long anonKb, fileKb;      ///< RssAnon and RssFile
  std::size_t heapKb;       ///< bytes malloc has handed out and not had back
  std::size_t arenaKb;      ///< bytes malloc holds from the system
  std::size_t components;   ///< live components in the App
  std::size_t balls;        ///< made so far (in flight and pooled)
  std::size_t logChars;     ///< open change log
  std::size_t pending;      ///< cut sections not confirmed
};

Sample Take(boardbench::BoardScene& scene, double minutes) {
  engine::App& app = scene.App();
  const auto& all = app.AllComponents();
  const std::size_t live = static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](auto* c) { return c; }));
  const BallController& balls = scene.Balls();
  const struct mallinfo2 heap = mallinfo2();
  return {minutes, StatusKb("VmRSS"), StatusKb("RssAnon"), StatusKb("RssFile"), (heap.uordblks + heap.hblkhd) / 1024,
          (heap.arena + heap.hblkhd) / 1024, live, balls.UseList().size() + balls.PoolList().size(),
          scene.Machine().GetStateChange().GetCommand().size(), scene.Machine().GetLastChanges().size()};
}

}  // namespace

int main(int argc, char** argv) {
  int minutes = 30;
  double frameSeconds = 0.1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
      minutes = std::max(4, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--frame-seconds") == 0 && i + 1 < argc) {
      frameSeconds = std::clamp(std::atof(argv[++i]), 0.001, 0.2);
    } else {
      std::fprintf(stderr, "usage: bench_board_memory [--minutes N (>= 4)] [--frame-seconds S]\n");
      return 2;
    }
  }
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "bench_board_memory: needs an X display (run it under xvfb-run -a)\n");
    return 2;
  }
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_RENDER_VSYNC", "0", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  boardbench::DataFolder folder;
  engine::App app(boardbench::Options(folder, false));
  boardbench::BoardScene scene(app);
  app.AdvanceFrames(1);

  std::vector<Sample> samples{Take(scene, 0)};
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> x(-1.3f, 1.3f);
  double nextTap = 0;
  int taps = 0, dropped = 0;
  const long frames = static_cast<long>(minutes * 60.0 / frameSeconds + 0.5);
  const long perMinute = static_cast<long>(60.0 / frameSeconds + 0.5);
  for (long frame = 1; frame <= frames; ++frame) {
    const bool tap = app.Time().Time() >= nextTap;
    const int before = scene.Machine().GetBallCount();
    if (tap) {
      app.GetInput().InjectTap(scene.TapAt(x(rng)));
      nextTap += kTapEvery;
      ++taps;
    }
    app.Frame(frameSeconds);
    // Pass rewards add balls too; a tap's frame where the count fell dropped one.
    if (tap && scene.Machine().GetBallCount() < before) ++dropped;
    scene.Pump();
    if (frame % perMinute == 0) samples.push_back(Take(scene, static_cast<double>(frame / perMinute)));
  }

  std::printf("%d min of virtual time in frames of %.4f s, %d taps, %d of them dropped a ball, %d syncs confirmed\n\n",
              minutes, frameSeconds, taps, dropped, scene.syncs);
  std::printf(
      "| minute | VmRSS (kB) | RssAnon | RssFile | heap in use (kB) | heap held | live components | balls made | "
      "open log (chars) | pending sections |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Sample& s : samples)
    std::printf("| %.0f | %ld | %ld | %ld | %zu | %zu | %zu | %zu | %zu | %zu |\n", s.minutes, s.rssKb, s.anonKb,
                s.fileKb, s.heapKb, s.arenaKb, s.components, s.balls, s.logChars, s.pending);
  constexpr std::size_t kSettled = 3;  // the first minutes fill pools, caches and atlases
  const long settled = samples[kSettled].anonKb, last = samples.back().anonKb;
  std::printf("\nRssAnon: start %ld kB, minute %zu %ld kB, minute %d %ld kB; VmRSS at the end %ld kB, VmHWM %ld kB\n",
              samples.front().anonKb, kSettled, settled, minutes, last, samples.back().rssKb, StatusKb("VmHWM"));
  pegbench::Goals goals;
  goals.RatioAtMost("windowed client memory (RssAnon), minute " + std::to_string(minutes) + " / minute 3",
                    static_cast<double>(last) / 1024.0, static_cast<double>(settled) / 1024.0, 1.05, "MiB");
  return goals.Finish();
}
