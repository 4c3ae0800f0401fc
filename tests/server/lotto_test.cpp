#include <gmock/gmock.h>

#include <algorithm>

#include "server/game/lotto.h"
#include "server/game/outcome_generator.h"
#include "server/store/sqlite/sqlite_store.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server {
namespace {

std::string Text(const LottoTicket& t) { return Lotto::Text(t); }

class LottoTest : public ::testing::Test {
 protected:
  LottoTest() {
    day = rules.day.DayNumber(1'800'000'000);
    before = lotto.DrawTime(day) - 3600;
    after = lotto.DrawTime(day) + 1;
    draw = outcomes.LottoDraw(day);
  }

  // The draw made at the draw time, as the store would hand it back.
  void Drawn() { lotto.LearnDraw(day, draw); }
  Earned Apply(const std::string& value, std::int64_t now) { return Applied(value, now).earned; }
  LottoApplied Applied(const std::string& value, std::int64_t now) { return lotto.Apply(record, value, now, kUser); }

  static constexpr std::int64_t kUser = 1;

  // A ticket matching exactly `mains` drawn main numbers and, when `lucky`, the lucky number.
  LottoTicket Matching(int mains, bool lucky) const {
    LottoTicket t;
    for (int i = 0; i < mains; ++i) t.commons.push_back(draw.commons[static_cast<std::size_t>(i)]);
    for (int n = 0; static_cast<int>(t.commons.size()) < 5; ++n) {
      const bool drawn = std::find(draw.commons.begin(), draw.commons.end(), n) != draw.commons.end();
      if (!drawn) t.commons.push_back(n);
    }
    t.lucky = lucky ? draw.lucky : (draw.lucky + 1) % 30;
    return t;
  }

  std::string Date() const { return std::to_string(rules.day.DayDate(day)); }

  ServerConfig config = test::DefaultConfig();
  const GameRules& rules = config.game;
  OutcomeGenerator outcomes{rules, 7};
  Lotto lotto{rules, outcomes};
  LottoRecord record;
  std::int64_t day = 0;
  std::int64_t before = 0;
  std::int64_t after = 0;
  LottoTicket draw;
};

TEST_F(LottoTest, TheDrawIsFiveDistinctMainNumbersAndALuckyNumber) {
  EXPECT_EQ(draw.commons.size(), 5u);
  std::vector<int> sorted = draw.commons;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_GE(sorted.front(), 0);
  EXPECT_LE(sorted.back(), 59);
  EXPECT_GE(draw.lucky, 0);
  EXPECT_LE(draw.lucky, 29);
  EXPECT_EQ(outcomes.LottoDraw(day), draw);  // every player sees the same draw
}

TEST_F(LottoTest, ATicketWaitsForTheDrawThenPaysItsPrizeOnce) {
  const LottoTicket ticket = Matching(2, true);  // three matches: 20 000 tokens
  Apply("a" + Text(ticket), before);
  LottoView waiting = lotto.View(record, 1, before);
  EXPECT_EQ(waiting.currentChoose, ticket);
  EXPECT_EQ(waiting.resultChoose, ticket);
  EXPECT_TRUE(waiting.resultResult.Empty());
  EXPECT_FALSE(waiting.official);

  EXPECT_FALSE(lotto.View(record, 1, after).official);  // the draw time passed, the draw is not made yet
  Drawn();
  const LottoView drawn = lotto.View(record, 1, after);
  EXPECT_TRUE(drawn.official);
  EXPECT_EQ(drawn.resultResult, draw);
  EXPECT_EQ(drawn.matchNumber, 3);
  EXPECT_EQ(drawn.rewardAmount, 20000);
  EXPECT_EQ(std::to_string(drawn.resultDate), Date());

  EXPECT_EQ(Apply("d" + Date(), after).chips, 20000);
  EXPECT_EQ(Apply("d" + Date(), after).chips, 0);  // a retry never pays twice
  EXPECT_FALSE(lotto.View(record, 1, after).official);
}

TEST_F(LottoTest, SecondChancesPayByTheirOwnRules) {
  const LottoTicket nothing = Matching(0, false);
  Apply("a" + Text(nothing), before);
  Drawn();
  const int hit = draw.commons[0] != nothing.lucky ? draw.commons[0] : draw.commons[1];
  EXPECT_EQ(Apply("c" + std::to_string(hit), after).chips, 50000);
  EXPECT_THROW(Apply("c1", after), ImpossibleChange);   // already won
  EXPECT_EQ(Apply("d" + Date(), after).chips, 0);       // no main prize after a second chance
}

// A new group wins only when it is one of the groups the server chose for the
// player that day, each played once; the server pays by its matches.
TEST_F(LottoTest, ANewGroupPaysOnlyForTheServersUnplayedGroups) {
  Apply("a" + Text(Matching(0, false)), before);
  Drawn();
  const std::vector<LottoTicket> groups = outcomes.LottoQuickPicks(kUser, day, rules.lotto.quickPickGroups);
  ASSERT_EQ(lotto.View(record, kUser, after).lastDayRandoms, groups);

  const LottoApplied madeUp = Applied("f" + Text(draw), after);  // the drawn numbers themselves
  EXPECT_EQ(madeUp.earned.chips, 0);
  EXPECT_THAT(madeUp.note, ::testing::HasSubstr("none of the server's"));

  // Play the groups in turn until one matches; a missed group cannot be played again.
  for (const LottoTicket& group : groups) {
    const int matches = Lotto::Matches(group, draw);
    const std::int64_t paid = Apply("f" + Text(group), after).chips;
    EXPECT_EQ(paid, matches == 0 ? 0 : matches == 1 ? 50000 : 250000 * (matches - 1)) << Text(group);
    if (paid > 0) break;
    EXPECT_THAT(Applied("f" + Text(group), after).note, ::testing::HasSubstr("unplayed"));
  }
  EXPECT_LT(lotto.View(record, kUser, after).lastDayRandoms.size(), groups.size());
}

TEST_F(LottoTest, TicketsAfterTheCloseTimeTakePartInNoDraw) {
  const std::int64_t drawTime = lotto.DrawTime(day);
  const LottoTicket ticket = Matching(0, false);
  EXPECT_TRUE(Applied("a" + Text(ticket), drawTime - 301).note.empty());
  EXPECT_EQ(record.entries.at(day).ticket, ticket);

  LottoRecord late;
  const LottoApplied refused = lotto.Apply(late, "a" + Text(ticket), drawTime - 300, kUser);
  EXPECT_THAT(refused.note, ::testing::HasSubstr("closed"));
  EXPECT_TRUE(late.entries.empty());
  EXPECT_TRUE(lotto.Apply(late, "b" + Text(ticket), drawTime - 1, kUser).note.size() > 0);
  lotto.Apply(late, "a" + Text(ticket), drawTime, kUser);  // after the draw: tomorrow's draw
  EXPECT_EQ(late.entries.count(day + 1), 1u);
}

// The draw is stored when its time has come: a restart with another seed,
// or another node on the same database, reads the same numbers.
TEST_F(LottoTest, TheDrawIsMadeOnceAndStored) {
  test::TempDir dir;
  SqliteStore store((dir.Path() / "db.sqlite3").string(), 1);
  lotto.MakeDueDraws(store, before);
  EXPECT_FALSE(lotto.Draw(day));  // not before its time
  EXPECT_TRUE(lotto.Draw(day - 1));  // the first start makes the latest draw whose time has passed
  lotto.MakeDueDraws(store, after);
  ASSERT_TRUE(lotto.Draw(day));
  EXPECT_EQ(*lotto.Draw(day), draw);

  OutcomeGenerator otherSeed{rules, 99};
  ASSERT_NE(otherSeed.LottoDraw(day), draw);
  Lotto otherNode{rules, otherSeed};
  otherNode.MakeDueDraws(store, after + 86400);
  EXPECT_EQ(otherNode.Draw(day), draw);
  EXPECT_EQ(otherNode.Draw(day + 1), otherSeed.LottoDraw(day + 1));  // the next day's, made by this node
  const LottoView view = otherNode.View(record, kUser, after + 86400);
  ASSERT_EQ(view.history->size(), 3u);
  EXPECT_EQ(view.history->front().second, otherSeed.LottoDraw(day + 1));  // newest first
}

TEST_F(LottoTest, ImpossibleLottoChanges) {
  Drawn();
  EXPECT_THROW(Apply("a1.1.2.3.4.5", before), ImpossibleChange);   // a main number twice
  EXPECT_THROW(Apply("a1.2.3.4.5.30", before), ImpossibleChange);  // lucky above 29
  EXPECT_THROW(Apply("a1.2.3.4.60.3", before), ImpossibleChange);  // main above 59
  EXPECT_THROW(Apply("a1.2.3.4.5", before), ImpossibleChange);     // no lucky number
  EXPECT_THROW(Apply("c7", after), ImpossibleChange);              // no drawn ticket
  EXPECT_THROW(Apply("d" + Date(), after), ImpossibleChange);      // nothing to settle
  const LottoTicket winner = Matching(1, false);
  Apply("a" + Text(winner), before);
  EXPECT_THROW(Apply("c" + std::to_string(winner.commons[1]), after), ImpossibleChange);  // it won
  EXPECT_THROW(Apply("x", after), ImpossibleChange);
}

}  // namespace
}  // namespace pegfall::server
