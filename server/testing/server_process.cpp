/*
 * Runs the server binary as a child process on a folder with its configuration and output files.
 * The constructor writes the configuration once; Start spawns the server and learns its addresses
 * by reading the output file until two lines are there. Kill and Stop end and reap the child, and
 * mPid, -1 when there is none, tells them whether there is anything to end. Ops runs the same
 * binary on the same configuration and folder as a separate child and leaves mPid alone.
 */
#include "server/testing/server_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "server/testing/child_process.h"

namespace pegfall::server::testing {
namespace {

// Searches from the end because the scheme has a colon too; a URL ending in ":8080" gives 8080.
std::uint16_t PortOf(const std::string& url) {
  std::size_t colon = url.rfind(':');
  return static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1)));
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Trimmed(std::string url) {
  while (!url.empty() && (url.back() == '\r' || url.back() == ' ')) url.pop_back();
  return url;
}

}  // namespace

// mConfig is built from mFolder, not from the moved-from parameter, and relies on mFolder being
// declared first.
ServerProcess::ServerProcess(std::filesystem::path folder, ServerProcessOptions options)
    : mFolder(std::move(folder)), mConfig(mFolder / "server.json"), mOptions(std::move(options)) {
  std::ifstream in(std::filesystem::path(PEGFALL_SOURCE_DIR) / "server/config/default.json");
  nlohmann::ordered_json config = nlohmann::ordered_json::parse(in);
  config["security"]["signing_key"] = kSigningKey;
  config["security"]["admin_authorization"] = kAdminAuthorization;
  // Runs after the defaults and the test secrets are in place, so the caller's changes win over
  // both.
  if (mOptions.config) mOptions.config(config);
  std::ofstream out(mConfig);
  out << config.dump(2);
  if (!out.flush()) throw std::runtime_error("cannot write " + mConfig.string());
}

ServerProcess::~ServerProcess() { Kill(); }

void ServerProcess::Start(std::uint16_t apiPort, std::uint16_t adminPort) {
  if (Running()) throw std::logic_error("the server is running already");
  // Each start of this object gets its own file, server-1.out, then server-2.out, so Start cannot
  // take the addresses of an earlier run for the new ones.
  std::filesystem::path outputPath = mFolder / ("server-" + std::to_string(++mStarts) + ".out");
  std::vector<std::string> args{"--config",
                                mConfig.string(),
                                "--data-dir",
                                mFolder.string(),
                                "--api",
                                "127.0.0.1:" + std::to_string(apiPort),
                                "--admin",
                                "127.0.0.1:" + std::to_string(adminPort),
                                "--log-level",
                                mOptions.logLevel};
  if (mOptions.seed) args.insert(args.end(), {"--seed", std::to_string(*mOptions.seed)});
  args.insert(args.end(), mOptions.arguments.begin(), mOptions.arguments.end());
  mPid = SpawnChild(PEGFALL_SERVER_BINARY, args, outputPath, mOptions.cpus);

  // "pegfall-server: game API <url>" and "pegfall-server: administration <url>".
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Counting newlines keeps a half-written line from being parsed.
  while (std::count(text.begin(), text.end(), '\n') < 2) {
    if (std::chrono::steady_clock::now() > deadline) {
      Kill();
      throw std::runtime_error("the server did not report its addresses: " + text);
    }
    if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
      mPid = -1;
      throw std::runtime_error("the server ended before listening: " + ReadAll(outputPath));
    }
    usleep(20'000);
    text = ReadAll(outputPath);
  }
  mApiUrl.clear();
  mAdminUrl.clear();
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (auto p = line.find("game API "); p != std::string::npos) mApiUrl = Trimmed(line.substr(p + 9));
    if (auto p = line.find("administration "); p != std::string::npos) mAdminUrl = Trimmed(line.substr(p + 15));
  }
  if (mApiUrl.empty() || mAdminUrl.empty()) {
    Kill();
    throw std::runtime_error("unexpected server output: " + text);
  }
  // The API URL goes on with "/api/" after the port, so it is cut there first.
  mApiPort = PortOf(mApiUrl.substr(0, mApiUrl.find("/api/")));
  mAdminPort = PortOf(mAdminUrl);
}

void ServerProcess::Kill() {
  if (mPid > 0) {
    KillChild(mPid);
    mPid = -1;
  }
}

// Waits for the server to end without a time limit. False also when no server was running, when a
// signal ended it or when its exit status was not 0.
bool ServerProcess::Stop() {
  if (mPid <= 0) return false;
  kill(mPid, SIGTERM);
  int status = 0;
  waitpid(mPid, &status, 0);
  mPid = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

OpsResult ServerProcess::Ops(const std::vector<std::string>& arguments) const {
  // Static, so output names differ between ServerProcess objects too, and atomic, so calls on
  // several threads get different numbers.
  static std::atomic<int> sRuns{0};
  std::filesystem::path outputPath = mFolder / ("ops-" + std::to_string(++sRuns) + ".out");
  std::vector<std::string> args{"--config", mConfig.string(), "--data-dir", mFolder.string(), "--log-level", "warn",
                                "ops"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  const pid_t pid = SpawnChild(PEGFALL_SERVER_BINARY, args, outputPath);
  OpsResult result;
  result.exitCode = WaitChild(pid);
  result.output = ReadAll(outputPath);
  return result;
}

}  // namespace pegfall::server::testing
