// Redemption end to end: the real client panels against a real pegfall-server
// and its operator commands. A wallet item and a PayPal item are redeemed;
// the operator settles one and fails the other; the return comes back as a
// message the player confirms, and it is credited once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <regex>
#include <string>

#include "client/data/player_config.h"
#include "client/data/player_currency.h"
#include "client/data/player_data.h"
#include "client/launch/redeem_entrance.h"
#include "client/net/api_manager.h"
#include "client/net/player_data_server.h"
#include "client/redeem/at_pay_panels.h"
#include "client/redeem/redeem_area.h"
#include "client/redeem/redeem_history_panel.h"
#include "client/redeem/redeem_panels.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "tests/integration/client_run.h"
#include "tests/support/temp_folder.h"

namespace integration {
namespace {

using ::testing::HasSubstr;

class RedeemAgainstServer : public testing::Test {
 protected:
  RedeemAgainstServer() : server(folder.Path()) { server.Start(); }

  static void Click(engine::Component& panel, const char* button) {
    engine::GameObject* object = panel.Object().FindInDescendants(button);
    ASSERT_NE(object, nullptr) << button;
    object->GetComponent<engine::Button>()->HandleClick();
  }
  static CashItem Item(ClientRun& c, const std::string& id) {
    for (const CashItem& item : PlayerConfig::Instance(c.app)->cashConfig)
      if (item.id == id) return item;
    ADD_FAILURE() << "no catalogue item " << id;
    return {};
  }
  std::string Ops(const std::vector<std::string>& arguments) {
    const auto result = server.Ops(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
  }
  /// Fetches the messages and waits until `panel` opens.
  static void Messages(ClientRun& c, PanelBase& panel) {
    c.Api().GetMessage();
    EXPECT_TRUE(c.RunUntil([&] { return panel.isShow; })) << "the message's panel never opened";
  }
  /// Waits until the server's balance of money reached the client.
  static void DollarsBecome(ClientRun& c, float dollars) {
    c.RunUntil([&] { return PlayerCurrency::GetDollar(c.app) == dollars; }, 60);
    EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(c.app), dollars);
  }

  pegtest::TempFolder folder;
  ServerProcess server;
};

TEST_F(RedeemAgainstServer, AWalletAndAPayPalCashOutSettledAndFailedAreEachBookedOnce) {
  ClientRun c(folder.Path(), server);
  c.Start();
  ASSERT_TRUE(c.RunUntil([&] { return c.loginSuccesses > 0 && !PlayerConfig::Instance(c.app)->cashConfig.empty(); }));
  redeem_entrance::Install(c.app);
  RedeemArea& area = *RedeemArea::Of(c.app);
  const std::string user = c.Account().userId;

  // $200 to spend: an operator's gift, confirmed in its panel and booked by the sync.
  Ops({"gift", user, "--money", "200"});
  Messages(c, *area.gift);
  Click(*area.gift, "btnGet");
  DollarsBecome(c, 200);

  // The wallet: address, the operator's confirmation, details, then the $50 item.
  area.Route(Item(c, "3"));
  ASSERT_TRUE(area.atPayEmail->isShow);
  area.atPayEmail->first->SetText("olena@example.com");
  area.atPayEmail->second->SetText("olena@example.com");
  Click(*area.atPayEmail, "BtnSubmit");
  ASSERT_TRUE(c.RunUntil([&] { return area.atPayVerify->isShow; }));
  EXPECT_THAT(Ops({"outbox"}), HasSubstr("/wallet/confirm?code="));
  Ops({"wallet", "confirm", user});
  Messages(c, *area.atPayVerifySuc);
  EXPECT_TRUE(c.Server().isValidate_email);
  Click(*area.atPayVerifySuc, "btnContinue");
  AtPayEnterInfoPanel& info = *area.atPayEnterInfo;
  ASSERT_TRUE(info.isShow);
  for (engine::InputField* field : {info.firstName, info.lastName, info.address1, info.address2, info.city, info.postalCode})
    field->SetText("Kyiv 1");
  Click(info, "btnContinue");
  Click(info, "BtnSubmit");
  ASSERT_TRUE(c.RunUntil([&] { return area.success->isShow; })) << "the wallet cash-out did not go through";
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(c.app), 150);
  Click(*area.success, "BtnOk");

  // PayPal: the address twice, a code by SMS (read from the outbox), the $100 item.
  area.Route(Item(c, "1"));
  area.account->first->SetText("olena@example.com");
  area.account->second->SetText("olena@example.com");
  Click(*area.account, "BtnRedeem");
  area.phone->inputObj->SetText("501234567");
  Click(*area.phone, "BtnSendCode");
  ASSERT_TRUE(c.RunUntil([&] { return area.verify->isShow; }));
  std::smatch code;
  const std::string outbox = Ops({"outbox"});
  ASSERT_TRUE(std::regex_search(outbox, code, std::regex("code is (\\d{6})"))) << outbox;
  area.verify->inputObj->SetText(code[1].str());
  Click(*area.verify, "BtnVerify");
  ASSERT_TRUE(c.RunUntil([&] { return area.success->isShow; })) << "the PayPal cash-out did not go through";
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(c.app), 50);

  // The history shows both, pending.
  Click(*area.success, "BtnOk");
  ASSERT_TRUE(c.RunUntil([&] { return area.history->cells.size() == 2; }));

  // The operator pays the wallet one and fails the PayPal one.
  const std::string pending = Ops({"cash", "pending"});
  std::smatch ids;
  ASSERT_TRUE(std::regex_search(pending, ids, std::regex("\\n(\\d+) +\\d+ +Zorbo Wallet[^\\n]*\\n(\\d+) +\\d+ +Paypal")))
      << pending;
  Ops({"cash", "settle", ids[1].str(), "ZW-1"});
  Ops({"cash", "fail", ids[2].str()});
  Messages(c, *area.cashReturn);
  EXPECT_EQ(area.cashReturn->cashId, ids[2].str());
  Click(*area.cashReturn, "btnGet");
  Click(*area.cashReturn, "btnClose");
  DollarsBecome(c, 150);
  c.RunFor(40);  // another sync round: nothing more is booked
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(c.app), 150);
  EXPECT_THAT(Ops({"balance", user}), HasSubstr("money 150.00"));
  const std::string ledger = Ops({"ledger", user});
  EXPECT_THAT(ledger, HasSubstr("hold:" + ids[1].str()));
  EXPECT_THAT(ledger, HasSubstr("hold:" + ids[2].str()));
}

}  // namespace
}  // namespace integration
