/*
 * Checks how the economy state machine batches logged changes for the server and merges the
 * replies. A test performs actions on a machine from Build(), cuts the open log into a section
 * with NextSection(), reads what would be sent through the Join… methods, then feeds a reply to
 * SyncSuccess(). Change numbers tie the steps together: the login used here ends at change 10, so
 * the first logged action is 11, and a reply is matched to a pending section by its last_change.
 * The order of cut and action matters, because only what was done before a cut belongs to the
 * section being confirmed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "client/economy/sync_parameters.h"
#include "tests/economy/state_machine_fixture.h"

namespace {

using econtest::kStartTime;
using econtest::LoginInfo;
using testing::ElementsAre;
using testing::IsEmpty;

// Adds to the fixture a machine with two pending sections and a builder for server replies, the
// starting point of the tests about partial, full and stale confirmations.
class SyncTest : public StateMachineTest {
 protected:
  /// Changes 11–15 (one pass reward, four hits) and 16–18 (one pass reward,
  /// two hits), each cut into a section.
  economy::StateMachine& TwoSections() {
    // The skill cast is change 11 and the four hits are 12 to 15, so the first section ends at 15.
    // The second cast is 16 and its two hits are 17 and 18. Replies in the tests must name 15 or
    // 18 to match a section end.
    auto& sm = Build();
    sm.PassSkillCast(1);  // jar_reserve loses "a"
    for (int p = 0; p < 4; ++p) sm.HitAt(p);
    // The clock moves before the cut because the time of the cut becomes the begin time of the
    // next log.
    host.clock.now = kStartTime + 30;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(sm.NextSection());
    sm.PassSkillCast(2);  // and "b"
    sm.HitAt(10);
    sm.HitAt(11);
    host.clock.now = kStartTime + 60;
    EXPECT_TRUE(sm.NextSection());
    return sm;
  }
  /// A reply confirming `lastChange` with the given members.
  static Json Reply(int lastChange, Json members = Json::object()) {
    // The number is sent as text, so the confirmations in these tests also rely on SyncSuccess()
    // reading numeric strings.
    members["last_change"] = std::to_string(lastChange);
    return members;
  }
};

// An empty log gives no section, so NextSection() returns false and the pending list stays empty.
// After a real cut the new log must continue without a gap: same change index, same board and the
// cut's time as its begin.
TEST_F(SyncTest, CuttingMakesASectionAndOpensTheNextLogWhereItEnded) {
  auto& sm = Build();
  EXPECT_FALSE(sm.NextSection());
  EXPECT_THAT(sm.GetLastChanges(), IsEmpty());

  sm.KillAt(3);
  sm.KillAt(5);
  host.clock.now = kStartTime + 7;
  EXPECT_TRUE(sm.NextSection());
  ASSERT_EQ(sm.GetLastChanges().size(), 1u);
  const economy::StateChangeShot& section = sm.GetLastChanges()[0];
  // The begin index is the last change before the section, not the first one in it: begin 10 and
  // end 12 mean that changes 11 and 12 are inside.
  EXPECT_EQ(section.mBeginIndex, 10);
  EXPECT_EQ(section.mEndIndex, 12);
  // One digit for the kind of action, then one letter per cell counted from a = 0: cells 3 and 5
  // give d and f. Consecutive actions of the same kind share the digit.
  EXPECT_EQ(section.mCommand, "5df");
  EXPECT_EQ(section.mBeginTime, kStartTime);
  EXPECT_EQ(section.mBeginShot.mDesktopStage, std::string(49, '5'));
  EXPECT_EQ(section.mEndShot.mDesktopStage.substr(0, 6), "555050");
  EXPECT_EQ(section.mEndShot.mChangeIndex, 12);
  // Two kills at 25 tokens each.
  EXPECT_DOUBLE_EQ(section.mEndShot.mTokenChange, 50);

  const economy::StateChange& next = sm.GetStateChange();
  EXPECT_FALSE(next.HasChange());
  EXPECT_EQ(next.GetChangeIndex(), 12);
  EXPECT_EQ(next.GetBeginShot().mDesktopStage, section.mEndShot.mDesktopStage);
  sm.HitAt(3);  // a new log starts a new group even for the same letter
  EXPECT_EQ(next.SnapShot().mBeginTime, kStartTime + 7);
  EXPECT_EQ(Command(), "");  // an empty cell: no change
  sm.HitAt(0);
  EXPECT_EQ(Command(), "1a");
}

// Joining takes the begin index, time and state from the oldest pending section and the end state
// from the newest, and strings the commands together with commas. Ad details are keyed by the
// number of the change that used the ad, so 12 and 13 stay apart although they come from different
// sections.
TEST_F(SyncTest, JoiningCoversEveryUnconfirmedChange) {
  auto& sm = Build();
  sm.PassSkillCast(1);
  sm.ToCastSlots(1, 0, true, "11", "ironsource");  // change 12, by video
  sm.NextSection();
  sm.SpanByAd(false, "12", "mopub");  // change 13
  host.clock.now = kStartTime + 40;
  sm.NextSection();

  const std::optional<economy::StateChangeShot> shot = sm.JoinStageChangeShot();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->mBeginIndex, 10);
  EXPECT_EQ(shot->mEndIndex, 13);
  EXPECT_EQ(shot->mCommand, "31a,fe,pb");
  EXPECT_EQ(shot->mBeginTime, kStartTime);
  EXPECT_EQ(shot->mBeginShot.mJarReserve, "abcdefabcd");
  EXPECT_EQ(shot->mEndShot.mChangeIndex, 13);
  EXPECT_EQ(shot->GetAdInfo().dump(), R"({"12":["11","ironsource"],"13":["12","mopub"]})");
  // A newly built machine has no pending section, so there is nothing to join.
  EXPECT_EQ(Build().JoinStageChangeShot(), std::nullopt);
}

TEST_F(SyncTest, TotalsPerSectionRunFromTheOldestUnconfirmedChange) {
  auto& sm = Build();
  sm.SetDollarChange(0.125);
  sm.SetTokenChange(2.5);
  sm.KillAt(0);  // + 25 tokens
  sm.NextSection();
  sm.NormalSpanEnd();  // − 4000 tokens
  sm.SetDollarChange(0.005);
  sm.SetTokenChange(1);
  sm.NextSection();
  EXPECT_EQ(sm.JoinMoneyChangeShot().dump(), R"({"11":0.12,"12":0.13})");  // 0.125 and 0.13
  EXPECT_EQ(sm.JoinChipsChangeShot().dump(), R"({"11":28,"12":-3972})");   // 27.5 to the even 28
  EXPECT_EQ(Build().JoinChipsChangeShot().dump(), "{}");
}

// The amount not yet confirmed spans the pending sections and the open log: 100 + 25 for the kill
// + 5 for the hit + 1 in the open log = 131. Once change 12 is confirmed both sections are gone
// and only the open log's 1 remains.
TEST_F(SyncTest, NotYetSyncedCountsFromTheFirstPendingSectionOrTheOpenLog) {
  auto& sm = Build();
  sm.SetTokenChange(100);
  EXPECT_DOUBLE_EQ(sm.GetTokenNotSync(), 100);
  sm.KillAt(0);
  sm.NextSection();
  sm.SetDollarChange(2);
  sm.HitAt(1);
  sm.NextSection();
  sm.SetTokenChange(1);
  EXPECT_DOUBLE_EQ(sm.GetTokenNotSync(), 131);
  EXPECT_DOUBLE_EQ(sm.GetCoinNotSync(), 2);

  sm.SyncSuccess(Reply(12));
  EXPECT_DOUBLE_EQ(sm.GetTokenNotSync(), 1);
  EXPECT_DOUBLE_EQ(sm.GetCoinNotSync(), 0);
}

// A reply is compared with the end state of the section it confirms, and only the difference is
// applied to the live state. The first section ended with "bcdefabcd", so "XY" is new; the client
// has used "b" since, which leaves "cdefabcd" + "XY".
TEST_F(SyncTest, ConfirmingTheFirstOfTwoSectionsMergesWithItsEndAndKeepsTheSecond) {
  auto& sm = TwoSections();
  const std::optional<economy::StateChangeShot> joined = sm.JoinStageChangeShot();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->mBeginIndex, 10);
  EXPECT_EQ(joined->mEndIndex, 18);
  EXPECT_EQ(joined->mCommand, "31a,1abcd,32b,1kl");

  Json first = Reply(15);
  first["jar_reserve"] = "bcdefabcdXY";  // the first section's end plus two new outcomes
  first["fix_slots"] = "2";
  EXPECT_TRUE(sm.SyncSuccess(first));
  ASSERT_EQ(sm.GetLastChanges().size(), 1u);
  EXPECT_EQ(sm.GetLastChanges()[0].mBeginIndex, 15);
  EXPECT_EQ(Shot().mJarReserve, "cdefabcdXY");
  EXPECT_EQ(sm.GetFixSlotsCount(), 2);
  EXPECT_THAT(host.sync.caches, ElementsAre(""));

  // What is sent next already holds the merged outcomes, so the server's next
  // answer adds only what is new.
  EXPECT_EQ(sm.JoinStageChangeShot()->mEndShot.mJarReserve, "cdefabcdXY");
  Json second = Reply(18);
  second["jar_reserve"] = "cdefabcdXYZ";
  second["fix_slots"] = "2";
  EXPECT_TRUE(sm.SyncSuccess(second));
  EXPECT_THAT(sm.GetLastChanges(), IsEmpty());
  EXPECT_EQ(Shot().mJarReserve, "cdefabcdXYZ");
  // Still 2, not 4: the remaining section's end took over the first reply's two spins, so the same
  // 2 in this reply is no difference.
  EXPECT_EQ(sm.GetFixSlotsCount(), 2);
  EXPECT_THAT(host.sync.caches, ElementsAre("", ""));
}

// Confirming change 18 implies 11 to 17 as well, so both sections go at once and the merge uses
// the end of the last one, "cdefabcd", to find the new "Q".
TEST_F(SyncTest, ConfirmingTheLastSectionRemovesEveryEarlierOne) {
  auto& sm = TwoSections();
  Json reply = Reply(18);
  reply["jar_reserve"] = "cdefabcdQ";
  EXPECT_TRUE(sm.SyncSuccess(reply));
  EXPECT_THAT(sm.GetLastChanges(), IsEmpty());
  EXPECT_EQ(Shot().mJarReserve, "cdefabcdQ");
}

// After 15 is confirmed, only the section from 15 to 18 is pending. The replies name an end
// already confirmed, a number before it, one beyond the log, and none at all. Applying one of them
// would add outcomes twice, so state, counters and pending list must stay as they were.
TEST_F(SyncTest, AConfirmationOfNoPendingSectionOnlyHandsOnTheLotto) {
  auto& sm = TwoSections();
  Json stale = Reply(15);
  stale["jar_reserve"] = "bcdefabcdXY";
  ASSERT_TRUE(sm.SyncSuccess(stale));
  const economy::StateMachineShot before = Shot();

  for (Json reply : {Reply(15), Reply(12), Reply(99), Json::object()}) {
    SCOPED_TRACE(reply.dump());
    reply["jar_reserve"] = "bcdefabcdXYXYXY";
    reply["daily_output"] = 1;
    reply["lotto"] = {{"current", {{"end_timestamp", 5}}}};
    EXPECT_FALSE(sm.SyncSuccess(reply));
    EXPECT_EQ(Shot().mJarReserve, before.mJarReserve);
    EXPECT_EQ(sm.GetDailyCoin(), before.mDailyCoin);
    EXPECT_EQ(sm.GetLastChanges().size(), 1u);
  }
  // One lotto for each rejected reply; the accepted one before the loop carried none.
  EXPECT_EQ(host.sync.lottos.size(), 4u);
  EXPECT_FALSE(host.sync.lottoChangeTime);
  EXPECT_THAT(host.sync.caches, ElementsAre(""));
}

// Counters merge as live value + (server's value − value at the section's end), so use after the
// cut is kept. Ad balls: 3 left now, 4 at the cut, server says 10, hence 3 + (10 − 4) = 9.
TEST_F(SyncTest, CountersTakeTheServersChangeAndMissingMembersKeepTheClientsValue) {
  auto& sm = Build();
  sm.ReduceAdTimes();                  // opportunity_ad_ball 5 → 4
  sm.ToCastSlots(2, 0, true, "", "");  // change 11; daily_super_slots_ad 3 → 2
  sm.AdSpanEnd(true);                  // daily_span_free_ad 1 → 0
  // This call counts fruits from 1, while GetFruitAmount() below counts from 0. It also adds to
  // the amount: the third fruit is one higher now than at the cut, and the server's 3 against the
  // 2 sent adds another, giving 4.
  sm.SetFruitAmount(3, 2);
  sm.NextSection();
  sm.ReduceAdTimes();  // after the cut: 3
  sm.AdSpanEnd(true);  // −1
  sm.SetFruitAmount(3, 1);

  Json reply = Reply(11);
  reply["opportunity_ad_ball"] = "10";  // a new day: the server's 10 against the 4 sent
  reply["daily_super_slots_ad"] = 2;
  reply["daily_span_free_ad"] = 0;      // unchanged by the server; the client went on below it: 0
  reply["daily_span_max"] = 8;          // taken as sent
  reply["daily_output"] = "50";
  reply["users_fruit"] = "0,0,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4";
  reply["daily_boom"] = nullptr;        // no number: the server said nothing
  EXPECT_TRUE(sm.SyncSuccess(reply));
  EXPECT_EQ(sm.GetTodayADBallCount(), 9);
  EXPECT_EQ(sm.GetSuperSlotCount(), 2);
  EXPECT_EQ(sm.GetDailyFreeTimes(), 0);
  EXPECT_EQ(sm.GetSpanMax(), 8);
  EXPECT_EQ(sm.GetDailyCoin(), 50);
  EXPECT_EQ(sm.GetFruitAmount(2), 4);
  EXPECT_EQ(sm.GetFruitAmount(24), 4);
  // Members the reply lacks leave their counters alone.
  EXPECT_EQ(sm.GetTodaySmallBoomCount(), 2);
  EXPECT_EQ(sm.GetSplitBallCount(), 2);
  EXPECT_EQ(sm.GetDailyAdSpanTimes(), 5);
  EXPECT_EQ(Shot().mJarReserve, "abcdefabcd");

  // The board, the pass slots and the ball supply are the client's.
  sm.HitAt(0);  // change 12
  sm.NextSection();
  reply = Reply(12);
  reply["desktop_stage"] = std::string(49, '0');
  reply["jar_stage"] = "zzzz";
  reply["ball_extra"] = "9";
  EXPECT_TRUE(sm.SyncSuccess(reply));
  EXPECT_EQ(Shot().mDesktopStage, "4" + std::string(48, '5'));
  EXPECT_EQ(Shot().mJarStage, "abcd");
  EXPECT_EQ(Shot().mBallExtra, 0);
}

// The limit is strict: with a login length of 3, one outcome left is less than 1.5 and asks for a
// sync, while 2 left of 4 is exactly half and does not. A type 2 spin takes two outcomes and a
// type 3 spin three, so a single spin is enough for "abc" and "abcde". The super queues count only
// with the new machine.
TEST_F(SyncTest, EarlySyncWhenAQueueIsLessThanHalfItsLoginLengthOrAnAllowanceMoved) {
  using Action = std::function<void(economy::StateMachine&)>;
  struct Case {
    const char* key;
    const char* login;
    Action action;
    bool newSlots;
    bool need;
  } cases[] = {
      {"jar_reserve", "abc", [](auto& sm) { sm.PassSkillCast(1); sm.PassSkillCast(2); }, true, true},
      {"jar_reserve", "abcd", [](auto& sm) { sm.PassSkillCast(1); sm.PassSkillCast(2); }, true, false},
      {"jar_fruit_reserve", "abc", [](auto& sm) { sm.PotRegisterFruit(1); sm.PotRegisterFruit(2); }, true, true},
      {"fruit_1_reserve", "abc",
       [](auto& sm) {
         sm.SetTT1("bbaaaaaaaa");  // long enough not to be the reason itself
         for (int i = 0; i < 2; ++i) {
           sm.SlotsCast(1, 1);
           sm.ToCastSlots(1, 0, false, "", "");
         }
       },
       true, true},
      {"fruit_2_reserve", "abc",
       [](auto& sm) {
         sm.SetTT3("ccdaaaaaaaaa");
         for (int row = 1; row <= 3; ++row) sm.SlotsCast(row, 3);
         sm.ToCastSlots(3, 0, false, "", "");
       },
       true, true},
      {"skill_reserve", "abc", [](auto& sm) { sm.SkillIgnored(); sm.SkillIgnored(); }, true, true},
      {"slots_common_reserve", "abc", [](auto& sm) { sm.ToCastSlots(1, 0, false, "", ""); sm.ToCastSlots(1, 0, false, "", ""); },
       true, true},
      {"super_slots1_reserve", "abc", [](auto& sm) { sm.ToCastSlots(2, 0, false, "", ""); }, true, true},
      {"super_slots1_reserve", "abc", [](auto& sm) { sm.ToCastSlots(2, 0, false, "", ""); }, false, false},
      {"super_slots2_reserve", "abcde", [](auto& sm) { sm.ToCastSlots(3, 0, false, "", ""); }, true, true},
      {"super_slots2_reserve", "abcde", [](auto& sm) { sm.ToCastSlots(3, 0, false, "", ""); }, false, false},
      {"slots_ad_reserve", "abc", [](auto& sm) { sm.ToCastSlots(1, 0, true, "", ""); sm.ToCastSlots(1, 0, true, "", ""); },
       false, true},
      {"daily_super_slots_ad", nullptr, [](auto& sm) { sm.ToCastSlots(2, 0, true, "", ""); }, false, true},
      {"daily_multiple_stage_reward", nullptr, [](auto& sm) { sm.Set_mDaily_multiple_stage_reward(); }, false, true},
      {"span_ad_reserve", "abc", [](auto& sm) { sm.AdSpanEnd(false); sm.AdSpanEnd(false); }, false, true},
      {"span_free_reserve", "abc", [](auto& sm) { sm.NormalSpanEnd(); sm.NormalSpanEnd(); }, false, true},
      {"nothing", nullptr, [](auto& sm) { sm.HitAt(0); sm.CostBall(); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.newSlots ? "" : ", old machine"));
    host.config.newSlots = c.newSlots;
    Json info = LoginInfo();
    if (c.login) info[c.key] = c.login;
    // A new machine for each case, built after the config is set, because the limits come from the
    // login lengths.
    auto& sm = Build(info);
    EXPECT_FALSE(sm.NeedSync());
    c.action(sm);
    EXPECT_EQ(sm.NeedSync(), c.need);
  }
}

// Fixes the names, their order and the text form of the values. A new or moved parameter must be
// changed here too.
TEST_F(SyncTest, SyncParametersCarryTheShotInTheServersOrder) {
  Json info = LoginInfo();
  info["fix_slots"] = 1;
  auto& sm = Build(info);
  sm.KillAt(0);
  sm.ToCastSlots(1, 0, true, "21", "hyprmx");
  sm.NextSection();
  const economy::StateChangeShot shot = *sm.JoinStageChangeShot();
  const std::vector<economy::SyncParameter> params =
      economy::SyncParameters(shot, sm.JoinMoneyChangeShot(), sm.JoinChipsChangeShot());

  std::vector<std::string> names;
  for (const auto& p : params) names.push_back(p.name);
  EXPECT_THAT(names,
              ElementsAre("stage_begin", "stage_end", "change_begin", "change_end", "command", "jar_stage",
                          "jar_reserve", "slots_common_reserve", "super_slots1_reserve", "super_slots2_reserve",
                          "daily_super_slots_ad", "daily_multiple_stage_reward", "slots_ad_reserve", "skill_reserve",
                          "fruit_1_reserve", "fruit_2_reserve", "float_reserve", "jar_fruit_stage",
                          "change_begin_time", "ball_lifestamp", "ball_extra", "jar_fruit_reserve", "money_change",
                          "chips_change", "ad_info", "users_fruit", "fix_slots_begin", "fix_slots_end",
                          "span_free_reserve", "span_ad_reserve"));
  const auto value = [&](const char* name) {
    for (const auto& p : params)
      if (p.name == name) return p.value;
    // A name that is not there gives "?", so it cannot be taken for a parameter with empty text,
    // such as float_reserve.
    return std::string("?");
  };
  EXPECT_EQ(value("stage_begin"), std::string(49, '5'));
  EXPECT_EQ(value("stage_end"), "0" + std::string(48, '5'));
  // One more than the shot's begin index of 10, as the server is told the first change included.
  EXPECT_EQ(value("change_begin"), "11");
  EXPECT_EQ(value("change_end"), "12");
  EXPECT_EQ(value("command"), "5a,fe");
  EXPECT_EQ(value("slots_common_reserve"), "aaaaaaaaa");  // the fixed spin took its outcome here
  EXPECT_EQ(value("float_reserve"), "");
  EXPECT_EQ(value("change_begin_time"), std::to_string(kStartTime));
  EXPECT_EQ(value("ball_lifestamp"), std::to_string(kStartTime - 36000));
  EXPECT_EQ(value("chips_change"), R"({"12":25})");
  EXPECT_EQ(value("money_change"), R"({"12":0.0})");
  EXPECT_EQ(value("ad_info"), R"({"12":["21","hyprmx"]})");
  EXPECT_EQ(value("fix_slots_begin"), "1");
  EXPECT_EQ(value("fix_slots_end"), "0");
}

}  // namespace
