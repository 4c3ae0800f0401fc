// The HTTP floor of pegfall-server against nginx on one core, same machine,
// same run, same load generator and flags: a signed upgrade/check (answered
// on the I/O thread, no database) against nginx returning the same body from
// its configuration. Both servers are pinned to one CPU, one after the other
// (rounds in the order nginx, ours, ours, nginx, ...); wrk runs on two other
// CPUs. Goal: ours at least half of nginx's requests a second (medians).
//
// Needs wrk and nginx (apt-get install wrk nginx-light): benchmark tools only.
//
//   bench_server_http [--seconds N] [--rounds N] [--cpu C] [--connections N]
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

#include "bench/support/goals.h"
#include "server/core/clock.h"
#include "server/testing/server_process.h"
#include "server/testing/signed_client.h"

namespace {

using namespace pegfall::server;
using testing::SignedClient;
namespace fs = std::filesystem;

// Measures two servers in turn with the same wrk flags and compares their median request rates.
// main starts pegfall-server first, because the body it answers with is what Nginx is then
// configured to return. Each round calls Wrk, which spawns the load generator, waits for it and
// parses its saved output. Both servers stay up for all rounds on the same CPU, but only one is
// under load at a time. Files live in one temporary folder, removed after the servers' destructors
// have run.
struct Options {
  double seconds = 10;
  int rounds = 2;  ///< per server
  int cpu = 2;
  int connections = 64;
};

// Port 0 lets the kernel choose an unused port. The acceptor closes on return, which leaves the
// number for the server to bind.
std::uint16_t FreePort() {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

/// Runs `argv` pinned to `cpus`; returns the child's id.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<int>& cpus, const fs::path& output) {
  // The child pins itself before the exec, and the affinity carries over to the new program and
  // its threads.
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
    if (!output.empty()) {
      if (std::freopen(output.c_str(), "w", stdout) == nullptr) _exit(126);
      // Sends stderr to the same file as stdout, so error messages quoted from it hold both.
      if (dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(126);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when the exec fails. _exit skips the exit handlers and stdio buffers copied
    // from the parent, which would otherwise run or be flushed twice.
    _exit(127);
  }
  return pid;
}

// A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// nginx in the foreground, one process, answering every path with `body`.
class Nginx {
 public:
  Nginx(const fs::path& folder, int cpu, const std::string& body) : mPort(FreePort()) {
    fs::create_directories(folder / "nginx");
    const fs::path conf = folder / "nginx" / "nginx.conf";
    std::string quoted;
    // The body goes between single quotes in the configuration, so a quote or backslash in it
    // needs a backslash: it's becomes it\'s.
    for (char c : body) {
      if (c == '\'' || c == '\\') quoted += '\\';
      quoted += c;
    }
    // With no daemon and no master process, the spawned pid is the serving process itself, so the
    // pinning and the later SIGTERM reach it. The temporary paths stay in the benchmark's folder,
    // so no system directory has to be writable. The stream is a temporary that closes at the end
    // of this statement, so the file is complete before nginx reads it.
    std::ofstream(conf) << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                        << "pid " << (folder / "nginx" / "nginx.pid").string() << ";\n"
                        << "error_log " << (folder / "nginx" / "error.log").string() << " warn;\n"
                        << "events { worker_connections 4096; }\n"
                        << "http {\n  access_log off;\n"
                        << "  client_body_temp_path " << (folder / "nginx").string() << ";\n"
                        << "  proxy_temp_path " << (folder / "nginx").string() << ";\n"
                        << "  fastcgi_temp_path " << (folder / "nginx").string() << ";\n"
                        << "  uwsgi_temp_path " << (folder / "nginx").string() << ";\n"
                        << "  scgi_temp_path " << (folder / "nginx").string() << ";\n"
                        << "  keepalive_requests 1000000;\n"
                        << "  server {\n    listen 127.0.0.1:" << mPort << ";\n"
                        << "    location / { default_type application/json; return 200 '" << quoted << "'; }\n"
                        << "  }\n}\n";
    mPid = Spawn({"nginx", "-p", (folder / "nginx").string(), "-c", conf.string(), "-e", "stderr"}, {cpu},
                 folder / "nginx" / "out.txt");
    // Up once it accepts a connection.
    for (int i = 0; i < 100; ++i) {
      boost::asio::io_context io;
      boost::asio::ip::tcp::socket socket(io);
      boost::system::error_code ec;
      socket.connect({boost::asio::ip::make_address("127.0.0.1"), mPort}, ec);
      if (!ec) return;
      // 100 tries with 50 ms between them give nginx about five seconds to start.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("nginx did not start: " + ReadAll(folder / "nginx" / "out.txt"));
  }
  ~Nginx() {
    kill(mPid, SIGTERM);
    // Waiting reaps the child and makes sure it has ended before its folder is removed.
    waitpid(mPid, nullptr, 0);
  }
  // A copy would signal and wait for the same pid a second time.
  Nginx(const Nginx&) = delete;
  Nginx& operator=(const Nginx&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/api/upgrade/check"; }

 private:
  std::uint16_t mPort;
  pid_t mPid = -1;
};

struct WrkResult {
  double rate = 0;
  std::string latency;  ///< the 50 % and 99 % lines
};

// wrk gets whole seconds, so 2.9 is cut to 2. Its two threads match the two CPUs it is given and
// share the connections: 64 make 32 each.
std::vector<std::string> WrkCommand(const Options& o, const std::string& url) {
  return {"wrk", "-t2", "-c" + std::to_string(o.connections), "-d" + std::to_string(static_cast<int>(o.seconds)) + "s",
          "--latency", url};
}

WrkResult Wrk(const Options& o, const std::string& url, const fs::path& folder) {
  const fs::path out = folder / "wrk.txt";
  const pid_t pid = Spawn(WrkCommand(o, url), {o.cpu + 1, o.cpu + 2}, out);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string text = ReadAll(out);
  // A wrk ended by a signal has no exit status, so WIFEXITED is tested first.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("wrk failed: " + text);
  WrkResult r;
  std::smatch m;
  if (std::regex_search(text, m, std::regex(R"(Requests/sec:\s+([0-9.]+))"))) r.rate = std::stod(m[1]);
  // A line such as "50%  1.20ms" becomes "p50 1.20ms". Without a matching line the field keeps its
  // default.
  if (std::regex_search(text, m, std::regex(R"(\n\s+50%\s+(\S+))"))) r.latency = "p50 " + m[1].str();
  if (std::regex_search(text, m, std::regex(R"(\n\s+99%\s+(\S+))"))) r.latency += ", p99 " + m[1].str();
  // wrk prints this text only when some answers were errors. A rate made of refusals would not be
  // comparable, so the run stops.
  if (text.find("Non-2xx") != std::string::npos) throw std::runtime_error("answers were not 200: " + text);
  return r;
}

/// The signed upgrade/check target, valid for the timestamp it carries.
std::string SignedTarget(const SignedClient& client) {
  ParamMap params = SignedClient::CommonParams("bench-device", SystemClock().NowSeconds());
  // The right side is evaluated first, so the signature covers the parameters without a signature
  // entry among them.
  params["signature"] = client.Sign({}, params);
  std::string target = "/api/upgrade/check?";
  for (const auto& [name, value] : params) target += (target.back() == '?' ? "" : "&") + name + "=" + value;
  return target;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 100 and 120 give 110.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t mid = v.size() / 2;
  return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // A flag without a value fails the i + 1 test and ends in the usage message, like an unknown
  // flag.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) {
      o.seconds = std::max(1.0, std::atof(argv[++i]));
    } else if (a == "--rounds" && i + 1 < argc) {
      o.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--cpu" && i + 1 < argc) {
      o.cpu = std::atoi(argv[++i]);
    } else if (a == "--connections" && i + 1 < argc) {
      o.connections = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_server_http [--seconds N] [--rounds N] [--cpu C] [--connections N]\n");
      return 2;
    }
  }
  // Whatever CPUs this process was given (bench/run pins it), the servers
  // take one and wrk two of the machine's.
  cpu_set_t all;
  CPU_ZERO(&all);
  for (int c = 0; c < static_cast<int>(std::thread::hardware_concurrency()); ++c) CPU_SET(c, &all);
  sched_setaffinity(0, sizeof all, &all);

  // mkdtemp writes the final name into this array, so it must be writable and not a pointer to a
  // literal.
  char pattern[] = "/tmp/pegfall-bench-http-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path folder = pattern;
  int exitCode = 0;
  try {
    testing::ServerProcessOptions options;
    options.cpus = {o.cpu};
    options.arguments = {"--io-threads", "1", "--db-workers", "4"};
    fs::create_directories(folder / "server");
    testing::ServerProcess ours(folder / "server", options);
    ours.Start();
    const std::string& api = ours.ApiUrl();
    // Takes what follows the last colon: ":8080" gives 8080.
    const auto port = static_cast<std::uint16_t>(std::stoi(api.substr(api.rfind(':') + 1)));
    SignedClient client("127.0.0.1", port, testing::kSigningKey);
    const std::string body =
        client.Get("upgrade/check", SignedClient::CommonParams("bench-device", SystemClock().NowSeconds())).body;
    Nginx nginx(folder, o.cpu, body);

    std::vector<double> oursRates, nginxRates;
    std::string oursLatency, nginxLatency;
    for (int round = 0; round < 2 * o.rounds; ++round) {
      // Each pair of rounds holds one turn of each server, so both get the same number. Reversing
      // every second pair evens out a steady drift of the machine, such as warming up.
      const bool nginxTurn = (round % 4 == 0) || (round % 4 == 3);  // ABBA
      if (nginxTurn) {
        const WrkResult r = Wrk(o, nginx.Url(), folder);
        nginxRates.push_back(r.rate);
        nginxLatency = r.latency;
        std::printf("round %d nginx: %.0f req/s (%s)\n", round + 1, r.rate, r.latency.c_str());
      } else {
        // Signed anew for each round, because the target carries a timestamp that would age over a
        // long run.
        const WrkResult r = Wrk(o, "http://127.0.0.1:" + std::to_string(port) + SignedTarget(client), folder);
        oursRates.push_back(r.rate);
        oursLatency = r.latency;
        std::printf("round %d pegfall-server: %.0f req/s (%s)\n", round + 1, r.rate, r.latency.c_str());
      }
      std::fflush(stdout);
    }
    std::string command;
    for (const std::string& part : WrkCommand(o, "URL")) command += part + " ";
    std::printf("\nwrk command (both servers): %s(on CPUs %d,%d; servers on CPU %d)\n", command.c_str(), o.cpu + 1,
                o.cpu + 2, o.cpu);
    std::printf("pegfall-server: --io-threads 1 --db-workers 4, URL a signed GET /api/upgrade/check\n");
    std::printf("nginx %s: one process, return 200 with the same %zu-byte body\n", "(nginx-light)", body.size());
    pegbench::Goals goals;
    // If nginx reaches 100000 requests a second, ours must reach 50000.
    goals.RatioAtLeast("HTTP floor on one core: pegfall-server upgrade/check / nginx", Median(oursRates),
                       Median(nginxRates), 0.5, "req/s");
    exitCode = goals.Finish();
  } catch (const std::exception& e) {
    // By now unwinding has destroyed whichever servers were constructed, so the folder can go.
    std::fprintf(stderr, "bench_server_http: %s\n", e.what());
    exitCode = 2;
  }
  // The error_code overload does not throw for a file it cannot delete, so cleanup leaves the exit
  // code as it is.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return exitCode;
}
