#include <gmock/gmock.h>

#include <algorithm>

#include "server/game/lotto.h"
#include "server/game/outcome_generator.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server {
namespace {

std::string Text(const LottoTicket& t) {
  std::string s;
  for (int n : t.commons) s += std::to_string(n) + ".";
  return s + std::to_string(t.lucky);
}

class LottoTest : public ::testing::Test {
 protected:
  LottoTest() {
    day = rules.day.DayNumber(1'800'000'000);
    before = lotto.DrawTime(day) - 3600;
    after = lotto.DrawTime(day) + 1;
    draw = outcomes.LottoDraw(day);
  }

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
  lotto.Apply(record, "a" + Text(ticket), before);
  LottoView waiting = lotto.View(record, 1, before);
  EXPECT_EQ(waiting.currentChoose, ticket);
  EXPECT_EQ(waiting.resultChoose, ticket);
  EXPECT_TRUE(waiting.resultResult.Empty());
  EXPECT_FALSE(waiting.official);

  const LottoView drawn = lotto.View(record, 1, after);
  EXPECT_TRUE(drawn.official);
  EXPECT_EQ(drawn.resultResult, draw);
  EXPECT_EQ(drawn.matchNumber, 3);
  EXPECT_EQ(drawn.rewardAmount, 20000);
  EXPECT_EQ(std::to_string(drawn.resultDate), Date());

  EXPECT_EQ(lotto.Apply(record, "d" + Date(), after).chips, 20000);
  EXPECT_EQ(lotto.Apply(record, "d" + Date(), after).chips, 0);  // a retry never pays twice
  EXPECT_FALSE(lotto.View(record, 1, after).official);
}

TEST_F(LottoTest, SecondChancesPayByTheirOwnRules) {
  const LottoTicket nothing = Matching(0, false);
  lotto.Apply(record, "a" + Text(nothing), before);
  const int hit = draw.commons[0] != nothing.lucky ? draw.commons[0] : draw.commons[1];
  EXPECT_EQ(lotto.Apply(record, "c" + std::to_string(hit), after).chips, 50000);
  EXPECT_THROW(lotto.Apply(record, "c1", after), ImpossibleChange);  // already won
  EXPECT_EQ(lotto.Apply(record, "d" + Date(), after).chips, 0);     // no main prize after a second chance

  LottoRecord other;
  lotto.Apply(other, "a" + Text(Matching(0, false)), before);
  LottoTicket group = Matching(3, false);
  EXPECT_EQ(lotto.Apply(other, "f" + Text(group), after).chips, 500000);
}

TEST_F(LottoTest, ImpossibleLottoChanges) {
  EXPECT_THROW(lotto.Apply(record, "a1.1.2.3.4.5", before), ImpossibleChange);   // a main number twice
  EXPECT_THROW(lotto.Apply(record, "a1.2.3.4.5.30", before), ImpossibleChange);  // lucky above 29
  EXPECT_THROW(lotto.Apply(record, "a1.2.3.4.60.3", before), ImpossibleChange);  // main above 59
  EXPECT_THROW(lotto.Apply(record, "a1.2.3.4.5", before), ImpossibleChange);     // no lucky number
  EXPECT_THROW(lotto.Apply(record, "c7", after), ImpossibleChange);              // no drawn ticket
  EXPECT_THROW(lotto.Apply(record, "d" + Date(), after), ImpossibleChange);     // nothing to settle
  const LottoTicket winner = Matching(1, false);
  lotto.Apply(record, "a" + Text(winner), before);
  EXPECT_THROW(lotto.Apply(record, "c" + std::to_string(winner.commons[1]), after), ImpossibleChange);  // it won
  EXPECT_THROW(lotto.Apply(record, "x", after), ImpossibleChange);
}

}  // namespace
}  // namespace pegfall::server
