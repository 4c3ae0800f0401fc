// Cost of one synchronisation after a 30-second burst of play: 600 mixed
// economic operations (a ball every 1.5 s or so, its hits and kills, refills,
// passes, slot spins with and without videos, skills, the wheel), then the
// monitor's cut, the join of the unconfirmed sections, the money and token
// totals and the 30 "sync/sync" parameters. The baseline copies the same 30
// parameter strings, so the ratio prices everything the economy adds to
// merely handing the texts on.
//
//   BM_CopyParameters  baseline: copy the 30 parameter strings of a burst
//   BM_CutJoinSync     cut + join + totals + parameters after the burst
//   BM_BurstAndSync    the 600 operations themselves and then the same
//
// The machine is rebuilt from the login reply outside the timed part.
#include <benchmark/benchmark.h>

#include "bench/support/median_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client/economy/state_machine.h"
#include "client/economy/sync_parameters.h"
#include "engine/app/app.h"
#include "tests/economy/economy_fakes.h"

namespace {

using economy::StateMachine;
using economy::SyncParameter;

constexpr int kOperations = 600;

/// One operation of the burst, drawn once so that every run plays the same.
struct Operation {
  int kind;
  int a;
  int b;
};

std::vector<Operation> MakeBurst() {
  std::mt19937 rng(20240611);
  // Scene indices (row × 8 + column) of the cells that hold a block.
  std::vector<int> cells;
  for (int index = 0; index < economy::StateCodec::kBoardCells; ++index) {
    if (economy::StateCodec::GetIndexByRC(index / 8, index % 8) >= 0) cells.push_back(index);
  }
  // Kinds by weight: hit, ball, kill, refill, pass, slot gate + spin, video
  // spin, balls by video, skill, wheel, Christmas block.
  std::discrete_distribution<int> kinds{{45, 10, 6, 14, 6, 7, 3, 2, 3, 2, 2}};
  std::vector<Operation> burst;
  for (int i = 0; i < kOperations; ++i) {
    const int kind = kinds(rng);
    const int cell = cells[rng() % cells.size()];
    // Hits and kills take a server position, refills a scene cell.
    const int a = kind == 3 ? cell : economy::StateCodec::SceneIndexToServerIndex(cell);
    burst.push_back({kind, a, static_cast<int>(rng() % 3) + 1});
  }
  return burst;
}

Json BurstLogin() {
  Json info = econtest::LoginInfo();
  // Queues long enough for a whole burst, as the server sends them.
  const auto repeat = [](const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
  };
  info["jar_reserve"] = repeat("abcdef", 40);
  info["jar_fruit_reserve"] = repeat("abcdefghij", 20);
  info["skill_reserve"] = repeat("abc", 60);
  info["slots_common_reserve"] = repeat("aadaebaaac", 20);
  info["super_slots1_reserve"] = repeat("adcaea", 30);
  info["super_slots2_reserve"] = repeat("abdaeafaa", 30);
  info["slots_ad_reserve"] = repeat("dbea", 50);
  info["fruit_1_reserve"] = repeat("abjkmnqrsu", 20);
  info["fruit_2_reserve"] = repeat("cdehloptw", 20);
  info["span_free_reserve"] = repeat("abcdefgh", 25);
  info["span_ad_reserve"] = repeat("ijklmnop", 25);
  info["daily_super_slots_ad"] = 50;
  info["fix_slots"] = 5;
  info["ball_extra"] = 40;
  return info;
}

void Play(StateMachine& sm, const std::vector<Operation>& burst) {
  for (const Operation& op : burst) {
    switch (op.kind) {
      case 0: sm.HitAt(op.a); break;
      case 1: sm.CostBall(); break;
      case 2: sm.KillAt(op.a); break;
      case 3: sm.FillAt(op.a / 8, op.a % 8, op.b); break;
      case 4: sm.PassSkillCast(1 + op.a % 4); break;
      case 5:
        sm.BallThroughSlots();
        for (int row = 1; row <= 3; ++row) benchmark::DoNotOptimize(sm.SlotsCast(row, op.b));
        sm.ToCastSlots(op.b, 0, false, "", "");
        break;
      case 6:
        for (int row = 1; row <= 3; ++row) benchmark::DoNotOptimize(sm.SlotsCastWithAd(row, op.b, "4", "ironsource"));
        sm.ToCastSlots(op.b, 0, true, "4", "ironsource");
        break;
      case 7: sm.RecoverBall(5, "2", "applovin"); break;
      case 8: op.b == 1 ? sm.SkillEnd() : sm.SkillBegin("3", "mopub"); break;
      case 9: op.b == 1 ? sm.NormalSpanEnd() : sm.SpanByAd(false, "5", "unity"); break;
      default: sm.HiyXmasGrid(); break;
    }
  }
}

std::vector<SyncParameter> Sync(StateMachine& sm) {
  sm.NextSection();
  const std::optional<economy::StateChangeShot> shot = sm.JoinStageChangeShot();
  return economy::SyncParameters(*shot, sm.JoinMoneyChangeShot(), sm.JoinChipsChangeShot());
}

/// A headless App in a folder of its own, and the host doubles.
struct World {
  World() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    engine::AppOptions options;
    options.dataDir = folder.string();
    options.seed = 7;
    app = std::make_unique<engine::App>(options);
  }
  ~World() {
    app.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::unique_ptr<StateMachine> Login() { return std::make_unique<StateMachine>(*app, login, host.Host()); }

  std::filesystem::path folder;
  std::unique_ptr<engine::App> app;
  econtest::FakeHost host;
  Json login = BurstLogin();
  std::vector<Operation> burst = MakeBurst();
};

World& TheWorld() {
  static World world;
  return world;
}

void BM_CopyParameters(benchmark::State& state) {
  World& world = TheWorld();
  auto sm = world.Login();
  Play(*sm, world.burst);
  const std::vector<SyncParameter> params = Sync(*sm);
  std::size_t bytes = 0;
  for (const SyncParameter& p : params) bytes += p.name.size() + p.value.size();
  for (auto _ : state) {
    std::vector<SyncParameter> copy = params;
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["changes"] = sm->GetStateChange().GetChangeIndex() - 10;
}

void BM_CutJoinSync(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    auto sm = world.Login();
    Play(*sm, world.burst);
    state.ResumeTiming();
    std::vector<SyncParameter> params = Sync(*sm);
    benchmark::DoNotOptimize(params.data());
    state.PauseTiming();
    sm.reset();
    state.ResumeTiming();
  }
}

void BM_BurstAndSync(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    auto sm = world.Login();
    state.ResumeTiming();
    Play(*sm, world.burst);
    std::vector<SyncParameter> params = Sync(*sm);
    benchmark::DoNotOptimize(params.data());
    state.PauseTiming();
    sm.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_CopyParameters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CutJoinSync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BurstAndSync)->Unit(benchmark::kMicrosecond);

/// The table of times and ratios; false when the sync misses `goalMicros`.
bool PrintRatios(const pegbench::MedianReporter& reporter, double goalMicros) {
  const double copy = reporter.Micros("BM_CopyParameters");
  if (copy <= 0) return false;
  std::printf("\n| part | µs | ratio to copying the parameters |\n|---|---:|---:|\n");
  std::printf("| copy the 30 parameter strings | %.2f | 1 |\n", copy);
  for (const char* name : {"BM_CutJoinSync", "BM_BurstAndSync"}) {
    std::printf("| %s | %.2f | %.1f× |\n", name, reporter.Micros(name), reporter.Micros(name) / copy);
  }
  const double sync = reporter.Micros("BM_CutJoinSync");
  const bool met = sync > 0 && sync < goalMicros;
  std::printf("\ngoal: cut, join and parameters under %.0f µs — %s\n", goalMicros, met ? "met" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  pegbench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const bool met = PrintRatios(reporter, 1000);
  benchmark::Shutdown();
  return met ? 0 : 1;
}
