/*
 * Builds the parts of one running server and controls the order in which they start and stop.
 * Constructing the implementation object opens the store, fixes the seed and wires the metrics;
 * Start then brings up the health probe, the two listeners and the outbox courier, and Stop ends
 * HTTP before the other two. Requests on either listener go to their API's handler, and the
 * replies pass through a counting step that feeds one shared metrics object. The administration
 * API renders its metrics page from that same object, adding connection counts and ledger totals
 * read at that moment.
 */
#include "server/server_app.h"

#include <charconv>
#include <chrono>

#include <spdlog/spdlog.h>

#include "server/admin/admin_api.h"
#include "server/auth/digest.h"
#include "server/delivery/outbox_courier.h"
#include "server/game/game_api.h"
#include "server/game/api_protocol.h"
#include "server/game/game_context.h"
#include "server/health/health_probe.h"
#include "server/http/http_server.h"
#include "server/metrics/server_metrics.h"
#include "server/store/open_store.h"

namespace pegfall::server {
namespace {

// Reads the hex text as one base-16 number. Sixteen digits just fill the 64 bits; on text that is
// longer in value or not hex, from_chars leaves its output untouched and the seed stays 0.
std::uint64_t RandomSeed() {
  const std::string hex = RandomHex(8);
  std::uint64_t seed = 0;
  std::from_chars(hex.data(), hex.data() + hex.size(), seed, 16);
  return seed;
}

// A configured seed is the tests' and simulations'; otherwise every node over
// the database draws from the one it keeps, so any node continues a player's
// queues and recomputes the lotto groups another node sent.
std::uint64_t StartSeed(std::uint64_t configured, Store& store) {
  if (configured != 0) return configured;
  std::uint64_t seed = 0;
  // The work may run more than once, since the PostgreSQL store repeats it after a conflict. Plain
  // assignment makes the last run's value the one that counts.
  store.Write([&](StoreTx& tx) { seed = tx.SharedSeed(RandomSeed()); });
  return seed;
}

// Listeners in the order they are bound.
constexpr std::size_t kApiListener = 0;
// MetricsPage asks for connection counts by these numbers, so changing the order of the Listen
// calls in Start means changing them too.
constexpr std::size_t kAdminListener = 1;

// Counted compares this with the metrics label, not with the raw path, so sync times are recorded
// only while ApiPathLabel gives exactly this text.
const std::string kSyncPath = "/api/" + std::string(api::kSync);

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
  options.trustedProxies = http.trustedProxies;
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

// Members are destroyed in reverse: the listeners stop before the APIs and the store go.
struct ServerApp::Impl {
  // The comma expression makes the folder before OpenStore needs it. The last argument of the
  // context is 0 under a configured seed, which keeps such runs repeatable, and otherwise a fresh
  // random number for each process. The clock is held by reference and must outlive the server.
  Impl(ServerConfig serverConfig, const std::filesystem::path& dataDir, const Clock& serverClock)
      : config(std::move(serverConfig)),
        clock(serverClock),
        store((CreatePrivateFolder(dataDir), OpenStore(config.database, dataDir, config.http.dbWorkers))),
        context(config, *store, clock, StartSeed(config.seed, *store), config.seed != 0 ? 0 : RandomSeed()),
        game(context),
        admin(config, *store, clock),
        courier(*store, config.cashOut, clock),
        health(*store, clock),
        http(config.http.ioThreads, config.http.dbWorkers) {
    store->SetCommitListener([this](double seconds) { metrics.ObserveCommit(seconds); });
    admin.ServeMetrics([this] { return MetricsPage(); });
  }

  // Counts an answered request; `label` is its path as the metrics name it.
  HttpReply Counted(std::string_view listener, const std::string& label, const HttpRequest& request, HttpReply reply) {
    metrics.CountRequest(listener, label, reply.status);
    if (reply.refusal != 0) metrics.CountRefusal(label, reply.refusal);
    // Measured from the moment the request was received, so time spent before the handler ran is
    // included.
    if (label == kSyncPath) {
      metrics.ObserveSync(std::chrono::duration<double>(std::chrono::steady_clock::now() - request.receivedAt).count());
    }
    return reply;
  }

  // A refusal arrives without a request, so there is no path to label it by.
  HttpReply CountedRefusal(std::string_view listener, HttpReply reply) {
    metrics.CountRequest(listener, "unread", reply.status);
    return reply;
  }

  std::string MetricsPage() {
    MetricsGauges gauges;
    gauges.apiConnections = http.OpenConnections(kApiListener);
    gauges.adminConnections = http.OpenConnections(kAdminListener);
    // A failed read costs only the ledger figures: ledgerRead is set after the read has succeeded,
    // and the page is still rendered with the rest.
    try {
      LedgerTotals totals;
      store->Read([&](StoreTx& tx) { totals = tx.Totals(); });
      gauges.ledgerRead = true;
      gauges.players = totals.players;
      gauges.cents = totals.cents;
      gauges.chips = totals.chips;
    } catch (const StoreError& e) {
      spdlog::error("metrics: the ledger totals cannot be read: {}", e.what());
    }
    return metrics.Page(gauges);
  }

  // Initialisation follows this order: the store needs the configuration, the context needs the
  // store, and the game API needs the context. The metrics stand before the store because its
  // commit listener writes to them.
  ServerConfig config;
  const Clock& clock;
  ServerMetrics metrics;
  std::unique_ptr<Store> store;
  GameContext context;
  GameApi game;
  AdminApi admin;
  OutboxCourier courier;
  HealthProbe health;
  HttpServer http;
  std::uint16_t apiPort = 0;
  std::uint16_t adminPort = 0;
};

ServerApp::ServerApp(ServerConfig config, const std::filesystem::path& dataDir, const Clock& clock)
    : mImpl(std::make_unique<Impl>(std::move(config), dataDir, clock)) {}

// Stop also runs here after an explicit Stop, or when Start threw or was never called, so the
// parts' own Stop calls must bear that.
ServerApp::~ServerApp() { Stop(); }

void ServerApp::Start() {
  Impl& i = *mImpl;
  i.health.Start();
  i.apiPort = i.http.Listen(
      ListenOptions(i.config.api, i.config.http),
      [&i](const HttpRequest& r) { return i.Counted("api", ApiPathLabel(r.path), r, i.game.Handle(r)); },
      [&i](HttpRefusal refusal) { return i.CountedRefusal("api", i.game.Refused(refusal)); },
      [&i](const HttpRequest& r) -> std::optional<HttpReply> {
        // The health check is answered from the probe's last query, never from the database itself.
        if (r.path == api::kHealthPath) return i.Counted("api", ApiPathLabel(r.path), r, i.health.Reply());
        // An empty result is passed on uncounted, so that a request which Handle answers later is
        // not counted twice.
        std::optional<HttpReply> reply = i.game.HandleWithoutStore(r);
        if (reply) reply = i.Counted("api", ApiPathLabel(r.path), r, std::move(*reply));
        return reply;
      });
  i.adminPort = i.http.Listen(
      ListenOptions(i.config.admin, i.config.http),
      [&i](const HttpRequest& r) { return i.Counted("admin", AdminPathLabel(r.path), r, i.admin.Handle(r)); },
      [&i](HttpRefusal refusal) { return i.CountedRefusal("admin", i.admin.Refused(refusal)); });
  // Reached only when both ports are bound; a throw from either Listen leaves HTTP and the courier
  // unstarted.
  i.http.Start();
  i.courier.Start();
}

void ServerApp::Stop() {
  mImpl->http.Stop();
  mImpl->courier.Stop();
  mImpl->health.Stop();
}

// The port is the one Listen returned, so it reads 0 until Start has bound the listener.
std::string ServerApp::ApiUrl() const { return Url(mImpl->config.api.host, mImpl->apiPort) + "/api/"; }
std::string ServerApp::AdminUrl() const { return Url(mImpl->config.admin.host, mImpl->adminPort); }
std::uint16_t ServerApp::ApiPort() const { return mImpl->apiPort; }
std::uint16_t ServerApp::AdminPort() const { return mImpl->adminPort; }
Store& ServerApp::GetStore() { return *mImpl->store; }
const ServerConfig& ServerApp::Config() const { return mImpl->config; }

}  // namespace pegfall::server
