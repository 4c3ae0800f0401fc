/*
 * Runs the server binary as a child process and learns its addresses from what it prints. The
 * constructor writes the configuration; Start spawns the child with its output going to a file,
 * polls that file for two lines and takes the URLs and ports from them; Kill ends the child and
 * reaps it. They share mPid: positive means a child still to be reaped, -1 means none, so
 * whichever path ends the child must reset it. After Kill the object can start again on the same
 * folder.
 */
#include "tests/integration/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace integration {
namespace {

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

ServerProcess::ServerProcess(std::filesystem::path folder) : mFolder(std::move(folder)), mConfig(mFolder / "server.json") {
  std::ifstream in(std::filesystem::path(PEGFALL_SOURCE_DIR) / "server/config/default.json");
  nlohmann::json config = nlohmann::json::parse(in);
  config["security"]["signing_key"] = kSigningKey;
  config["security"]["admin_authorization"] = kAdminAuthorization;
  // The temporary stream closes at the end of the statement, so the file is complete before Start
  // hands over its path.
  std::ofstream(mConfig) << config.dump(2);
}

ServerProcess::~ServerProcess() { Kill(); }

void ServerProcess::Start(std::uint16_t apiPort, std::uint16_t adminPort) {
  if (Running()) throw std::logic_error("the server is running already");
  // Its output goes to a file, which nothing has to keep draining.
  std::filesystem::path outputPath = mFolder / ("server-" + std::to_string(++mStarts) + ".out");
  // The name carries the start's number, so a restart counts its own lines and not those of the
  // run before.
  int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (output < 0) throw std::runtime_error("cannot create " + outputPath.string());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  std::vector<std::string> args{PEGFALL_SERVER_BINARY,
                                "--config",
                                mConfig.string(),
                                "--data-dir",
                                mFolder.string(),
                                "--api",
                                "127.0.0.1:" + std::to_string(apiPort),
                                "--admin",
                                "127.0.0.1:" + std::to_string(adminPort),
                                "--seed",
                                "7",
                                "--log-level",
                                "warn"};
  // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
  // array has to end with a null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int spawned = posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output);
  if (spawned != 0) {
    mPid = -1;
    throw std::runtime_error("cannot start " + args[0]);
  }

  // "pegfall-server: game API <url>" and "pegfall-server: administration <url>".
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Counts line ends, so a line that is still being written is not parsed.
  while (std::count(text.begin(), text.end(), '\n') < 2) {
    if (std::chrono::steady_clock::now() > deadline) {
      Kill();
      throw std::runtime_error("the server did not report its addresses: " + text);
    }
    // With WNOHANG the call returns 0 while the child runs. A match means it has been reaped here,
    // so mPid is cleared before a later Kill could signal a reused number.
    if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
      mPid = -1;
      throw std::runtime_error("the server ended before listening: " + ReadAll(outputPath));
    }
    usleep(20'000);
    text = ReadAll(outputPath);
  }
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    // 9 is the length of "game API ", and 15 below that of "administration ".
    if (auto p = line.find("game API "); p != std::string::npos) mApiUrl = Trimmed(line.substr(p + 9));
    if (auto p = line.find("administration "); p != std::string::npos) mAdminUrl = Trimmed(line.substr(p + 15));
  }
  if (mApiUrl.empty() || mAdminUrl.empty()) {
    Kill();
    throw std::runtime_error("unexpected server output: " + text);
  }
  mApiPort = PortOf(mApiUrl.substr(0, mApiUrl.find("/api/")));
  mAdminPort = PortOf(mAdminUrl);
}

void ServerProcess::Kill() {
  // Does nothing without a child, so the destructor can follow an explicit Kill. The wait leaves
  // no zombie and returns once the process has ended.
  if (mPid > 0) {
    kill(mPid, SIGKILL);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
  }
}

}  // namespace integration
