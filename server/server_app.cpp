#include "server/server_app.h"

#include <algorithm>
#include <charconv>

#include "server/admin/admin_api.h"
#include "server/auth/digest.h"
#include "server/delivery/outbox_courier.h"
#include "server/game/game_api.h"
#include "server/game/game_context.h"
#include "server/http/http_server.h"
#include "server/store/sqlite/sqlite_store.h"

namespace pegfall::server {
namespace {

// Reads are short and few (configs, messages, lotto); a handful of connections serve them.
constexpr int kReaders = 4;

std::uint64_t StartSeed(std::uint64_t configured) {
  if (configured != 0) return configured;
  const std::string hex = RandomHex(8);
  std::uint64_t seed = 0;
  std::from_chars(hex.data(), hex.data() + hex.size(), seed, 16);
  return seed;
}

HttpListenOptions ListenOptions(const ListenAddress& address, const HttpSettings& http) {
  HttpListenOptions options;
  options.host = address.host;
  options.port = address.port;
  options.maxBodyBytes = http.maxBodyBytes;
  options.maxHeaderBytes = http.maxHeaderBytes;
  options.readTimeout = std::chrono::seconds(http.readTimeoutSeconds);
  options.idleTimeout = std::chrono::seconds(http.idleTimeoutSeconds);
  options.maxConnections = http.maxConnections;
  options.maxPendingBodyBytes = http.maxPendingBodyBytes;
  return options;
}

// A data folder the server makes is its owner's alone (0700, whatever the umask);
// one that already exists keeps its mode.
void CreatePrivateFolder(const std::filesystem::path& dir) {
  if (!std::filesystem::create_directories(dir)) return;
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

std::string Url(const std::string& host, std::uint16_t port) {
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace

std::filesystem::path DatabasePath(const ServerConfig& config, const std::filesystem::path& dataDir) {
  const std::filesystem::path file(config.databaseFile);
  return file.is_absolute() ? file : dataDir / file;
}

// Members are destroyed in reverse: the listeners stop before the APIs and the store go.
struct ServerApp::Impl {
  Impl(ServerConfig serverConfig, const std::filesystem::path& dataDir, const Clock& serverClock)
      : config(std::move(serverConfig)),
        clock(serverClock),
        store((CreatePrivateFolder(dataDir), DatabasePath(config, dataDir).string()),
              std::min(config.http.dbWorkers, kReaders)),
        context(config, store, clock, StartSeed(config.seed)),
        game(context),
        admin(config, store, clock),
        courier(store, config.cashOut, clock),
        http(config.http.ioThreads, config.http.dbWorkers) {}

  ServerConfig config;
  const Clock& clock;
  SqliteStore store;
  GameContext context;
  GameApi game;
  AdminApi admin;
  OutboxCourier courier;
  HttpServer http;
  std::uint16_t apiPort = 0;
  std::uint16_t adminPort = 0;
};

ServerApp::ServerApp(ServerConfig config, const std::filesystem::path& dataDir, const Clock& clock)
    : mImpl(std::make_unique<Impl>(std::move(config), dataDir, clock)) {}

ServerApp::~ServerApp() { Stop(); }

void ServerApp::Start() {
  Impl& i = *mImpl;
  i.apiPort = i.http.Listen(
      ListenOptions(i.config.api, i.config.http), [&i](const HttpRequest& r) { return i.game.Handle(r); },
      [&i](HttpRefusal refusal) { return i.game.Refused(refusal); },
      [&i](const HttpRequest& r) { return i.game.HandleWithoutStore(r); });
  i.adminPort = i.http.Listen(
      ListenOptions(i.config.admin, i.config.http), [&i](const HttpRequest& r) { return i.admin.Handle(r); },
      [&i](HttpRefusal refusal) { return i.admin.Refused(refusal); });
  i.http.Start();
  i.courier.Start();
}

void ServerApp::Stop() {
  mImpl->http.Stop();
  mImpl->courier.Stop();
}

std::string ServerApp::ApiUrl() const { return Url(mImpl->config.api.host, mImpl->apiPort) + "/api/"; }
std::string ServerApp::AdminUrl() const { return Url(mImpl->config.admin.host, mImpl->adminPort); }
std::uint16_t ServerApp::ApiPort() const { return mImpl->apiPort; }
std::uint16_t ServerApp::AdminPort() const { return mImpl->adminPort; }
Store& ServerApp::GetStore() { return mImpl->store; }
const ServerConfig& ServerApp::Config() const { return mImpl->config; }

}  // namespace pegfall::server
