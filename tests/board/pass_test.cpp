/*
 * Covers the four reward passes: what they show, what collecting one pays, and how the next reward
 * is drawn. Start() loads the jar stage, one letter per pass, and the jar reserve, the queue from
 * which a collected pass is refilled. HitReward() then acts as a ball reaching a pass. The tests
 * compare the device balances, the state machine and the panel, since each kind of reward is paid
 * in a different place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "client/board/pass_controller.h"
#include "client/data/player_currency.h"
#include "engine/scene/game_object.h"
#include "tests/board/board_fixture.h"

namespace {

using boardtest::Board;
using boardtest::BoardTest;

class PassTest : public BoardTest {
 protected:
  PassController& Passes() { return PassController::Get(app); }
  // Takes an index from 0, whereas HitReward() numbers the passes from 1: HitReward(2) changes
  // Shown(1).
  PassReward Shown(int i) { return Passes().CurReward()[static_cast<std::size_t>(i)].type; }
  int Played(const char* name) {
    int n = 0;
    // Adds 1 for each sound whose name matches, since the comparison converts to 0 or 1.
    for (const auto& p : app.Get<engine::AudioService>().Played()) n += p.name == name;
    return n;
  }
};

TEST_F(PassTest, ThePassesShowTheJarStageWithHighlightsOnValuableRewards) {
  // Orders a–d of the test configuration: $0.5, 500 tokens, 3 balls, a fruit.
  Start(Board(5));
  ASSERT_EQ(Passes().CurReward().size(), 4u);
  EXPECT_EQ(Shown(0), PassReward::Dollar0_5);
  EXPECT_EQ(Shown(1), PassReward::Coin500);
  EXPECT_EQ(Shown(2), PassReward::Ball3);
  EXPECT_EQ(Shown(3), PassReward::Fruit);
  EXPECT_GE(Passes().CurReward()[3].value, 1);
  EXPECT_TRUE(panel->passes[0].triggerEff->ActiveSelf());
  EXPECT_FALSE(panel->passes[1].triggerEff->ActiveSelf());
  EXPECT_EQ(panel->passes[0].triggerResPos->Children().size(), 1u);
}

TEST_F(PassTest, CollectingPaysOnTheDeviceAndRefillsFromTheJarQueue) {
  // Traced: pass 1 pays $0.5 and takes "b", pass 2 pays 500 tokens and takes "c", then pass 1 pays
  // the 500 of "b" and takes "a".
  Start(Board(5), [](Json& info) { info["jar_reserve"] = "bca"; });
  struct Case {
    int pass;
    float dollars;
    int coins;
    PassReward next;
  } cases[] = {{1, 0.5f, 0, PassReward::Coin500}, {2, 0.5f, 500, PassReward::Ball3}, {1, 0.5f, 1000, PassReward::Dollar0_5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass);
    Passes().HitReward(c.pass);
    EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(app), c.dollars);
    EXPECT_EQ(PlayerCurrency::GetCoin(app), c.coins);
    EXPECT_EQ(Shown(c.pass - 1), c.next);
  }
  EXPECT_EQ(Played("trigger_pass"), 3);
  // One, although pass 1 shows this reward again: the count goes up on collection, not on display.
  EXPECT_EQ(PlayerData::Game(app).GetPassRewardByIndex(static_cast<int>(PassReward::Dollar0_5)), 1);
}

TEST_F(PassTest, AMoneyPassShowsTheBigWinAndAsksForTheRating) {
  // Must precede Start(), which loads the stage beginning with "g". Despite its id COIN, the
  // reward shows as Dollar2 and pays dollars, not tokens.
  host.config.Reward(economy::StateMachine::kJarRewardPath, 7, economy::REDWARD_ID::COIN, 2);
  Start(Board(5), [](Json& info) { info["jar_stage"] = "gbcd"; });
  std::vector<float> wins;
  int rates = 0;
  BoardContext::Get(app).SetBigWin([&wins](float d) { wins.push_back(d); });
  BoardContext::Get(app).SetRatePrompt([&rates] { ++rates; });
  ASSERT_EQ(Shown(0), PassReward::Dollar2);
  Passes().HitReward(1);
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(app), 2);
  EXPECT_THAT(wins, testing::ElementsAre(2.0f));
  EXPECT_EQ(rates, 1);
  Passes().HitReward(2);  // tokens: neither
  EXPECT_EQ(wins.size(), 1u);
  EXPECT_EQ(rates, 1);
}

TEST_F(PassTest, ABallRewardChangesNoDeviceBalanceTheStateMachineAddsTheBalls) {
  Start(Board(5));
  const int balls = machine->GetBallCount();
  Passes().HitReward(3);
  EXPECT_EQ(machine->GetBallCount(), balls + 3);
  EXPECT_EQ(PlayerCurrency::GetCoin(app), 0);
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(app), 0);
}

TEST_F(PassTest, ADollarGridPassTurnsFiveEmptyCellsIntoDollars) {
  // Six empty cells for a reward of five, so the sixth staying '0' proves the count.
  Start(Board(5, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}), [](Json& info) { info["jar_stage"] = "eabc"; });
  ASSERT_EQ(Shown(0), PassReward::DollarGrid);
  Passes().HitReward(1);
  EXPECT_EQ(machine->SnapShot().mDesktopStage.substr(0, 6), "666660");
}

TEST_F(PassTest, WithAnEmptyJarQueueAPassPaysNothingTheServerCannotRecord) {
  Start(Board(5), [](Json& info) { info["jar_reserve"] = "b"; });
  // Uses up the single queued "b", which puts the same 500-token reward back on pass 2.
  Passes().HitReward(2);
  EXPECT_EQ(PlayerCurrency::GetCoin(app), 500);
  // Taken after the last valid collection, so the two hits that follow must leave no trace in the
  // state change, the balances, the rewards or the sounds.
  const int changes = machine->GetStateChange().GetChangeIndex();
  Passes().HitReward(2);  // the queue is empty now
  Passes().HitReward(1);
  EXPECT_EQ(PlayerCurrency::GetCoin(app), 500);
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(app), 0);
  EXPECT_EQ(Shown(1), PassReward::Coin500);
  EXPECT_EQ(Shown(0), PassReward::Dollar0_5);
  EXPECT_EQ(machine->GetStateChange().GetChangeIndex(), changes);
  EXPECT_EQ(Played("trigger_pass"), 1);
}

TEST_F(PassTest, TheCollectionPopUpLeavesAfterOneAndAHalfSeconds) {
  Start(Board(5));
  Passes().HitReward(4);
  engine::GameObject& tips = *panel->passes[3].triggerTipsPos;
  EXPECT_EQ(tips.Children().size(), 1u);
  // Measured on both sides of 1.5 s: still there at 1.4, gone at 1.6.
  app.Advance(1.4);
  EXPECT_EQ(tips.Children().size(), 1u);
  app.Advance(0.2);
  EXPECT_TRUE(tips.Children().empty());
  EXPECT_EQ(PlayerData::Game(app).GetObtainFruitCount(), 1);
}

}  // namespace
