/*
 * Checks the rewards drawn from the login's outcome queues, namely slot spins, skills and wheel
 * spins, together with the token, jackpot, gift, cash-out and lotto operations. For spins, reading
 * an outcome and closing the spin are separate calls: the read leaves the queue alone, and the
 * close consumes the characters and records the change. Videos are filed under the number of their
 * change, and the first change after login is 11. The host doubles outlive each Build, so their
 * sync and credit lists grow within a test unless cleared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "tests/economy/state_machine_fixture.h"

namespace {

using econtest::LoginInfo;
using testing::ElementsAre;
using testing::IsEmpty;

// The three levels draw on separate queues, which the shot shows as mSlotsCommonReserve,
// mSlotsCommonReserve2 and mSlotsCommonReserve3. The two fruit queues are shared by the levels.
Json Slots(const char* level1, const char* level2, const char* level3, const char* normal = "abcdefghij",
           const char* rare = "abcdefghij") {
  Json info = LoginInfo();
  info["slots_common_reserve"] = level1;
  info["super_slots1_reserve"] = level2;
  info["super_slots2_reserve"] = level3;
  info["fruit_1_reserve"] = normal;
  info["fruit_2_reserve"] = rare;
  return info;
}

std::vector<int> ReadRows(economy::StateMachine& sm, int level) {
  // A braced list is evaluated left to right, so the rows are read in order 1, 2, 3.
  return {sm.SlotsCast(1, level), sm.SlotsCast(2, level), sm.SlotsCast(3, level)};
}

// A slot letter counts from a as 0. The letters b and c need a fruit: b takes the next normal one
// and gives 1000 plus its letter's index, c does the same with the rare queue and 2000. So b with
// "k" gives 1010 and c with "e" gives 2004.
TEST_F(StateMachineTest, LevelThreeSpinReadsThreeOutcomesAndCompletesFruitsFromTheFruitQueues) {
  auto& sm = Build(Slots("aaaa", "aaaa", "bcdxyz", "k", "e"));
  EXPECT_THAT(ReadRows(sm, 3), ElementsAre(1010, 2004, 3));  // normal fruit 11, rare fruit 5, Balls_x5
  EXPECT_EQ(Shot().mSlotsCommonReserve3, "bcdxyz");          // reading consumes nothing
  EXPECT_EQ(Command(), "");

  EXPECT_TRUE(sm.ToCastSlots(3, 0, false, "", ""));
  // Closing the spin removes the three outcomes and also the fruit characters that completed them.
  EXPECT_EQ(Shot().mSlotsCommonReserve3, "xyz");
  EXPECT_EQ(Shot().mFruit1Reserve, "");
  EXPECT_EQ(Shot().mFruit2Reserve, "");
  EXPECT_EQ(Command(), "fj");
}

// Rows beyond the level read as 0, and a queue shorter than the level's row count gives 0 for the
// whole spin instead of a partial one. When the fruit queue runs out, the row returns the bare 1:
// "bbb" with only "k" gives 1010, 1, 1.
TEST_F(StateMachineTest, EachLevelReadsOnlyItsRowsFromItsQueue) {
  struct Case {
    const char* name;
    int level;
    const char* level1;
    const char* level2;
    const char* level3;
    const char* normal;
    std::vector<int> rows;
    const char* normalLeft;
  } cases[] = {
      {"level 1 reads row 1", 1, "ke", "de", "def", "abc", {10, 0, 0}, "abc"},
      {"level 2 reads rows 1 and 2", 2, "k", "ef", "dkl", "abc", {4, 5, 0}, "abc"},
      {"level 2 needs two characters", 2, "k", "e", "dkl", "abc", {0, 0, 0}, "abc"},
      {"level 3 needs three characters", 3, "k", "ef", "dk", "abc", {0, 0, 0}, "abc"},
      {"two normal fruits take two fruit characters", 3, "k", "ef", "bbd", "kl", {1010, 1011, 3}, ""},
      {"a fruit the queue cannot complete shows as nothing", 3, "k", "ef", "bbb", "k", {1010, 1, 1}, ""},
      {"an empty level-1 queue", 1, "", "ef", "def", "abc", {0, 0, 0}, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& sm = Build(Slots(c.level1, c.level2, c.level3, c.normal));
    EXPECT_EQ(ReadRows(sm, c.level), c.rows);
    // Closing must take just the fruits the rows used: "bbd" uses up both characters of "kl",
    // while a spin without fruit leaves "abc" whole.
    sm.ToCastSlots(c.level, 0, false, "", "");
    EXPECT_EQ(Shot().mFruit1Reserve, c.normalLeft);
  }
}

// The spin is closed here without reading the rows first, so consumption depends on the queue and
// the level, not on an earlier read. Level 3 takes three characters from its own queue and leaves
// the other two alone.
TEST_F(StateMachineTest, SpinsByPlayConsumeTheirLevelsCharacters) {
  struct Case {
    int level;
    const char* command;
    const char* level1;
    const char* level2;
    const char* level3;
  } cases[] = {
      {1, "fd", "bcd", "abcd", "abcdef"},
      {2, "fi", "abcd", "cd", "abcdef"},
      {3, "fj", "abcd", "abcd", "def"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    auto& sm = Build(Slots("abcd", "abcd", "abcdef", "xyz", "xyz"));
    EXPECT_TRUE(sm.ToCastSlots(c.level, 1, false, "id", "net"));
    EXPECT_EQ(Command(), c.command);
    EXPECT_EQ(Shot().mSlotsCommonReserve, c.level1);
    EXPECT_EQ(Shot().mSlotsCommonReserve2, c.level2);
    EXPECT_EQ(Shot().mSlotsCommonReserve3, c.level3);
    // The video id and network are passed, but the flag says play, so no video is recorded and the
    // video allowance stays at 3.
    EXPECT_THAT(sm.GetStateChange().GetAds(), IsEmpty());
    EXPECT_EQ(Shot().mDaily_super_slots_ad, 3);
  }
  auto& sm = Build();
  EXPECT_FALSE(sm.ToCastSlots(4, 0, false, "", ""));
  EXPECT_FALSE(sm.ToCastSlots(0, 0, true, "", ""));
  EXPECT_EQ(Command(), "");
}

// With allowance left, a level 2 or 3 video spin reads that level's own queue and spends one
// allowance. Otherwise it falls back to a single row from the ad queue, recorded as "fe". Level 1
// uses the ad queue in either case, so its allowance stays at 3.
TEST_F(StateMachineTest, VideoSpinsUseTheAdAllowanceForTwoAndThreeRowsAndTheAdQueueOtherwise) {
  struct Case {
    const char* name;
    int level;
    int allowance;
    std::vector<int> rows;
    const char* command;
    int allowanceAfter;
    const char* adLeft;
    const char* level2Left;
  } cases[] = {
      {"level 2 with allowance", 2, 3, {4, 5, 0}, "fk", 2, "dk", "gh"},
      {"level 3 with allowance", 3, 1, {4, 5, 6}, "fl", 0, "dk", "efgh"},
      {"level 2 without allowance reads the ad queue", 2, 0, {3, 0, 0}, "fe", 0, "k", "efgh"},
      {"level 1 reads the ad queue", 1, 3, {3, 0, 0}, "fe", 3, "k", "efgh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json info = Slots("kk", "efgh", "efg");
    info["slots_ad_reserve"] = "dk";
    info["daily_super_slots_ad"] = c.allowance;
    auto& sm = Build(info);
    const std::vector<int> rows{sm.SlotsCastWithAd(1, c.level, "9", "mopub"), sm.SlotsCastWithAd(2, c.level, "9", "mopub"),
                                sm.SlotsCastWithAd(3, c.level, "9", "mopub")};
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(sm.ToCastSlots(c.level, 0, true, "9", "mopub"));
    EXPECT_EQ(Command(), c.command);
    EXPECT_EQ(sm.GetStateChange().GetAds().at(11), (economy::AdInfo{"9", "mopub"}));
    EXPECT_EQ(Shot().mDaily_super_slots_ad, c.allowanceAfter);
    EXPECT_EQ(Shot().mSlotsAdReserve, c.adLeft);
    EXPECT_EQ(Shot().mSlotsCommonReserve2, c.level2Left);
  }
}

TEST_F(StateMachineTest, FixedSpinsTakeVideoOutcomesFromTheLevelOneQueue) {
  Json info = Slots("dfa", "aa", "aaa");
  info["slots_ad_reserve"] = "kkk";
  // While fixed spins remain, a video spin reads the level-1 queue instead of the ad queue. The
  // first gives 3 from "d" and leaves "kkk" untouched.
  info["fix_slots"] = 2;
  auto& sm = Build(info);
  EXPECT_EQ(sm.SlotsCastWithAd(1, 1, "1", "n"), 3);
  EXPECT_TRUE(sm.ToCastSlots(1, 0, true, "1", "n"));
  EXPECT_EQ(sm.GetFixSlotsCount(), 1);
  EXPECT_EQ(Shot().mSlotsCommonReserve, "fa");
  EXPECT_EQ(Shot().mSlotsAdReserve, "kkk");

  EXPECT_EQ(sm.SlotsCast(1, 1), 5);  // a spin by play also spends a fixed spin
  sm.ToCastSlots(1, 0, false, "", "");
  EXPECT_EQ(sm.GetFixSlotsCount(), 0);
  EXPECT_EQ(sm.SlotsCastWithAd(1, 1, "1", "n"), 10);  // back to the ad queue
  // Two changes, "fe" for the video spin and "fd" for the play, sharing one f. The last read was
  // never closed, so it adds nothing.
  EXPECT_EQ(Command(), "fed");
}

// The overloads without a row or level use the level-1 queue, and the same fixed-spin and fruit
// rules hold. With "c" at the front, the rare fruit "m" has index 12 and gives 2012.
TEST_F(StateMachineTest, LegacyMachineSpinsOneRow) {
  Json info = Slots("cb", "aa", "aaa", "hij", "mno");
  info["slots_ad_reserve"] = "kb";
  info["fix_slots"] = 1;
  auto& sm = Build(info);
  EXPECT_EQ(sm.SlotsCast(), 2012);  // rare fruit from the first rare character, "m"
  sm.ToCastSlots(false, "", "");
  EXPECT_EQ(sm.GetFixSlotsCount(), 0);
  EXPECT_EQ(Shot().mSlotsCommonReserve, "b");
  EXPECT_EQ(Shot().mFruit2Reserve, "no");

  EXPECT_EQ(sm.SlotsCastWithAd("3", "hyprmx"), 10);  // no fixed spin left: the ad queue
  sm.ToCastSlots(true, "3", "hyprmx");
  EXPECT_EQ(Shot().mSlotsAdReserve, "b");
  // Only a read: the "b" stays in the queue and the command gains nothing after "fde".
  EXPECT_EQ(sm.SlotsCast(), 1007);  // normal fruit from "h"
  EXPECT_EQ(Command(), "fde");
  EXPECT_EQ(sm.GetStateChange().GetAds().count(12), 1u);

  info["slots_common_reserve"] = "";
  EXPECT_EQ(Build(info).SlotsCast(), 0);
}

// SkillBegin consumes the front of the skill queue, yet GetAdSkill keeps offering that skill until
// SkillEnd. SkillIgnored consumes the next one without starting it.
TEST_F(StateMachineTest, OfferedSkillComesFromTheQueueOrTheSkillBegun) {
  auto& sm = Build();  // skill queue "abcabcabca"; order 1 doubles tokens for 45 s
  std::optional<economy::SkillObject> skill = sm.GetAdSkill();
  ASSERT_TRUE(skill);
  EXPECT_EQ(skill->type, economy::SkillType::CoinDouble);
  EXPECT_EQ(skill->coolTime, 45);
  EXPECT_EQ(skill->order, 1);
  EXPECT_EQ(skill->skillTitle, "title1");
  EXPECT_EQ(skill->skillDesc, "desc1");
  EXPECT_EQ(skill->skillUsingEffect, 1);

  sm.SkillBegin("5", "vungle");
  EXPECT_EQ(Shot().mSkillReserve, "bcabcabca");
  EXPECT_EQ(sm.GetAdSkill()->order, 1);  // still the running skill
  sm.HitAt(0);
  sm.SkillEnd();
  sm.HitAt(1);
  // 10 tokens from the hit while the skill ran, recorded as "4a", plus 5 from the hit after it
  // ended, "1b".
  EXPECT_DOUBLE_EQ(Shot().mTokenChange, 15);
  EXPECT_EQ(sm.GetAdSkill()->type, economy::SkillType::Slots);  // "b" is next
  sm.SkillIgnored();
  EXPECT_EQ(Shot().mSkillReserve, "cabcabca");
  EXPECT_EQ(Command(), "ff,4a,fg,1b,fh");
  EXPECT_EQ(sm.GetStateChange().GetAds().count(11), 1u);

  Json info = LoginInfo();
  info["skill_reserve"] = "";
  EXPECT_EQ(Build(info).GetAdSkill()->order, 2);  // an empty queue offers order 2
  info["skill_reserve"] = "z";
  auto& unknown = Build(info);
  EXPECT_EQ(unknown.GetAdSkill(), std::nullopt);
  unknown.SkillBegin("5", "vungle");  // still consumed and recorded, as the server does
  EXPECT_EQ(Shot().mSkillReserve, "");
  EXPECT_FALSE(unknown.IsTokenDoubled());
  EXPECT_EQ(Command(), "ff");
}

// Token rewards are only recorded, while jackpots, gifts and cash-out returns also ask for a sync
// each time. A token reward type of 2 is ignored, so just "kb" and "ka" appear.
TEST_F(StateMachineTest, RewardsAddToTheTotalsAndSomeSyncAtOnce) {
  auto& sm = Build();
  sm.Token_2x_Reward(1, "", "");
  sm.Token_2x_Reward(0, "4", "admob");
  sm.Token_2x_Reward(2, "4", "admob");
  EXPECT_EQ(Command(), "kb,ka");
  EXPECT_THAT(host.sync.syncs, IsEmpty());

  sm.GetDailyJackpot(1);
  EXPECT_DOUBLE_EQ(Shot().mCoinChange, 5.0);
  sm.GetDailyJackpot(3);
  EXPECT_DOUBLE_EQ(Shot().mTokenChange, 50000);
  EXPECT_THAT(host.sync.syncs, ElementsAre(true, true));

  EXPECT_TRUE(sm.GetGiftConfirm(economy::CurrencyType::Coin, 1000));
  EXPECT_TRUE(sm.CashFailedReturn(economy::CurrencyType::Dollar, 12.5f, "CASH-991"));
  EXPECT_DOUBLE_EQ(Shot().mTokenChange, 51000);
  EXPECT_DOUBLE_EQ(Shot().mCoinChange, 17.5);
  // Two credits, from the gift and the cash-out return. The jackpots before them changed the
  // totals without reaching the ledger.
  ASSERT_EQ(host.ledger.credits.size(), 2u);
  EXPECT_EQ(host.ledger.credits[0].type, economy::CurrencyType::Coin);
  EXPECT_EQ(host.ledger.credits[1].type, economy::CurrencyType::Dollar);
  EXPECT_FLOAT_EQ(host.ledger.credits[1].amount, 12.5f);
  EXPECT_THAT(host.sync.syncs, ElementsAre(true, true, true, true));
  EXPECT_EQ(Command(), "kb,ka,m,m,n,oCASH-991");

  // Refused before anything is credited or sent.
  EXPECT_FALSE(sm.CashFailedReturn(economy::CurrencyType::Dollar, 1, "CASH 1"));
  // Neither refusal may leave a trace, so the credits stay at 2, the syncs at 4 and the change
  // number at 10 plus the six recorded changes. The cash-out id is refused for its space; the
  // hyphen in "CASH-991" was accepted.
  EXPECT_FALSE(sm.GetGiftConfirm(economy::CurrencyType::None, 1));
  EXPECT_EQ(host.ledger.credits.size(), 2u);
  EXPECT_EQ(host.sync.syncs.size(), 4u);
  EXPECT_EQ(Changes(), 16);
}

// Ticket numbers are written in the order given, joined by dots. The two NoRequest variants write
// the same command as their counterparts but leave the sync out, and LottoMore30 does not ask for
// one either.
TEST_F(StateMachineTest, LottoOperationsRecordTheTicketAndMostSyncAtOnce) {
  const std::vector<int> ticket{1, 12, 23, 34, 45, 6};
  struct Case {
    const char* name;
    std::function<bool(economy::StateMachine&)> call;
    const char* command;
    bool video;
    bool sync;
  } cases[] = {
      {"submit", [&](auto& sm) { return sm.LottoSubmit(ticket); }, "la1.12.23.34.45.6", false, true},
      {"repick", [&](auto& sm) { return sm.LottoRepick(ticket, "i", "n"); }, "lb1.12.23.34.45.6", true, true},
      {"retry one", [](auto& sm) { return sm.LottoRetryOne(59, "i", "n"); }, "lc59", true, true},
      {"retry one, hit", [](auto& sm) { return sm.LottoRetryOneNoRequest(0, "i", "n"); }, "lc0", true, false},
      {"claim", [](auto& sm) { return sm.LottoGetReward("20240601"); }, "ld20240601", false, true},
      {"more", [](auto& sm) { sm.LottoMore30("i", "n"); return true; }, "le", true, false},
      {"group", [&](auto& sm) { return sm.LottoRetryOneGroup(ticket, "i", "n"); }, "lf1.12.23.34.45.6", true, true},
      {"group, hit", [&](auto& sm) { return sm.LottoRetryOneGroupNoRequest(ticket, "i", "n"); },
       "lf1.12.23.34.45.6", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sync list belongs to the shared host, so without this a case would also see the requests
    // of the cases before it.
    host.sync.syncs.clear();
    auto& sm = Build();
    EXPECT_TRUE(c.call(sm));
    EXPECT_EQ(Command(), c.command);
    EXPECT_EQ(sm.GetStateChange().GetAds().size(), c.video ? 1u : 0u);
    EXPECT_EQ(host.sync.syncs, c.sync ? std::vector<bool>{true} : std::vector<bool>{});
  }
  host.sync.syncs.clear();
  auto& sm = Build();
  // The same date without hyphens is accepted in the claim case above; with them it is refused
  // before recording or syncing, as is a negative ticket number.
  EXPECT_FALSE(sm.LottoGetReward("2024-06-01"));
  EXPECT_FALSE(sm.LottoSubmit(std::vector<int>{-1}));
  EXPECT_EQ(Command(), "");
  EXPECT_THAT(host.sync.syncs, IsEmpty());
}

// Wheel letters count from a as 1, unlike slot letters: "c" is order 3 and "x" is 24. Reading an
// order consumes nothing, so the normal and the fixed ad spin both see the same "c" until
// NormalSpanEnd takes it.
TEST_F(StateMachineTest, WheelSpinsTakeTheirOrderFromTheirQueue) {
  Json info = LoginInfo();
  info["span_free_reserve"] = "cdef";
  info["span_ad_reserve"] = "xyz";
  info["fix_span"] = 1;
  auto& sm = Build(info);
  EXPECT_EQ(sm.GetOneNormalSpanOrder(), 3);
  EXPECT_EQ(sm.GetOneAdSpanOrder(false), 3);  // a fixed spin reads the free queue
  sm.NormalSpanEnd();
  // A normal spin costs 4000 tokens.
  EXPECT_DOUBLE_EQ(Shot().mTokenChange, -4000);
  EXPECT_EQ(Shot().mSpanFreeReserve, "def");

  // A video spin is closed by both calls, AdSpanEnd then SpanByAd. Together they spend the fixed
  // spin and take "d" from the free queue, so the next ad order comes from the ad queue.
  sm.AdSpanEnd(false);
  sm.SpanByAd(false, "8", "unity");
  EXPECT_EQ(sm.GetFixSpan(), 0);
  EXPECT_EQ(sm.GetDailyAdSpanTimes(), 4);
  EXPECT_EQ(Shot().mSpanFreeReserve, "ef");
  EXPECT_EQ(sm.GetOneAdSpanOrder(true), 24);  // "x"

  sm.AdSpanEnd(true);
  sm.SpanByAd(true, "8", "unity");  // a free spin has no video
  EXPECT_EQ(sm.GetDailyFreeTimes(), 0);
  EXPECT_EQ(Shot().mSpanAdRserve, "yz");
  EXPECT_EQ(Command(), "pa,pb,pb");
  // Both ad spins write "pb", but only the one watched with a video adds an ad record.
  EXPECT_EQ(sm.GetStateChange().GetAds().size(), 1u);

  info["span_free_reserve"] = "";
  EXPECT_EQ(Build(info).GetOneNormalSpanOrder(), std::nullopt);
}

}  // namespace
