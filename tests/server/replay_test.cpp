#include <gmock/gmock.h>

#include "server/game/lotto.h"
#include "server/game/outcome_generator.h"
#include "server/game/replay.h"
#include "rules/change_grammar.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

constexpr std::int64_t kNow = 1'800'000'000;

class NoClaims final : public ClaimBook {
 public:
  Earned ClaimGift() override { return {0, ++gifts * 100}; }
  Earned ClaimCashReturn(std::string_view) override { return {}; }
  int gifts = 0;
};

// A player at kNow on account day 1, with a known board and queues.
class ReplayTest : public ::testing::Test {
 protected:
  ReplayTest() {
    state.board.fill(0);
    state.board[0] = 3;   // token block, 3 hits left
    state.board[1] = 6;   // money block
    state.board[2] = 49;  // bomb, 1 hit
    state.board[3] = 51;  // fresh bomb
    state.board[4] = 7;   // stone
    state.board[5] = 52;  // split, 1 hit
    state.board[6] = 4;
    state.jarStage = "dabm";  // $0.5, fruit, coin block, 1 ball (orders 4, 1, 2, 13)
    state.jarFruitStage = "0k00";
    state.Queue(Reserve::Jar) = "hij";
    state.Queue(Reserve::JarFruit) = "bc";
    state.Queue(Reserve::SlotsCommon) = "ebdaa";
    state.Queue(Reserve::SlotsAd) = "d";
    state.Queue(Reserve::SuperSlots1) = "bcaa";
    state.Queue(Reserve::Fruit1) = "km";
    state.Queue(Reserve::Fruit2) = "c";
    state.Queue(Reserve::Skill) = "ab";  // order 1 doubles tokens
    state.Queue(Reserve::SpanFree) = "ab";
    state.Queue(Reserve::SpanAd) = "c";
    state.daily = rules.daily.values;
    state.Counter(Daily::DailyOutput) = 1;
    state.Counter(Daily::DailyBoom) = 0;
    state.Counter(Daily::FixSlots) = 1;
    state.ballLifeStamp = kNow - 18000;  // a full supply
    // Balls in play and spins asked for: these tests are about what changes do, not their causes.
    state.credits[Credit::Hits] = 1000;
    state.credits[Credit::GatePasses] = 10;
    state.credits[Credit::PassTriggers] = 10;
    state.credits[Credit::Spins] = 10;
  }

  Earned Apply(char letter, std::string value) { return replayer.Apply({letter, std::move(value)}, ++number); }

  ServerConfig config = test::DefaultConfig();
  const GameRules& rules = config.game;
  OutcomeGenerator outcomes{rules, 7};
  Lotto lotto{rules, outcomes};
  PlayerState state;
  NoClaims claims;
  BookingGuard guard{rules, state.credits, {10'000, 100'000}};
  Replayer replayer{rules, lotto, state, claims, guard, {kNow, 1}};
  std::int64_t number = 0;
};

struct HitCase {
  const char* name;
  char letter;
  int cell;
  int before;
  bool doubled;
  std::int64_t cents;
  std::int64_t chips;
  int after;
};

class ReplayHits : public ReplayTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ReplayHits, PayAndWearDownTheServersCell) {
  const HitCase& c = GetParam();
  state.board[static_cast<std::size_t>(c.cell)] = c.before;
  state.tokenDouble = c.doubled;
  const Earned earned = Apply(c.letter, std::string(1, static_cast<char>('a' + c.cell)));
  EXPECT_EQ(earned.cents, c.cents);
  EXPECT_EQ(earned.chips, c.chips);
  EXPECT_EQ(state.board[static_cast<std::size_t>(c.cell)], c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayHits,
    ::testing::Values(HitCase{"token", '1', 0, 3, false, 0, 5, 2}, HitCase{"token_doubled", '4', 0, 3, true, 0, 10, 2},
                      // The server's doubling state decides, not the letter the client chose.
                      HitCase{"claimed_double", '4', 0, 3, false, 0, 5, 2},
                      HitCase{"money", '1', 1, 6, false, 1, 0, 0}, HitCase{"last_bomb_hit", '1', 2, 49, false, 0, 0, 0},
                      HitCase{"fresh_bomb", '1', 3, 51, false, 0, 0, 50}, HitCase{"split", '1', 5, 56, false, 0, 0, 55},
                      HitCase{"money_bag", '1', 5, 8, false, 0, 0, 0}, HitCase{"empty_pays_nothing", '1', 7, 0, false, 0, 0, 0},
                      HitCase{"stone_takes_no_hit", '1', 4, 7, false, 0, 0, 7},
                      HitCase{"kill_token", '5', 6, 4, false, 0, 20, 0}, HitCase{"kill_doubled", '6', 6, 4, true, 0, 40, 0},
                      HitCase{"kill_money", '5', 1, 6, false, 1, 0, 0}, HitCase{"kill_stone", '5', 4, 7, false, 0, 0, 0},
                      HitCase{"blast_spares_bag", '5', 5, 8, false, 0, 0, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayTest, FillsSpendTheDaysAllowancesAndStopAtZero) {
  Apply('2', "h6");
  EXPECT_EQ(state.board[7], 6);
  EXPECT_EQ(state.Counter(Daily::DailyOutput), 0);
  EXPECT_THROW(Apply('2', "i6"), ImpossibleChange);
  EXPECT_THROW(Apply('2', "ic"), ImpossibleChange);  // a bomb, none left today
  EXPECT_THROW(Apply('2', "i3"), ImpossibleChange);  // the board never places a 3
  Apply('2', "i5");
  Apply('c', "j");  // conversions follow their cause, allowance or not
  EXPECT_EQ(state.board[9], 6);
  EXPECT_EQ(state.Counter(Daily::DailyOutput), 0);
}

TEST_F(ReplayTest, BallsAreSpentFromTheServersSupply) {
  Apply('9', "E");
  EXPECT_EQ(state.ballLifeStamp, kNow - 17400);  // full for a while: 29 left, next in 600 s
  EXPECT_EQ(state.BallCount(kNow), 29);
  Apply('e', "3");
  EXPECT_EQ(state.BallCount(kNow), 33);
  Apply('9', "0");
  EXPECT_EQ(state.ballExtra, 2);

  state.ballExtra = 0;
  state.ballLifeStamp = kNow - 700;  // one ball
  Apply('9', "b");
  EXPECT_THROW(Apply('9', "a"), ImpossibleChange);
  Apply('d', "b");  // two balls within the 30
  EXPECT_EQ(state.BallCount(kNow), 2);
  Apply('e', "2000000");
  EXPECT_TRUE(guard.Unpaid());
}

TEST_F(ReplayTest, BuyingBallsFillsTheSupplyAndCostsHalfADollar) {
  state.ballLifeStamp = kNow - 12 * 600;  // 12 balls
  Apply('e', "12");
  const Earned earned = Apply('f', "b");
  EXPECT_EQ(earned.cents, -50);
  EXPECT_EQ(state.BallCount(kNow), 42);
  EXPECT_FALSE(guard.Unpaid());
}

TEST_F(ReplayTest, PassRewardsPayFromTheServersStageAndRefillFromItsReserve) {
  EXPECT_EQ(Apply('3', "1h").cents, 50);  // slot 1 held $0.5
  EXPECT_EQ(state.jarStage, "habm");
  EXPECT_EQ(state.Queue(Reserve::Jar), "ij");
  // Slot 2 holds a fruit, fruit "k" (id 11) assigned.
  Apply('3', "2i");
  EXPECT_EQ(state.fruits[10], 1);
  EXPECT_EQ(state.jarFruitStage, "0000");
  Apply('a', "2");
  EXPECT_EQ(state.jarFruitStage, "0b00");
  // A refill that is not the reserve's next reward is taken the server's way and noted.
  Apply('3', "3x");
  EXPECT_EQ(state.jarStage[2], 'j');
  EXPECT_THAT(replayer.Notes(), ElementsAre(Field(&ReplayNote::kind, "jar_reserve")));
  EXPECT_THROW(Apply('3', "4a"), ImpossibleChange);  // the reserve is empty
  EXPECT_THROW(Apply('3', "5a"), ImpossibleChange);  // there are four slots
}

TEST_F(ReplayTest, BallsAddedBeforeTheirCauseInTheSameBatchAreBooked) {
  state.ballLifeStamp = kNow - 10 * 600;
  Apply('d', "a");  // one ball: slot 4's ball reward, recorded right after, grants it
  EXPECT_TRUE(guard.Unpaid());
  Apply('3', "4h");
  EXPECT_FALSE(guard.Unpaid());
  Apply('d', "e");  // five balls from nowhere
  ASSERT_TRUE(guard.Unpaid());
  EXPECT_EQ(guard.Unpaid()->change, number);
}

TEST_F(ReplayTest, SlotSpinsConsumeTheirQueuesAndPayTheirRows) {
  EXPECT_EQ(Apply('f', "d").cents, 200);  // level 1: "e" pays two dollars
  EXPECT_EQ(state.Counter(Daily::FixSlots), 0);
  Apply('f', "d");  // "b": a normal fruit, the first of fruit_1 (k: id 11)
  EXPECT_EQ(state.fruits[10], 1);
  EXPECT_EQ(state.Queue(Reserve::Fruit1), "m");
  Apply('f', "c");  // two balls through the gate in quick succession light the second row
  Apply('f', "c");
  Apply('f', "i");  // level 2 "bc": one normal and one rare fruit
  EXPECT_EQ(state.Queue(Reserve::SuperSlots1), "aa");
  EXPECT_EQ(state.Queue(Reserve::Fruit1), "");
  EXPECT_EQ(state.fruits[2], 1);  // rare "c": id 3
  Apply('f', "e");  // no fixed spins left: the ad queue
  EXPECT_EQ(state.Queue(Reserve::SlotsAd), "");
  EXPECT_THROW(Apply('f', "e"), ImpossibleChange);
  state.Counter(Daily::DailySuperSlotsAd) = 0;
  EXPECT_THROW(Apply('f', "k"), ImpossibleChange);
}

TEST_F(ReplayTest, TheDoublingSkillDoublesHitsUntilItEnds) {
  Apply('f', "f");  // accepts skill order 1: token double
  EXPECT_EQ(state.Queue(Reserve::Skill), "b");
  EXPECT_EQ(Apply('1', "a").chips, 10);
  Apply('f', "g");
  EXPECT_EQ(Apply('1', "a").chips, 5);
  Apply('f', "h");  // declined: the queue moves on
  EXPECT_EQ(state.Queue(Reserve::Skill), "");
}

TEST_F(ReplayTest, WheelSpinsPayThePrizeWithinTheDaysSpins) {
  const Earned token = Apply('p', "a");  // order 1: 1000 tokens, for 4000
  EXPECT_EQ(token.chips, 1000);
  EXPECT_EQ(guard.Booked().chips, 1000 - 4000);
  state.Counter(Daily::DailySpanFreeAd) = 1;
  state.Counter(Daily::DailySpan) = 1;
  state.Counter(Daily::FixSpan) = 0;
  EXPECT_EQ(Apply('p', "b").chips, 0);  // ad queue "c": 5 balls
  EXPECT_EQ(state.Counter(Daily::DailySpanFreeAd), 0);
  EXPECT_THROW(Apply('p', "b"), ImpossibleChange);  // the ad queue is empty now
  state.Queue(Reserve::SpanAd) = "b";
  EXPECT_EQ(Apply('p', "b").chips, 2000);
  EXPECT_EQ(state.Counter(Daily::DailySpan), 0);
  state.Queue(Reserve::SpanAd) = "b";
  EXPECT_THROW(Apply('p', "b"), ImpossibleChange);  // no free or video spin left
}

TEST_F(ReplayTest, TheJackpotPaysOncePerAccountDay) {
  EXPECT_EQ(Apply('m', "").cents, 500);
  EXPECT_EQ(Apply('m', "").cents, 0);
  Replayer later{rules, lotto, state, claims, guard, {kNow + 2 * 86400, 3}};
  EXPECT_EQ(later.Apply({'m', ""}, 99).chips, 50000);
}

TEST_F(ReplayTest, GiftsAreClaimedFromTheBook) {
  EXPECT_EQ(Apply('n', "").chips, 100);
  EXPECT_EQ(Apply('n', "").chips, 200);
}

TEST_F(ReplayTest, ChristmasChangesFollowTheEventsRecord) {
  config.game.xmas = {true, kNow - 86400, kNow + 86400, 2, {1, 40, 60, 120, 200, 320}, {30000, 2, 3, 4, 5}};
  state.xmas = {rules.day.DayNumber(kNow), 1, 4, 2, 0, 2, std::vector<int>(6, 0)};
  Apply('r', "a");
  EXPECT_EQ(state.xmas.sock, 1);
  EXPECT_EQ(state.xmas.today, 1);
  EXPECT_EQ(Apply('r', "b1").chips, 30000);
  EXPECT_EQ(Apply('r', "b1").chips, 0);  // claimed once
  EXPECT_THROW(Apply('r', "b2"), ImpossibleChange);  // 40 socks needed
  EXPECT_THROW(Apply('r', "b6"), ImpossibleChange);  // the last level is a gift card, not a payment
  Apply('r', "c");  // today's login socks
  EXPECT_EQ(state.xmas.sock, 5);
  Apply('r', "c");
  EXPECT_EQ(state.xmas.sock, 5);
  Apply('r', "a");
  EXPECT_THROW(Apply('r', "a"), ImpossibleChange);  // two blocks a day
}

TEST_F(ReplayTest, ChangesNothingRecordsAreImpossible) {
  for (const auto& [letter, value] : {std::pair{'g', "1"}, std::pair{'h', ""}, std::pair{'i', "1"}, std::pair{'j', "1"},
                                      std::pair{'r', "a"}}) {
    EXPECT_THROW(Apply(letter, value), ImpossibleChange) << letter;
  }
}

namespace guarded {

// A whole batch through a guard that starts with no carried causes and the
// given funds: the first change it refuses, with the refusal's code.
struct Verdict {
  int code = 0;  ///< 0: booked
  std::int64_t change = 0;
  bool operator==(const Verdict&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Verdict& v) { return out << "code " << v.code << " at " << v.change; }

struct GuardCase {
  const char* name;
  std::string command;
  Verdict expected;
  Earned funds{};
  void (*setup)(PlayerState&) = nullptr;
};

class BookingGuardCases : public ReplayTest, public ::testing::WithParamInterface<GuardCase> {
 protected:
  Verdict Replay(const GuardCase& c) {
    state.credits = {};
    if (c.setup != nullptr) c.setup(state);
    BookingGuard fresh{rules, state.credits, c.funds};
    Replayer batch{rules, lotto, state, claims, fresh, {kNow, 1}};
    const economy::CommandParse parse = economy::ParseCommand(c.command);
    EXPECT_TRUE(parse) << c.command;
    std::int64_t at = 0;
    for (const economy::Change& change : parse.changes) {
      try {
        batch.Apply(change, ++at);
      } catch (const ImpossibleChange& e) {
        return {e.Code(), at};
      }
    }
    if (auto unpaid = fresh.Unpaid()) return {api::kNoCause, unpaid->change};
    return {};
  }
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_P(BookingGuardCases, BookOnlyWhatACauseAllows) { EXPECT_EQ(Replay(GetParam()), GetParam().expected); }

constexpr int kNoCause = api::kNoCause;
constexpr int kNoFunds = api::kNoFunds;

INSTANTIATE_TEST_SUITE_P(
    Cases, BookingGuardCases,
    ::testing::Values(
        // Honest play: each change follows its cause.
        GuardCase{"drop_then_hits", "9E,1aaa,5g", {}},
        GuardCase{"gate_pass_then_spin", "9E,fcd", {}},
        GuardCase{"video_spin_after_a_play_spin", "9E,fcde", {}},
        GuardCase{"pass_balls_added_just_before_their_reward", "9E,da,34h", {}},
        GuardCase{"ball_stream_skill_balls_hit", "ff,1aaa", {}, {}, [](PlayerState& s) {
                    s.Queue(Reserve::Skill) = "f";  // order 6: the ten-ball stream
                  }},
        GuardCase{"balls_bought_with_money", "e30,fb", {}, {50, 0}},
        GuardCase{"wheel_spin_paid_with_this_batchs_tokens", "9E,1a,pa", {}, {0, 3995}},
        GuardCase{"wheel_spin_with_the_tokens", "pa", {}, {0, 4000}},
        // No ball was ever dropped.
        GuardCase{"hit_without_a_ball", "1a", {kNoCause, 1}},
        GuardCase{"blast_without_a_ball", "5a", {kNoCause, 1}},
        GuardCase{"pass_reward_without_a_ball", "31h", {kNoCause, 1}},
        GuardCase{"gate_pass_without_a_ball", "fc", {kNoCause, 1}},
        GuardCase{"more_hits_than_a_ball_makes", "9E,1" + Repeat("a", 101), {kNoCause, 102}},
        // Conversions, spins and balls without the outcome that allows them.
        GuardCase{"token_conversion_without_cause", "bh", {kNoCause, 1}},
        GuardCase{"money_conversion_without_cause", "9E,ch", {kNoCause, 2}},
        GuardCase{"a_million_balls", "e1000000", {kNoCause, 1}},
        GuardCase{"balls_within_the_supply_from_nowhere", "dd", {kNoCause, 1}},
        GuardCase{"level_1_spin_without_a_gate_pass", "fd", {kNoCause, 1}},
        GuardCase{"level_3_spin_without_a_gate_pass", "fj", {kNoCause, 1}},
        GuardCase{"video_spin_without_a_play_spin", "fe", {kNoCause, 1}},
        GuardCase{"two_video_spins_after_one_play_spin", "9E,fcdee", {kNoCause, 5}},
        GuardCase{"ball_video_beyond_the_days_videos", "e50,fa", {kNoCause, 2}, {}, [](PlayerState& s) {
                    s.Counter(Daily::OpportunityAdBall) = 0;
                  }},
        // Funds the player does not hold.
        GuardCase{"balls_bought_without_money", "e30,fb", {kNoFunds, 2}, {49, 0}},
        GuardCase{"wheel_spin_without_tokens", "pa", {kNoFunds, 1}, {0, 3999}},
        GuardCase{"wheel_spin_short_after_this_batchs_hits", "9E,1a,pa", {kNoFunds, 3}, {0, 3994}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayTest, CausesLeftOverCarryToTheNextBatchWithinTheirBounds) {
  state.credits = {};
  {
    BookingGuard first{rules, state.credits, {}};
    Replayer batch{rules, lotto, state, claims, first, {kNow, 1}};
    batch.Apply({'9', "E"}, 1);  // the ball is still falling when the section is cut
  }
  EXPECT_EQ(state.credits[Credit::Hits], kHitsPerBall);
  BookingGuard second{rules, state.credits, {}};
  Replayer next{rules, lotto, state, claims, second, {kNow, 1}};
  next.Apply({'1', "a"}, 2);
  EXPECT_FALSE(second.Unpaid());
  // However long a player waits, the board cannot use more than a full board of balls at once.
  for (int i = 0; i < 200; ++i) second.BallsInPlay(1);
  EXPECT_EQ(state.credits[Credit::Hits], kHitsPerBall * kBallsOnBoard);
}

}  // namespace guarded
}  // namespace
}  // namespace pegfall::server
