// The wheel against a real pegfall-server: the day's free spin and two video
// spins, played by the real panel and state machine, are booked by the
// server to the cent and the token, with no claim differing from its figures.
#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "client/data/player_account_data.h"
#include "client/data/player_config.h"
#include "client/data/player_currency.h"
#include "client/data/reward_config.h"
#include "client/dial/dial_panel.h"
#include "client/economy/state_machine.h"
#include "client/framework/panel_mgr.h"
#include "client/net/player_data_server.h"
#include "client/sdk/native_stand_in.h"
#include "tests/integration/client_run.h"
#include "tests/support/temp_folder.h"

namespace {

using integration::ClientRun;
using integration::ServerProcess;

// The sum of one column ("money" or "chips") of the operator's ledger table.
double LedgerSum(const std::string& table, int column) {
  double sum = 0;
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    std::string cell;
    for (int i = 0; i <= column && cells >> cell; ++i) {
    }
    sum += std::stod(cell);
  }
  return sum;
}

TEST(DialAgainstServer, FreeAndVideoSpinsAreBookedToTheCent) {
  pegtest::TempFolder folder;
  ServerProcess server(folder.Path());
  server.Start();
  ClientRun client(folder.Path(), server);
  client.Start();
  ASSERT_TRUE(client.RunUntil([&] { return client.loginSuccesses > 0; }));
  ASSERT_TRUE(client.RunUntil([&] { return !PlayerConfig::Instance(client.app)->dialRewards.empty(); }));
  economy::StateMachine& machine = *client.Server().get_stateMachine();
  ASSERT_GE(machine.GetDailyFreeTimes() + machine.GetDailyAdSpanTimes(), 3);
  NativeStandIn::Get(client.app).SetVideoAnswer(NativeStandIn::VideoAnswer::Complete);

  DialPanel& panel = DialPanel::Open(client.app);
  client.RunFor(0.1);
  std::int64_t cents = 0, chips = 0;
  for (int spin = 0; spin < 3; ++spin) {
    const int before = static_cast<int>(PlayerCurrency::GetCoin(client.app));
    const float dollars = PlayerCurrency::GetDollar(client.app);
    panel.OnAd();
    ASSERT_TRUE(client.RunUntil([&] { return panel.IsPlaying(); })) << spin;
    ASSERT_TRUE(client.RunUntil([&] { return !panel.IsPlaying(); }, 60)) << spin;
    chips += static_cast<int>(PlayerCurrency::GetCoin(client.app)) - before;
    cents += std::llround((PlayerCurrency::GetDollar(client.app) - dollars) * 100);
    PanelMgr::HidePanel(panel.RewardPanel());
  }
  client.RunFor(8);  // the monitor sends 5 s after the last change
  ASSERT_TRUE(client.RunUntil([&] {
    return !client.Server().SyncInFlight() && machine.GetLastChanges().empty() && !machine.GetStateChange().HasChange();
  }));

  // With the server seed of the test, the three prizes pay tokens or money (not only balls).
  EXPECT_NE(chips + cents, 0);
  const std::string user = client.Account().userId;
  const auto ledger = server.Ops({"ledger", user});
  ASSERT_EQ(ledger.exitCode, 0) << ledger.output;
  EXPECT_EQ(std::llround(LedgerSum(ledger.output, 2) * 100), cents) << ledger.output;
  EXPECT_EQ(std::llround(LedgerSum(ledger.output, 3)), chips) << ledger.output;
  const auto diffs = server.Ops({"discrepancies", "--user", user});
  EXPECT_EQ(std::count(diffs.output.begin(), diffs.output.end(), '\n'), 1) << diffs.output;  // the header only
  EXPECT_EQ(machine.GetDailyFreeTimes(), 0);
}

}  // namespace
