// Three pegfall-server nodes over one PostgreSQL database behind HAProxy (the
// configuration deploy/haproxy-config writes), under a sync load: devices
// whose syncs alternate between the nodes, copies of one sync sent to every
// node at once, and one node killed with -9 in the middle and started again.
// Afterwards every acknowledged sync is booked exactly once, every ledger
// sum equals its balance, and every node shows the same lotto draw.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "server/core/clock.h"
#include "server/testing/load_balancer.h"
#include "server/testing/server_process.h"
#include "server/testing/session_player.h"
#include "server/testing/signed_client.h"
#include "tests/server/booked_once.h"
#include "tests/server/prometheus_reader.h"
#include "tests/server/store_backends.h"

namespace pegfall::server::test {
namespace {

using testing::ApiReply;
using testing::Batch;
using testing::Json;
using testing::LoadBalancer;
using testing::ServerProcess;
using testing::SessionPlayer;
using testing::SignedClient;

constexpr int kNodes = 3;
constexpr int kDevices = 9;
constexpr const char* kMetricsToken = "MultiNodeMetricsToken0123456789a";

struct Device {
  std::string udid;
  std::string token;
  std::unique_ptr<SessionPlayer> session;
  std::vector<Batch> sent;
  int confirmedEnd = 0;  ///< the last change of a batch some node acknowledged
};

class MultiNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PEGFALL_NEEDS_BACKEND(Backend::Postgres);
    database = std::make_unique<StoreHome>(Backend::Postgres);
    for (int i = 0; i < kNodes; ++i) {
      const std::filesystem::path folder = dir.Path() / ("node" + std::to_string(i + 1));
      std::filesystem::create_directories(folder);
      testing::ServerProcessOptions options;
      options.logLevel = "error";
      options.seed.reset();  // the nodes draw from the seed the database keeps
      options.arguments = {"--io-threads", "2", "--db-workers", "8"};
      options.config = [this](nlohmann::ordered_json& config) {
        database->Configure(config);
        config["http"]["trusted_proxies"] = {"127.0.0.1"};
        config["security"]["metrics_token"] = kMetricsToken;
      };
      nodes.push_back(std::make_unique<ServerProcess>(folder, options));
      nodes.back()->Start();
    }
    std::vector<testing::NodePorts> ports;
    for (const auto& node : nodes) ports.push_back({node->ApiPort(), node->AdminPort()});
    balancer = std::make_unique<LoadBalancer>(dir.Path(), ports);
    balancer->Start();
  }

  ParamMap Common(const Device& d) const { return SignedClient::CommonParams(d.udid, clock.NowSeconds()); }

  ParamMap LoginParams(const Device& d) const {
    ParamMap params = Common(d);
    params["timezone"] = "UTC";
    params["language"] = "English";
    params["device_info"] = "{}";
    return params;
  }

  void LogIn(std::uint16_t port, Device& d) {
    SignedClient client("127.0.0.1", port, testing::kSigningKey);
    const ApiReply login = client.Post("user/guest", LoginParams(d));
    ASSERT_EQ(login.code, 0) << login.body;
    d.token = login.Data()["authorization"];
    const ApiReply configs = client.Get("configs", Common(d), d.token);
    ASSERT_EQ(configs.code, 0) << configs.body;
    d.session = std::make_unique<SessionPlayer>(login.Data(), configs.Data(), std::hash<std::string>()(d.udid));
  }

  /// Sends the batch once to `port`: the reply's game_info when it was acknowledged.
  std::optional<Json> SendOnce(std::uint16_t port, const Device& d, const Batch& batch) {
    ParamMap params = Common(d);
    const ParamMap sync = SessionPlayer::SyncParams({batch});
    params.insert(sync.begin(), sync.end());
    ApiReply reply;
    try {
      reply = SignedClient("127.0.0.1", port, testing::kSigningKey).Post("sync/sync", params, d.token);
    } catch (const std::exception&) {
      return std::nullopt;  // the node is gone: not acknowledged
    }
    if (reply.status >= 500) return std::nullopt;  // a node the balancer could not reach, or one going down
    EXPECT_EQ(reply.code, 0) << d.udid << ": " << reply.body;
    if (reply.code != 0) return std::nullopt;
    EXPECT_EQ(reply.Data()["game_info"]["last_change"], std::to_string(batch.end)) << d.udid;
    return reply.Data()["game_info"];
  }

  /// Concurrent copies of one batch, one to each node; each acknowledgement must name the same change.
  std::optional<Json> SendCopies(const Device& d, const Batch& batch) {
    std::vector<std::future<std::optional<Json>>> copies;
    for (const auto& node : nodes) {
      copies.push_back(
          std::async(std::launch::async, [&, port = node->ApiPort()] { return SendOnce(port, d, batch); }));
    }
    std::optional<Json> acknowledged;
    for (auto& copy : copies) {
      std::optional<Json> reply = copy.get();
      if (reply && !acknowledged) acknowledged = std::move(reply);
    }
    return acknowledged;
  }

  // One device's syncs until told to stop: through the balancer, straight to
  // the nodes in turn, or copied to all three. What is not acknowledged is
  // sent again through the balancer until it is, as the client does.
  void Load(int index, Device& d) {
    for (int k = 0; !stop.load(); ++k) {
      const Batch batch = d.session->Play(30, clock.NowSeconds());
      d.sent.push_back(batch);
      const std::uint16_t alternate = nodes[static_cast<std::size_t>((index + k) % kNodes)]->ApiPort();
      std::optional<Json> acknowledged = k % 4 == 3   ? SendCopies(d, batch)
                                         : k % 2 == 1 ? SendOnce(alternate, d, batch)
                                                      : SendOnce(balancer->ApiPort(), d, batch);
      for (int attempt = 0; !acknowledged && attempt < 400; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        acknowledged = SendOnce(balancer->ApiPort(), d, batch);
      }
      if (!acknowledged) {
        ADD_FAILURE() << d.udid << ": batch " << batch.begin << "-" << batch.end << " never acknowledged";
        return;
      }
      d.session->Confirm(*acknowledged);
      d.confirmedEnd = batch.end;
      {
        std::lock_guard lock(mutex);
        ++confirmed;
      }
      progressed.notify_all();
    }
  }

  void WaitForConfirmed(int count) {
    std::unique_lock lock(mutex);
    progressed.wait(lock, [&] { return confirmed >= count; });
  }

  double NodeSyncs(const ServerProcess& node) {
    const ApiReply page = SignedClient("127.0.0.1", node.AdminPort(), testing::kSigningKey)
                              .Send("GET", "/metrics", {std::string("Authorization: Bearer ") + kMetricsToken}, "");
    EXPECT_EQ(page.status, 200);
    return ReadExposition(page.body)
        .Count("pegfall_http_requests_total", {{"listener", "api"}, {"path", "/api/sync/sync"}, {"status", "200"}});
  }

  TempDir dir;
  std::unique_ptr<StoreHome> database;  ///< the one database of every node
  SystemClock clock;
  std::vector<std::unique_ptr<ServerProcess>> nodes;
  std::unique_ptr<LoadBalancer> balancer;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable progressed;
  int confirmed = 0;
};

TEST_F(MultiNodeTest, NothingAcknowledgedIsLostOrDoubledWhenANodeDies) {
  std::vector<Device> devices(kDevices);
  // The first logins reach all nodes at once: each may make the day's draw, one is kept.
  {
    std::vector<std::thread> logins;
    for (int i = 0; i < kDevices; ++i) {
      Device& d = devices[static_cast<std::size_t>(i)];
      d.udid = "node-device-" + std::to_string(i);
      logins.emplace_back([&, i] { LogIn(nodes[static_cast<std::size_t>(i % kNodes)]->ApiPort(), d); });
    }
    for (auto& t : logins) t.join();
  }
  ASSERT_FALSE(HasFailure());

  std::vector<std::thread> load;
  for (int i = 0; i < kDevices; ++i) load.emplace_back([&, i] { Load(i, devices[static_cast<std::size_t>(i)]); });
  WaitForConfirmed(150);
  ServerProcess& victim = *nodes[1];
  const std::uint16_t apiPort = victim.ApiPort();
  const std::uint16_t adminPort = victim.AdminPort();
  victim.Kill();
  WaitForConfirmed(300);
  victim.Start(apiPort, adminPort);
  WaitForConfirmed(450);
  // The restarted node serves again (its metrics count from its new start).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (NodeSyncs(victim) < 5 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  stop = true;
  for (auto& t : load) t.join();
  for (const auto& node : nodes) EXPECT_GE(NodeSyncs(*node), 5) << "every node took syncs";

  // The day's draw: one stored, the same on every node.
  std::vector<Json> draws;
  for (const auto& node : nodes) {
    SignedClient client("127.0.0.1", node->ApiPort(), testing::kSigningKey);
    const ApiReply login = client.Post("user/auto_login", LoginParams(devices[0]), devices[0].token);
    ASSERT_EQ(login.code, 0) << login.body;
    draws.push_back(login.Data()["game_info"]["lotto"]["history"]);
  }
  ASSERT_FALSE(draws[0].empty());
  for (const Json& draw : draws) EXPECT_EQ(draw, draws[0]);

  std::unique_ptr<Store> store = database->Open();
  store->Read([&](StoreTx& tx) {
    EXPECT_EQ(tx.LottoDraws(INT64_MIN).size(), 1u);
    for (const Device& d : devices) {
      // Every batch a device sent was acknowledged in the end, and booked once.
      EXPECT_EQ(ExpectBookedOnce(tx, d.udid, d.sent, d.confirmedEnd), d.confirmedEnd) << d.udid;
      EXPECT_EQ(d.confirmedEnd, d.sent.empty() ? 0 : d.sent.back().end) << d.udid;
    }
  });
}

}  // namespace
}  // namespace pegfall::server::test
