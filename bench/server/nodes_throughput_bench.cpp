// sync/sync throughput of several nodes: one node on SQLite, one node on
// PostgreSQL, and three nodes on PostgreSQL behind HAProxy (the configuration
// deploy/haproxy-config writes), under the load of bench_server_sync (64
// keep-alive clients, each a player sending 100-change batches), all in one
// run. Every node is pinned to two cores of its own, PostgreSQL and HAProxy to
// theirs, the clients to the rest. PostgreSQL runs with fsync on, as a real
// deployment does. For each phase the CPU time every component spent per
// sync says where the time goes.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/goals.h"
#include "bench/support/load_result.h"
#include "server/core/clock.h"
#include "server/store/postgres/pg_connection.h"
#include "server/testing/child_process.h"
#include "server/testing/load_balancer.h"
#include "server/testing/server_process.h"
#include "server/testing/session_player.h"
#include "server/testing/signed_client.h"

namespace {

using namespace pegfall::server;
using testing::ApiReply;
using testing::LoadBalancer;
using testing::ServerProcess;
using testing::SessionPlayer;
using testing::SignedClient;
using Steady = std::chrono::steady_clock;

// Runs four load phases one after another and compares their sync rates. main pins itself to the
// client cores, starts the database cluster, then starts the nodes for each phase and hands their
// ports and process ids to Measure. Measure logs in new players, warms up, and reads CPU times and
// node metrics on both sides of a timed Run, so its figures are differences. Each result is
// appended to a list that main prints as tables and then reads by position for the goals. The
// nodes must be stopped between setups because they reuse the same cores.
constexpr const char* kKey = testing::kSigningKey;
// Goes into each node's configuration and into the header Figures sends, so the two agree.
constexpr const char* kMetricsToken = "BenchMetricsToken0123456789abcde";

struct Options {
  int clients = 64;
  double seconds = 10;
  int dbWorkers = 32;
};

// Cores: the nodes 0-5 (two each), HAProxy 6-7, PostgreSQL 8-11, the clients the rest.
const std::vector<std::vector<int>> kNodeCpus = {{0, 1}, {2, 3}, {4, 5}};
const std::vector<int> kBalancerCpus = {6, 7};
// Text, unlike the other core lists, because it is passed as it stands to taskset's -c option.
const char* const kPostgresCpus = "8-11";
constexpr int kFirstClientCpu = 12;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// CPU seconds a process and its threads have used.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself contain spaces or a closing one, so
  // fields are counted from the last one.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  // The first field after the name is number 3 of the stat line, the state. Numbers 14 and 15 are
  // user and system time in clock ticks.
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  // At 100 ticks a second, 150 user and 100 system ticks give 2.5 seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Every process whose parent is `parent` (PostgreSQL's backends and workers), with the parent.
std::vector<pid_t> Family(pid_t parent) {
  std::vector<pid_t> family{parent};
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    // Only the entries of /proc that are all digits are processes.
    if (!std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream in(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    // A process can end between the listing and the read. Its text is then empty and it is
    // skipped.
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    // After the name come the state and the parent's id. Only direct children match, not their own
    // children.
    fields >> state >> ppid;
    if (ppid == parent) family.push_back(std::stoi(name));
  }
  return family;
}

// Adds up the processes alive at the moment of the call, since Family lists them anew each time.
double FamilyCpu(pid_t parent) {
  double total = 0;
  for (pid_t pid : Family(parent)) total += CpuSeconds(pid);
  return total;
}

// Covers the client threads, including those already joined, because Linux keeps the time of ended
// threads in the process total.
double OwnCpu() { return CpuSeconds(getpid()); }

/// A PostgreSQL cluster of its own, pinned, with fsync on.
class Cluster {
 public:
  explicit Cluster(const std::filesystem::path& handle) : mHandle(handle) {
    const std::string script = std::string(PEGFALL_SOURCE_DIR) + "/scripts/pg_cluster";
    // taskset sets the affinity before it runs the script, and the PostgreSQL processes started
    // from there inherit it.
    const int status = testing::WaitChild(testing::SpawnChild(
        "taskset", {"-c", kPostgresCpus, script, "start", handle.string()}, handle.string() + ".out"));
    if (status != 0) throw std::runtime_error("scripts/pg_cluster start failed: " + ReadFile(handle.string() + ".out"));
    // The test cluster skips the disk syncs; a benchmark against SQLite's synchronous=FULL must not.
    PgConnection admin(ReadFile(handle / "connection") + " dbname=postgres", ReadFile(handle / "password"));
    // ALTER SYSTEM cannot run inside a transaction block, so each statement is sent by itself. It
    // only writes the settings down; the reload below puts them into effect without a restart.
    admin.Exec("ALTER SYSTEM SET fsync = on");
    admin.Exec("ALTER SYSTEM SET full_page_writes = on");
    admin.Exec("SELECT pg_reload_conf()");
    const std::string pidFile = ReadFile(handle / "cluster") + "/data/postmaster.pid";
    // The first line of postmaster.pid is the process id of the server's parent process, from
    // which Family finds the backends.
    mPostmaster = std::stoi(ReadFile(pidFile).substr(0, ReadFile(pidFile).find('\n')));
  }
  ~Cluster() {
    const std::string script = std::string(PEGFALL_SOURCE_DIR) + "/scripts/pg_cluster";
    // Waits for the script to finish, so the cluster's folder is not deleted under a stop still in
    // progress.
    testing::WaitChild(testing::SpawnChild(script, {"stop", mHandle.string()}, mHandle.string() + ".stop.out"));
  }

  /// A fresh database on the cluster, in the configuration's form.
  void Configure(nlohmann::ordered_json& config, const std::string& name) {
    // insert reports true only for a new name. Three nodes configured with the same name therefore
    // share one database, created by the first of them.
    if (mMade.insert(name).second) {
      PgConnection admin(ReadFile(mHandle / "connection") + " dbname=postgres", ReadFile(mHandle / "password"));
      // The name is not quoted, so PostgreSQL folds it to lower case, while dbname in the
      // connection string is taken literally. Names must be plain lower-case identifiers.
      admin.Exec(("CREATE DATABASE " + name).c_str());
    }
    config["database"] = {{"backend", "postgres"},
                          {"postgres",
                           {{"connection", ReadFile(mHandle / "connection") + " dbname=" + name},
                            {"password_file", (mHandle / "password").string()}}}};
  }
  pid_t Postmaster() const { return mPostmaster; }

 private:
  std::filesystem::path mHandle;
  pid_t mPostmaster = -1;
  std::set<std::string> mMade;
};

struct Player {
  std::string udid;
  std::string token;
  std::unique_ptr<SessionPlayer> session;
};

// Reads the clock on each call, so requests carry a current timestamp even late in a long phase.
ParamMap Common(const std::string& udid) { return SignedClient::CommonParams(udid, SystemClock().NowSeconds()); }

std::vector<Player> LogIn(std::uint16_t port, int count, const std::string& prefix) {
  SignedClient setup("127.0.0.1", port, kKey);
  std::vector<Player> players(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < players.size(); ++i) {
    Player& p = players[i];
    // The prefix keeps phases apart. The last two share a database, and their different prefixes
    // give each its own accounts.
    p.udid = prefix + std::to_string(i);
    ParamMap login = Common(p.udid);
    login["timezone"] = "UTC";
    login["language"] = "English";
    login["device_info"] = "{}";
    const ApiReply reply = setup.Post("user/guest", login);
    // A phase with fewer players would not be comparable, so one refused login ends the whole run.
    if (reply.code != 0) throw std::runtime_error("login failed: " + reply.body);
    p.token = reply.Data()["authorization"];
    const ApiReply configs = setup.Get("configs", Common(p.udid), p.token);
    p.session = std::make_unique<SessionPlayer>(reply.Data(), configs.Data(), i + 1);
  }
  return players;
}

using Result = pegbench::LoadResult;

// Client i sends to ports[i % ports.size()].
Result Run(double seconds, const std::vector<std::uint16_t>& ports, std::vector<Player>& players) {
  // One list per player, sized before the threads start, lets each thread append to its own
  // without a lock.
  std::vector<std::vector<double>> latencies(players.size());
  std::atomic<long> failures{0};
  const auto end = Steady::now() + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < players.size(); ++i) {
    // i is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined before the function returns.
    threads.emplace_back([&, i] {
      // Each thread has a client of its own. With 64 players and three ports, the first port gets
      // 22 and the others 21 each.
      SignedClient client("127.0.0.1", ports[i % ports.size()], kKey);
      Player& player = players[i];
      while (Steady::now() < end) {
        // Taken before the batch is made, so a latency includes the client's own work as well as
        // the request.
        const auto begin = Steady::now();
        const testing::Batch batch = player.session->Play(100, SystemClock().NowSeconds());
        ParamMap params = Common(player.udid);
        const ParamMap sync = SessionPlayer::SyncParams({batch});
        // insert keeps entries that already exist, so a common parameter wins over one of the same
        // name from the sync.
        params.insert(sync.begin(), sync.end());
        const ApiReply reply = client.Post("sync/sync", params, player.token);
        if (reply.code != 0) {
          // The counter is shared by all threads, so a run prints its first three failures at most
          // but counts them all.
          if (failures++ < 3) std::fprintf(stderr, "sync failed: HTTP %d %s\n", reply.status, reply.body.substr(0, 300).c_str());
          // Back to the server's state, as the client does after a refusal.
          ParamMap login = Common(player.udid);
          login["timezone"] = "UTC";
          login["language"] = "English";
          login["device_info"] = "{}";
          const ApiReply again = client.Post("user/auto_login", login, player.token);
          // If this login is refused too, the session keeps its state and the loop simply tries
          // the next batch.
          if (again.code == 0) player.session->Confirm(again.Data()["game_info"]);
        } else {
          player.session->Confirm(reply.Data()["game_info"]);
        }
        // After a refused sync this also includes the time of the new login.
        latencies[i].push_back(std::chrono::duration<double, std::milli>(Steady::now() - begin).count());
      }
    });
  }
  // The latencies may be read only once all the threads that write them have ended.
  for (auto& t : threads) t.join();
  return pegbench::Summarise(latencies, seconds, failures.load());
}

// A node's own account of its syncs: how long they took inside it, and its commits.
struct NodeFigures {
  // Totals as the node reports them, so a phase is the difference between two readings.
  double syncSeconds = 0, syncs = 0, commitSeconds = 0, commits = 0;
};

double Sample(const std::string& page, const std::string& name) {
  for (std::istringstream lines(page); !lines.eof();) {
    std::string line;
    std::getline(lines, line);
    // The space after the name keeps longer names and labelled series from matching.
    // "pegfall_sync_seconds_sum 12.5" gives 12.5, and a page without the name gives 0.
    if (line.rfind(name + " ", 0) == 0) return std::stod(line.substr(name.size() + 1));
  }
  return 0;
}

NodeFigures Figures(const ServerProcess& node) {
  const ApiReply page = SignedClient("127.0.0.1", node.AdminPort(), kKey)
                            .Send("GET", "/metrics", {std::string("Authorization: Bearer ") + kMetricsToken}, "");
  return {Sample(page.body, "pegfall_sync_seconds_sum"), Sample(page.body, "pegfall_sync_seconds_count"),
          Sample(page.body, "pegfall_db_commit_seconds_sum"), Sample(page.body, "pegfall_db_commit_seconds_count")};
}

struct Phase {
  std::string name;
  Result result;
  // A component that took no part in a phase has no entry, which the tables show as a dash.
  std::map<std::string, double> cpuPerSync;  ///< component → CPU ms per sync
  double nodeSyncMs = 0;    ///< mean time of a sync inside the nodes
  double commitMs = 0;      ///< mean commit
  double syncsPerCommit = 0;
};

testing::ServerProcessOptions NodeOptions(const Options& options, const std::vector<int>& cpus,
                                          std::function<void(nlohmann::ordered_json&)> database) {
  testing::ServerProcessOptions node;
  node.arguments = {"--io-threads", "2", "--db-workers", std::to_string(options.dbWorkers)};
  node.cpus = cpus;
  node.seed.reset();
  // The lambda outlives this function inside the returned options, so it holds its own copy of the
  // callback. What that callback captures by reference, such as the cluster, must outlive the
  // node.
  node.config = [database](nlohmann::ordered_json& config) {
    database(config);
    config["http"]["trusted_proxies"] = {"127.0.0.1"};
    config["security"]["metrics_token"] = kMetricsToken;
    // Every benchmark player logs in from 127.0.0.1.
    config["security"]["guest_logins_per_address"] = 1000000;
    config["security"]["new_accounts_per_address"] = 1000000;
  };
  return node;
}

// Warms up, then measures `seconds` of load on `ports` served by `nodes`.
Phase Measure(const std::string& name, const Options& options, const std::vector<std::uint16_t>& ports,
              const std::vector<ServerProcess*>& nodes, pid_t postmaster, pid_t balancer, const std::string& prefix) {
  std::vector<Player> players = LogIn(ports[0], options.clients, prefix);
  Run(2, ports, players);  // warm-up: connections, caches, the statements prepared
  // Read after the warm-up, so logins and the first syncs are left out of the phase.
  std::vector<NodeFigures> before;
  for (ServerProcess* node : nodes) before.push_back(Figures(*node));
  double nodeCpu = 0;
  // Starts as minus the earlier times, and the later ones are added below. Two nodes at 3 and 4 s
  // give -7; at 10 and 12 s afterwards the sum is 15 s used.
  for (ServerProcess* node : nodes) nodeCpu -= CpuSeconds(node->Pid());
  // A pid of -1 marks a component that is not part of the phase.
  const double pgCpu = postmaster > 0 ? FamilyCpu(postmaster) : 0;
  const double balancerCpu = balancer > 0 ? CpuSeconds(balancer) : 0;
  const double clientCpu = OwnCpu();

  Phase phase;
  phase.name = name;
  phase.result = Run(options.seconds, ports, players);

  // The CPU times are read before the metrics here and after them above, so serving the metrics
  // pages is not charged to the nodes.
  for (ServerProcess* node : nodes) nodeCpu += CpuSeconds(node->Pid());
  // At least 1, so a phase without a finished request does not divide by zero.
  const double syncs = static_cast<double>(std::max<long>(1, phase.result.requests));
  // 20 CPU seconds over 10000 requests are 2 ms each.
  phase.cpuPerSync["nodes"] = nodeCpu / syncs * 1000;
  if (postmaster > 0) phase.cpuPerSync["PostgreSQL"] = (FamilyCpu(postmaster) - pgCpu) / syncs * 1000;
  if (balancer > 0) phase.cpuPerSync["HAProxy"] = (CpuSeconds(balancer) - balancerCpu) / syncs * 1000;
  phase.cpuPerSync["clients"] = (OwnCpu() - clientCpu) / syncs * 1000;
  NodeFigures delta;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const NodeFigures after = Figures(*nodes[i]);
    // Seconds and counts are summed over the nodes before dividing, so a node that handled more
    // syncs weighs more in the mean.
    delta.syncSeconds += after.syncSeconds - before[i].syncSeconds;
    delta.syncs += after.syncs - before[i].syncs;
    delta.commitSeconds += after.commitSeconds - before[i].commitSeconds;
    delta.commits += after.commits - before[i].commits;
  }
  phase.nodeSyncMs = delta.syncs > 0 ? delta.syncSeconds / delta.syncs * 1000 : 0;
  phase.commitMs = delta.commits > 0 ? delta.commitSeconds / delta.commits * 1000 : 0;
  // 6000 syncs in 1500 commits give 4, the number of syncs that shared one commit on average.
  phase.syncsPerCommit = delta.commits > 0 ? delta.syncs / delta.commits : 0;
  return phase;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // Flags are read in pairs with their values. An unknown flag is passed over together with its
  // value, and a last argument without a partner is not read.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--seconds") options.seconds = std::stod(value);
    if (flag == "--clients") options.clients = std::stoi(value);
    if (flag == "--db-workers") options.dbWorkers = std::stoi(value);
  }
  cpu_set_t clients;
  CPU_ZERO(&clients);
  for (int cpu = kFirstClientCpu; cpu < static_cast<int>(std::thread::hardware_concurrency()); ++cpu) CPU_SET(cpu, &clients);
  // Done before any thread starts, because the client threads inherit the main thread's cores.
  sched_setaffinity(0, sizeof(clients), &clients);

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pegfall-bench-nodes-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  std::vector<Phase> phases;
  // A failure ends the run through the destructors, so no server, balancer or cluster outlives it.
  try {
    {
      // Declared outside the phases so that it is destroyed after the nodes that use it. It is
      // already running during the SQLite phase, on cores of its own.
      Cluster cluster(dir / "pg");
      {
        std::filesystem::create_directories(dir / "sqlite");
        // The empty callback leaves the database part of the configuration as it was.
        ServerProcess node(dir / "sqlite", NodeOptions(options, kNodeCpus[0], [](nlohmann::ordered_json&) {}));
        node.Start();
        phases.push_back(Measure("one node, SQLite", options, {node.ApiPort()}, {&node}, -1, -1, "sqlite-"));
        node.Stop();
      }
      {
        std::filesystem::create_directories(dir / "pg1");
        ServerProcess node(dir / "pg1", NodeOptions(options, kNodeCpus[0], [&](nlohmann::ordered_json& config) {
                             cluster.Configure(config, "bench_one");
                           }));
        node.Start();
        phases.push_back(
            Measure("one node, PostgreSQL", options, {node.ApiPort()}, {&node}, cluster.Postmaster(), -1, "pg1-"));
        node.Stop();
      }
      {
        // Held by pointer so that the addresses collected in served do not depend on the vector,
        // which moves its elements when it grows.
        std::vector<std::unique_ptr<ServerProcess>> nodes;
        std::vector<testing::NodePorts> ports;
        for (int i = 0; i < 3; ++i) {
          const std::filesystem::path folder = dir / ("pg3-" + std::to_string(i));
          std::filesystem::create_directories(folder);
          nodes.push_back(std::make_unique<ServerProcess>(
              folder, NodeOptions(options, kNodeCpus[static_cast<std::size_t>(i)],
                                  [&](nlohmann::ordered_json& config) { cluster.Configure(config, "bench_three"); })));
          nodes.back()->Start();
          // Read after Start, and needed by the balancer, which is therefore created once all
          // three nodes are up.
          ports.push_back({nodes.back()->ApiPort(), nodes.back()->AdminPort()});
        }
        LoadBalancer balancer(dir, ports, kBalancerCpus);
        balancer.Start();
        std::vector<ServerProcess*> served;
        for (auto& node : nodes) served.push_back(node.get());
        phases.push_back(Measure("three nodes, PostgreSQL, HAProxy", options, {balancer.ApiPort()}, served,
                                 cluster.Postmaster(), balancer.Pid(), "pg3-"));
        // The same nodes with the clients spread over them directly: what the balancer's hop costs.
        std::vector<std::uint16_t> direct;
        for (auto& node : nodes) direct.push_back(node->ApiPort());
        // The balancer is still running but gets none of this load, so its pid is replaced by -1
        // and its column shows a dash.
        phases.push_back(Measure("three nodes, PostgreSQL, clients straight to the nodes", options, direct, served,
                                 cluster.Postmaster(), -1, "pg3d-"));
        for (auto& node : nodes) node->Stop();
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_server_nodes: %s\n", e.what());
    // The nodes, balancer and cluster were destroyed on the way to this handler, so nothing of
    // theirs is still writing here.
    std::filesystem::remove_all(dir);
    return 2;
  }
  std::filesystem::remove_all(dir);

  std::printf("%d clients, 100-change batches, %.0f s a phase; each node on 2 cores (--io-threads 2 --db-workers %d), "
              "PostgreSQL 15 on cores %s (fsync on), HAProxy on cores %d-%d, the clients on cores %d and up\n\n",
              options.clients, options.seconds, options.dbWorkers, kPostgresCpus, kBalancerCpus.front(),
              kBalancerCpus.back(), kFirstClientCpu);
  std::printf("| phase | req/s | p50 ms | p99 ms | requests | failed | in-node sync ms | commit ms | syncs a commit |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const Phase& p : phases) {
    std::printf("| %s | %.0f | %.2f | %.2f | %ld | %ld | %.2f | %.3f | %.1f |\n", p.name.c_str(), p.result.rate,
                p.result.p50, p.result.p99, p.result.requests, p.result.failures, p.nodeSyncMs, p.commitMs,
                p.syncsPerCommit);
  }
  std::printf("\nCPU ms per sync, by component:\n\n| phase | nodes | PostgreSQL | HAProxy | clients |\n|---|---|---|---|---|\n");
  for (const Phase& p : phases) {
    const auto at = [&](const char* key) {
      const auto found = p.cpuPerSync.find(key);
      // Cuts the text rather than rounding it: 1.239 is printed for 1.239900.
      return found == p.cpuPerSync.end() ? std::string("-") : std::to_string(found->second).substr(0, 5);
    };
    std::printf("| %s | %s | %s | %s | %s |\n", p.name.c_str(), at("nodes").c_str(), at("PostgreSQL").c_str(),
                at("HAProxy").c_str(), at("clients").c_str());
  }
  // Where the time goes: how busy each component was, and how much of a sync's
  // time the client saw was spent outside the nodes (its own work, the hops, the balancer).
  std::printf("\nCores busy (CPU seconds a second) and the time outside the nodes:\n\n"
              "| phase | nodes | PostgreSQL | HAProxy | clients | p50 outside the nodes ms |\n|---|---|---|---|---|---|\n");
  for (const Phase& p : phases) {
    const auto busy = [&](const char* key) {
      const auto found = p.cpuPerSync.find(key);
      if (found == p.cpuPerSync.end()) return std::string("-");
      char text[16];
      // Milliseconds a sync times syncs a second, over 1000, are cores in use: 2 ms at 1500 syncs
      // a second keep 3 cores busy.
      std::snprintf(text, sizeof text, "%.2f", found->second * p.result.rate / 1000);
      return std::string(text);
    };
    // A median less a mean, so it is an estimate and can come out negative when a few slow syncs
    // raise the mean.
    std::printf("| %s | %s | %s | %s | %s | %.2f |\n", p.name.c_str(), busy("nodes").c_str(), busy("PostgreSQL").c_str(),
                busy("HAProxy").c_str(), busy("clients").c_str(), p.result.p50 - p.nodeSyncMs);
  }
  // These positions follow the order of the Measure calls above. A phase added or moved there must
  // be matched here.
  const double sqlite = phases[0].result.rate;
  const double one = phases[1].result.rate;
  const double three = phases[2].result.rate;
  const double direct = phases[3].result.rate;
  std::printf("\nthree PostgreSQL nodes behind HAProxy / one: %.3f; without HAProxy / one: %.3f; "
              "one PostgreSQL node / one SQLite node: %.3f\n",
              three / one, direct / one, one / sqlite);
  long failed = 0;
  // Counts the timed runs only, as Measure drops the result of its warm-up.
  for (const Phase& p : phases) failed += p.result.failures;
  pegbench::Goals goals;
  // If one node reaches 1500 requests a second, the three behind HAProxy must reach 3000.
  goals.RatioAtLeast("sync/sync: three PostgreSQL nodes behind HAProxy / one PostgreSQL node", three, one, 2.0, "req/s");
  // The count is whole, so below 1 means that not one request failed.
  goals.Below("requests that failed", static_cast<double>(failed), 1, "requests");
  return goals.Finish();
}
