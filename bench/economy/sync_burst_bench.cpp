// The client's synchronisation after a 30-second burst of play: 600 mixed
// economic operations (a ball every 1.5 s or so, its hits and kills, refills,
// passes, slot spins with and without videos, skills, the wheel), then
// PlayerDataServer::SyncStateToServer as the monitor calls it: the cut, the
// join of the unconfirmed sections, the money and token totals, the 30
// "sync/sync" parameters, the stored shot handed to the file writer, the
// signed request handed to the transport (a scripted one: no network).
//
//   BM_CutJoinParameters  reference: the economy's part alone (cut, join,
//                         totals, parameters) on the same burst
//   BM_ClientSync         the whole path, on the frame thread
//   frames during syncs   App frames in which a sync is sent and confirmed,
//                         the saves they cause included (the player record,
//                         the preferences): the slowest must stay under 16 ms.
//                         On a shared machine the slowest wall time is mostly
//                         the scheduler's (the frame thread waiting for a
//                         CPU), so the goal takes each frame's wall time less
//                         its run-queue wait (/proc/thread-self/schedstat):
//                         time blocked on a disk write or fsync still counts.
//
// The state machine is rebuilt from a login outside the timed part.
#include <benchmark/benchmark.h>

#include "bench/support/median_reporter.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/goals.h"
#include "client/data/client_settings.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/economy/sync_parameters.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "client/net/system_panels.h"
#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/http/fake_http_client.h"
#include "engine/http/http_service.h"
#include "engine/storage/file_writer.h"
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

constexpr std::int64_t kClockStart = 1'700'000'000;

/// A client in a folder of its own: settings, the player record, the server
/// clock on the App's time, the system panels, a scripted game server that
/// answers every "sync/sync" with a refusal (the flight ends; nothing merges).
class Client {
 public:
  Client() : mFolder(MakeFolder()), mApp(std::make_unique<engine::App>(Options(mFolder))) {
    engine::App& app = *mApp;
    mFake = &app.Get<engine::HttpService>().SetBackend(std::make_unique<engine::FakeHttpClient>());
    mFake->OnMatch([](const engine::HttpRequest& r) { return r.url.find("sync/sync") != std::string::npos; })
        .Reply(200, R"({"code":5})");
    ClientSettings settings;
    settings.apiUrl = settings.testApiUrl = "http://game.test/api/";
    settings.adminUrl = "http://admin.test:9000";
    settings.signingKey = "K3yK3yK3yK3yK3yK3yK3yK3yK3yK3y12";
    settings.adminAuthorization = "bench";
    settings.savePassword = "bench password";
    settings.saveSalt.assign(32, 7);
    GameConfig::Apply(app, settings);
    PlayerData::Setup(app, {settings.SaveSecretOf(), [] { return 20260101; }});
    NetClock::Of(app).SetSource([this] { return kClockStart + std::llround(mApp->Time().RealTime()); });
    SystemPanels::Build(app);
    app.AdvanceFrames(1);
  }
  ~Client() {
    mApp.reset();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  engine::App& App() { return *mApp; }
  PlayerDataServer& Server() { return *PlayerDataServer::Instance(*mApp); }

  /// A fresh login: a new state machine with the burst's queues, no sync in flight.
  StateMachine& LogIn() {
    Json info = BurstLogin();
    info["last_change"] = "10";
    Server().SetLoginData(Json{{"game_info", info}, {"authorization", "tok-1"}, {"user_id", "1001"},
                               {"balance", {{"money", 1.25}, {"chips", 500}}}});
    return *Server().get_stateMachine();
  }
  /// Delivers the reply of the sync in flight and finishes the writes asked for.
  void Settle() {
    mApp->AdvanceFrames(2);
    mApp->Get<engine::FileWriter>().Flush();
  }
  std::size_t Sent() const { return mFake->Requests().size(); }

 private:
  static std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pegfall-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }
  static engine::AppOptions Options(const std::filesystem::path& folder) {
    engine::AppOptions options;
    options.dataDir = folder.string();
    options.seed = 7;
    return options;
  }

  std::filesystem::path mFolder;
  std::unique_ptr<engine::App> mApp;
  engine::FakeHttpClient* mFake = nullptr;
};

Client& TheClient() {
  static Client client;
  return client;
}

const std::vector<Operation>& TheBurst() {
  static const std::vector<Operation> burst = MakeBurst();
  return burst;
}

void BM_CutJoinParameters(benchmark::State& state) {
  Client& client = TheClient();
  for (auto _ : state) {
    state.PauseTiming();
    StateMachine& sm = client.LogIn();
    Play(sm, TheBurst());
    state.ResumeTiming();
    std::vector<SyncParameter> params = Sync(sm);
    benchmark::DoNotOptimize(params.data());
  }
  state.counters["changes"] = client.Server().get_stateMachine()->GetStateChange().GetChangeIndex() - 10;
}

void BM_ClientSync(benchmark::State& state) {
  Client& client = TheClient();
  const std::size_t before = client.Sent();
  for (auto _ : state) {
    state.PauseTiming();
    client.Settle();
    StateMachine& sm = client.LogIn();
    Play(sm, TheBurst());
    state.ResumeTiming();
    client.Server().SyncStateToServer(false);
  }
  client.Settle();
  state.counters["sent"] = static_cast<double>(client.Sent() - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_CutJoinParameters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClientSync)->Unit(benchmark::kMicrosecond);

/// Nanoseconds this thread has waited on a run queue for a CPU so far; -1
/// where the kernel does not say.
long long RunQueueWaitNs() {
  std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
  if (!f) return -1;
  long long running = 0, waiting = -1;
  if (std::fscanf(f, "%lld %lld", &running, &waiting) != 2) waiting = -1;
  std::fclose(f);
  return waiting;
}

struct SyncFrames {
  double slowestWallMs = 0;  ///< as a clock on the wall saw it
  double slowestOwnMs = 0;   ///< less the time the thread waited for a CPU
  double waitOfSlowestWallMs = 0;
  int overBudget = 0;        ///< frames of 16 ms or more on the wall
  int frames = 0;
};

/// Frame times of a client that plays the burst over `every` frames, syncs,
/// and plays on for a second (the answer arrives, the saves asked for "soon"
/// are written), `syncs` times. A fresh login between rounds, outside the
/// timing, gives every round the same burst.
SyncFrames SlowestSyncFrame(int syncs, int every) {
  Client client;
  engine::App& app = client.App();
  const std::vector<Operation>& burst = TheBurst();
  const std::size_t perFrame = burst.size() / static_cast<std::size_t>(every - 1) + 1;
  std::size_t next = 0;
  int frame = 0;
  const int hook = app.AddHook(engine::App::Phase::Update, 0, [&] {
    StateMachine& sm = *client.Server().get_stateMachine();
    const std::size_t end = std::min(burst.size(), next + perFrame);
    Play(sm, std::vector<Operation>(burst.begin() + static_cast<std::ptrdiff_t>(next),
                                    burst.begin() + static_cast<std::ptrdiff_t>(end)));
    next = end;
    if (++frame == every) client.Server().SyncStateToServer(false);
  });
  constexpr int kFollowers = 70;  // the answer, the saves a second later
  SyncFrames result;
  for (int round = -2; round < syncs; ++round) {  // two rounds of warm-up
    client.LogIn();
    next = 0;
    frame = 0;
    for (int f = 0; f < every + kFollowers; ++f) {
      const long long waitedBefore = RunQueueWaitNs();
      const auto start = std::chrono::steady_clock::now();
      app.Frame(engine::App::kHeadlessFrameDelta);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      const long long waitedAfter = RunQueueWaitNs();
      const double waited = waitedBefore >= 0 && waitedAfter >= 0 ? (waitedAfter - waitedBefore) / 1e6 : 0;
      if (round < 0) continue;
      ++result.frames;
      result.overBudget += ms >= 16;
      if (ms > result.slowestWallMs) {
        result.slowestWallMs = ms;
        result.waitOfSlowestWallMs = waited;
      }
      result.slowestOwnMs = std::max(result.slowestOwnMs, ms - waited);
    }
  }
  app.RemoveHook(hook);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  engine::SetLogLevel(engine::LogLevel::Warning);
  std::vector<char*> args = pegbench::Interleaved(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
  pegbench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const SyncFrames frames = SlowestSyncFrame(200, 30);
  std::printf("\n%d frames of 200 rounds of play, sync, answer and saves:\n"
              "  slowest on the wall %.2f ms (of which %.2f ms waiting for a CPU); %d frames of 16 ms or more\n"
              "  slowest less its waits for a CPU %.2f ms\n",
              frames.frames, frames.slowestWallMs, frames.waitOfSlowestWallMs, frames.overBudget, frames.slowestOwnMs);
  pegbench::Goals goals;
  const double sync = reporter.Micros("BM_ClientSync"), economy = reporter.Micros("BM_CutJoinParameters");
  char reference[64];
  std::snprintf(reference, sizeof reference, "%.1f us (cut, join, parameters)", economy);
  // A benchmark left out by a filter reports no time: that is no figure, not a fast one.
  goals.Below("client sync path, 600 operations (SyncStateToServer)", sync > 0 ? sync : -1, 1000, "us", reference);
  char wall[64];
  std::snprintf(wall, sizeof wall, "%.2f ms on the wall", frames.slowestWallMs);
  goals.Below("slowest frame around syncs and their saves, less its waits for a CPU", frames.slowestOwnMs, 16, "ms",
              wall);
  benchmark::Shutdown();
  return goals.Finish();
}
