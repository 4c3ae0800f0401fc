/*
 * Runs HAProxy as a child process in front of the given nodes. Start picks two ports, has a deploy
 * script print the configuration into a file, starts haproxy on that file and polls both ports
 * until they accept. mPid is set once haproxy is spawned, and Stop, which the destructor calls
 * too, kills the process only while mPid is positive.
 */
#include "server/testing/load_balancer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "server/testing/child_process.h"

namespace pegfall::server::testing {
namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool Accepts(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = Loopback(port);
  const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Binding to port 0 makes the kernel choose a port, which getsockname reads back. The socket is
// closed again so that another process can bind the port.
std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

LoadBalancer::LoadBalancer(std::filesystem::path folder, std::vector<NodePorts> nodes, std::vector<int> cpus)
    : mFolder(std::move(folder)), mNodes(std::move(nodes)), mCpus(std::move(cpus)) {}

LoadBalancer::~LoadBalancer() { Stop(); }

void LoadBalancer::Start() {
  mApiPort = FreePort();
  mAdminPort = FreePort();
  std::vector<std::string> args{"--api", "127.0.0.1:" + std::to_string(mApiPort), "--admin",
                                "127.0.0.1:" + std::to_string(mAdminPort)};
  for (const NodePorts& node : mNodes) {
    args.push_back("127.0.0.1:" + std::to_string(node.api) + ":" + std::to_string(node.admin));
  }
  const std::filesystem::path config = mFolder / "haproxy.cfg";
  const std::string script = std::string(PEGFALL_SOURCE_DIR) + "/deploy/haproxy-config";
  // The script's standard output becomes the configuration file. Its errors land in the same file,
  // which is why the exception quotes it.
  if (WaitChild(SpawnChild(script, args, config)) != 0) {
    throw std::runtime_error("deploy/haproxy-config failed: " + ReadAll(config));
  }
  const std::filesystem::path output = mFolder / "haproxy.out";
  try {
    // -db keeps haproxy in the foreground, so mPid stays the process that Stop has to kill.
    mPid = SpawnChild("haproxy", {"-db", "-f", config.string()}, output, mCpus);
  } catch (const std::runtime_error&) {
    throw std::runtime_error("cannot start haproxy: is it installed? (scripts/deps installs it)");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Accepts(mApiPort) || !Accepts(mAdminPort)) {
    if (waitpid(mPid, nullptr, WNOHANG) == mPid) {
      // waitpid has reaped the child, so a later Stop must not signal this pid.
      mPid = -1;
      throw std::runtime_error("haproxy ended at start: " + ReadAll(output));
    }
    // On a timeout mPid stays set, so Stop or the destructor still ends the process.
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("haproxy does not listen: " + ReadAll(output));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void LoadBalancer::Stop() {
  if (mPid > 0) {
    KillChild(mPid);
    mPid = -1;
  }
}

}  // namespace pegfall::server::testing
