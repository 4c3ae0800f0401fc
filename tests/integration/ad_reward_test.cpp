// A ball offer paid by a video, through the real client code and the
// desktop's stand-in adverts, booked by a real pegfall-server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/economy/state_machine.h"
#include "client/net/player_data_server.h"
#include "client/sdk/ad_panel.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/sdk_manager.h"
#include "tests/integration/client_run.h"
#include "tests/support/temp_folder.h"

namespace integration {
namespace {

// Follows the balls from the button to the server's confirmation: the balance grows on the client
// first, then a sync carries the change and the advert's details to the server.
TEST(AdRewardAgainstServer, BallsForAWatchedVideoAreBookedWithTheVideosNetwork) {
  pegtest::TempFolder serverFolder, device;
  ServerProcess server(serverFolder.Path());
  server.Start();
  ClientRun client(device.Path(), server);
  SDKManager::Get(client.app).Start();
  client.Start();
  ASSERT_TRUE(client.RunUntil([&] { return client.loginSuccesses > 0; })) << "no login";
  economy::StateMachine& machine = *client.Server().get_stateMachine();
  // Read after the login, so that the comparison starts from the state the client holds once the
  // server has answered.
  const int balls = machine.GetBallCount();
  ASSERT_GT(machine.GetTodayADBallCount(), 0);

  AdPanel::Open(client.app);
  client.RunFor(0.1);
  AdPanel::Get(client.app).OnVideoButton();
  // Half a second longer than the video, in virtual time, so the reward has been paid when the
  // balance is read.
  client.RunFor(NativeStandIn::kVideoSeconds + 0.5);
  ASSERT_EQ(machine.GetBallCount(), balls + AdPanel::kBaseBalls);
  client.Server().SyncStateToServer(true);
  // Done means that no sync is on its way, no sent changes await an answer and no new ones have
  // gathered. One of these alone could hold while the batch is still unconfirmed.
  ASSERT_TRUE(client.RunUntil([&] {
    economy::StateMachine& m = *client.Server().get_stateMachine();
    return !client.Server().SyncInFlight() && m.GetLastChanges().empty() && !m.GetStateChange().HasChange();
  })) << "the server did not confirm the batch";

  const std::vector<Json> syncs = client.Forms("sync/sync");
  // back() below needs at least one element.
  ASSERT_FALSE(syncs.empty());
  EXPECT_NE(syncs.back()["ad_info"].get<std::string>().find("standin_rewarded"), std::string::npos)
      << "the video's network travels with the change it paid";
  // The server booked the balls: its confirmed state keeps them.
  EXPECT_EQ(client.Server().get_stateMachine()->GetBallCount(), balls + AdPanel::kBaseBalls);
}

}  // namespace
}  // namespace integration
