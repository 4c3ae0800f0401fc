/*
 * Follows the player's changes from the state machine to the server and back. LogIn installs a
 * state with 10 changes confirmed, so the first new change is number 11; SyncStateToServer closes
 * the open change, stores the unconfirmed ones as a shot and posts them to "sync/sync". The
 * scripted reply then confirms them, fails and leaves them pending, or refuses them for good. Time
 * moves only through Advance and AdvanceFrames, and Hold keeps a reply back so that a test can act
 * during a flight. The last tests check what a login fills in.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/data/server_ab_test_data.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/net/state_shot_cache.h"
#include "client/net/net_bridge.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/preferences.h"
#include "tests/net/net_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using nettest::Envelope;
using nettest::kClockStart;

class SyncTest : public nettest::NetTest {
 protected:
  // Hands the data straight to the server object, so no login request shows up in Paths. Tests
  // that wait for timed sends must also call Server().Setup().
  economy::StateMachine& LogIn(Json data = nettest::LoginData()) {
    Server().SetLoginData(data);
    return *Server().get_stateMachine();
  }
  // Looks the machine up at each call, so it stays right after a new login, when a reference kept
  // from before might not.
  economy::StateMachine& Machine() { return *Server().get_stateMachine(); }
  /// The App's time of each "sync/sync" sent, read from its creation time stamp.
  std::vector<std::int64_t> SyncSeconds() const {
    std::vector<std::int64_t> at;
    for (const auto& r : Sent("sync/sync"))
      at.push_back(std::stoll(nettest::FormOf(r)["timestamp"].get<std::string>()) - kClockStart);
    return at;
  }
  // at() throws when fewer requests were sent, so a missing sync fails the test instead of reading
  // past the end.
  Json SentForm(std::size_t i) const { return nettest::FormOf(Sent("sync/sync").at(i)); }
  /// A sync reply confirming changes up to `lastChange`.
  static std::string Confirm(int lastChange, Json balance = {{"money", 9.5}, {"chips", 777}}) {
    // The default balances, 9.5 and 777, differ from the 1.25 and 500 of a login, so a test can
    // tell which of the two it sees.
    Json info = nettest::GameInfo(lastChange);
    return Envelope({{"game_info", info}, {"balance", balance}, {"daily_video_times", 2}});
  }
};

// The change is made at 2.5 s. Nothing may have gone out 5.4 s later, and one sync must have by
// 7.1 s after it.
TEST_F(SyncTest, ASingleChangeIsSentAboutSixSecondsLater) {
  // Code 5 stands for a plain failure: it ends the flight but confirms nothing.
  On("sync/sync").Reply(200, R"({"code":5})");
  LogIn();
  Server().Setup();
  app.Advance(2.5);  // two quiet monitor runs
  Machine().AddBall(1);
  app.Advance(5.4);  // t = 7.9
  EXPECT_THAT(SyncSeconds(), IsEmpty());
  app.Advance(1.7);  // t = 9.6
  EXPECT_THAT(SyncSeconds(), ElementsAre(9));
  app.Advance(20);
  EXPECT_EQ(SyncSeconds().size(), 1u);  // the failure ends the flight; no new change, no new send
}

TEST_F(SyncTest, ContinuousPlayIsSentOnceThirtySecondsHavePassed) {
  On("sync/sync").Reply(200, R"({"code":5})");
  LogIn();
  Server().Setup();
  app.Advance(2.5);
  // A change every second means play never falls quiet, which leaves the 30 s limit as the reason
  // to send. The loop ends at 66.5 s, before a third send could be due.
  for (int second = 0; second < 64; ++second) {
    Machine().AddBall(1);
    app.Advance(1);
  }
  // The last quiet check was at 2 s: sent at 33 s (30 s passed), then 30 s after that send.
  EXPECT_THAT(SyncSeconds(), ElementsAre(33, 64));
}

TEST_F(SyncTest, ACutDuringFlightIsStoredAndSentOnceWhenTheFlightEnds) {
  LogIn();  // 10 changes confirmed
  // The rules are used in order: the held one answers the first sync and is then spent, and the
  // next one answers the resend.
  On("sync/sync").Reply(200, R"({"code":5})").Hold().Once();
  On("sync/sync").Reply(200, R"({"code":5})");
  Machine().AddBall(1);
  Server().SyncStateToServer(false);  // change 11
  Machine().AddBall(1);
  Server().SyncStateToServer(false);  // change 12, while 11 is in flight
  Machine().AddBall(1);
  Server().SyncStateToServer(false);  // change 13
  app.AdvanceFrames(2);
  ASSERT_EQ(Sent("sync/sync").size(), 1u);
  // One flag stands for both cuts made during the flight, so 12 and 13 lead to a single further
  // sync. The stored shot already joins them with 11, as that is still unconfirmed.
  EXPECT_TRUE(Server().waitSync);
  Json stored = Json::parse(StateShotCache::Get(app));
  EXPECT_EQ(stored["change_begin"], "11");
  EXPECT_EQ(stored["change_end"], "13");

  // Setup was not called, so the second send comes from the end of the flight and not from a timed
  // check.
  fake.ReleaseAll();
  app.AdvanceFrames(5);
  ASSERT_EQ(Sent("sync/sync").size(), 2u);
  EXPECT_EQ(SentForm(1)["change_begin"], "11");  // nothing was confirmed: all three again
  EXPECT_EQ(SentForm(1)["change_end"], "13");
  EXPECT_FALSE(Server().waitSync);
  // The second failure must not start a third send, because the waiting flag was cleared when the
  // second went out.
  app.AdvanceFrames(5);
  EXPECT_EQ(Sent("sync/sync").size(), 2u);
}

TEST_F(SyncTest, AConfirmationMergesSetsBalancesAndClearsTheStoredShot) {
  LogIn();
  // Held so that change 12 is cut while 11 is in flight. The confirmation then removes 11 alone,
  // and the follow-up sync starts at 12.
  On("sync/sync").Reply(200, Confirm(11)).Hold().Once();
  On("sync/sync").Reply(200, R"({"code":5})");
  int refreshes = 0;
  EventCenter::Get(app).Add(GEventId::kRefreshCurrency, EventCallback<>(this, [&refreshes] { ++refreshes; }));
  Machine().AddBall(1);
  Server().SyncStateToServer(false);
  Machine().AddBall(1);
  Server().SyncStateToServer(false);  // change 12 waits
  fake.ReleaseAll();
  app.AdvanceFrames(3);

  EXPECT_FLOAT_EQ(Account().currency.dollar, 9.5f);
  EXPECT_EQ(Account().currency.coin, 777);
  EXPECT_GE(refreshes, 1);
  ASSERT_EQ(Sent("sync/sync").size(), 2u);
  EXPECT_EQ(SentForm(1)["change_begin"], "12");  // 11 confirmed, only 12 follows
  EXPECT_EQ(SentForm(1)["change_end"], "12");
}

TEST_F(SyncTest, TheStoredShotIsOnDiskBeforeItsSyncGoesOut) {
  LogIn();
  On("sync/sync").Reply(200, R"({"code":5})");
  Machine().AddBall(1);
  Server().SyncStateToServer(false);  // the shot is written off the frame
  ASSERT_EQ(Sent("sync/sync").size(), 1u);
  const engine::HttpRequest request = Sent("sync/sync")[0];
  // The request carries a condition for the transport to wait on. It is asserted first because the
  // test calls it below.
  ASSERT_TRUE(request.sendWhen) << "the transport would not wait for the shot";
  // Flush makes the pending write finish; the condition is checked only after it, when the answer
  // no longer depends on timing.
  app.Get<engine::FileWriter>().Flush();
  EXPECT_TRUE(request.sendWhen());
  // A second App on the same folder reads the preferences from disk, so a shot held just in the
  // first App's memory would not pass.
  engine::App reader(folder.AppOptions());  // what a restart would find
  Json stored = Json::parse(reader.Get<engine::Preferences>().GetString(PrefKeys::StateShotCache));
  EXPECT_EQ(stored["change_end"], "11");
}

// Covers two separate reasons to stay silent: the first call finds no change, and the second finds
// one but dialPlaying is set. The single check at the end covers both calls.
TEST_F(SyncTest, NothingIsSentWithoutChangesOrWhileTheWheelSpins) {
  LogIn();
  Server().SyncStateToServer(true);
  Server().dialPlaying = true;
  Machine().AddBall(1);
  Server().SyncStateToServer(true);
  app.AdvanceFrames(2);
  EXPECT_THAT(Sent("sync/sync"), IsEmpty());
}

TEST_F(SyncTest, StoredShotHasTheThirtyMembersWithFixSlotsAsNumbers) {
  LogIn();
  On("sync/sync").Reply(200, R"({"code":5})");
  Machine().AddBall(2);
  Server().SyncStateToServer(false);
  Json stored = Json::parse(StateShotCache::Get(app));
  Json sent = SentForm(0);
  std::vector<std::string> storedNames, sentNames;
  for (const auto& [name, value] : stored.items()) {
    storedNames.push_back(name);
    if (name == "fix_slots_begin" || name == "fix_slots_end")
      EXPECT_TRUE(value.is_number_integer()) << name;
    else
      EXPECT_TRUE(value.is_string()) << name;
  }
  for (const auto& [name, value] : sent.items()) sentNames.push_back(name);
  // Asserted before the slice below: 4 common names, 30 from the shot and 1 signature make 35. The
  // comparison also fixes the order of the names.
  ASSERT_EQ(storedNames.size(), 30u);
  // The request carries the same 30 after the four common ones, then the signature.
  EXPECT_EQ(std::vector<std::string>(sentNames.begin() + 4, sentNames.end() - 1), storedNames);
  // Equal names do not show equal contents, so one value is compared too.
  EXPECT_EQ(stored["command"], sent["command"]);
}

// One reply body with the code the failure handler must get and whether the maintenance panel
// opens. The name in what becomes part of the test's name, so it must be unique and use only
// letters, digits and underscores.
struct SyncReplyCase {
  const char* what;
  std::string body;
  std::int64_t code;
  bool maintenance;
  // GoogleTest finds this through the argument's type and prints the case name instead of the
  // object's bytes.
  friend void PrintTo(const SyncReplyCase& c, std::ostream* os) { *os << c.what; }
};

class SyncReplyRouting : public SyncTest, public testing::WithParamInterface<SyncReplyCase> {};

// Sends through Api().SyncState directly, so the test can attach its own handlers to the request
// and see exactly what a failure reports.
TEST_P(SyncReplyRouting, FailsOnceWithItsCode) {
  const SyncReplyCase& c = GetParam();
  LogIn();
  Account().auth = "tok";
  On("sync/sync").Reply(200, c.body);
  Machine().AddBall(1);
  // Closes the open change so that there is something to join; asserted because the next statement
  // dereferences the joined shot.
  ASSERT_TRUE(Machine().NextSection());
  auto request = Api().SyncState(*Machine().JoinStageChangeShot(), Machine().JoinMoneyChangeShot(),
                                 Machine().JoinChipsChangeShot(), false);
  // A list and not a single value, so a handler called twice fails the test as well.
  std::vector<std::int64_t> codes;
  int typed = 0;
  // Attached before a frame runs, so the reply cannot arrive without a handler.
  request->AddFailedHandler([&](std::int64_t code, const std::string& content) {
    codes.push_back(code);
    EXPECT_EQ(content, c.body);
  });
  request->AddSuccessedHandlerObject([&](const SyncData*) { ++typed; });
  app.AdvanceFrames(2);

  EXPECT_THAT(codes, ElementsAre(c.code));
  EXPECT_EQ(typed, 0);
  EXPECT_EQ(Shown(&SystemPanel::serverMaintenance), c.maintenance);
  EXPECT_FALSE(Shown(&SystemPanel::loginExpired));
  EXPECT_EQ(Account().auth, "tok");  // a sync never clears the token
}

// The first four bodies are valid JSON of the wrong shape. They fail with code 0, the same number
// a good reply has, so it is the handler called that tells failure from success. The other three
// pass the server's code through; 1100 opens no login panel when it answers a sync.
INSTANTIATE_TEST_SUITE_P(
    Replies, SyncReplyRouting,
    testing::Values(SyncReplyCase{"data_not_an_object", R"({"code":0,"data":"x"})", 0, false},
                    SyncReplyCase{"a_list", "[1,2]", 0, false},
                    SyncReplyCase{"code_not_a_number", R"({"code":"zero"})", 0, false},
                    SyncReplyCase{"counter_of_the_wrong_kind", R"({"code":0,"data":{"game_info":{"daily_boom":[1]}}})",
                                  0, false},
                    SyncReplyCase{"maintenance", R"({"code":1})", 1, true},
                    SyncReplyCase{"login_expired", R"({"code":1100})", 1100, false},
                    SyncReplyCase{"gap", R"({"code":1200,"message":"gap"})", 1200, false}),
    [](const testing::TestParamInfo<SyncReplyCase>& info) { return std::string(info.param.what); });

// Code 0 without data leaves nothing to confirm or copy, yet the flight must end or later syncs
// would wait behind it. The time of 5 is far from the test clock, so a TimeDt of 0 shows that it
// was ignored.
TEST_F(SyncTest, ATypedReplyWithoutDataStillEndsTheFlightAndKeepsBalances) {
  LogIn();
  float dollars = Account().currency.dollar;
  On("sync/sync").Reply(200, R"({"code":0,"time":5})");
  Machine().AddBall(1);
  Server().SyncStateToServer(false);
  app.AdvanceFrames(2);
  EXPECT_FALSE(Server().SyncInFlight());
  EXPECT_FLOAT_EQ(Account().currency.dollar, dollars);
  EXPECT_EQ(Api().TimeDt(), 0);  // a sync reply does not move the server clock
}

TEST_F(SyncTest, ARequestClearedWithAllOthersNoLongerBlocksSyncs) {
  LogIn();
  On("sync/sync").Reply(200, R"({"code":5})").Hold();
  Machine().AddBall(1);
  Server().SyncStateToServer(false);
  // Drops the request while its reply is held. If the flight were still counted as open, the next
  // sync would be stored and wait, and the count below would stay at 1.
  Api().ClearAllRequest();
  Machine().AddBall(1);
  Server().SyncStateToServer(false);
  app.AdvanceFrames(1);
  EXPECT_EQ(Sent("sync/sync").size(), 2u);
}

TEST_F(SyncTest, LostConnectionSyncsAndOpensTheErrorPanelOncePerEpisode) {
  Json data = nettest::LoginData();
  // An empty reserve puts the client into the lost-connection state as soon as a change is made,
  // without Setup or a direct sync call.
  data["game_info"]["skill_reserve"] = "";
  LogIn(data);
  On("sync/sync").Reply(200, R"({"code":5})");
  Machine().AddBall(1);
  app.AdvanceFrames(1);
  EXPECT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_TRUE(Server().lostConnectCacheOp);
  // The state lasts through these frames, but lostConnectCacheOp marks the episode as handled, so
  // no second sync follows.
  app.AdvanceFrames(10);
  EXPECT_EQ(Sent("sync/sync").size(), 1u);

  LogIn();  // a new login refills the queues
  app.AdvanceFrames(1);
  EXPECT_FALSE(Server().lostConnectCacheOp);
}

// The refusal drops the batch, logs in again, takes the server's state, rebuilds the game and asks
// for the notice text. Code 1202 is what sets this apart from a plain failure, after which the
// batch is kept.
TEST_F(SyncTest, ABatchTheServerRefusesIsGivenUpAndANewLoginTakesTheServersState) {
  LogIn();
  Server().Setup();
  On("sync/sync").Reply(200, R"({"code":1202,"message":"change 11 (fd): a slot spin without its cause"})");
  // The new login again confirms 10 changes, so change 11 is gone from both sides.
  On("user/auto_login").Reply(200, Envelope(nettest::LoginData("tok-1", 10)));
  On("support/idfa_appsflyer_id").Reply(200, Envelope(Json::object()));
  On("configs").Reply(200, Envelope(Json::object()));
  int rebuilt = 0;
  std::vector<std::string> asked;
  // The hooks only count and record their calls, which lets the test check that the rebuild and
  // the notice each happen once.
  NetBridge::Of(app).refreshGame = [&rebuilt] { ++rebuilt; };
  NetBridge::Of(app).languageText = [&asked](const std::string& key) {
    asked.push_back(key);
    return std::string("notice");
  };
  Machine().AddBall(1);
  Server().SyncStateToServer(false);
  app.AdvanceFrames(6);
  EXPECT_THAT(Paths(), ElementsAre("sync/sync", "user/auto_login", "support/idfa_appsflyer_id", "configs"));
  EXPECT_EQ(StateShotCache::Get(app), "");  // never carried into a login to be refused again
  EXPECT_FALSE(Machine().GetStateChange().HasChange());
  EXPECT_THAT(Machine().GetLastChanges(), IsEmpty());
  EXPECT_EQ(rebuilt, 1);
  EXPECT_THAT(asked, ElementsAre("string_sync_refused"));
  // 40 s is longer than both the quiet wait and the 30 s limit, so a change left behind would have
  // been sent by now.
  app.Advance(40);
  EXPECT_EQ(Sent("sync/sync").size(), 1u);  // nothing left to resend
}

// Counterpart to the refusal test: code 1500 starts no new login, and change 11 goes out again
// together with 12.
TEST_F(SyncTest, AFailureThatIsNoRefusalKeepsTheBatchForTheNextSync) {
  LogIn();
  Server().Setup();
  On("sync/sync").Reply(200, R"({"code":1500})").Once();
  On("sync/sync").Reply(200, Confirm(11));
  Machine().AddBall(1);
  Server().SyncStateToServer(false);
  app.AdvanceFrames(3);
  EXPECT_THAT(Paths(), ElementsAre("sync/sync"));
  EXPECT_EQ(Machine().GetLastChanges().size(), 1u);
  Machine().AddBall(1);  // play goes on; the next send carries both
  app.Advance(35);
  ASSERT_EQ(Sent("sync/sync").size(), 2u);
  EXPECT_EQ(SentForm(1)["change_begin"], "11");
}

TEST_F(SyncTest, OnceAVideoSuperSpinIsConfirmedTheEarlySyncRuleRestsAgain) {
  LogIn();
  Server().Setup();
  Machine().ToCastSlots(2, 0, true, "net", "source");  // one of today's three video super spins
  EXPECT_TRUE(Machine().NeedSync());
  // The login allowed three video super spins and one was used, so the server's 2 matches the
  // client's own count, and the early sync rule has no reason left once change 11 is confirmed.
  Json info = nettest::GameInfo(11);
  info["daily_super_slots_ad"] = 2;  // the server took it too
  On("sync/sync").Reply(200, Envelope({{"game_info", info}, {"balance", {{"money", 1.25}, {"chips", 500}}}}));
  Server().SyncStateToServer(false);
  app.AdvanceFrames(3);
  EXPECT_EQ(Machine().GetSuperSlotCount(), 2);
  EXPECT_FALSE(Machine().NeedSync());
  Machine().AddBall(1);
  app.Advance(10);
  EXPECT_EQ(Sent("sync/sync").size(), 2u);  // the quiet-time send, not one every second
}

TEST_F(SyncTest, AQueueRunningLowSyncsInTheSameFrame) {
  LogIn();
  Server().Setup();
  // A failure brings no refill, so the queue stays at 19 and the reason to sync remains. That is
  // what puts the limit on repeated sends to the test.
  On("sync/sync").Reply(200, R"({"code":5})");
  for (int spin = 0; spin < 21; ++spin) Machine().ToCastSlots(1, 0, false, "", "");  // 40 outcomes, 19 left
  app.AdvanceFrames(1);
  EXPECT_EQ(Sent("sync/sync").size(), 1u);
  app.AdvanceFrames(10);  // still low after the failure: not again within the second
  EXPECT_EQ(Sent("sync/sync").size(), 1u);
}

// Handling 80,000 nested lists by recursion could exhaust the stack. The depth is tried inside a
// login's data and as a whole sync reply, with both requests open at once.
TEST_F(SyncTest, RepliesNestedDeeperThanTheBoundAreFailuresNotCrashes) {
  LogIn();
  Server().Setup();
  const std::string deep = std::string(80'000, '[') + std::string(80'000, ']');
  On("user/auto_login").Reply(200, R"({"code":0,"data":)" + deep + "}");
  On("sync/sync").Reply(200, deep);
  APIManager::Instance(app)->Login();
  Machine().AddBall(1);
  Server().SyncStateToServer(false);
  app.AdvanceFrames(3);
  EXPECT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_FALSE(Server().SyncInFlight());
  EXPECT_EQ(Machine().GetLastChanges().size(), 1u);  // kept for the next sync
}

// Days are full spans of 86,400 s since creation, counted from 1: 86,399 s still gives 1 and
// 86,400 s gives 2. The clock starts at 22:13:20 UTC, so a count by UTC calendar date would
// already differ at the first jump.
TEST_F(SyncTest, JackpotDaysCountFromTheCreationDay) {
  Json data = nettest::LoginData();
  data["user_create_timestamp"] = kClockStart;
  LogIn(data);
  EXPECT_EQ(Server().GetJackpotDays(), 1);
  clockJump = 86400 - 1;
  EXPECT_EQ(Server().GetJackpotDays(), 1);
  clockJump = 86400;
  EXPECT_EQ(Server().GetJackpotDays(), 2);
}

TEST_F(SyncTest, LoginDataFillsTheAccountAndTheServerRecords) {
  std::vector<std::string> verdicts;
  std::vector<int> languages;
  // Set before LogIn, because the hooks are called while the login data is being installed.
  NetBridge::Of(app).organicDecision = [&](const std::string& v) { verdicts.push_back(v); };
  NetBridge::Of(app).applyLanguage = [&](int language) { languages.push_back(language); };
  Json data = nettest::LoginData("tok-7");
  // With tags present but none for Banner, the lookup gives "X"; once the whole member is missing,
  // as in the second login, it gives no value at all.
  data["abtest_tags"] = {{"road_block", "B"}};
  data["facebook"] = {{"name", "Ann"}};
  data["zorbo_wallet"] = {{"email", "a@b.c"}, {"validate", 1}, {"account_ready", 0}};
  data["is_organic"] = 0;
  LogIn(data);

  EXPECT_EQ(Account().auth, "tok-7");
  EXPECT_EQ(Account().countryCode, "+49");
  EXPECT_EQ(Account().userId, "1001");
  EXPECT_EQ(Account().loginDay, 3);
  EXPECT_FLOAT_EQ(Account().currency.dollar, 1.25f);
  EXPECT_EQ(Account().currency.coin, 500);
  EXPECT_EQ(DataManager::GetInt(app, PrefKeys::LocalLanguage, -1), 1);  // DE: German
  EXPECT_THAT(languages, ElementsAre(1));
  EXPECT_EQ(ServerABTestData::Of(app).GetServerABTestInfo(ABTestType::RoadBlock), "B");
  EXPECT_EQ(ServerABTestData::Of(app).GetServerABTestInfo(ABTestType::Banner), "X");
  EXPECT_EQ(Server().facebookName, "Ann");
  EXPECT_EQ(Server().facebookID, "");
  EXPECT_EQ(Server().atPayEmail, "a@b.c");
  EXPECT_TRUE(Server().isValidate_email);
  EXPECT_FALSE(Server().isAccount_ready);

  // The second login leaves out both members: a missing is_organic counts as organic, and the tags
  // of the first login must not linger.
  data.erase("is_organic");
  data.erase("abtest_tags");
  LogIn(data);
  EXPECT_THAT(verdicts, ElementsAre("Non-organic", "Organic"));
  EXPECT_EQ(ServerABTestData::Of(app).GetServerABTestInfo(ABTestType::RoadBlock), std::nullopt);
}

// The match is exact: lower-case "de" and an empty code fall back to 0, English, just like a
// country that is not in the list.
TEST(LanguageOfCountry, MapsTheNineCountriesAndEnglishOtherwise) {
  std::vector<std::pair<const char*, int>> cases{{"DE", 1}, {"PT", 2}, {"RU", 3}, {"JP", 4}, {"ES", 5}, {"PL", 6},
                                                 {"IT", 7}, {"UA", 8}, {"FR", 9}, {"US", 0}, {"de", 0}, {"", 0}};
  for (auto [country, language] : cases) EXPECT_EQ(PlayerDataServer::LanguageOfCountry(country), language) << country;
}

}  // namespace
