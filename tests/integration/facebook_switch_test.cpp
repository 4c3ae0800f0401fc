// Facebook binding and the account switch through the real client code, the
// desktop sign-in stand-in and a real pegfall-server with its local verifier.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/framework/panel_mgr.h"
#include "client/net/api_manager.h"
#include "client/net/player_data_server.h"
#include "client/sdk/facebook_panels.h"
#include "client/sdk/sdk_settings.h"
#include "engine/ui/text.h"
#include "tests/integration/client_run.h"
#include "tests/support/temp_folder.h"

namespace integration {
namespace {

constexpr const char* kSecret = "IntegrationFacebookSecret0123456";

class FacebookAgainstServer : public testing::Test {
 protected:
  FacebookAgainstServer() : server(serverFolder.Path(), Options()) { server.Start(); }

  static pegfall::server::testing::ServerProcessOptions Options() {
    pegfall::server::testing::ServerProcessOptions options;
    options.config = [](nlohmann::ordered_json& c) { c["facebook"]["local_secret"] = kSecret; };
    return options;
  }

  /// A device logged in as a guest, its sign-in stand-in signing with the verifier's secret.
  std::unique_ptr<ClientRun> Device(const pegtest::TempFolder& folder) {
    auto device = std::make_unique<ClientRun>(folder.Path(), server);
    // Set before Start, so the secret is in place from the client's first step.
    SdkSettings::Get(device->app).facebookSecret = kSecret;
    device->Start();
    // EXPECT and not ASSERT: a fatal assertion needs a function returning void, and this one
    // returns the device.
    EXPECT_TRUE(device->RunUntil([&d = *device] { return d.loginSuccesses > 0; })) << "no login";
    return device;
  }
  /// Opens the login panel and presses its button.
  static void SignIn(ClientRun& device) {
    FacebookPanels& panels = FacebookPanels::Get(device.app);
    PanelMgr::OpenPanel(*panels.loginPanel);
    device.app.AdvanceFrames(2);
    panels.loginPanel->OnLoginButton();
  }

  // Declared before the server, which is built on serverFolder's path and is destroyed ahead of
  // it. Two device folders keep the tablet's and the phone's saved data apart.
  pegtest::TempFolder serverFolder, tablet, phone;
  ServerProcess server;
};

TEST_F(FacebookAgainstServer, BindingThenSigningInOnAnotherDeviceSwitchesToTheBoundAccount) {
  std::unique_ptr<ClientRun> first = Device(tablet);
  const std::string owner = first->Account().userId;
  SignIn(*first);
  ASSERT_TRUE(first->RunUntil([&] { return !first->Server().facebookID.empty(); })) << "not bound";
  EXPECT_EQ(first->Server().facebookID, SdkSettings::Get(first->app).facebookId);
  // Read once the binding has arrived; the phone has to show this same balance after the switch.
  const float ownerDollars = PlayerCurrency::GetDollar(first->app);

  std::unique_ptr<ClientRun> second = Device(phone);
  // The phone must begin as another guest. With equal ids, the comparison after the switch would
  // prove nothing.
  ASSERT_NE(second->Account().userId, owner);
  SignIn(*second);
  FBLoginTipsPanel& offer = *FacebookPanels::Get(second->app).switchOffer;
  ASSERT_TRUE(second->RunUntil([&] { return offer.isShow; })) << "no switch offered";
  EXPECT_EQ(offer.idLabel->GetText(), "ID:" + owner);

  // Counted before the answer, because the phone has logged in as a guest already: from 1, the
  // wait needs 2. The wait also needs isCheckout to be false, so the balance is not read in the
  // middle of the switch.
  const int logins = second->loginSuccesses;
  offer.OnYes();
  ASSERT_TRUE(second->RunUntil([&] { return second->loginSuccesses > logins && !second->Api().isCheckout; }))
      << "the switch did not log in";
  EXPECT_EQ(second->Account().userId, owner);
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(second->app), ownerDollars);
  EXPECT_FALSE(offer.isShow);
}

}  // namespace
}  // namespace integration
