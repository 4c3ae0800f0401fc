#pragma once
// A real pegfall-server for the integration tests: started on 127.0.0.1
// with ephemeral ports (or given ones, to come back on the same address
// after a kill), its database and configuration in a test's folder.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace integration {

/// The signing key and administration text the test configuration and client share.
inline constexpr const char* kSigningKey = "IntegrationKey0123456789abcdefgh";
inline constexpr const char* kAdminAuthorization = "itest";

class ServerProcess {
 public:
  /// Writes the configuration (the shipped defaults with the test's secrets) into `folder`.
  explicit ServerProcess(std::filesystem::path folder);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// Starts the server and waits until it prints its two base URLs. Port 0: any free port.
  void Start(std::uint16_t apiPort = 0, std::uint16_t adminPort = 0);
  /// SIGKILL: the server dies as in a crash, without finishing anything.
  void Kill();
  bool Running() const { return mPid > 0; }

  const std::string& ApiUrl() const { return mApiUrl; }
  const std::string& AdminUrl() const { return mAdminUrl; }
  std::uint16_t ApiPort() const { return mApiPort; }
  std::uint16_t AdminPort() const { return mAdminPort; }

 private:
  std::filesystem::path mFolder;
  std::filesystem::path mConfig;
  pid_t mPid = -1;
  int mStarts = 0;
  std::string mApiUrl, mAdminUrl;
  std::uint16_t mApiPort = 0, mAdminPort = 0;
};

}  // namespace integration
