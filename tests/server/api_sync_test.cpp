/*
 * Plays game sessions on the client's side, sends them as syncs and checks that the server books
 * each change exactly once, at its own figures. A SessionPlayer produces batches of numbered
 * changes with the cents and chips they should earn; SyncBatches sends one or several joined, and
 * the tests compare the reply, the ledger and the recorded discrepancies with them. Numbering
 * starts at 1 for a new player and must continue without a gap from the last change the server
 * has. SyncTest runs on both database backends, SyncRefuses on SQLite alone.
 */
#include <gmock/gmock.h>

#include "server/game/api_protocol.h"
#include "server/ops/ops_commands.h"
#include "tests/server/api_fixture.h"
#include "tests/server/store_backends.h"

namespace pegfall::server::test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

class SyncFixture : public ApiTest {
 protected:
  // Takes the place of ApiTest::SetUp, so only one server is started. The order matters: the
  // store's home supplies the database settings, the server must run before the guest login, and
  // the session is built from that login and the configs fetched with its token.
  void StartOn(Backend backend) {
    home = std::make_unique<StoreHome>(backend);
    ServerConfig c = DefaultConfig();
    c.database = home->Settings();
    Start(std::move(c));
    player = Guest("device-1");
    session = std::make_unique<SessionPlayer>(SessionFor(player));
  }

  ApiReply SyncBatches(const std::vector<Batch>& batches) { return Sync(player, SessionPlayer::SyncParams(batches)); }

  std::int64_t LastChange(const ApiReply& reply) {
    return std::stoll(reply.Data().at("game_info").at("last_change").get<std::string>());
  }

  std::unique_ptr<StoreHome> home;
  Player player;
  std::unique_ptr<SessionPlayer> session;
};

// Every case on both backends.
class SyncTest : public SyncFixture, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    PEGFALL_NEEDS_BACKEND(GetParam());
    StartOn(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, SyncTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

TEST_P(SyncTest, ABatchIsBookedAtTheServersFiguresAndTheQueuesAreRefilled) {
  const Batch batch = session->Play(100, clock.NowSeconds());
  const ApiReply reply = SyncBatches({batch});
  ASSERT_EQ(reply.code, 0) << reply.body;
  EXPECT_EQ(LastChange(reply), 100);
  EXPECT_EQ(Cents(reply), batch.cents);
  EXPECT_EQ(reply.Data()["balance"]["chips"], batch.chips);
  const Json& info = reply.Data()["game_info"];
  EXPECT_EQ(info["jar_reserve"].get<std::string>().size(), 60u);
  EXPECT_EQ(info["slots_common_reserve"].get<std::string>().size(), 40u);
  // The server's queues begin with what the client kept: the client appends the rest.
  EXPECT_EQ(info["slots_common_reserve"].get<std::string>().substr(0, batch.endState.at("slots_common_reserve").size()),
            batch.endState.at("slots_common_reserve"));
  // The server replays the commands itself, so its stage must end up exactly where the client's
  // did.
  EXPECT_EQ(info["desktop_stage"], batch.endState.at("stage_end"));
  EXPECT_THAT(Discrepancies(player), IsEmpty());
  ASSERT_THAT(Ledger(player), SizeIs(1));
  EXPECT_EQ(Ledger(player)[0].changeBegin, 1);
  EXPECT_EQ(Ledger(player)[0].changeEnd, 100);
}

TEST_P(SyncTest, ABatchSentTwiceIsBookedOnce) {
  const Batch batch = session->Play(60, clock.NowSeconds());
  const ApiReply first = SyncBatches({batch});
  ASSERT_EQ(first.code, 0) << first.body;
  // The repeat goes out with a later timestamp and still counts as the same batch. The reply must
  // also show the same queue as before: a resend may not draw new outcomes.
  clock.Advance(30);
  const ApiReply again = SyncBatches({batch});
  ASSERT_EQ(again.code, 0) << again.body;
  EXPECT_EQ(LastChange(again), 60);
  EXPECT_EQ(Cents(again), Cents(first));
  EXPECT_EQ(again.Data()["balance"]["chips"], first.Data()["balance"]["chips"]);
  EXPECT_EQ(again.Data()["game_info"]["jar_reserve"], first.Data()["game_info"]["jar_reserve"]);
  EXPECT_THAT(Ledger(player), SizeIs(1));
}

TEST_P(SyncTest, OverlappingRangesBookOnlyTheNewPart) {
  // The first batch covers changes 1 to 50 and the second 51 to 100. The joined sync claims 1 to
  // 100, but 50 are already booked, so the second ledger entry starts at 51 and holds only the
  // second batch's earnings.
  const Batch a = session->Play(50, clock.NowSeconds());
  const Batch b = session->Play(50, clock.NowSeconds());
  ASSERT_EQ(SyncBatches({a}).code, 0);
  // The reply to the first sync was lost: the client sends both sections joined.
  const ApiReply joined = SyncBatches({a, b});
  ASSERT_EQ(joined.code, 0) << joined.body;
  EXPECT_EQ(LastChange(joined), 100);
  EXPECT_EQ(Cents(joined), a.cents + b.cents);
  EXPECT_EQ(joined.Data()["balance"]["chips"], a.chips + b.chips);
  const std::vector<LedgerEntry> ledger = Ledger(player);
  ASSERT_THAT(ledger, SizeIs(2));
  EXPECT_EQ(ledger[1].changeBegin, 51);
  EXPECT_EQ(ledger[1].cents, b.cents);
  EXPECT_EQ(ledger[1].chips, b.chips);
  EXPECT_THAT(Discrepancies(player), IsEmpty());
}

TEST_P(SyncTest, AGapIsRefusedAndChangesNothing) {
  const Batch a = session->Play(40, clock.NowSeconds());
  const Batch b = session->Play(40, clock.NowSeconds());
  // This batch starts at change 41 while the server still stands at 0 and expects 1. Booking it
  // would lose the first 40 changes for good.
  const ApiReply gap = SyncBatches({b});
  EXPECT_EQ(gap.code, api::kSyncGap);
  EXPECT_FALSE(gap.json.contains("data"));
  EXPECT_THAT(Ledger(player), IsEmpty());
  EXPECT_EQ(AutoLogin(player).Data()["game_info"]["last_change"], "0");
  ASSERT_EQ(SyncBatches({a, b}).code, 0);  // sent with what it lacked, it is taken
}

TEST_P(SyncTest, AClaimAboveWhatTheCommandsEarnIsBookedAtTheServersFigure) {
  const Batch batch = session->Play(100, clock.NowSeconds());
  ParamMap params = SessionPlayer::SyncParams({batch});
  // The commands stay as played and only the claimed totals are raised, by 50.00 in money and by
  // 777 chips. Both claims are keyed by the last change of the range, 100.
  params["money_change"] = Json{{"100", static_cast<double>(batch.cents + 5000) / 100}}.dump();
  params["chips_change"] = Json{{"100", batch.chips + 777}}.dump();
  const ApiReply reply = Sync(player, params);
  ASSERT_EQ(reply.code, 0) << reply.body;
  EXPECT_EQ(Cents(reply), batch.cents);
  EXPECT_EQ(reply.Data()["balance"]["chips"], batch.chips);
  const std::vector<Discrepancy> found = Discrepancies(player);
  ASSERT_THAT(found, SizeIs(2));
  // The two discrepancies are looked up by kind, so the test does not depend on the order in which
  // they are returned.
  std::map<std::string, Discrepancy> byKind;
  for (const Discrepancy& d : found) byKind[d.kind] = d;
  EXPECT_EQ(byKind["chips"].claimed, std::to_string(batch.chips + 777));
  EXPECT_EQ(byKind["chips"].computed, std::to_string(batch.chips));
  EXPECT_EQ(byKind["money"].changeBegin, 1);
  EXPECT_EQ(byKind["money"].changeEnd, 100);
  std::ostringstream out;
  ops::ListDiscrepancies(app->GetStore(), out, player.UserId(), 10);
  EXPECT_THAT(out.str(), ::testing::HasSubstr("money"));
}

// `changes` is the length of the range the sync declares, which one case deliberately sets apart
// from the number of changes in its command.
struct Impossible {
  const char* name;
  std::string command;  ///< changes 1…n
  int changes;
  int code;
};

class SyncRefuses : public SyncFixture, public ::testing::WithParamInterface<Impossible> {
 protected:
  void SetUp() override { StartOn(Backend::Sqlite); }
};

// A refused sync must be undone as a whole. The case with 21 fills shows why the allowance is
// compared: twenty of them would be fine by themselves, and applying those before the last one
// failed would leave `daily_boom` used up.
TEST_P(SyncRefuses, AnImpossibleCommandAndStoresNothing) {
  const Impossible& c = GetParam();
  const ApiReply reply = Sync(player, {{"change_begin", "1"},
                                       {"change_end", std::to_string(c.changes)},
                                       {"command", c.command},
                                       {"money_change", "{}"},
                                       {"chips_change", "{}"}});
  EXPECT_EQ(reply.code, c.code) << reply.body;
  EXPECT_THAT(Ledger(player), IsEmpty());
  const ApiReply login = AutoLogin(player);
  EXPECT_EQ(login.Data()["game_info"]["last_change"], "0");
  EXPECT_EQ(login.Data()["game_info"]["desktop_stage"], player.login["game_info"]["desktop_stage"]);
  EXPECT_EQ(login.Data()["game_info"]["daily_boom"], player.login["game_info"]["daily_boom"]);
}

// Joins the copies with commas: ("n", 3) gives "n,n,n", and zero times gives an empty command.
std::string Repeat(const std::string& change, int times) {
  std::string command;
  for (int i = 0; i < times; ++i) command += (command.empty() ? "" : ",") + change;
  return command;
}

// kBadCommand stands for commands that cannot be accepted whatever the player holds, such as two
// changes sent for a range of three. kNoCause stands for readable ones the player's state does not
// cover: a 21st fill when the day allows 20, or 31 balls at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncRefuses,
    ::testing::Values(Impossible{"unknown_letter", "z1", 1, api::kBadCommand},
                      Impossible{"no_such_position", "1X", 1, api::kBadCommand},
                      Impossible{"count_differs_from_range", "1a1b", 3, api::kBadCommand},
                      Impossible{"fill_beyond_allowance", Repeat("2ac", 21), 21, api::kNoCause},
                      Impossible{"more_balls_than_held", "9" + std::string(31, '0'), 31, api::kNoCause},
                      Impossible{"recorded_by_nothing", "h", 1, api::kBadCommand},
                      Impossible{"pass_slot_five", "35a", 1, api::kBadCommand}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SyncTest, ParametersThatCannotBeReadAreRefused) {
  // Each set has one fault: a missing parameter, a range that is no number, a range that runs
  // backwards, an array where an object belongs, an amount that is text, and ad details that are
  // not a list.
  const std::vector<ParamMap> bad{
      {{"change_begin", "1"}, {"change_end", "1"}, {"command", "1a"}, {"money_change", "{}"}},
      {{"change_begin", "x"}, {"change_end", "1"}, {"command", "1a"}, {"money_change", "{}"}, {"chips_change", "{}"}},
      {{"change_begin", "2"}, {"change_end", "1"}, {"command", "1a"}, {"money_change", "{}"}, {"chips_change", "{}"}},
      {{"change_begin", "1"}, {"change_end", "1"}, {"command", "1a"}, {"money_change", "[1]"}, {"chips_change", "{}"}},
      {{"change_begin", "1"}, {"change_end", "1"}, {"command", "1a"}, {"money_change", R"({"1":"x"})"}, {"chips_change", "{}"}},
      {{"change_begin", "1"}, {"change_end", "1"}, {"command", "1a"}, {"money_change", "{}"}, {"chips_change", "{}"},
       {"ad_info", R"({"1":"x"})"}},
  };
  for (const ParamMap& params : bad) {
    EXPECT_EQ(Sync(player, params).code, api::kBadParameters);
  }
  // Here everything can be read, so the answer is a different code: the ad details are well-formed
  // but attached to a change that no ad pays for.
  EXPECT_EQ(Sync(player, {{"change_begin", "1"}, {"change_end", "1"}, {"command", "1a"}, {"money_change", "{}"},
                          {"chips_change", "{}"}, {"ad_info", R"({"1":["id","name"]})"}})
                .code,
            api::kBadCommand);  // a hit is not paid by a video
  EXPECT_THAT(Ledger(player), IsEmpty());
}

TEST_P(SyncTest, ARandomSessionOfThousandsOfChangesKeepsTheLedgerWhole) {
  std::int64_t cents = 0;
  std::int64_t chips = 0;
  std::vector<Batch> unconfirmed;
  for (int round = 0; round < 40; ++round) {
    // Batches run from 50 to 110 changes in steps of ten, 3150 over the 40 rounds, which is why at
    // least 3000 are expected below. Ten rounds are held back and sent with the following one; the
    // last round is not among them, so nothing is left unsent at the end.
    unconfirmed.push_back(session->Play(50 + round % 7 * 10, clock.NowSeconds()));
    cents += unconfirmed.back().cents;
    chips += unconfirmed.back().chips;
    if (round % 4 == 1) continue;  // the sync "failed": the next one joins both sections
    const ApiReply reply = SyncBatches(unconfirmed);
    ASSERT_EQ(reply.code, 0) << reply.body;
    if (round % 5 == 0) {
      ASSERT_EQ(SyncBatches(unconfirmed).code, 0);  // a resend
    }
    // Confirming hands the refilled queues to the session. It comes after the resend and only for
    // accepted syncs; a held-back round plays on with what the client still has.
    session->Confirm(reply.Data()["game_info"]);
    unconfirmed.clear();
    clock.Advance(1200);
  }
  EXPECT_GE(session->LastChange(), 3000);
  // Three independent totals must agree: the session's own count, the stored balance and the sum
  // over the ledger.
  const Balance balance = StoredBalance(player);
  Balance sum;
  app->GetStore().Read([&](StoreTx& tx) { sum = tx.LedgerSum(player.UserId()); });
  EXPECT_EQ(balance.cents, cents);
  EXPECT_EQ(balance.chips, chips);
  EXPECT_EQ(sum.cents, balance.cents);
  EXPECT_EQ(sum.chips, balance.chips);
  EXPECT_THAT(Discrepancies(player), IsEmpty());
  std::ostringstream out;
  EXPECT_TRUE(ops::ShowBalance(app->GetStore(), out, player.UserId())) << out.str();
}

TEST_P(SyncTest, ALoginAppliesItsCachedShotOnce) {
  const Batch batch = session->Play(80, clock.NowSeconds());
  // The login carries unsent changes in `sync_data` and applies them before it answers, so its
  // reply already shows change 80. Sending the same shot with a second login adds neither money
  // nor a ledger entry.
  const ParamMap shot{{"sync_data", SessionPlayer::CachedShot({batch})}};
  const ApiReply login = AutoLogin(player, shot);
  ASSERT_EQ(login.code, 0) << login.body;
  EXPECT_EQ(login.Data()["game_info"]["last_change"], "80");
  EXPECT_EQ(Cents(login), batch.cents);
  const ApiReply again = AutoLogin(player, shot);
  EXPECT_EQ(again.Data()["game_info"]["last_change"], "80");
  EXPECT_EQ(Cents(again), batch.cents);
  EXPECT_THAT(Ledger(player), SizeIs(1));
  // A shot the server cannot take does not stop the login.
  const ApiReply broken = AutoLogin(player, {{"sync_data", R"({"change_begin":"81","change_end":"81","command":"z"})"}});
  ASSERT_EQ(broken.code, 0) << broken.body;
  EXPECT_EQ(broken.Data()["game_info"]["last_change"], "80");
}

TEST_P(SyncTest, TheDaysAllowancesReturnWhenTheNextDayBegins) {
  const std::string& stage = player.login["game_info"]["desktop_stage"];
  const ApiReply spent = Sync(player, {{"change_begin", "1"}, {"change_end", "1"}, {"command", "2ac"},
                                       {"money_change", R"({"1":0})"}, {"chips_change", R"({"1":0})"}});
  ASSERT_EQ(spent.code, 0) << spent.body;
  EXPECT_EQ(spent.Data()["game_info"]["daily_boom"], 19);
  const DayRule& day = config.game.day;
  // The last second of the first day still draws on that day's allowance of 20, which falls from
  // 19 to 18. One second later it is back at 20, so the third fill leaves 19 and not 17.
  clock.Set(day.DayStart(day.DayNumber(kStart) + 1) - 1);
  const ApiReply sameDay = Sync(player, {{"change_begin", "2"}, {"change_end", "2"}, {"command", "2bc"},
                                         {"money_change", R"({"2":0})"}, {"chips_change", R"({"2":0})"}});
  EXPECT_EQ(sameDay.Data()["game_info"]["daily_boom"], 18);
  clock.Advance(1);
  const ApiReply nextDay = Sync(player, {{"change_begin", "3"}, {"change_end", "3"}, {"command", "2cc"},
                                         {"money_change", R"({"3":0})"}, {"chips_change", R"({"3":0})"}});
  ASSERT_EQ(nextDay.code, 0) << nextDay.body;
  EXPECT_EQ(nextDay.Data()["game_info"]["daily_boom"], 19);
  EXPECT_EQ(nextDay.Data()["game_info"]["daily_output"], 1000);  // login day 2
  EXPECT_NE(nextDay.Data()["game_info"]["desktop_stage"], stage);
}

}  // namespace
}  // namespace pegfall::server::test
