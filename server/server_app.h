#pragma once
// One running pegfall-server: the store in the data folder, the game API and
// the administration server on their own listeners.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "server/config/server_config.h"
#include "server/core/clock.h"
#include "server/store/store.h"

namespace pegfall::server {

class ServerApp {
 public:
  /// Opens (creating) the data folder and the database in it; throws on failure.
  ServerApp(ServerConfig config, const std::filesystem::path& dataDir, const Clock& clock);
  ~ServerApp();

  /// Binds both listeners and starts serving; throws when a port cannot be bound.
  void Start();
  /// Stops serving; waits for requests in the workers to finish.
  void Stop();

  /// "http://HOST:PORT/api/", the client's API base URL.
  std::string ApiUrl() const;
  /// "http://HOST:PORT", the client's administration base URL.
  std::string AdminUrl() const;
  std::uint16_t ApiPort() const;
  std::uint16_t AdminPort() const;

  Store& GetStore();
  const ServerConfig& Config() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> mImpl;
};

}  // namespace pegfall::server
