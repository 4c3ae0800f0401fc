// The real client code against a real pegfall-server on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "client/data/data_manager.h"
#include "client/data/player_config.h"
#include "client/data/player_data.h"
#include "client/data/pref_keys.h"
#include "client/economy/state_machine.h"
#include "client/framework/system_panel.h"
#include "client/net/state_shot_cache.h"
#include "client/net/api_manager.h"
#include "client/net/player_data_server.h"
#include "client/net/system_panels.h"
#include "engine/storage/preferences.h"
#include "tests/integration/client_run.h"
#include "tests/support/temp_folder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace integration {
namespace {

class AgainstServer : public testing::Test {
 protected:
  AgainstServer() : server(folder.Path()) { server.Start(); }

  // Client and server share one folder, so a second call in the same test finds what the first
  // client stored, its login token included.
  std::unique_ptr<ClientRun> StartClient() {
    auto client = std::make_unique<ClientRun>(folder.Path(), server);
    client->Start();
    EXPECT_TRUE(client->RunUntil([&c = *client] { return c.loginSuccesses > 0; })) << "no login";
    return client;
  }
  static economy::StateMachine& Machine(ClientRun& c) { return *c.Server().get_stateMachine(); }
  static int ChangeIndex(ClientRun& c) { return Machine(c).GetStateChange().GetChangeIndex(); }
  // Takes all three conditions. Right after a burst no sync is in flight yet, so that test alone
  // would pass before anything was sent.
  static bool Settled(ClientRun& c) {
    return !c.Server().SyncInFlight() && Machine(c).GetLastChanges().empty() &&
           !Machine(c).GetStateChange().HasChange();
  }
  /// A position holding a token block (cell values 1–5), or -1.
  static int TokenBlock(ClientRun& c) {
    // One character stands for one position, and the first from '2' to '5' is taken: "0130" gives
    // 2.
    std::string board = Machine(c).SnapShot().mDesktopStage;
    for (std::size_t p = 0; p < board.size(); ++p)
      if (board[p] >= '2' && board[p] <= '5') return static_cast<int>(p);
    return -1;
  }
  /// Spends a ball and hits a token block twice: three changes the server pays tokens for.
  static void Play(ClientRun& c) {
    // A failed ASSERT here leaves Play alone, not the calling test, which then runs on without the
    // three changes.
    int block = TokenBlock(c);
    ASSERT_GE(block, 0);
    ASSERT_TRUE(Machine(c).CostBall());
    Machine(c).HitAt(block);
    Machine(c).HitAt(block);
  }

  pegtest::TempFolder folder;
  ServerProcess server;
};

TEST_F(AgainstServer, FirstStartLogsInAsGuestConfiguresAndSyncsABurstTheServerBooks) {
  auto client = StartClient();
  EXPECT_THAT(client->Paths(), ElementsAre("upgrade/check", "user/guest", "support/idfa_appsflyer_id", "configs"));
  EXPECT_EQ(client->gameLoads, 1);
  EXPECT_FALSE(client->Account().auth.empty());
  EXPECT_TRUE(PlayerConfig::Instance(client->app)->Config().is_object());
  int chipsBefore = client->Account().currency.coin;
  // The index before the burst. Play adds three changes, so from an index of 4 the sync must name
  // 5 to 7.
  int first = ChangeIndex(*client);

  Play(*client);
  client->RunFor(8);  // the monitor sends 5 s after the burst
  ASSERT_TRUE(client->RunUntil([&] { return Settled(*client); }));
  auto syncs = client->Forms("sync/sync");
  // Exactly one request shows that the burst travels as a whole; it is an ASSERT because syncs[0]
  // is read next.
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_EQ(syncs[0]["change_begin"], std::to_string(first + 1));
  EXPECT_EQ(syncs[0]["change_end"], std::to_string(first + 3));
  EXPECT_GT(client->Account().currency.coin, chipsBefore);  // the server's booked balance
  EXPECT_EQ(StateShotCache::Get(client->app), "");
}

TEST_F(AgainstServer, ARestartLogsInAutomaticallyWithTheStoredToken) {
  std::string userId;
  int booked = 0;
  {
    // The inner block destroys the first client before the second one opens the same folder, as a
    // restart would.
    auto client = StartClient();
    userId = client->Account().userId;
    Play(*client);
    // Asks for the sync directly instead of waiting for the monitor.
    client->Server().SyncStateToServer(true);
    ASSERT_TRUE(client->RunUntil([&] { return Settled(*client); }));
    booked = ChangeIndex(*client);
  }
  auto again = StartClient();
  EXPECT_THAT(again->Paths(), ElementsAre("upgrade/check", "user/auto_login", "support/idfa_appsflyer_id", "configs"));
  EXPECT_EQ(again->Account().userId, userId);
  EXPECT_EQ(ChangeIndex(*again), booked);  // the new state machine opens where the server stands
}

TEST_F(AgainstServer, AShotCachedWhileTheServerWasDownTravelsWithTheNextLoginAndIsBookedOnce) {
  std::string cached;
  int sentUpTo = 0;
  {
    auto client = StartClient();
    // Killed after the login and before the play, so the server cannot have seen these changes.
    server.Kill();
    Play(*client);
    sentUpTo = ChangeIndex(*client);
    client->Server().SyncStateToServer(true);
    // Waits for the end of the attempt alone. Settled would also want the changes gone, and there
    // is no server to book them.
    ASSERT_TRUE(client->RunUntil([&] { return !client->Server().SyncInFlight(); }));
    EXPECT_TRUE(client->Shown(&SystemPanel::netWorkErrorPanel));
    cached = StateShotCache::Get(client->app);
    ASSERT_FALSE(cached.empty());
    EXPECT_EQ(Json::parse(cached)["change_end"], std::to_string(sentUpTo));
  }
  // No ports are given, so the server may come back on others; the next client is created
  // afterwards and gets the new address.
  server.Start();
  int chips = 0;
  {
    auto client = StartClient();
    auto logins = client->Forms("user/auto_login");
    ASSERT_EQ(logins.size(), 1u);
    // The shot must travel unchanged, so the whole text is compared.
    EXPECT_EQ(logins[0]["sync_data"], cached);
    EXPECT_EQ(ChangeIndex(*client), sentUpTo);  // booked
    EXPECT_EQ(StateShotCache::Get(client->app), "");
    // The balance with the shot booked once, against which the repeated shot is measured.
    chips = client->Account().currency.coin;
    // As if the device had kept the shot after all: it travels once more.
    StateShotCache::Set(client->app, cached);
  }
  auto client = StartClient();
  EXPECT_EQ(client->Forms("user/auto_login").at(0)["sync_data"], cached);
  // The repeated shot must move neither the index nor the balance: the server has booked changes
  // up to sentUpTo already.
  EXPECT_EQ(ChangeIndex(*client), sentUpTo);
  EXPECT_EQ(client->Account().currency.coin, chips);  // not paid twice
}

TEST_F(AgainstServer, AServerKilledDuringPlayOpensTheNetworkErrorPanelAndItsRetryLogsInOnceItIsBack) {
  auto client = StartClient();
  // This client lives on through the crash with the address it was given, so the server has to
  // return on the same two ports.
  std::uint16_t apiPort = server.ApiPort(), adminPort = server.AdminPort();
  server.Kill();
  Play(*client);
  // Long enough for the monitor to try its sync by itself; the test does not ask for one.
  client->RunFor(8);
  ASSERT_TRUE(client->RunUntil([&] { return client->Shown(&SystemPanel::netWorkErrorPanel); }));

  server.Start(apiPort, adminPort);
  client->Click(&SystemPanel::netWorkErrorPanel, NetWorkErrorPanel::kRetryButtonName);
  EXPECT_TRUE(client->Shown(&SystemPanel::loadingPanel));
  // The guest login at the start was the first; the retry's automatic login makes two.
  ASSERT_TRUE(client->RunUntil([&] { return client->loginSuccesses == 2; }));
  EXPECT_FALSE(client->Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_FALSE(client->Shown(&SystemPanel::loadingPanel));
  EXPECT_EQ(client->Forms("user/auto_login").size(), 1u);
}

}  // namespace
}  // namespace integration
