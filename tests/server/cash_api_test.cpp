// Cash-outs, codes and the wallet against a real server over HTTP: holds
// booked at once and once, settlement and failure by the operator, the code
// limits, the outbox delivered to loopback SMTP and SMS peers.
#include <gmock/gmock.h>

#include <future>
#include <regex>
#include <sstream>
#include <thread>

#include "server/delivery/outbox_courier.h"
#include "server/game/api_protocol.h"
#include "server/ops/cash_ops.h"
#include "server/ops/ops_commands.h"
#include "tests/server/api_fixture.h"
#include "tests/server/loopback_peers.h"

namespace pegfall::server::test {
namespace {

using ::testing::HasSubstr;

// The tests send these ids as cash_id, and their amounts rest on the prices noted here: kPayPal100
// holds 10000 cents, kWallet50 holds 5000 cents and kKievstar10M holds 10,000,000 tokens. If the
// server's item list changes, the funded sums and expected balances below must change with it.
constexpr std::int64_t kPayPal100 = 1;     // $10 PayPal for $100
constexpr std::int64_t kWallet50 = 3;      // $5 to the wallet for $50, stock 100
constexpr std::int64_t kKievstar10M = 7;   // $3 top-up for 10,000,000 tokens
// Top-ups name this same phone as "501234567", without the +380 prefix; an address that is another
// number is refused.
constexpr const char* kPhone = "+380501234567";

class CashApiTest : public ApiTest {
 protected:
  // Credits the player with a ledger entry. Its reason "test" lacks the "hold:" prefix, so Holds
  // leaves it out. Amounts are in cents and tokens: 15000 cents is $150.
  void Fund(const Player& player, std::int64_t cents, std::int64_t chips) {
    app->GetStore().Write([&](StoreTx& tx) {
      tx.AppendLedger({0, player.UserId(), 0, 0, cents, chips, "test", clock.NowSeconds()});
    });
  }

  // Asks for a code by SMS. The tests do not take the code from this reply; they read it from the
  // outbox with CodeSentTo.
  ApiReply SendCode(const Player& player, const std::string& phone = kPhone) {
    ParamMap params = Common(player.udid);
    params["phone"] = phone;
    params["type"] = "sms";
    return client->Post("cash/bind_phone/start", params, player.token);
  }

  /// The code of the newest SMS to `phone`, read from the outbox as the operator would.
  std::string CodeSentTo(const std::string& phone = kPhone) {
    // Returns the first match, so it relies on Outbox listing the newest entry first. With several
    // codes sent to one phone, another order would yield a stale one.
    std::vector<OutboxEntry> outbox;
    app->GetStore().Read([&](StoreTx& tx) { outbox = tx.Cash().Outbox(100); });
    for (const OutboxEntry& e : outbox) {
      std::smatch code;
      // The pattern is tied to the SMS wording: exactly six digits captured after "code is ". An
      // entry whose text has been cleared after delivery does not match and is passed over.
      if (e.channel == "sms" && e.recipient == phone && std::regex_search(e.body, code, std::regex("code is (\\d{6})"))) {
        return code[1];
      }
    }
    // An empty result means that no SMS to this phone still carries a code. The gateway test
    // relies on this to show that delivery removed the text.
    return {};
  }

  // Submits a cash-out. A submission repeated with equal parameters is expected to count as a
  // resend of the first, so a test that needs two separate ones must pass its own timestamp; 0
  // keeps the one Common set. `via` lets a second thread use its own client.
  ApiReply Commit(const Player& player, std::int64_t cashId, const std::string& code, const std::string& address,
                  std::int64_t timestamp = 0, SignedClient* via = nullptr) {
    ParamMap params = Common(player.udid);
    if (timestamp != 0) params["timestamp"] = std::to_string(timestamp);
    params["cash_id"] = std::to_string(cashId);
    // Without a code the phone is blank too, which is how wallet items are submitted.
    params["phone"] = code.empty() ? "" : kPhone;
    params["code"] = code;
    params["address"] = address;
    return (via ? via : client.get())->Post("cash/apply/commit", params, player.token);
  }

  ApiReply Post(const Player& player, std::string_view endpoint, ParamMap extra = {}) {
    ParamMap params = Common(player.udid);
    // insert keeps keys that are already present, so `extra` can add parameters but cannot replace
    // one set by Common.
    params.insert(extra.begin(), extra.end());
    return client->Post(endpoint, params, player.token);
  }

  /// A player whose wallet address is confirmed (by hand) and whose details were accepted.
  Player WalletReady(const std::string& udid, const std::string& email) {
    // The steps must run in this order, because details are refused with kWalletNotReady while the
    // player has no wallet. The checks are EXPECT and not ASSERT because gtest's ASSERT macros
    // return without a value and so do not compile in a function that returns a Player.
    Player player = Guest(udid);
    EXPECT_EQ(Post(player, "zorbo/register", {{"email", email}}).code, 0);
    std::ostringstream out;
    EXPECT_TRUE(ops::ConfirmWallet(app->GetStore(), out, clock, player.UserId()));
    EXPECT_EQ(Post(player, "zorbo/commit/info", Details()).code, 0);
    return player;
  }

  // A complete, acceptable set of details. Tests that need a refusal copy it and spoil one field.
  static ParamMap Details() {
    return {{"country", "UA"},          {"province", "Kyiv"},         {"city", "Kyiv"},
            {"address_line1", "Main 1"}, {"address_line2", "Flat 2"},  {"postal_code", "01001"},
            {"first_name", "Olena"},     {"last_name", "Shevchenko"}, {"birthday", "1990-03-05"}};
  }

  std::vector<LedgerEntry> Holds(const Player& player) {
    std::vector<LedgerEntry> holds;
    for (const LedgerEntry& e : Ledger(player)) {
      // rfind with position 0 can match only at the start, so this is a prefix test that does not
      // search the rest of the reason.
      if (e.reason.rfind("hold:", 0) == 0) holds.push_back(e);
    }
    return holds;
  }

  Json History(const Player& player) {
    const ApiReply reply = client->Get("cash/history", Common(player.udid), player.token);
    EXPECT_EQ(reply.code, 0) << reply.body;
    return reply.Data();
  }
};

TEST_F(CashApiTest, APayPalCashOutIsHeldAtOnceOnceAndSettledByTheOperator) {
  const Player player = Guest("device-1");
  Fund(player, 15000, 0);
  ASSERT_EQ(SendCode(player).code, 0);
  const std::string code = CodeSentTo();
  // An empty code would make Commit blank the phone as well, and the failures below would then
  // mislead.
  ASSERT_EQ(code.size(), 6u);

  // The address is padded with spaces on purpose. The history must show it trimmed, and the resend
  // without the spaces must still be recognised as the same cash-out.
  const ApiReply first = Commit(player, kPayPal100, code, " player@example.com ");
  ASSERT_EQ(first.code, 0) << first.body;
  // 15000 funded less the 10000 held leaves 5000, already in the reply to the commit and before
  // any operator acts.
  EXPECT_EQ(Cents(first), 5000);
  const std::string id = first.Data().at("cash_apply_id");
  // The same submission again (a resend): the same cash-out, nothing more held.
  const ApiReply resent = Commit(player, kPayPal100, code, "player@example.com");
  ASSERT_EQ(resent.code, 0) << resent.body;
  EXPECT_EQ(resent.Data().at("cash_apply_id"), id);
  EXPECT_EQ(Cents(resent), 5000);
  ASSERT_EQ(Holds(player).size(), 1u);
  EXPECT_EQ(Holds(player)[0].cents, -10000);
  EXPECT_EQ(StoredBalance(player).cents, 5000);

  const Json history = History(player);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0]["name"], "Paypal Payment");
  // out_amount is what the player is paid, $10, while freeze_amount is the price held, 10000 cents
  // shown as "100.00". Status goes from "1" while pending to "3" once settled, or to "4" when
  // failed.
  EXPECT_EQ(history[0]["out_amount"], "10");
  EXPECT_EQ(history[0]["freeze_type"], 1);
  EXPECT_EQ(history[0]["freeze_amount"], "100.00");
  EXPECT_EQ(history[0]["status"], "1");
  EXPECT_EQ(history[0]["address"], "player@example.com");

  std::ostringstream out;
  ops::ListPendingCashOuts(app->GetStore(), out, 10);
  EXPECT_THAT(out.str(), HasSubstr("player@example.com"));
  EXPECT_TRUE(ops::SettleCashOut(app->GetStore(), out, clock, std::stoll(id), "PP-7731"));
  // A settled cash-out is final: neither a second settlement with the same reference nor a failure
  // may change it. The balance stays at 5000 because the price had already left it with the hold.
  EXPECT_FALSE(ops::SettleCashOut(app->GetStore(), out, clock, std::stoll(id), "PP-7731"));
  EXPECT_FALSE(ops::FailCashOut(app->GetStore(), out, clock, std::stoll(id)));
  EXPECT_EQ(History(player)[0]["status"], "3");
  EXPECT_EQ(StoredBalance(player).cents, 5000);
  EXPECT_TRUE(ops::ShowBalance(app->GetStore(), out, player.UserId())) << out.str();
}

TEST_F(CashApiTest, AFailedCashOutComesBackOnceWhenThePlayerConfirmsIt) {
  const Player player = Guest("device-1");
  Fund(player, 0, 10'000'000);
  ASSERT_EQ(SendCode(player).code, 0);
  // A top-up goes to the number itself.
  const ApiReply commit = Commit(player, kKievstar10M, CodeSentTo(), "501234567");
  ASSERT_EQ(commit.code, 0) << commit.body;
  EXPECT_EQ(commit.Data()["balance"]["chips"], 0);
  const std::string id = commit.Data().at("cash_apply_id");

  std::ostringstream out;
  // Failing the cash-out does not itself end the matter for the player: a cash_failed_return
  // message carries the id and the amount, and the tokens are credited when the client syncs the
  // "o" command with that id.
  ASSERT_TRUE(ops::FailCashOut(app->GetStore(), out, clock, std::stoll(id)));
  EXPECT_EQ(History(player)[0]["status"], "4");
  const ApiReply list = client->Get("message/list", Common(player.udid), player.token);
  ASSERT_EQ(list.Data().size(), 1u);
  EXPECT_EQ(list.Data()[0]["type"], "cash_failed_return");
  EXPECT_EQ(list.Data()[0]["data"]["cash_apply_id"], id);
  EXPECT_EQ(list.Data()[0]["data"]["chips"], 10'000'000);

  // Confirmed twice (a client fault or a hostile one): booked once.
  const ApiReply sync = Sync(player, {{"change_begin", "1"}, {"change_end", "2"}, {"command", "o" + id + ",o" + id},
                                      {"money_change", R"({"2":0})"}, {"chips_change", R"({"2":20000000})"}});
  ASSERT_EQ(sync.code, 0) << sync.body;
  // The sync claimed 20,000,000 tokens for two confirmations of one cash-out, yet the balance is
  // the 10,000,000 that was held. The repeat is accepted with code 0 but earns nothing.
  EXPECT_EQ(sync.Data()["balance"]["chips"], 10'000'000);
  // The same confirmation in a later sync, as change 3, checks that the return is remembered
  // between syncs and not just within one command list.
  const ApiReply again = Sync(player, {{"change_begin", "3"}, {"change_end", "3"}, {"command", "o" + id},
                                       {"money_change", R"({"3":0})"}, {"chips_change", R"({"3":10000000})"}});
  ASSERT_EQ(again.code, 0) << again.body;
  EXPECT_EQ(StoredBalance(player).chips, 10'000'000);
  EXPECT_TRUE(ops::ShowBalance(app->GetStore(), out, player.UserId())) << out.str();
}

TEST_F(CashApiTest, TwoConcurrentSubmissionsAgainstOneBalanceBookOneHold) {
  const Player player = WalletReady("device-1", "olena@example.com");
  Fund(player, 5000, 0);  // one wallet item's price
  // A separate client gives the second thread its own way to the server, so neither submission has
  // to share or wait for the other's client.
  SignedClient second("127.0.0.1", app->ApiPort(), config.security.signingKey);
  ApiReply a, b;
  // The timestamp one second later makes this a submission of its own. With equal parameters it
  // could pass as a resend and succeed with the first one's cash-out, and the race for the balance
  // would go untested.
  std::thread other([&] { b = Commit(player, kWallet50, "", "zorbo_wallet", clock.NowSeconds() + 1, &second); });
  a = Commit(player, kWallet50, "", "zorbo_wallet");
  // b is written by the other thread, so it may be read only after the join.
  other.join();
  // Either thread may win, so the codes are sorted before comparing: one success (0) and one
  // kNotEnoughFunds.
  EXPECT_THAT((std::vector<int>{std::min(a.code, b.code), std::max(a.code, b.code)}),
              ::testing::ElementsAre(0, api::kNotEnoughFunds))
      << a.body << b.body;
  EXPECT_EQ(Holds(player).size(), 1u);
  EXPECT_EQ(StoredBalance(player).cents, 0);
  const ApiReply& booked = a.code == 0 ? a : b;
  // The stock of 100 drops by one for the single booking; the refused submission must not take a
  // second.
  EXPECT_EQ(booked.Data()["this_card_left_num"], "99");
}

TEST_F(CashApiTest, SubmissionsWithoutTheirCauseAreRefusedAndBookNothing) {
  const Player ready = WalletReady("device-1", "olena@example.com");
  const Player plain = Guest("device-2");
  // 1000 cents is below the wallet item's 5000. The other player gets plenty of cents but no
  // tokens, so the money cases there fail for the reason they name and only the token case fails
  // for lack of funds.
  Fund(ready, 1000, 0);
  Fund(plain, 1'000'000, 0);
  ASSERT_EQ(SendCode(plain).code, 0);
  const std::string code = CodeSentTo();
  struct Case {
    const char* what;
    const Player* player;
    std::int64_t cashId;
    std::string code;
    std::string address;
    int expected;
  };
  const Case cases[] = {
      {"price above the balance", &ready, kWallet50, "", "zorbo_wallet", api::kNotEnoughFunds},
      {"no such item", &plain, 999, code, "a@example.com", api::kBadParameters},
      {"wallet item without a wallet", &plain, kWallet50, "", "zorbo_wallet", api::kWalletNotReady},
      {"wallet item by code", &plain, kWallet50, code, "a@example.com", api::kBadParameters},
      {"PayPal to no address", &plain, kPayPal100, code, "not-an-address", api::kBadParameters},
      {"top-up to another number", &plain, kKievstar10M, code, "999999", api::kBadParameters},
      {"PayPal without a code", &plain, kPayPal100, "", "a@example.com", api::kInvalidCode},
      {"tokens the player lacks", &plain, kKievstar10M, code, "501234567", api::kNotEnoughFunds},
  };
  // EXPECT lets the remaining cases run after a failure, and c.what tells which one failed.
  for (const Case& c : cases) {
    EXPECT_EQ(Commit(*c.player, c.cashId, c.code, c.address).code, c.expected) << c.what;
  }
  EXPECT_TRUE(Holds(ready).empty());
  EXPECT_TRUE(Holds(plain).empty());
  EXPECT_EQ(StoredBalance(plain).cents, 1'000'000);
}

TEST_F(CashApiTest, ACodeIsTriedAtMostFiveTimesAndExpiresAfterTenMinutes) {
  const Player player = Guest("device-1");
  Fund(player, 100'000, 0);
  ASSERT_EQ(SendCode(player).code, 0);
  const std::string code = CodeSentTo();
  // Picks a code certain to differ from the real one, even if that happens to be 000000.
  const std::string wrong = code == "000000" ? "111111" : "000000";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Commit(player, kPayPal100, wrong, "a@example.com").code, api::kInvalidCode);
  // After five wrong tries even the right code is refused. A newly sent code starts with fresh
  // tries.
  EXPECT_EQ(Commit(player, kPayPal100, code, "a@example.com").code, api::kTooManyTries);

  ASSERT_EQ(SendCode(player).code, 0);
  const std::string fresh = CodeSentTo();
  // The two advances pin the limit to the second: at 600 seconds the code has expired, at 599 it
  // is still good.
  clock.Advance(600);
  EXPECT_EQ(Commit(player, kPayPal100, fresh, "a@example.com").code, api::kInvalidCode);
  ASSERT_EQ(SendCode(player).code, 0);
  clock.Advance(599);
  EXPECT_EQ(Commit(player, kPayPal100, CodeSentTo(), "a@example.com").code, 0);
  EXPECT_EQ(Holds(player).size(), 1u);
}

TEST_F(CashApiTest, APhoneGetsFiveCodesADay) {
  const Player player = Guest("device-1");
  EXPECT_EQ(SendCode(player, "12345").code, api::kPhoneNotMatch);
  EXPECT_EQ(SendCode(player, "+12ab5678901").code, api::kPhoneNotMatch);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SendCode(player).code, 0) << i;
  EXPECT_EQ(SendCode(player).code, api::kTooManyCodes);
  // Another player cannot send a sixth to the same phone either.
  EXPECT_EQ(SendCode(Guest("device-2")).code, api::kTooManyCodes);
  clock.Advance(86400);
  EXPECT_EQ(SendCode(player).code, 0);
}

TEST_F(CashApiTest, TheWalletAddressIsConfirmedByTheLinkMailedToTheLocalSmtpListener) {
  LoopbackPeer smtp(SmtpConversation());
  CashOutSettings delivery = config.cashOut;
  // Points the courier at the port the loopback peer listens on, so the mail is really sent over
  // SMTP but stays on this machine.
  delivery.mail.smtpUrl = "smtp://127.0.0.1:" + std::to_string(smtp.Port());
  OutboxCourier courier(app->GetStore(), delivery, clock);

  const Player player = Guest("device-1");
  EXPECT_EQ(Post(player, "zorbo/commit/info", Details()).code, api::kWalletNotReady);
  EXPECT_EQ(Post(player, "zorbo/register", {{"email", "nope"}}).code, api::kBadParameters);
  ASSERT_EQ(Post(player, "zorbo/register", {{"email", "olena@example.com"}}).code, 0);
  EXPECT_FALSE(AutoLogin(player).Data()["zorbo_wallet"]["validate"] == 1);
  EXPECT_EQ(courier.DeliverWaiting(), 1);
  ASSERT_EQ(smtp.Received().size(), 1u);
  const std::string mail = smtp.Received()[0];
  EXPECT_THAT(mail, HasSubstr("To: olena@example.com"));
  std::smatch link;
  // Matches just the path and the 32 hex digits, without the host, so the match can be sent
  // directly to the test server as a request target.
  ASSERT_TRUE(std::regex_search(mail, link, std::regex("/wallet/confirm\\?code=[0-9a-f]{32}"))) << mail;
  EXPECT_EQ(courier.DeliverWaiting(), 0);  // delivered once

  const ApiReply bad = client->Send("GET", "/wallet/confirm?code=00000000000000000000000000000000", {}, "");
  EXPECT_THAT(bad.body, HasSubstr("not valid"));
  const ApiReply opened = client->Send("GET", link.str(), {}, "");
  EXPECT_EQ(opened.status, 200);
  EXPECT_THAT(opened.body, HasSubstr("confirmed"));
  const ApiReply list = client->Get("message/list", Common(player.udid), player.token);
  ASSERT_EQ(list.Data().size(), 1u);
  EXPECT_EQ(list.Data()[0]["type"], "zorbo_validate_email");
  EXPECT_EQ(list.Data()[0]["data"]["address"], "olena@example.com");
  // Confirming the address sets validate but leaves account_ready at 0; that turns 1 only once the
  // details are accepted.
  EXPECT_EQ(AutoLogin(player).Data()["zorbo_wallet"],
            Json({{"email", "olena@example.com"}, {"validate", 1}, {"account_ready", 0}}));

  ParamMap badDate = Details();
  // Well formed but not a real day, so checking the format alone would let it through.
  badDate["birthday"] = "1990-02-30";
  EXPECT_EQ(Post(player, "zorbo/commit/info", badDate).code, api::kBadParameters);
  ParamMap noCity = Details();
  noCity["city"] = "";
  EXPECT_EQ(Post(player, "zorbo/commit/info", noCity).code, api::kBadParameters);
  EXPECT_EQ(Post(player, "zorbo/commit/info", Details()).code, 0);
  EXPECT_EQ(AutoLogin(player).Data()["zorbo_wallet"]["account_ready"], 1);
  EXPECT_EQ(Post(Guest("device-2"), "zorbo/register", {{"email", "olena@example.com"}}).code, api::kEmailUsed);
  EXPECT_EQ(Post(player, "zorbo/resend").code, api::kWalletNotReady);  // nothing left to confirm
}

TEST_F(CashApiTest, CodesGoToTheSmsGatewayAndLeaveNoTextBehind) {
  LoopbackPeer gateway(GatewayConversation());
  CashOutSettings delivery = config.cashOut;
  delivery.sms.gatewayUrl = "http://127.0.0.1:" + std::to_string(gateway.Port()) + "/send";
  OutboxCourier courier(app->GetStore(), delivery, clock);
  const Player player = Guest("device-1");
  ASSERT_EQ(SendCode(player).code, 0);
  // The code must be read before delivery, since delivering the entry clears its text.
  const std::string code = CodeSentTo();
  EXPECT_EQ(courier.DeliverWaiting(), 1);
  ASSERT_EQ(gateway.Received().size(), 1u);
  const Json sent = Json::parse(gateway.Received()[0]);
  EXPECT_EQ(sent["to"], kPhone);
  EXPECT_THAT(sent["text"].get<std::string>(), HasSubstr(code));
  EXPECT_EQ(CodeSentTo(), "");  // the delivered text is gone from the outbox
  std::ostringstream out;
  ops::ShowOutbox(app->GetStore(), out, 10);
  EXPECT_THAT(out.str(), HasSubstr("delivered"));
  EXPECT_THAT(out.str(), ::testing::Not(HasSubstr(code)));
}

// Every node runs a courier over the same outbox: a code goes out once.
TEST_F(CashApiTest, CouriersOfSeveralNodesSendEachEntryOnce) {
  LoopbackPeer gateway(GatewayConversation());
  CashOutSettings delivery = config.cashOut;
  delivery.sms.gatewayUrl = "http://127.0.0.1:" + std::to_string(gateway.Port()) + "/send";
  // Two couriers over one store stand in for two nodes; the store is what they have in common to
  // coordinate through.
  OutboxCourier nodeA(app->GetStore(), delivery, clock);
  OutboxCourier nodeB(app->GetStore(), delivery, clock);
  const Player player = Guest("device-1");

  // Both look at once.
  ASSERT_EQ(SendCode(player).code, 0);
  // std::launch::async forces real threads. The default policy may defer each call until get(),
  // and the couriers would then run one after the other.
  std::future<int> byA = std::async(std::launch::async, [&] { return nodeA.DeliverWaiting(); });
  std::future<int> byB = std::async(std::launch::async, [&] { return nodeB.DeliverWaiting(); });
  // Which courier wins is open, so only the sum is fixed: one delivery between them.
  EXPECT_EQ(byA.get() + byB.get(), 1);
  EXPECT_EQ(gateway.Received().size(), 1u);

  // An entry a node took and never finished (it died sending) waits for its claim to run out.
  ASSERT_EQ(SendCode(player).code, 0);
  std::vector<OutboxEntry> waiting;
  app->GetStore().Read([&](StoreTx& tx) { waiting = tx.Cash().PendingOutbox(10); });
  // The first code has been delivered and no longer counts as pending, so this must be the second
  // one.
  ASSERT_EQ(waiting.size(), 1u);
  bool taken = false;
  app->GetStore().Write([&](StoreTx& tx) {
    // Takes the claim as a courier would but sends nothing, which leaves the entry as a node that
    // died would leave it: claimed until now plus kClaimSeconds.
    taken = tx.Cash().ClaimOutbox(waiting[0].id, clock.NowSeconds(), clock.NowSeconds() + OutboxCourier::kClaimSeconds);
  });
  ASSERT_TRUE(taken);
  EXPECT_EQ(nodeB.DeliverWaiting(), 0);
  EXPECT_EQ(gateway.Received().size(), 1u);
  // Moves the clock exactly to the end of the claim, so an entry must be free again at that second
  // and not one later.
  clock.Advance(OutboxCourier::kClaimSeconds);
  EXPECT_EQ(nodeB.DeliverWaiting(), 1);
  EXPECT_EQ(gateway.Received().size(), 2u);
  EXPECT_EQ(nodeA.DeliverWaiting(), 0);  // delivered: nobody sends it again
}

TEST_F(CashApiTest, WithoutADeliveryTheOperatorReadsTheOutbox) {
  const Player player = Guest("device-1");
  ASSERT_EQ(SendCode(player).code, 0);
  std::ostringstream out;
  ops::ShowOutbox(app->GetStore(), out, 10);
  EXPECT_THAT(out.str(), HasSubstr(std::string("sms to ") + kPhone));
  // No courier runs in this test, so the text stays in the outbox and both ShowOutbox and
  // CodeSentTo can still read the code.
  EXPECT_THAT(out.str(), HasSubstr("Your pegfall code is " + CodeSentTo()));
}

}  // namespace
}  // namespace pegfall::server::test
