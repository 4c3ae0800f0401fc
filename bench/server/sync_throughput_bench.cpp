// sync/sync throughput and latency on loopback: 64 keep-alive clients, each a
// player sending realistic 100-change batches, next to upgrade/check (the
// HTTP floor: signed, no database) measured in the same run; then both again
// with 1,000 extra idle keep-alive connections open. The server is the real
// pegfall-server binary (synchronous=FULL), pinned to its own cores; the
// clients run on the others.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include "bench/support/goals.h"
#include "bench/support/load_result.h"
#include "server/core/clock.h"
#include "server/testing/server_process.h"
#include "server/testing/session_player.h"
#include "server/testing/signed_client.h"

namespace {

using namespace pegfall::server;
using testing::ApiReply;
using testing::ServerProcess;
using testing::SessionPlayer;
using testing::SignedClient;
using Clock = std::chrono::steady_clock;

constexpr const char* kKey = testing::kSigningKey;

// Only seconds, clients, idle and dbWorkers can be set from the command line; serverCpus and
// ioThreads keep these defaults. The clients value is both the number of players and the number of
// threads in a phase.
struct Options {
  int clients = 64;
  int idle = 1000;
  double seconds = 10;
  std::vector<int> serverCpus{0, 1};
  int ioThreads = 2;
  int dbWorkers = 32;
};

cpu_set_t Cpus(const std::vector<int>& cpus) {
  cpu_set_t set;
  // A local cpu_set_t starts with indeterminate bits, so it must be cleared before single CPUs are
  // added.
  CPU_ZERO(&set);
  for (int cpu : cpus) CPU_SET(cpu, &set);
  return set;
}

// One simulated user, kept through warm-up and all phases, so its session carries on from one sync
// phase to the next. Within a phase only the thread with the same index touches it, which is why
// it needs no lock.
struct Player {
  std::string udid;
  std::string token;
  std::unique_ptr<SessionPlayer> session;
};

using Result = pegbench::LoadResult;

// Built anew for each request, because the parameters carry the current time.
ParamMap Common(const std::string& udid) {
  return SignedClient::CommonParams(udid, SystemClock().NowSeconds());
}

// Every client sends requests back to back on its own connection for `seconds`.
template <typename Request>
Result Run(const Options& options, std::uint16_t port, std::vector<Player>& players, Request request) {
  // One list per thread: each thread appends only to its own, so the timings need no lock. The
  // outer vector must keep its size while the threads run.
  std::vector<std::vector<double>> latencies(players.size());
  std::atomic<long> failures{0};
  // A single deadline shared by all threads. It is checked only between requests, so a request
  // begun just before it still runs to its end and is counted.
  const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < players.size(); ++i) {
    threads.emplace_back([&, i] {
      SignedClient client("127.0.0.1", port, kKey);
      while (Clock::now() < end) {
        const auto begin = Clock::now();
        // A failed request is counted here and still timed below, so failures are part of the
        // latency figures too.
        if (!request(client, players[i])) ++failures;
        latencies[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
      }
    });
  }
  // The threads hold references to this function's locals, and the lists may be read only once
  // every writer has finished.
  for (auto& t : threads) t.join();
  return pegbench::Summarise(latencies, options.seconds, failures.load());
}

bool UpgradeCheck(SignedClient& client, Player& player) {
  return client.Get("upgrade/check", Common(player.udid)).code == 0;
}

// Plays 100 changes, sends them and feeds the server's game_info back into the session before the
// next batch is played. Playing and building the batch happen inside the time Run measures, so
// they count towards the latency. On an error code the session is left unconfirmed.
bool SyncBatch(SignedClient& client, Player& player) {
  const testing::Batch batch = player.session->Play(100, SystemClock().NowSeconds());
  ParamMap params = Common(player.udid);
  const ParamMap sync = SessionPlayer::SyncParams({batch});
  // insert leaves keys that are already present alone, so on a clash the value from Common would
  // win.
  params.insert(sync.begin(), sync.end());
  const ApiReply reply = client.Post("sync/sync", params, player.token);
  if (reply.code != 0) return false;
  player.session->Confirm(reply.Data()["game_info"]);
  return true;
}

// Keep-alive connections that made one request and then wait, as phones in a pocket do.
std::vector<std::unique_ptr<boost::asio::ip::tcp::socket>> OpenIdle(boost::asio::io_context& io, std::uint16_t port,
                                                                   int count) {
  namespace asio = boost::asio;
  // The sockets are bound to the caller's io_context, which must outlive the returned vector.
  std::vector<std::unique_ptr<asio::ip::tcp::socket>> sockets;
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
  for (int i = 0; i < count; ++i) {
    auto socket = std::make_unique<asio::ip::tcp::socket>(io);
    socket->connect(endpoint);
    ParamMap params = Common("idle-" + std::to_string(i));
    // The right side of an assignment is evaluated first, so Sign sees the parameters before the
    // signature key is added to them.
    params["signature"] = testing::SignedClient("127.0.0.1", port, kKey).Sign("", params);
    std::string target = "/api/upgrade/check?";
    // Names and values are joined as they stand, without percent-encoding, so a parameter added
    // here must hold only characters valid in a query.
    for (const auto& [name, value] : params) target += name + "=" + value + "&";
    // Drops the last "&"; there is at least the signature, so the loop has always left one.
    target.pop_back();
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n";
    asio::write(*socket, asio::buffer(request));
    asio::streambuf reply;
    asio::read_until(*socket, reply, "\r\n\r\n");  // the answer's head; its short body follows in the same packet
    sockets.push_back(std::move(socket));
  }
  return sockets;
}

void Print(const char* label, const Result& r) {
  std::printf("| %s | %.0f | %.2f | %.2f | %ld | %ld |\n", label, r.rate, r.p50, r.p99, r.requests, r.failures);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // Arguments are read as flag and value pairs; an unknown flag is skipped with its value, and a
  // last flag without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--seconds") options.seconds = std::stod(value);
    if (flag == "--clients") options.clients = std::stoi(value);
    if (flag == "--idle") options.idle = std::stoi(value);
    if (flag == "--db-workers") options.dbWorkers = std::stoi(value);
  }
  // The clients keep off the server's cores.
  std::vector<int> clientCpus;
  // With 8 hardware threads and the server on 0 and 1, the clients get 2 to 7.
  for (int cpu = 0; cpu < static_cast<int>(std::thread::hardware_concurrency()); ++cpu) {
    if (std::find(options.serverCpus.begin(), options.serverCpus.end(), cpu) == options.serverCpus.end()) {
      clientCpus.push_back(cpu);
    }
  }
  const cpu_set_t cpus = Cpus(clientCpus);
  // Pid 0 means the calling thread. Threads inherit the mask of their creator, so this must come
  // before Run starts any.
  sched_setaffinity(0, sizeof(cpus), &cpus);

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pegfall-bench-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  // Declared outside the block below, so the figures outlive the server and can be printed after
  // it has gone.
  Result floor, sync, idleFloor, idleSync, floorAgain, syncAgain;
  {
    testing::ServerProcessOptions pinned;
    pinned.arguments = {"--io-threads", std::to_string(options.ioThreads), "--db-workers",
                        std::to_string(options.dbWorkers)};
    pinned.cpus = options.serverCpus;
    pinned.seed.reset();
    ServerProcess server(dir, pinned);
    server.Start();
    const std::uint16_t port = server.ApiPort();
    SignedClient setup("127.0.0.1", port, kKey);
    std::vector<Player> players(static_cast<std::size_t>(options.clients));
    // Each player logs in first, since the token from that reply is needed for configs and later
    // for sync/sync.
    for (std::size_t i = 0; i < players.size(); ++i) {
      Player& p = players[i];
      p.udid = "bench-" + std::to_string(i);
      ParamMap login = Common(p.udid);
      login["timezone"] = "UTC";
      login["language"] = "English";
      login["device_info"] = "{}";
      const ApiReply reply = setup.Post("user/guest", login);
      p.token = reply.Data()["authorization"];
      const ApiReply configs = setup.Get("configs", Common(p.udid), p.token);
      p.session = std::make_unique<SessionPlayer>(reply.Data(), configs.Data(), i + 1);
    }
    // Warm-up, not reported: caches, connections, the WAL file.
    Options warm = options;
    warm.seconds = 2;
    Run(warm, port, players, UpgradeCheck);
    Run(warm, port, players, SyncBatch);
    // Without, with, and again without the idle connections, so that a drift of
    // the machine over the run does not pass for their cost.
    floor = Run(options, port, players, UpgradeCheck);
    sync = Run(options, port, players, SyncBatch);
    {
      // Declared before the sockets, so it is destroyed after them. The end of this block closes
      // the idle connections before the last two phases begin.
      boost::asio::io_context io;
      const auto idle = OpenIdle(io, port, options.idle);
      idleFloor = Run(options, port, players, UpgradeCheck);
      idleSync = Run(options, port, players, SyncBatch);
    }
    floorAgain = Run(options, port, players, UpgradeCheck);
    syncAgain = Run(options, port, players, SyncBatch);
    if (!server.Stop()) std::fprintf(stderr, "pegfall-server did not stop cleanly\n");
  }
  // Comes after the server's block, so the directory is removed only once the server object is
  // destroyed.
  std::filesystem::remove_all(dir);

  std::printf("server on cpus 0-1 (--io-threads %d --db-workers %d), %d clients, %.0f s a phase\n\n", options.ioThreads,
              options.dbWorkers, options.clients, options.seconds);
  std::printf("| phase | req/s | p50 ms | p99 ms | requests | failed |\n|---|---|---|---|---|---|\n");
  Print("upgrade/check", floor);
  Print("sync/sync (100 changes)", sync);
  Print("upgrade/check, 1000 idle open", idleFloor);
  Print("sync/sync, 1000 idle open", idleSync);
  Print("upgrade/check, again", floorAgain);
  Print("sync/sync, again", syncAgain);
  // The idle phases lie between the two rounds, so the mean cancels a steady drift: rounds of
  // 2,100 and 1,900 req/s give a baseline of 2,000.
  const double floorRate = (floor.rate + floorAgain.rate) / 2;
  const double syncRate = (sync.rate + syncAgain.rate) / 2;
  std::printf("\nsync / upgrade-check (no idle, both rounds): %.3f\n", syncRate / floorRate);
  std::printf("with %d idle connections / without (mean of the rounds around it): sync %.3f, upgrade/check %.3f\n",
              options.idle, idleSync.rate / syncRate, idleFloor.rate / floorRate);
  // Sums the six reported phases; failures during warm-up are not included.
  const long failed = floor.failures + sync.failures + idleFloor.failures + idleSync.failures + floorAgain.failures +
                      syncAgain.failures;
  pegbench::Goals goals;
  goals.AtLeast("sync/sync on 2 cores, 100-change batches", syncRate, 2000, "req/s");
  // Against a baseline of 2,000 req/s, 1,850 with idle connections gives 0.925 and meets the goal,
  // while 1,780 gives 0.89 and misses.
  goals.RatioAtLeast("sync/sync with " + std::to_string(options.idle) + " idle connections / without", idleSync.rate,
                     syncRate, 0.9, "req/s");
  // The count is a whole number, so below 1 means none: a single failed request misses the goal
  // and makes the exit status 1.
  goals.Below("requests that failed", static_cast<double>(failed), 1, "requests");
  return goals.Finish();
}
