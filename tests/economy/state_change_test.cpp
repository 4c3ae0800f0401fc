/*
 * Checks how StateChange turns recorded game actions into the compact command text that is sent to
 * the server, and how it numbers them. A log starts from a shot holding the last change number;
 * each accepted call appends a letter and value and raises the number by one, while a refused call
 * leaves both alone. Calls paid for by a video also keep an ad record under their change number.
 * The tests cover grouping, the text of each kind, ad keys, refusals and the final snapshot.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "rules/change_grammar.h"
#include "client/economy/state_change.h"

namespace {

using economy::StateChange;
using economy::StateMachineShot;
using testing::ElementsAre;
using testing::IsEmpty;

// A shot with only its change index set, the rest left at defaults; a log built on it gives its
// first change the number index + 1.
StateMachineShot AtChange(int index) {
  StateMachineShot shot;
  shot.mChangeIndex = index;
  return shot;
}

TEST(StateChange, GroupsConsecutiveChangesOfOneLetterAndCountsEach) {
  StateChange log(AtChange(20), 0);
  log.KillAt(3);
  log.KillAt(5);
  log.HitAt(3);
  // Positions are written as one character, 0 to 25 as a to z and 26 onwards as A onwards, so 3
  // and 5 become d and f. Both kills share the letter 5; the hit opens a new group after the
  // comma. Three changes move the index from 20 to 23.
  EXPECT_EQ(log.GetCommand(), "5df,1d");
  EXPECT_EQ(log.GetChangeIndex(), 23);
  EXPECT_TRUE(log.HasChange());

  StateChange balls(AtChange(0), 0);
  balls.AddBallExtra(5);
  balls.AddBallExtra(5);  // a decimal value has no fixed length: never joined
  balls.CastSlots();
  balls.CastSlots();
  balls.DailyJackpot();
  balls.DailyJackpot();  // an empty value still counts, in a group of its own
  // CastSlots has a one-character value, d, so two of them join as fdd. The count comes from the
  // calls, not the groups: five groups here, but six changes.
  EXPECT_EQ(balls.GetCommand(), "e5,e5,fdd,m,m");
  EXPECT_EQ(balls.GetChangeIndex(), 6);
}

// Every recording method on a fresh log: its text, and whether a video record
// was kept for it.
TEST(StateChange, EachChangeKindWritesItsLetterAndValue) {
  // Numbers of one and two digits, so the expected text shows the dots that keep them apart.
  const std::vector<int> ticket{3, 14, 15, 9, 26, 5};
  // One row per recording call. The one-character values do not share one offset: CostBall writes
  // the balls left plus one, so 0 gives b and 29 gives E, yet 30 is written as the digit 0;
  // AddBallNormal writes the amount minus one, so 1 gives a and 30 gives D. FillAt's second
  // argument has its own mapping too, 51 giving c where a position would give Z. SpanByAd and
  // SpanByAdFree write the same pb and differ only in the video record.
  struct Case {
    const char* name;
    std::function<bool(StateChange&)> record;
    const char* text;
    bool video;
  } cases[] = {
      {"HitAt", [](StateChange& c) { return c.HitAt(0); }, "1a", false},
      {"HitAt 48", [](StateChange& c) { return c.HitAt(48); }, "1W", false},
      {"FillAt", [](StateChange& c) { return c.FillAt(27, 51); }, "2Bc", false},
      {"PotSkillCast", [](StateChange& c) { return c.PotSkillCast(4, 'e'); }, "34e", false},
      {"HitAtDouble", [](StateChange& c) { return c.HitAtDouble(1); }, "4b", false},
      {"KillAt", [](StateChange& c) { return c.KillAt(26); }, "5A", false},
      {"KillAtDouble", [](StateChange& c) { return c.KillAtDouble(2); }, "6c", false},
      {"CostBall 30 left", [](StateChange& c) { return c.CostBall(30); }, "90", false},
      {"CostBall 29 left", [](StateChange& c) { return c.CostBall(29); }, "9E", false},
      {"CostBall 0 left", [](StateChange& c) { return c.CostBall(0); }, "9b", false},
      {"PotRegisterFruit", [](StateChange& c) { return c.PotRegisterFruit(2); }, "a2", false},
      {"AllToToken", [](StateChange& c) { return c.AllToToken(7); }, "bh", false},
      {"AllToCoin", [](StateChange& c) { return c.AllToCoin(8); }, "ci", false},
      {"AddBallNormal 1", [](StateChange& c) { return c.AddBallNormal(1); }, "da", false},
      {"AddBallNormal 30", [](StateChange& c) { return c.AddBallNormal(30); }, "dD", false},
      {"AddBallExtra", [](StateChange& c) { return c.AddBallExtra(120); }, "e120", false},
      {"RecoverBall", [](StateChange& c) { return c.RecoverBall("id", "net"); }, "fa", true},
      {"BuyBall", [](StateChange& c) { return c.BuyBall(); }, "fb", false},
      {"BallThroughSlots", [](StateChange& c) { return c.BallThroughSlots(); }, "fc", false},
      {"CastSlots", [](StateChange& c) { return c.CastSlots(); }, "fd", false},
      {"CastSlotsWithAd", [](StateChange& c) { return c.CastSlotsWithAd("id", "net"); }, "fe", true},
      {"SkillBegin", [](StateChange& c) { return c.SkillBegin("id", "net"); }, "ff", true},
      {"SkillEnd", [](StateChange& c) { return c.SkillEnd(); }, "fg", false},
      {"SkillIgnored", [](StateChange& c) { return c.SkillIgnored(); }, "fh", false},
      {"CastSlots2", [](StateChange& c) { return c.CastSlots2(); }, "fi", false},
      {"CastSlots3", [](StateChange& c) { return c.CastSlots3(); }, "fj", false},
      {"CastSuperSlots2WithAd", [](StateChange& c) { return c.CastSuperSlots2WithAd("id", "net"); }, "fk", true},
      {"CastSuperSlots3WithAd", [](StateChange& c) { return c.CastSuperSlots3WithAd("id", "net"); }, "fl", true},
      {"BuyThemeByToken", [](StateChange& c) { return c.BuyThemeByToken("7"); }, "g7", false},
      {"FloatFinish", [](StateChange& c) { return c.FloatFinish("id", "net"); }, "h", true},
      {"FruitRedeemToken", [](StateChange& c) { return c.FruitRedeemToken(12); }, "i12", false},
      {"AddFruitByAd", [](StateChange& c) { return c.AddFruitByAd(3, "id", "net"); }, "j3", true},
      {"Token_Reward_2x_AD", [](StateChange& c) { return c.Token_Reward_2x_AD("id", "net"); }, "ka", true},
      {"Token_Reward_receive", [](StateChange& c) { return c.Token_Reward_receive(); }, "kb", false},
      {"LottoSubmit", [&](StateChange& c) { return c.LottoSubmit(ticket); }, "la3.14.15.9.26.5", false},
      {"LottoRetry", [&](StateChange& c) { return c.LottoRetry(ticket, "id", "net"); }, "lb3.14.15.9.26.5", true},
      {"LottoRetryOne", [](StateChange& c) { return c.LottoRetryOne(42, "id", "net"); }, "lc42", true},
      {"LottoGetReward", [](StateChange& c) { return c.LottoGetReward("20240105"); }, "ld20240105", false},
      {"LottoMore30", [](StateChange& c) { return c.LottoMore30("id", "net"); }, "le", true},
      {"LottoRetryOneGroup", [&](StateChange& c) { return c.LottoRetryOneGroup(ticket, "id", "net"); },
       "lf3.14.15.9.26.5", true},
      {"DailyJackpot", [](StateChange& c) { return c.DailyJackpot(); }, "m", false},
      {"GiftConfirm", [](StateChange& c) { return c.GiftConfirm(); }, "n", false},
      {"CashFaildReturn", [](StateChange& c) { return c.CashFaildReturn("C-1029"); }, "oC-1029", false},
      {"SpanByToken", [](StateChange& c) { return c.SpanByToken(); }, "pa", false},
      {"SpanByAd", [](StateChange& c) { return c.SpanByAd("id", "net"); }, "pb", true},
      {"SpanByAdFree", [](StateChange& c) { return c.SpanByAdFree(); }, "pb", false},
      {"HitXmasGrid", [](StateChange& c) { return c.HitXmasGrid(); }, "ra", false},
      {"GetXmasReward", [](StateChange& c) { return c.GetXmasReward(6); }, "rb6", false},
      {"GetXmasDailyReward", [](StateChange& c) { return c.GetXmasDailyReward(); }, "rc", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new log for each row, so no earlier change can join its group or shift its number: the one
    // change is always 100.
    StateChange log(AtChange(99), 0);
    EXPECT_TRUE(c.record(log));
    EXPECT_EQ(log.GetCommand(), c.text);
    // The range 100 to 100 covers exactly one change, so the parser has to split the text into a
    // single change as well.
    EXPECT_EQ(log.GetChangeIndex(), 100);
    // The server reads the same text back as one change.
    EXPECT_EQ(economy::ParseShotCommand(log.GetCommand(), 100, 100).changes.size(), 1u);
    if (c.video) {
      // at() throws if nothing was stored under 100, so a record kept under the starting index 99
      // would fail here too.
      EXPECT_EQ(log.GetAds().at(100), (economy::AdInfo{"id", "net"}));
    } else {
      EXPECT_THAT(log.GetAds(), IsEmpty());
    }
  }
}

TEST(StateChange, VideoRecordIsKeyedByTheChangeItPaidFor) {
  StateChange log(AtChange(40), 0);
  log.HitAt(5);
  log.CastSlotsWithAd("2", "ironsource");
  EXPECT_EQ(log.GetChangeIndex(), 42);
  // The hit took 41 and the spin 42, so the record sits under 42, not under the log's start or its
  // position among the videos. JSON object keys are strings, hence the quotes.
  EXPECT_EQ(log.SnapShot().GetAdInfo().dump(), R"({"42":["2","ironsource"]})");
}

// One good change is recorded first, so the test also shows that refusals leave earlier text and
// numbering untouched.
TEST(StateChange, RefusedValueIsNeitherRecordedNorCounted) {
  std::vector<std::string> refusals;
  StateChange log(AtChange(5), 0, [&](std::string_view line) { refusals.emplace_back(line); });
  log.HitAt(1);
  const std::vector<int> negative{-1, 2};
  // The board has 49 cells, numbered 0 to 48; 48 is accepted in the table above.
  EXPECT_FALSE(log.HitAt(49));  // no board position
  // Amounts start at 1, which is written as a; 0 would fall before the alphabet.
  EXPECT_FALSE(log.AddBallNormal(0));
  // A comma separates groups in the command, so a value holding one would be read back as two.
  EXPECT_FALSE(log.CashFaildReturn("a,b"));
  EXPECT_FALSE(log.CashFaildReturn(""));
  EXPECT_FALSE(log.LottoRetry(negative, "id", "net"));
  // The pot index is written as a single digit, so 10 does not fit.
  EXPECT_FALSE(log.PotSkillCast(10, 'a'));
  EXPECT_FALSE(log.FillAt(3, 9));
  EXPECT_EQ(log.GetCommand(), "1b");
  // Only the first hit counted, 5 to 6; the seven refused calls each reported one line to the
  // callback.
  EXPECT_EQ(log.GetChangeIndex(), 6);
  EXPECT_THAT(log.GetAds(), IsEmpty());
  EXPECT_EQ(refusals.size(), 7u);
}

TEST(StateChange, SnapShotCarriesBothEndsTheRangeAndTheTime) {
  // The two shots differ in mJarReserve, so a snapshot that mixed up its ends would show.
  StateMachineShot begin = AtChange(11);
  begin.mJarReserve = "abc";
  StateChange log(begin, 1234);
  log.KillAt(0);
  log.KillAt(1);
  StateMachineShot end = AtChange(13);
  end.mJarReserve = "bc";
  log.EndWithShot(end);

  const economy::StateChangeShot shot = log.SnapShot();
  EXPECT_EQ(shot.mBeginShot.mJarReserve, "abc");
  EXPECT_EQ(shot.mEndShot.mJarReserve, "bc");
  EXPECT_EQ(shot.mCommand, "5ab");
  // The begin index is the last change before the log, not its first: 11 to 13 holds the two
  // kills, numbered 12 and 13.
  EXPECT_EQ(shot.mBeginIndex, 11);
  EXPECT_EQ(shot.mEndIndex, 13);
  EXPECT_EQ(shot.mBeginTime, 1234);
  EXPECT_FALSE(StateChange(AtChange(7), 0).HasChange());
}

}  // namespace
