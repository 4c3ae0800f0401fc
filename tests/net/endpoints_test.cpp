/*
 * Checks what APIManager sends to the game server and how it acts on the replies, with the
 * fixture's fake HTTP layer in the server's place. A table-driven test pins down path, method,
 * token header and parameter order for one request per entry; the fixtures after it follow single
 * flows, namely login parameters, the offer of local progress, the cash-out reply and the message
 * list. A test scripts its replies, makes the call, advances the app by frames and only then looks
 * at the recorded requests. Message panels are replaced by NetBridge lambdas that write down what
 * they were asked to show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/net/state_shot_cache.h"
#include "client/net/net_bridge.h"
#include "tests/net/net_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using nettest::Envelope;

struct EndpointCase {
  const char* path;
  bool post;
  bool signedByToken;
  std::vector<std::string> parameters;  ///< after the common four, in order
  std::function<void(APIManager&)> call;
  // GoogleTest finds this by argument lookup and prints the path when a case fails; without it the
  // struct would be printed as raw bytes.
  friend void PrintTo(const EndpointCase& c, std::ostream* os) { *os << c.path; }
};

// WithParamInterface is mixed in, not TestWithParam, because NetTest already brings the
// testing::Test base and a second one would be ambiguous.
class EndpointCatalogue : public nettest::NetTest, public testing::WithParamInterface<EndpointCase> {};

TEST_P(EndpointCatalogue, SendsItsPathMethodAuthAndParametersInOrder) {
  const EndpointCase& c = GetParam();
  // The token is set before the call since some endpoints send nothing without one, as
  // MessageListNeedsALoginToken shows. For the entries with signedByToken false it also proves
  // that a token at hand is still left out of the headers.
  Account().auth = "tok";
  // A refusal, so that no built-in callback sends more.
  fake.OnMatch([](const engine::HttpRequest&) { return true; }).Reply(200, R"({"code":5})");
  c.call(Api());
  app.AdvanceFrames(1);

  // An assertion, not an expectation: the next line indexes the first request, and a call that
  // sent two requests would make the case ambiguous.
  ASSERT_EQ(fake.Requests().size(), 1u);
  const engine::HttpRequest& sent = fake.Requests()[0];
  EXPECT_EQ(nettest::PathOf(sent.url), c.path);
  EXPECT_EQ(sent.method, c.post ? engine::HttpMethod::Post : engine::HttpMethod::Get);
  bool hasToken = std::find(sent.headers.begin(), sent.headers.end(), engine::HttpHeader{"authorization", "tok"}) !=
                  sent.headers.end();
  EXPECT_EQ(hasToken, c.signedByToken);
  std::vector<std::string> names;
  // The walk over the form has to yield the fields in the order they were sent, because a POST is
  // expected to start with udid before bundle_id, which is not name order.
  Json form = nettest::FormOf(sent);
  for (const auto& [name, value] : form.items()) names.push_back(name);
  std::vector<std::string> expected{"udid", "bundle_id", "version", "timestamp"};
  if (!c.post) expected = {"bundle_id", "timestamp", "udid", "version"};  // a query is in name order
  // The parameters of the case go after the common four. The GET entries in the table have none,
  // so nothing here disturbs their name order; a GET entry with parameters would need them merged
  // in by name.
  expected.insert(expected.end(), c.parameters.begin(), c.parameters.end());
  // The signature is last for both methods, even in a query, where name order would put it between
  // bundle_id and timestamp. For "configs" the full list is bundle_id, timestamp, udid, version,
  // signature.
  expected.push_back("signature");
  EXPECT_THAT(names, ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Endpoints, EndpointCatalogue,
    testing::Values(
        EndpointCase{"upgrade/check", false, false, {}, [](APIManager& a) { a.UpgradeCheck(); }},
        EndpointCase{"user/guest", true, false, {"timezone", "language", "device_info"},
                     [](APIManager& a) { a.UserGuestLogin(); }},
        EndpointCase{"user/auto_login", true, true, {"timezone", "language", "device_info"},
                     [](APIManager& a) { a.UserAutoLogin(); }},
        EndpointCase{"user/auto_login_passday", true, true, {"timezone", "language", "device_info"},
                     [](APIManager& a) { a.UserPassDayLogin(); }},
        EndpointCase{"support/idfa_appsflyer_id", true, true, {"idfa", "appsflyer_id"},
                     [](APIManager& a) { a.PostFlyerID(); }},
        EndpointCase{"support/set_user_organic", true, true, {"is_organic", "media_source"},
                     [](APIManager& a) { a.PostAFOrganic("facebook"); }},
        EndpointCase{"configs", false, true, {}, [](APIManager& a) { a.GetConfigs(); }},
        EndpointCase{"message/list", false, true, {}, [](APIManager& a) { a.GetMessage(); }},
        EndpointCase{"message/mark", true, true, {"message_id"}, [](APIManager& a) { a.MarkMessage("7"); }},
        EndpointCase{"cash/bind_phone/start", true, true, {"phone", "type"},
                     [](APIManager& a) { a.StartPhoneVerify("+4915"); }},
        EndpointCase{"cash/apply/commit", true, true, {"cash_id", "phone", "code", "address"},
                     [](APIManager& a) { a.SubmitCash(3, "", "", "zorbo_wallet"); }},
        EndpointCase{"cash/history", false, true, {}, [](APIManager& a) { a.GetCashHistory(); }},
        EndpointCase{"lotto/info", true, true, {}, [](APIManager& a) { a.GetLottoInfo(); }},
        EndpointCase{"sync/otherAd", true, true, {"type", "network_id", "network_name"},
                     [](APIManager& a) { a.ReportAd(2, "n", "m"); }},
        EndpointCase{"user/bind/facebook", true, true, {"business_id", "name", "picture"},
                     [](APIManager& a) { a.FacebookLogin("b", "n", "p"); }},
        EndpointCase{"user/bind/change_udid", true, true, {}, [](APIManager& a) { a.FacebookChange(); }},
        EndpointCase{"zorbo/register", true, true, {"email"}, [](APIManager& a) { a.AtPayVerifyEmail("a@b.c"); }},
        EndpointCase{"zorbo/resend", true, true, {}, [](APIManager& a) { a.ResendVerifyEmail(); }},
        EndpointCase{"zorbo/commit/info", true, true,
                     {"country", "province", "city", "address_line1", "address_line2", "postal_code", "first_name",
                      "last_name", "birthday"},
                     [](APIManager& a) { a.VerifyAccount("US", "CA", "LA", "1 Main", "", "90001", "A", "B", "2000-01-01"); }}),
    [](const testing::TestParamInfo<EndpointCase>& info) {
      // GoogleTest allows only letters, digits and underscores in a parameter name, and names must
      // be unique within the suite. So "cash/bind_phone/start" becomes cash_bind_phone_start, and
      // a second entry for the same path would clash.
      std::string name = info.param.path;
      for (char& c : name)
        if (c == '/') c = '_';
      return name;
    });

class EndpointTest : public nettest::NetTest {
 protected:
  // Hands login data straight to the server model, so that a test starts logged in without a login
  // request among the recorded ones.
  void LogIn() { Server().SetLoginData(nettest::LoginData()); }
};

// The account has no token here, so the call returns null at once; the frame afterwards shows that
// nothing was queued for later either.
TEST_F(EndpointTest, MessageListNeedsALoginToken) {
  EXPECT_EQ(Api().GetMessage(), nullptr);
  app.AdvanceFrames(1);
  EXPECT_TRUE(fake.Requests().empty());
}

// Both logins are made before a frame passes, with the shot stored between them. Only the second
// carries sync_data, so the parameters are gathered at the moment of the call and not when the
// request goes out.
TEST_F(EndpointTest, LoginParametersCarryDeviceAndStoredShot) {
  On("user/guest").Reply(200, R"({"code":5})");
  Api().Setup();
  Api().UserGuestLogin();
  StateShotCache::Set(app, R"({"change_begin":"11"})");
  Api().UserGuestLogin();
  app.AdvanceFrames(1);

  auto sent = Sent("user/guest");
  ASSERT_EQ(sent.size(), 2u);
  Json first = nettest::FormOf(sent[0]);
  EXPECT_FALSE(first.contains("sync_data"));
  // device_info is a form field whose value is itself JSON text, hence the second parse.
  Json device = Json::parse(first["device_info"].get<std::string>());
  EXPECT_TRUE(device.contains("name"));
  EXPECT_TRUE(device.contains("os"));
  EXPECT_FALSE(first["timezone"].get<std::string>().empty());
  EXPECT_EQ(nettest::FormOf(sent[1])["sync_data"], R"({"change_begin":"11"})");
}

// The account is given progress before Setup, and NeedUpgrade must be true before the first login.
// Each login then gets its own frames, so that the reply to the first is handled before the second
// gathers its parameters; calling both in a row would not test the "once" rule.
TEST_F(EndpointTest, FirstGuestLoginWithLocalProgressOffersItOnceOnly) {
  Account().currency.dollar = 2.5f;
  Account().currency.coin = 300;
  Account().loginDay = 4;
  Account().powerBuyCount = 2;
  Api().Setup();
  ASSERT_TRUE(Api().NeedUpgrade());
  On("user/guest").Reply(200, Envelope(nettest::LoginData()));
  On("configs").Reply(200, Envelope(Json::object()));
  Api().UserGuestLogin();
  app.AdvanceFrames(2);
  Api().UserGuestLogin();
  app.AdvanceFrames(2);

  auto sent = Sent("user/guest");
  ASSERT_EQ(sent.size(), 2u);
  Json upgrade = Json::parse(nettest::FormOf(sent[0])["upgrade_info"].get<std::string>());
  EXPECT_EQ(upgrade["login_days"], 4);
  // The dollars travel as text and the coins as a number: 2.5f arrives as "2.5", while 300 stays
  // 300.
  EXPECT_EQ(upgrade["money"], "2.5");
  EXPECT_EQ(upgrade["chips"], 300);
  EXPECT_EQ(upgrade["opportunity_ad_ball"], 28);
  EXPECT_EQ(upgrade["skip_obstruct"], "A");
  EXPECT_FALSE(nettest::FormOf(sent[1]).contains("upgrade_info"));
  // The default of -1 cannot be mistaken for the stored value, so 999 shows that the login reply
  // really wrote the preference.
  EXPECT_EQ(DataManager::GetInt(app, PrefKeys::GameServerUser, -1), 999);
}

// Covers two separate reasons for no offer. First the account is empty; then it has 10 coins, but
// a stored server user rules the offer out. InitUpgradeInfo is called again because the decision
// has to be taken anew after the changes.
TEST_F(EndpointTest, NoUpgradeOfferWithoutProgressOrAfterAnyLogin) {
  Api().Setup();
  EXPECT_FALSE(Api().NeedUpgrade());
  Account().currency.coin = 10;
  DataManager::SetInt(app, PrefKeys::GameServerUser, 999);
  Api().InitUpgradeInfo();
  EXPECT_FALSE(Api().NeedUpgrade());
}

TEST_F(EndpointTest, CashOutReplySetsBalanceAndChristmasThroughItsLateCallback) {
  LogIn();
  int refreshes = 0;
  // The handler counts instead of setting a flag, but the check below only asks for at least one
  // call, so several refreshes for one reply are allowed.
  EventCenter::Get(app).Add(GEventId::kRefreshCurrency, EventCallback<>(this, [&refreshes] { ++refreshes; }));
  On("cash/apply/commit")
      .Reply(200, Envelope({{"balance", {{"money", 0.75}, {"chips", 12}}},
                            {"christmas", {{"sock", 4}, {"end_timestamp", 99}, {"reward_status", {1, 0}}}}}));
  Api().SubmitCash(5, "", "", "zorbo_wallet");
  app.AdvanceFrames(1);

  EXPECT_FLOAT_EQ(Account().currency.dollar, 0.75f);
  EXPECT_EQ(Account().currency.coin, 12);
  EXPECT_GE(refreshes, 1);
  EXPECT_TRUE(Server().xmasEnable);
  EXPECT_EQ(Server().xmasData.sock, 4);
  EXPECT_EQ(Server().xmasData.reward_status, (std::vector<int>{1, 0}));
}

// Logs in, sets the token that GetMessage needs and puts recorders in place of the panels. A
// recorder stores a panel's closing callback instead of running it, so a test decides when, or
// whether, the player closes the panel.
class MessageTest : public EndpointTest {
 protected:
  void SetUp() override {
    LogIn();
    Account().auth = "tok";
    NetBridge& bridge = NetBridge::Of(app);
    // Reads the member through this at the time of the question, so a test can change gamePanels
    // after SetUp has run.
    bridge.hasGamePanels = [this] { return gamePanels; };
    bridge.openWalletVerified = [this] { shown.push_back("wallet"); };
    bridge.openGift = [this](int kind, float amount, const std::string& id, std::function<void()> closed) {
      shown.push_back("gift " + std::to_string(kind) + " " + std::to_string(static_cast<int>(amount)) + " " + id);
      // The callback is kept in the order of opening; nothing is marked or credited for this
      // message until a test runs it.
      close.push_back(std::move(closed));
    };
    bridge.openCashReturn = [this](int kind, float amount, const std::string& id, const std::string& cashId,
                                   std::function<void()> closed) {
      shown.push_back("return " + std::to_string(kind) + " " + std::to_string(static_cast<int>(amount)) + " " + id +
                      " " + cashId);
      close.push_back(std::move(closed));
    };
    On("message/mark").Reply(200, Envelope(Json::object()));
    // The sync is refused on purpose: the tests want to see the request, not the effects of a
    // successful reply.
    On("sync/sync").Reply(200, R"({"code":5})");
  }
  // Scripts one message list, fetches it and runs the frame in which it is handled. Once uses the
  // rule up, so a second call in the same test would get its own list and not the first one again.
  void Deliver(const Json& list) {
    On("message/list").Reply(200, Envelope(list)).Once();
    Api().GetMessage();
    app.AdvanceFrames(1);
  }
  // Collects the ids from the message/mark requests in sending order; duplicates are kept, so
  // marking a message twice would show.
  std::vector<std::string> MarkedIds() const {
    std::vector<std::string> ids;
    for (const auto& r : Sent("message/mark")) ids.push_back(nettest::FormOf(r)["message_id"]);
    return ids;
  }

  bool gamePanels = true;
  std::vector<std::string> shown;
  std::vector<std::function<void()>> close;
};

TEST_F(MessageTest, EachKnownTypeOpensItsPanelAndOddOnesAreSkipped) {
  Deliver(Json::parse(R"([
    {"id":"1","type":"zorbo_validate_email","data":{"address":"p@x.io"}},
    {"id":"2","data":{"chips":5}},
    {"id":"3","type":"news","data":{"chips":5}},
    {"id":"4","type":"upload_pic","data":{"other":1}},
    {"id":"5","type":"upload_pic","data":{"chips":300,"money":2}},
    {"id":"6","type":"cash_failed_return","data":{"cash_apply_id":"c9","money":3}}
  ])"));

  // Messages 2, 3 and 4 open nothing: one has no type, one an unknown type and one neither chips
  // nor money. Message 5 has both amounts and the chips win, giving kind 2 and amount 300. Message
  // 6 has only money, giving kind 3, amount 3, id 6 and cash id c9.
  EXPECT_THAT(shown, ElementsAre("wallet", "gift 2 300 5", "return 3 3 6 c9"));
  EXPECT_EQ(Server().atPayEmail, "p@x.io");
  EXPECT_TRUE(Server().isValidate_email);
  EXPECT_THAT(MarkedIds(), ElementsAre("1"));  // the others when their panels close
}

TEST_F(MessageTest, ClosingTheGiftMarksItAndCreditsThroughTheStateMachine) {
  int before = Account().currency.coin;
  Deliver(Json::parse(R"([{"id":"5","type":"upload_pic","data":{"chips":300}}])"));
  ASSERT_EQ(close.size(), 1u);
  // Plays the part of the player closing the panel. Only this triggers the mark, the credit of 300
  // coins and the sync checked below.
  close[0]();
  app.AdvanceFrames(1);

  EXPECT_THAT(MarkedIds(), ElementsAre("5"));
  EXPECT_EQ(Account().currency.coin, before + 300);
  auto syncs = Sent("sync/sync");  // recorded as a gift and sent at once
  ASSERT_EQ(syncs.size(), 1u);
  EXPECT_EQ(nettest::FormOf(syncs[0])["command"], "n");
}

// Message 2 is a gift that would open a panel by itself, yet nothing is shown: the cash return
// that cannot be displayed stops the walk through the list and is not merely skipped.
TEST_F(MessageTest, CashReturnBeforeTheGamePanelsEndsTheList) {
  gamePanels = false;
  Deliver(Json::parse(R"([
    {"id":"1","type":"cash_failed_return","data":{"cash_apply_id":"c1","chips":10}},
    {"id":"2","type":"upload_pic","data":{"chips":300}}
  ])"));
  EXPECT_THAT(shown, IsEmpty());
}

}  // namespace
