#pragma once
// A real pegfall-server child process for tests and benchmarks: started on
// 127.0.0.1 with ephemeral ports (or given ones, to come back on the same
// address after a kill), its database and configuration in one folder.
#include <sys/types.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pegfall::server::testing {

/// The signing key and administration text the written configuration and its clients share.
inline constexpr const char* kSigningKey = "IntegrationKey0123456789abcdefgh";
inline constexpr const char* kAdminAuthorization = "itest";

struct ServerProcessOptions {
  /// Amends the configuration (the shipped defaults with the test secrets) before it is written.
  std::function<void(nlohmann::ordered_json&)> config;
  /// Flags after the standard ones, e.g. {"--io-threads", "2"}.
  std::vector<std::string> arguments;
  /// Cores the server runs on; empty: those of the caller.
  std::vector<int> cpus;
  std::string logLevel = "warn";
  /// The outcome generator's seed (0: random); none: the configuration's.
  std::optional<std::uint64_t> seed = 7;
};

/// What an operator command printed, and how it ended.
struct OpsResult {
  int exitCode = -1;
  std::string output;  ///< standard output and standard error together
};

class ServerProcess {
 public:
  /// Writes the configuration into `folder` (which must exist); the database goes there too.
  explicit ServerProcess(std::filesystem::path folder, ServerProcessOptions options = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// Starts the server and waits until it prints its two base URLs. Port 0: any free port.
  void Start(std::uint16_t apiPort = 0, std::uint16_t adminPort = 0);
  /// SIGKILL: the server dies as in a crash, without finishing anything.
  void Kill();
  /// SIGTERM: the server finishes its requests and closes the database. False when it did not exit cleanly.
  bool Stop();
  bool Running() const { return mPid > 0; }
  /// The running server's process id; -1 when it is not running.
  pid_t Pid() const { return mPid; }

  /// Runs `pegfall-server ops <arguments>` on this server's configuration and database, and waits for it.
  OpsResult Ops(const std::vector<std::string>& arguments) const;

  const std::string& ApiUrl() const { return mApiUrl; }
  const std::string& AdminUrl() const { return mAdminUrl; }
  std::uint16_t ApiPort() const { return mApiPort; }
  std::uint16_t AdminPort() const { return mAdminPort; }
  const std::filesystem::path& Folder() const { return mFolder; }

 private:
  std::filesystem::path mFolder;
  std::filesystem::path mConfig;
  ServerProcessOptions mOptions;
  pid_t mPid = -1;
  int mStarts = 0;
  std::string mApiUrl, mAdminUrl;
  std::uint16_t mApiPort = 0, mAdminPort = 0;
};

}  // namespace pegfall::server::testing
