// Kills the real pegfall-server process while several players sync, then
// checks that the database holds every player's syncs whole: each stored sync
// has its ledger entry, balances are the ledger sums, and no confirmed sync is
// missing. A restarted server then takes the lost batches again.
#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "server/core/clock.h"
#include "server/testing/server_process.h"
#include "server/testing/session_player.h"
#include "server/testing/signed_client.h"
#include "tests/server/booked_once.h"
#include "tests/server/store_backends.h"

namespace pegfall::server::test {
namespace {

using testing::ApiReply;
using testing::Batch;
using testing::Json;
using testing::ServerProcess;
using testing::SessionPlayer;
using testing::SignedClient;

// One simulated player, kept across all server restarts. During a load round only its own thread
// touches it; the test thread reads it again after joining that thread, so it needs no lock.
struct Device {
  std::string udid;
  std::string token;
  std::unique_ptr<SessionPlayer> session;
  std::vector<Batch> sent;     ///< every batch, in order
  // Lower bound for the check: changes up to here must be in the database. It stays 0 until the
  // first confirmation.
  int confirmedEnd = 0;        ///< last change of a batch the server confirmed
  // Set before the request and cleared after its confirmation. If it still holds a batch after a
  // kill, the server may or may not have stored that batch.
  std::optional<Batch> inFlight;
};

class CrashTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    PEGFALL_NEEDS_BACKEND(GetParam());
    home = std::make_unique<StoreHome>(GetParam());
  }

  ParamMap Common(const Device& d) const { return SignedClient::CommonParams(d.udid, clock.NowSeconds()); }

  void LogIn(SignedClient& client, Device& d) {
    ParamMap params = Common(d);
    params["timezone"] = "UTC";
    params["language"] = "English";
    params["device_info"] = "{}";
    const ApiReply login = client.Post("user/guest", params);
    ASSERT_EQ(login.code, 0) << login.body;
    d.token = login.Data()["authorization"];
    const ApiReply configs = client.Get("configs", Common(d), d.token);
    d.session = std::make_unique<SessionPlayer>(login.Data(), configs.Data(), std::hash<std::string>()(d.udid));
  }

  // Syncs batch after batch until the server goes away.
  void Load(std::uint16_t port, Device& d) {
    // Each load thread has a client of its own, so no connection is shared between threads.
    SignedClient client("127.0.0.1", port, key);
    try {
      for (;;) {
        d.inFlight = d.session->Play(100, clock.NowSeconds());
        // Recorded before the request goes out: the server may store the batch and die before
        // answering, and the check must then know it.
        d.sent.push_back(*d.inFlight);
        ParamMap params = Common(d);
        const ParamMap sync = SessionPlayer::SyncParams({*d.inFlight});
        params.insert(sync.begin(), sync.end());
        const ApiReply reply = client.Post("sync/sync", params, d.token);
        if (reply.code != 0) throw std::runtime_error("sync refused: " + reply.body);
        // Reached only with a good reply. If the request throws, inFlight keeps the batch for
        // resend and confirmedEnd stays at the last confirmed change.
        d.session->Confirm(reply.Data()["game_info"]);
        d.confirmedEnd = d.inFlight->end;
        d.inFlight.reset();
        {
          // The waiting test thread reads the counter under the same mutex. The block ends before
          // notify_all, so the woken thread does not find the lock still held here.
          std::lock_guard lock(mutex);
          ++confirmed;
        }
        progressed.notify_all();
      }
    } catch (const std::exception&) {
      // Connection gone: the server was killed.
    }
  }

  std::unique_ptr<StoreHome> home;
  SystemClock clock;
  std::string key = testing::kSigningKey;
  std::mutex mutex;
  std::condition_variable progressed;
  // Total over all devices and rounds. It is not reset between kills, and resent batches are not
  // counted.
  int confirmed = 0;
};

TEST_P(CrashTest, KillingTheServerMidSyncLeavesEveryLedgerWhole) {
  constexpr int kDevices = 8;
  constexpr int kKills = 6;
  std::vector<Device> devices(kDevices);

  // Opens the database directly, so it is called only while the server is dead. The store is
  // closed again when the lambda returns, before the next start.
  const auto check = [&] {
    const std::unique_ptr<Store> store = home->Open(1);
    store->Read([&](StoreTx& tx) {
      for (const Device& d : devices) ExpectBookedOnce(tx, d.udid, d.sent, d.confirmedEnd);
    });
  };

  // The batch each device had in flight when the server died: taken once now, or confirmed again.
  const auto resend = [&](SignedClient& client) {
    for (Device& d : devices) {
      if (!d.inFlight) continue;
      ParamMap params = Common(d);
      const ParamMap sync = SessionPlayer::SyncParams({*d.inFlight});
      params.insert(sync.begin(), sync.end());
      const ApiReply reply = client.Post("sync/sync", params, d.token);
      ASSERT_EQ(reply.code, 0) << reply.body;
      // The answer must be the same whether the batch was stored before the kill or is booked now.
      EXPECT_EQ(reply.Data()["game_info"]["last_change"], std::to_string(d.inFlight->end));
      d.session->Confirm(reply.Data()["game_info"]);
      d.confirmedEnd = d.inFlight->end;
      d.inFlight.reset();
    }
  };

  testing::ServerProcessOptions quiet;
  quiet.logLevel = "error";
  quiet.config = [&](nlohmann::ordered_json& config) { home->Configure(config); };
  ServerProcess server(home->DataDir(), quiet);
  for (int kill = 1; kill <= kKills; ++kill) {
    // The port is read again after each start and the client rebuilt with it. Devices log in only
    // in the first round; later rounds reuse their tokens, which must therefore outlive a restart.
    server.Start();
    SignedClient client("127.0.0.1", server.ApiPort(), key);
    if (kill == 1) {
      for (int i = 0; i < kDevices; ++i) {
        devices[static_cast<std::size_t>(i)].udid = "crash-device-" + std::to_string(i);
        LogIn(client, devices[static_cast<std::size_t>(i)]);
      }
    } else {
      resend(client);
    }
    std::vector<std::thread> load;
    for (Device& d : devices) load.emplace_back([&, port = server.ApiPort()] { Load(port, d); });
    {
      std::unique_lock lock(mutex);
      // The target is cumulative: 150 confirmed syncs before the first kill, 300 before the
      // second, 900 before the sixth.
      progressed.wait(lock, [&] { return confirmed >= 150 * kill; });
    }
    server.Kill();
    // The kill comes while the threads are still sending, and the broken connection is what ends
    // their loops. They must be joined before check reads the devices.
    for (std::thread& t : load) t.join();
    check();
  }
  // The last kill also left batches in flight. This start carries no load: it only takes those
  // batches, so the final check covers them as confirmed.
  server.Start();
  SignedClient client("127.0.0.1", server.ApiPort(), key);
  resend(client);
  server.Kill();
  check();
}

INSTANTIATE_TEST_SUITE_P(Backends, CrashTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

}  // namespace
}  // namespace pegfall::server::test
