// Resident memory of the board over ten minutes of scripted play in virtual
// time: a headless App (null renderer) running frames of 1/60 s, a tap on
// the play area every 0.4 s at a fresh x, the sync stand-in confirming the
// change log as a reachable server would. VmRSS is read from
// /proc/self/status once the scene is built and entered, then after every
// minute; growth is the 10-minute figure over the 1-minute one.
//
//   bench_board_memory [--minutes N]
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
#include "client/board/ball_controller.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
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
  int minutes = 10;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) {
      minutes = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_board_memory [--minutes N]\n");
      return 2;
    }
  }
  boardbench::DataFolder folder;
  engine::App app(boardbench::Options(folder, true));
  boardbench::BoardScene scene(app);
  app.AdvanceFrames(1);

  std::vector<Sample> samples{Take(scene, 0)};
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> x(-1.3f, 1.3f);
  double nextTap = 0;
  int taps = 0, dropped = 0;
  const long frames = static_cast<long>(minutes * 60.0 / engine::App::kHeadlessFrameDelta + 0.5);
  const long perMinute = static_cast<long>(60.0 / engine::App::kHeadlessFrameDelta + 0.5);
  for (long frame = 1; frame <= frames; ++frame) {
    const bool tap = app.Time().Time() >= nextTap;
    const int before = scene.Machine().GetBallCount();
    if (tap) {
      app.GetInput().InjectTap(scene.TapAt(x(rng)));
      nextTap += kTapEvery;
      ++taps;
    }
    app.Frame(engine::App::kHeadlessFrameDelta);
    // Pass rewards add balls too; a tap's frame where the count fell dropped one.
    if (tap && scene.Machine().GetBallCount() < before) ++dropped;
    scene.Pump();
    if (frame % perMinute == 0) samples.push_back(Take(scene, static_cast<double>(frame / perMinute)));
  }

  std::printf("%d min of virtual time, %d taps, %d of them dropped a ball, %d syncs confirmed, %zu sounds recorded\n\n",
              minutes, taps, dropped, scene.syncs, app.Get<engine::AudioService>().Played().size());
  std::printf(
      "| minute | VmRSS (kB) | RssAnon | RssFile | heap in use (kB) | heap held | live components | balls made | "
      "open log (chars) | pending sections |\n");
  std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Sample& s : samples)
    std::printf("| %.0f | %ld | %ld | %ld | %zu | %zu | %zu | %zu | %zu | %zu |\n", s.minutes, s.rssKb, s.anonKb,
                s.fileKb, s.heapKb, s.arenaKb, s.components, s.balls, s.logChars, s.pending);
  const long start = samples.front().rssKb, one = samples.size() > 1 ? samples[1].rssKb : -1,
             last = samples.back().rssKb;
  std::printf("\nVmRSS: start %ld kB, 1 min %ld kB, %d min %ld kB; growth %d min / 1 min = %.3f×; VmHWM %ld kB\n",
              start, one, minutes, last, minutes, one > 0 ? static_cast<double>(last) / static_cast<double>(one) : 0.0,
              StatusKb("VmHWM"));
  return 0;
}
