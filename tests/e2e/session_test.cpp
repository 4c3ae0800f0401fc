// A whole session end to end: a real pegfall-server, the headless client
// through its real launch and real curl transport, 300 taps on the board on
// virtual time, the final sync, and the same device started again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/board/ball_controller.h"
#include "client/board/grid_attr.h"
#include "client/board/grid_controller.h"
#include "client/data/client_settings.h"
#include "client/data/game_config.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools.h"
#include "client/launch/mo_launch.h"
#include "client/net/state_shot_cache.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "client/slots/slots_once_more_panel.h"
#include "engine/app/app.h"
#include "engine/audio/audio_service.h"
#include "engine/http/curl_http_client.h"
#include "engine/http/http_service.h"
#include "engine/scene/game_object.h"
#include "rules/change_grammar.h"
#include "server/testing/server_process.h"
#include "tests/support/server_settings.h"
#include "tests/support/temp_folder.h"

namespace {

using pegfall::server::testing::OpsResult;
using pegfall::server::testing::ServerProcess;
using pegfall::server::testing::ServerProcessOptions;

constexpr int kDrops = 300;
/// Virtual seconds between two taps: balls overlap on the board.
constexpr double kTapGap = 0.3;
/// Seconds a frame takes: a slow phone's 20 frames a second. Physics keeps
/// its fixed step whatever the frame rate; drawing, which headless runs do
/// too, is most of a frame's cost, so fewer frames keep the test short.
constexpr double kFrameDelta = 1.0 / 20;

/// The shipped configuration with passes that pay balls more often: a new
/// player's 30 would not last 300 drops, and no operator command gives balls.
ServerProcessOptions SessionServer() {
  ServerProcessOptions options;
  options.config = [](nlohmann::ordered_json& config) {
    auto& jar = config["reserves"]["jar_reserve"];
    // "m", "n", "o": one, three, five balls, about 1.35 a collection, which
    // outlasts the drops; the rest money, tokens, fruit and board rewards.
    jar["weights"] = {{"o", 200}, {"n", 100}, {"m", 50}, {"a", 80}, {"b", 60}, {"c", 40}, {"d", 120}, {"e", 30},
                      {"h", 150}, {"i", 100}, {"j", 40}, {"k", 20}, {"l", 10}};
  };
  return options;
}

/// One cell as the board shows it and as the state machine holds it.
struct CellView {
  int row = 0, column = 0;
  GridShape shape = GridShape::Empty;
  int life = 0;
  int machineType = -1, machineHp = -1;
  bool operator==(const CellView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const CellView& c) {
  return out << "Grid" << c.row << c.column << " shape " << static_cast<int>(c.shape) << " life " << c.life
             << " machine " << c.machineType << "/" << c.machineHp;
}

/// The curl backend, keeping the "command" of every sync it sends.
class SyncRecorder final : public engine::HttpClient {
 public:
  engine::HttpRequestId Send(engine::HttpRequest request, Callback done) override {
    if (request.method == engine::HttpMethod::Post && request.url.find("/sync/sync") != std::string::npos) {
      const auto form = nlohmann::ordered_json::parse(request.body, nullptr, false);
      if (form.is_object() && form.contains("command")) commands.push_back(form["command"].get<std::string>());
    }
    return mCurl.Send(std::move(request), std::move(done));
  }
  void Cancel(engine::HttpRequestId id) override { mCurl.Cancel(id); }
  void Poll() override { mCurl.Poll(); }

  std::vector<std::string> commands;

 private:
  engine::CurlHttpClient mCurl;
};

/// The game as one device runs it: started through the launch driver, on
/// the real curl backend, against the server's two base URLs.
class Device {
 public:
  /// `clockAhead`: seconds the device clock is ahead of the system clock at the start.
  Device(const std::filesystem::path& folder, const ServerProcess& server, std::int64_t clockAhead = 0)
      : app(Options(folder)) {
    http = &app.Get<engine::HttpService>().SetBackend(std::make_unique<SyncRecorder>());
    ClientSettings settings = pegtest::SettingsFor(server, "session password", 5);
    app.Get<engine::AudioService>().LoadClips(std::filesystem::path(PEGFALL_SOURCE_DIR) / "assets/sounds");
    PlayerData::Setup(app, {settings.SaveSecretOf(), {}});
    GameConfig::Apply(app, std::move(settings));
    // The monitor's seconds pass on virtual time; the sum stays inside the
    // server's time-stamp window for a session this long.
    NetClock::Of(app).SetSource([this, clockAhead] {
      return GameTools::GetTimeStamp(true) + clockAhead + std::llround(app.Time().RealTime());
    });
    EventCenter::Get(app).Add(GEventId::kRoadBlockPowerUp, EventCallback<>(this, [this] { ++drops; }));
    app.Get<MoLaunch>().Start();
  }

  /// Frames until `done`, a short real pause now and then so replies arrive; false after `realSeconds`.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    for (int frame = 0; !done(); ++frame) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      app.Frame(kFrameDelta);
      if (frame % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void RunFor(double virtualSeconds) {
    const double end = app.Time().RealTime() + virtualSeconds;
    RunUntil([&] { return app.Time().RealTime() >= end; }, 600);
  }

  /// A poor spin offers one more for a video, over the board: the player declines.
  bool DeclineSlotOffer() {
    engine::GameObject* object = app.Scenes().Find("SlotsOnceMorePanel");
    auto* offer = object ? object->GetComponent<SlotsOnceMorePanel>() : nullptr;
    if (!offer || !offer->isShow) return false;
    offer->OnClose();
    return true;
  }

  economy::StateMachine& Machine() { return *PlayerDataServer::GetStateMachine(app); }
  PlayerDataServer& Server() { return *PlayerDataServer::Instance(app); }
  BallController& Balls() { return BallController::Get(app); }
  bool Settled() {
    return !Server().SyncInFlight() && Machine().GetLastChanges().empty() && !Machine().GetStateChange().HasChange();
  }

  /// The 49 cells in the board's order.
  std::vector<CellView> Board() {
    std::vector<CellView> cells;
    for (GridAttr* cell : GridController::Get(app).AllGrid()) {
      CellView view{cell->row, cell->colmn, cell->data.shape, cell->data.life};
      if (auto point = Machine().GetGamePointAt(cell->row - 1, cell->colmn - 1)) {
        view.machineType = point->type;
        view.machineHp = point->hp;
      }
      cells.push_back(view);
    }
    return cells;
  }

  engine::App app;
  SyncRecorder* http = nullptr;
  int drops = 0;  ///< paid drops (event 10009)

 private:
  static engine::AppOptions Options(const std::filesystem::path& folder) {
    engine::AppOptions options;
    options.dataDir = (folder / "client").string();
    options.seed = 7;
    return options;
  }
};

/// What the operator commands say about one player.
struct Booked {
  std::int64_t cents = 0;
  std::int64_t chips = 0;
  std::int64_t lastChange = -1;
  std::string discrepancies;  ///< the rows below the header, empty when none
  std::vector<std::pair<std::int64_t, std::int64_t>> syncRanges;  ///< change ranges of the sync entries, in order
};

Booked ReadBooked(const ServerProcess& server, const std::string& user) {
  Booked booked;
  const OpsResult balance = server.Ops({"balance", user});
  EXPECT_EQ(balance.exitCode, 0) << balance.output;  // 0: the balance equals its ledger sum
  double money = 0;
  long long chips = 0;
  if (std::sscanf(balance.output.c_str(), "player %*[0-9]: money %lf, chips %lld", &money, &chips) != 2) {
    ADD_FAILURE() << "unexpected balance output: " << balance.output;
  }
  booked.cents = std::llround(money * 100);
  booked.chips = chips;

  const OpsResult players = server.Ops({"players"});
  EXPECT_EQ(players.exitCode, 0) << players.output;
  std::istringstream rows(players.output);
  for (std::string line; std::getline(rows, line);) {
    std::istringstream fields(line);
    std::string id, device, created, days, change;
    if (fields >> id >> device >> created >> days >> change && id == user) booked.lastChange = std::stoll(change);
  }

  const OpsResult ledger = server.Ops({"ledger", user});
  EXPECT_EQ(ledger.exitCode, 0) << ledger.output;
  std::istringstream entries(ledger.output);
  for (std::string line; std::getline(entries, line);) {
    std::istringstream fields(line);
    std::string entry, range, money, chips, reason;
    long long begin = 0, end = 0;
    if (fields >> entry >> range >> money >> chips >> reason && reason == "sync" &&
        std::sscanf(range.c_str(), "%lld-%lld", &begin, &end) == 2) {
      booked.syncRanges.emplace_back(begin, end);
    }
  }

  const OpsResult diffs = server.Ops({"discrepancies", "--user", user});
  EXPECT_EQ(diffs.exitCode, 0) << diffs.output;
  booked.discrepancies = diffs.output.substr(std::min(diffs.output.size(), diffs.output.find('\n') + 1));
  return booked;
}

class Session : public testing::Test {
 protected:
  Session() : server(folder.Path(), SessionServer()) { server.Start(); }

  std::unique_ptr<Device> Launch(std::int64_t clockAhead = 0) {
    auto device = std::make_unique<Device>(folder.Path(), server, clockAhead);
    EXPECT_TRUE(device->RunUntil([&d = *device] { return d.app.Get<MoLaunch>().IsEntered(); })) << "never entered";
    return device;
  }

  pegtest::TempFolder folder;
  ServerProcess server;
};

TEST_F(Session, ThreeHundredDropsAreAllBookedAndTheRestartedDeviceShowsTheSameBoardAndBalances) {
  std::unique_ptr<Device> first = Launch();
  ASSERT_TRUE(first->app.Get<MoLaunch>().IsEntered());
  const std::string user = PlayerData::Account(first->app).userId;
  ASSERT_FALSE(user.empty());
  const PlayerCurrency atStart = PlayerData::Account(first->app).currency;

  // Taps across the whole play area, each one a paid drop, one every kTapGap.
  std::mt19937 positions(11);
  std::uniform_real_distribution<float> across(20, 700);
  for (int tap = 0; tap < kDrops; ++tap) {
    // Out of balls: the ones still falling may bring some from the passes.
    const auto canDrop = [&d = *first] { return d.Machine().GetBallCount() > 0 || d.Balls().UseList().empty(); };
    ASSERT_TRUE(first->RunUntil(canDrop)) << "stuck before tap " << tap;
    ASSERT_GT(first->Machine().GetBallCount(), 0) << "the supply ran out after " << tap << " drops";
    first->DeclineSlotOffer();
    const int before = first->drops;
    first->app.GetInput().InjectTap({across(positions), 700});
    first->app.Frame(kFrameDelta);
    ASSERT_EQ(first->drops, before + 1) << "tap " << tap << " dropped no ball; refused: "
                                        << server.Ops({"refusals"}).output;
    first->RunFor(kTapGap);
  }
  // Every ball runs out: through the hole, a pass or off the board.
  ASSERT_TRUE(first->RunUntil([&d = *first] { return d.Balls().UseList().empty(); }, 60))
      << first->Balls().UseList().size() << " balls still on the board";

  first->Server().SyncStateToServer(true);
  ASSERT_TRUE(first->RunUntil([&d = *first] { return d.Settled(); })) << "the final sync was not confirmed";
  // An honest client never meets a refusal: the operator's record stays empty (its header only).
  const OpsResult refusals = server.Ops({"refusals"});
  EXPECT_EQ(std::count(refusals.output.begin(), refusals.output.end(), '\n'), 1) << refusals.output;
  EXPECT_EQ(StateShotCache::Get(first->app), "");

  const PlayerCurrency shown = PlayerData::Account(first->app).currency;
  const int lastChange = first->Machine().GetStateChange().GetChangeIndex();
  const int balls = first->Machine().GetBallCount();
  const economy::StateMachineShot end = first->Machine().SnapShot();
  const std::vector<CellView> board = first->Board();
  ASSERT_EQ(board.size(), 49u);
  for (const CellView& cell : board) {
    SCOPED_TRACE(testing::PrintToString(cell));
    EXPECT_EQ(static_cast<int>(cell.shape), cell.machineType);  // the board shows what the state machine holds
    if (cell.shape != GridShape::Empty && cell.shape != GridShape::Stone) {
      EXPECT_EQ(cell.life, cell.machineHp);
    }
  }
  // The session was play, not just drops: hits, kills, refills, pass rewards and spent balls were sent.
  std::string letters;
  for (const std::string& command : first->http->commands) {
    std::istringstream groups(command);
    for (std::string group; std::getline(groups, group, ',');) {
      if (!group.empty() && letters.find(group[0]) == std::string::npos) letters += group[0];
    }
  }
  for (char kind : {'1', '2', '3', '5', '9'}) {
    EXPECT_NE(letters.find(kind), std::string::npos) << kind << " in " << letters;
  }
  // Balls went through the hole and the machine spun: its spins are in the booked figures below.
  int passes = 0, spins = 0;
  for (const std::string& command : first->http->commands) {
    for (const economy::Change& change : economy::ParseCommand(command).changes) {
      if (change.letter != 'f') continue;
      if (change.value == "c") ++passes;
      if (change.value == "d" || change.value == "i" || change.value == "j") ++spins;
    }
  }
  EXPECT_GT(passes, 0);
  EXPECT_GT(spins, 0);
  EXPECT_LE(spins, passes);

  const Booked booked = ReadBooked(server, user);
  EXPECT_EQ(booked.lastChange, lastChange);
  EXPECT_EQ(booked.cents, std::llround(shown.dollar * 100));
  EXPECT_EQ(booked.chips, shown.coin);
  EXPECT_EQ(booked.discrepancies, "");
  EXPECT_GT(shown.coin, atStart.coin);  // what the session earned is in the booked figures
  // Booked once each, in order, from the first change to the last.
  ASSERT_FALSE(booked.syncRanges.empty());
  EXPECT_EQ(booked.syncRanges.front().first, 1);
  for (std::size_t i = 1; i < booked.syncRanges.size(); ++i) {
    EXPECT_EQ(booked.syncRanges[i].first, booked.syncRanges[i - 1].second + 1) << "entry " << i;
  }
  EXPECT_EQ(booked.syncRanges.back().second, lastChange);
  EXPECT_GT(lastChange, kDrops);

  // The same device started again, its clock where it was, logs in by itself
  // with the stored token and shows the server's copy.
  const auto ahead = std::llround(first->app.Time().RealTime());
  first.reset();
  std::unique_ptr<Device> second = Launch(ahead);
  ASSERT_TRUE(second->app.Get<MoLaunch>().IsEntered());
  EXPECT_EQ(PlayerData::Account(second->app).userId, user);
  EXPECT_EQ(second->Board(), board);
  EXPECT_EQ(PlayerData::Account(second->app).currency, shown);
  const economy::StateMachineShot again = second->Machine().SnapShot();
  EXPECT_EQ(again.mDesktopStage, end.mDesktopStage);
  EXPECT_EQ(again.mChangeIndex, lastChange);
  // Each side anchors the regenerating supply on its own clock, so the stamps
  // may differ by seconds; the balls held may not.
  EXPECT_EQ(again.mBallExtra, end.mBallExtra);
  EXPECT_EQ(second->Machine().GetBallCount(), balls);
}

}  // namespace
