// The single mode's board: the stage's fill, blocks that score, device-drawn
// passes, the fixed skill queue, balls that finish once, a whole stage played
// with real drops, and the main mode's economy and saves left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "client/board/board_context.h"
#include "client/board/skill_controller.h"
#include "client/board/skill_manager.h"
#include "client/data/g_config.h"
#include "client/data/player_currency.h"
#include "client/economy/state_machine.h"
#include "client/single/m_board_triggers.h"
#include "client/single/m_game_data.h"
#include "client/single/m_pass_controller.h"
#include "client/single/m_skill_controller.h"
#include "client/single/panels/m_panels.h"
#include "engine/physics/collider.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"
#include "engine/storage/preferences.h"
#include "tests/economy/economy_fakes.h"
#include "tests/single/single_board_fixture.h"

namespace {

using singletest::SingleBoardTest;

// The fixture has already started stage 1, so the eight passes look at stages 2 to 9. The expected
// counts add up to 49 filled cells: nine stones and five colours of eight blocks each.
TEST_F(SingleBoardTest, EveryStageStartsWithNineApartStonesOffTheStoneFreeCellsAndEightBlocksOfEachColour) {
  for (int stage = 0; stage < 8; ++stage) {
    SCOPED_TRACE(stage);
    Game().NextStage();
    EXPECT_EQ(Count(MGridShape::Empty), 0);
    for (MGridShape colour : {MGridShape::GridB, MGridShape::GridG, MGridShape::GridP, MGridShape::GridR,
                              MGridShape::GridY})
      EXPECT_EQ(Count(colour), 8);
    const std::vector<GridAttr*> stones = CellsOf(MGridShape::Stone);
    // An assertion, not an expectation: with no stones at all the loop below would pass without
    // checking anything.
    ASSERT_EQ(stones.size(), 9u);
    for (const GridAttr* stone : stones) {
      // GridStoneChecker answers true for a cell that has to stay free of stones, so a stone on
      // such a cell fails here.
      EXPECT_FALSE(GConfig::GridStoneChecker(stone->row, stone->colmn)) << stone->row << "," << stone->colmn;
      EXPECT_FALSE(Grid().HaveGrayLeftorRight(*stone)) << stone->row << "," << stone->colmn;
    }
  }
}

TEST_F(SingleBoardTest, ABrokenBlockScoresFiveAHitAndCountsTowardTheGoalOnlyInTheGoalColour) {
  struct Case {
    bool goalColour;
    int goalCount;
  };
  for (Case c : {Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.goalColour);
    // StartGame clears score, goal count and board, so both cases are measured from zero. The cell
    // has to be picked afterwards, because both the goal colour and the layout belong to the stage
    // just started.
    Game().StartGame(1);
    GridAttr& cell = *CellsOf(c.goalColour ? Game().currentShape : OtherColour()).front();
    Break(cell);
    // A block takes five hits of 5 points, which gives 25 in either colour; only the goal count
    // tells the two cases apart.
    EXPECT_EQ(Game().currentScore, 25);
    EXPECT_EQ(Game().currentGoalCount, c.goalCount);
    // With no more than five cells empty nothing refills.
    EXPECT_EQ(Grid().ShapeOf(cell), MGridShape::Empty);
    EXPECT_EQ(Count(MGridShape::Empty), 1);
  }
}

// The six cells are emptied with ChangeShape rather than by hits, so they don't touch the goal
// count. They come from a colour other than the goal, which leaves all the goal blocks in place
// for the loop.
TEST_F(SingleBoardTest, BeyondFiveEmptyCellsABrokenBlockRefillsOneNeverWithTheGoalColour) {
  const MGridShape goal = Game().currentShape;
  const std::vector<GridAttr*> others = CellsOf(OtherColour());
  for (int i = 0; i < 6; ++i) Grid().ChangeShape(*others[static_cast<std::size_t>(i)], MGridShape::Empty);
  // Taken before the loop, since the number on the board falls to zero while the goal count climbs
  // to this value.
  const int goalBlocks = Count(goal);
  // Break every goal block: the board keeps six empty cells and never grows a goal block.
  for (GridAttr* cell : CellsOf(goal)) {
    // Breaking a block makes seven cells empty, and the refill of one brings the count back to
    // six. CellsOf returned its list before the first break, so shapes that change during the loop
    // don't alter which cells are visited.
    Break(*cell);
    EXPECT_EQ(Count(MGridShape::Empty), 6);
  }
  EXPECT_EQ(Count(goal), 0);
  EXPECT_EQ(Game().currentGoalCount, goalBlocks);
  // Still nine: a refill neither makes a stone nor uses one up.
  EXPECT_EQ(Count(MGridShape::Stone), 9);
}

TEST_F(SingleBoardTest, PassRewardsPayOnTheDevice) {
  MPassController& passes = MPassController::Get(*app);
  struct Case {
    MPassReward type;
    int score, balls;
  };
  for (Case c : {Case{MPassReward::Score500, 500, 0}, Case{MPassReward::Score10000, 10000, 0},
                 Case{MPassReward::Ball1, 0, 1}, Case{MPassReward::Ball5, 0, 5}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Game().StartGame(1);
    // Passes are numbered from one in HitReward and from zero in curReward, so index 2 is the
    // reward that HitReward(3) pays. Planting it by hand keeps the random draw out of the result.
    passes.curReward[2] = {c.type, 0};
    passes.HitReward(3);
    EXPECT_EQ(Game().currentScore, c.score);
    // A granted ball raises both numbers: Ball5 gives 35 to drop and 35 that must finish before
    // the stage can end.
    EXPECT_EQ(Game().maxBalls, 30 + c.balls);
    EXPECT_EQ(Game().currentBall(), 30 + c.balls);
  }

  passes.curReward[0] = {MPassReward::Fruit, 13};
  passes.HitReward(1);
  EXPECT_EQ(MGameData::GetFruit(*app, 13), 1);

  Game().StartGame(1);
  const MGridShape goal = Game().currentShape;
  // One empty cell is made so that the order of filling shows: ScoreGrid turns five cells into the
  // goal colour, first the empty one and then four stones. That leaves 9 - 4 = 5 stones and 8 + 5
  // = 13 goal blocks.
  Grid().ChangeShape(*CellsOf(OtherColour()).front(), MGridShape::Empty);
  passes.curReward[1] = {MPassReward::ScoreGrid, 0};
  passes.HitReward(2);
  EXPECT_EQ(Count(goal), 8 + 5);
  EXPECT_EQ(Count(MGridShape::Empty), 0);
  EXPECT_EQ(Count(MGridShape::Stone), 5) << "after the empty cell, stones in list order";

  passes.curReward[3] = {MPassReward::Gray2Color, 0};
  passes.HitReward(4);
  // The five stones left over from ScoreGrid are what Gray2Color has to clear here, as no new
  // stage was started in between.
  EXPECT_EQ(Count(MGridShape::Stone), 0);
}

TEST_F(SingleBoardTest, PassesDrawANewRewardOnCollectionAndTheTenThousandAtMostOncePerStage) {
  MPassController& passes = MPassController::Get(*app);
  auto shownTenThousands = [&] {
    int shown = 0;
    for (const MTriggerReward& r : passes.curReward) shown += r.type == MPassReward::Score10000;
    return shown;
  };
  for (int stage = 0; stage < 5; ++stage) {
    SCOPED_TRACE(stage);
    Game().NextStage();
    // The rewards drawn at the start of the stage count too. If one of them is already the ten
    // thousand, its weight must be 0 from then on; otherwise it is still 50.
    int drawn = shownTenThousands();
    EXPECT_EQ(passes.RewardWeight()[7], drawn > 0 ? 0 : 50);
    // Two hundred collections go round the four passes in turn, fifty for each.
    for (int i = 0; i < 200; ++i) {
      const auto pass = static_cast<std::size_t>(i % 4);
      passes.HitReward(static_cast<int>(pass) + 1);
      // HitReward pays the old reward and puts a new one in the same slot, so reading the slot
      // after the call sees the fresh draw.
      drawn += passes.curReward[pass].type == MPassReward::Score10000;
      if (passes.curReward[pass].type == MPassReward::Fruit) {
        const auto group1 = GConfig::GetFruit(1), group2 = GConfig::GetFruit(2);
        const int id = passes.curReward[pass].value;
        EXPECT_TRUE(std::find(group1.begin(), group1.end(), id) != group1.end() ||
                    std::find(group2.begin(), group2.end(), id) != group2.end())
            << id;
      }
    }
    // The sum covers each draw of the stage, not just what is showing at the end, so a ten
    // thousand that came back after being collected would make it 2.
    EXPECT_LE(drawn, 1);
  }
}

/// The skills offered over `seconds`, in turn.
std::vector<MSkillType> OffersOver(engine::App& app, double seconds) {
  std::vector<MSkillType> offers;
  SkillController& cycle = SkillController::Get(app);
  // No real state equals -1, so an offer already showing on entry is recorded as the first one.
  int lastState = -1;
  for (double t = 0; t < seconds; t += 0.5) {
    // Only the change into state 1 is recorded, so an offer sampled over a hundred times is listed
    // once. The half-second step must stay shorter than the 1.2 s pause, or two offers could run
    // together.
    if (cycle.State() == 1 && lastState != 1) offers.push_back(MSkillController::Get(app).Current());
    lastState = cycle.State();
    app.Advance(0.5);
  }
  return offers;
}

TEST_F(SingleBoardTest, IgnoredSkillsCycleInTheirFixedOrderOneAndAFifthSecondsApart) {
  HideCells();
  using enum MSkillType;
  // Each offer runs 61 s (sixty ticks, then the one that lets it go) and the next comes 1.2 s later.
  EXPECT_EQ(OffersOver(*app, 4 * 62.2 + 10),
            (std::vector<MSkillType>{M_15s10balls, M_Pinball, M_TokensDouble, M_Gray2Color, M_15s10balls}));
}

TEST_F(SingleBoardTest, OnceEverySkillIsUsedTheOfferHidesUntilTheNextStage) {
  HideCells();
  SkillController& cycle = SkillController::Get(*app);
  const engine::GameObject* offer = app->Scenes().Find("SkillPre");
  ASSERT_NE(offer, nullptr);
  std::vector<MSkillType> cast;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(cycle.State(), 1);
    cast.push_back(MSkillController::Get(*app).Current());
    if (i == 3) {
      // The last skill left stays on offer however long it is ignored.
      app->Advance(90);
      // Ninety seconds is well past the 61 s after which an ignored offer is otherwise let go.
      EXPECT_EQ(cycle.State(), 1);
    }
    // The wait below also compares the skill, because state 1 alone could still mean the offer
    // just used. After the fourth cast no other skill follows, so there the 65 s limit ends the
    // wait.
    cycle.UseCurntSkill();
    // Cast after 2 s, then its time (up to 60 s), then the next offer.
    for (double t = 0; t < 65 && !(cycle.State() == 1 && MSkillController::Get(*app).Current() != cast.back()); t += 0.5)
      app->Advance(0.5);
  }
  using enum MSkillType;
  EXPECT_EQ(cast, (std::vector<MSkillType>{M_15s10balls, M_Pinball, M_TokensDouble, M_Gray2Color}));
  EXPECT_FALSE(offer->ActiveSelf());
  // A new stage makes the used skills available again and starts over at the first of the fixed
  // order.
  Game().NextStage();
  EXPECT_TRUE(offer->ActiveSelf());
  EXPECT_EQ(MSkillController::Get(*app).Current(), M_15s10balls);
}

TEST_F(SingleBoardTest, SkillEffects) {
  MSkillController& skills = MSkillController::Get(*app);
  // DoSkill applies an effect directly, without waiting for the offer cycle to reach that skill.
  skills.DoSkill(MSkillType::M_Pinball);
  EXPECT_EQ(BallController::Get(*app).PinBallCount(), 10);

  skills.DoSkill(MSkillType::M_Gray2Color);
  EXPECT_EQ(Count(MGridShape::Stone), 0);

  skills.DoSkill(MSkillType::M_TokensDouble);
  Break(*CellsOf(OtherColour()).front());
  // Five hits at 10 points instead of 5.
  EXPECT_EQ(Game().currentScore, 50);
  HideCells();
  // Long enough for the doubling to run out; the cells are hidden only for this wait.
  app->Advance(61);
  HideCells(false);
  Break(*CellsOf(OtherColour()).front());
  // The score carries on from 50, and the second block adds the plain 25. The first block is empty
  // by now, so CellsOf picks another one.
  EXPECT_EQ(Game().currentScore, 75);

  skills.DoSkill(MSkillType::M_15s10balls);
  // The ten balls join the total at once, before any time has passed, so the stage can't end
  // without waiting for them.
  EXPECT_EQ(Game().maxBalls, 40);
  EXPECT_EQ(Game().currentBall(), 30) << "free balls are not the player's to drop";
  HideCells();
  app->Advance(15.2);
  EXPECT_EQ(SkillManager::Get(*app).SlowStreamBalls(), 0);
}

TEST_F(SingleBoardTest, ABallThroughAPassAndThenIntoTheKillZoneFinishesOnce) {
  BallAttr& ball = BallController::Get(*app).GetBall(false);
  engine::Collider& collider = *ball.collider;
  // The triggers are called by hand, so the order of pass first and kill zone second doesn't
  // depend on physics.
  app->Scenes().Find("Pass2")->GetComponent<MRewardTrigger>()->OnTriggerEnter(collider);
  engine::GameObject* kill = app->Scenes().Find("KillZone");
  kill->GetComponent<MBallDieTrigger>()->OnTriggerEnter(collider);
  EXPECT_EQ(Game().diedBalls, 1);
  EXPECT_FALSE(ball.Object().ActiveSelf()) << "back in the pool";
  // Reused, it counts again.
  BallAttr& again = BallController::Get(*app).GetBall(false);
  kill->GetComponent<MBallDieTrigger>()->OnTriggerEnter(*again.collider);
  // Whatever marks a ball as finished must be cleared when it is taken from the pool again, or the
  // count would stay at 1.
  EXPECT_EQ(Game().diedBalls, 2);
}

/// Taps the board's centre line every `gap` seconds while balls are left, then
/// lets the stage run out; at most `limit` seconds.
void PlayStage(engine::App& app, double gap, double limit) {
  // CreateOneBall takes a screen position, so the world point is converted first.
  const engine::Vec3 at = app.Get<engine::RenderService>().WorldToScreen({0.1f, 2.4f, 0});
  for (double t = 0; t < limit; t += gap) {
    MGameController* game = MGameController::Instance(app);
    // Balls won from passes can lift the count above zero again, and tapping then resumes.
    if (game->currentBall() > 0) BallController::Get(app).CreateOneBall({at.x, at.y});
    app.Advance(gap);
    // Both conditions are needed: the last ball is dropped well before it has finished falling.
    if (game->currentBall() == 0 && game->diedBalls >= game->maxBalls) return;
  }
}

TEST_F(SingleBoardTest, ARestartResumesTheStageLastStartedOnAFreshBoard) {
  Game().NextStage();
  Game().NextStage();
  // The old App is destroyed before the new one opens the folder, so stage 3 can only come from
  // what was stored.
  Reopen();
  EXPECT_EQ(Game().stage, 3);
  EXPECT_EQ(Count(MGridShape::Stone), 9);
  EXPECT_EQ(Game().currentBall(), 30);
}

TEST_F(SingleBoardTest, TheScenesResultPanelsLeadToTheNextStageOrBackToTheFirst) {
  MPanels* panels = MPanels::Find(*app);
  ASSERT_NE(panels, nullptr);
  panels->Attach(Game(), *panel->stageManager);  // the fixture's counters out, the scene's panels back
  struct Case {
    int goalBlocks;
    int nextStage;
  };
  // From stage 2, eight goal blocks lead on to stage 3, while seven are one short and lead back to
  // stage 1.
  for (Case c : {Case{8, 3}, Case{7, 1}}) {
    SCOPED_TRACE(c.goalBlocks);
    Game().StartGame(2);
    app->Advance(3.2);  // the goal panel
    // HitGrid is told directly of a broken goal block, so the goal count rises while the board
    // stays as it was.
    for (int i = 0; i < c.goalBlocks; ++i) Game().HitGrid(Game().currentShape);
    Game().SetCurrentBall(0);
    while (Game().diedBalls < Game().maxBalls) Game().RecoverBall();
    // The stage number moves only when the result panel closes, not at the moment the last ball
    // finishes.
    EXPECT_EQ(Game().stage, 2);
    app->Advance(3.2);  // the result closes itself
    EXPECT_EQ(Game().stage, c.nextStage);
    EXPECT_EQ(Game().currentBall(), 30);
    EXPECT_EQ(Count(MGridShape::Stone), 9) << "a fresh board";
  }
}

std::string FileText(const std::filesystem::path& path) {
  // Binary mode makes the later comparison exact to the byte. A file that can't be opened reads as
  // an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// One stage of real drops: it ends once, when the last ball has finished, and
// nothing of it reaches the main mode's state machine, money or save file.
TEST_F(SingleBoardTest, AStageOfRealDropsEndsOnceAllItsBallsHaveFinishedAndLeavesTheMainModeAlone) {
  econtest::FakeHost host;
  economy::StateMachine machine(*app, econtest::LoginInfo(), host.Host());
  // The board can now reach a real main mode machine, so a call that leaked into it would show in
  // the checks at the end.
  BoardContext::Get(*app).SetStateMachineSource([&machine] { return &machine; });
  PlayerCurrency::AddCoin(*app, 1000, false);
  ASSERT_TRUE(PlayerData::Save(*app));
  app->AdvanceFrames(2);  // whatever the record's first load asked to save is written
  // The baseline has to follow the save and the two frames, or a write still pending from the
  // setup would look like one made by the stage.
  const auto saved = std::filesystem::last_write_time(folder / "we_d3_1");
  const std::string save = FileText(folder / "we_d3_1");
  const std::string stage = machine.SnapShot().mDesktopStage;
  const int balls = machine.GetBallCount();
  const float coins = PlayerCurrency::GetCoin(*app), dollars = PlayerCurrency::GetDollar(*app);

  MPassController& passes = MPassController::Get(*app);
  passes.curReward[1] = {MPassReward::Fruit, 3};
  passes.HitReward(2);
  // Uses the first skill on offer, so the stage also runs with a skill active.
  SkillController::Get(*app).UseCurntSkill();
  PlayStage(*app, 0.3, 120);

  EXPECT_EQ(Game().currentBall(), 0);
  EXPECT_EQ(Game().diedBalls, Game().maxBalls);
  // Real drops may win or lose, so the sum is checked: one result, whichever it is.
  EXPECT_EQ(successes + failures, 1);
  EXPECT_GT(Game().currentScore, 0);
  EXPECT_EQ(MGameData::GetPlayerHighScore(*app), Game().currentScore);
  EXPECT_EQ(successes, StageManager::StarsFor(Game().currentScore, Game().currentGoalCount) > 0 ? 1 : 0);
  // A tap with no ball left drops nothing.
  const std::size_t inUse = BallController::Get(*app).UseList().size();
  BallController::Get(*app).CreateOneBall({360, 400});
  EXPECT_EQ(BallController::Get(*app).UseList().size(), inUse);

  EXPECT_EQ(machine.GetStateChange().GetCommand(), "") << "nothing logged for the server";
  EXPECT_EQ(machine.SnapShot().mDesktopStage, stage);
  EXPECT_EQ(machine.GetBallCount(), balls);
  EXPECT_EQ(PlayerCurrency::GetCoin(*app), coins);
  EXPECT_EQ(PlayerCurrency::GetDollar(*app), dollars);
  // Time and content are both compared, since rewriting the same bytes would change only the time.
  EXPECT_EQ(std::filesystem::last_write_time(folder / "we_d3_1"), saved);
  EXPECT_EQ(FileText(folder / "we_d3_1"), save);
}

}  // namespace
