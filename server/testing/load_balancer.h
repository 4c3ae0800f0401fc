#pragma once
// HAProxy in front of pegfall-server nodes on 127.0.0.1, for tests and
// benchmarks: its configuration is the one deploy/haproxy-config writes for
// an operator, its two ports free ones picked at start.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace pegfall::server::testing {

/// One node as the balancer reaches it on 127.0.0.1.
struct NodePorts {
  std::uint16_t api = 0;
  std::uint16_t admin = 0;
};

class LoadBalancer {
 public:
  /// The configuration and HAProxy's output go into `folder` (which must exist).
  LoadBalancer(std::filesystem::path folder, std::vector<NodePorts> nodes, std::vector<int> cpus = {});
  ~LoadBalancer();
  LoadBalancer(const LoadBalancer&) = delete;
  LoadBalancer& operator=(const LoadBalancer&) = delete;

  /// Writes the configuration, starts HAProxy and waits until both ports take connections. Throws std::runtime_error.
  void Start();
  void Stop();

  std::uint16_t ApiPort() const { return mApiPort; }
  std::uint16_t AdminPort() const { return mAdminPort; }
  pid_t Pid() const { return mPid; }

 private:
  std::filesystem::path mFolder;
  std::vector<NodePorts> mNodes;
  std::vector<int> mCpus;
  pid_t mPid = -1;
  std::uint16_t mApiPort = 0;
  std::uint16_t mAdminPort = 0;
};

/// A port on 127.0.0.1 that nothing listens on right now.
std::uint16_t FreePort();

}  // namespace pegfall::server::testing
