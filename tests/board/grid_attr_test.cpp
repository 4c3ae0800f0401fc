/*
 * Tests how blocks take hits, pay, break and affect their neighbours. Hits arrive in three ways: a
 * collision from a ball-tagged object, a ball resting in the cell's trigger, or a direct OnResult
 * call that skips both. Results are read from the cell's data, the player's currency, the state
 * machine's copy of the board and the grid's counters. Start must run first in each test, since
 * the cells and the state machine come from it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/skill_buffs.h"
#include "client/data/player_currency.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "tests/board/board_fixture.h"

namespace {

using boardtest::Board;
using boardtest::BoardTest;
using boardtest::Pos;
using testing::DoubleNear;
using testing::ElementsAre;

class BlockTest : public BoardTest {
 protected:
  /// A collision from a ball-tagged object, as the physics step reports it.
  engine::Collision BallContact() {
    // Created on first use and then shared, so repeated contacts come from the same object. It has
    // the tag but no ball component, which shows that the tag is enough for a block to count the
    // hit.
    if (!mBall) {
      mBall = &app.CreateObject("Ball");
      mBall->SetTag("Ball");
    }
    engine::Collision c;
    c.gameObject = mBall;
    return c;
  }
  /// Text of the floating labels now shown on `cell`.
  std::vector<std::string> Labels(GridAttr& cell) {
    // Inactive children and children without a text mesh are skipped, so hit effects and hidden
    // labels do not appear in the result.
    std::vector<std::string> out;
    for (engine::GameObject* child : cell.Object().Children())
      if (child->ActiveSelf())
        if (auto* mesh = child->GetComponent<engine::TextMesh>()) out.push_back(mesh->GetText());
    return out;
  }
  engine::GameObject* mBall = nullptr;
};

TEST_F(BlockTest, BallsStrikingWithinTheGateCountOnce) {
  Start(Board(5));
  GridAttr& cell = Cell(4, 4);
  cell.OnCollisionEnter(BallContact());
  app.Advance(0.1);
  // Hits land at 0 s and 0.25 s, while the contact at 0.1 s is ignored: life goes 5, 4, 4, 3.
  cell.OnCollisionEnter(BallContact());
  EXPECT_EQ(cell.data.life, 4);
  app.Advance(0.15);
  cell.OnCollisionEnter(BallContact());
  EXPECT_EQ(cell.data.life, 3);
  engine::GameObject& other = app.CreateObject("Peg");
  engine::Collision notABall;
  notABall.gameObject = &other;
  // Waits well past the gate, so the missing tag is the one reason left for the next contact not
  // to count.
  app.Advance(0.3);
  cell.OnCollisionEnter(notABall);
  EXPECT_EQ(cell.data.life, 3);
}

TEST_F(BlockTest, ACoinBlockPaysFiveHitsAndFeedsTheBoomCounter) {
  for (int multiple : {1, 2}) {
    SCOPED_TRACE(multiple);
    Start(Board(5));
    // Both passes run in one app, so the tokens of the first would otherwise be added to the
    // second.
    PlayerData::Account(app).currency = {};
    SkillBuffs::Get(app).SetCoinUpBuffMultiple(multiple);
    // The counter is compared as a difference, so its value at the start of a pass does not
    // matter.
    const int boomBefore = Grid().BoomProcess();
    GridAttr& cell = Cell(2, 3);
    for (int hit = 1; hit <= 5; ++hit) {
      cell.OnResult();
      // The label is checked after the first hit alone. No time passes in this loop, so later
      // labels would appear beside it.
      if (hit == 1) {
        EXPECT_THAT(Labels(cell), ElementsAre("+" + std::to_string(5 * multiple)));
      }
      EXPECT_EQ(cell.data.shape, hit < 5 ? GridShape::Coin : GridShape::Empty);
    }
    // Five hits of 5 tokens give 25, or 50 with the doubling buff. The boom counter grows by the
    // amount paid, buff included, not by the number of hits.
    EXPECT_EQ(PlayerCurrency::GetCoin(app), 25 * multiple);
    EXPECT_EQ(Grid().BoomProcess() - boomBefore, 25 * multiple);
    // The state machine's cell must be cleared together with the visible block.
    EXPECT_EQ(ServerValue(2, 3), 0);
    SkillBuffs::Get(app).SetCoinUpBuffMultiple(1);
  }
}

TEST_F(BlockTest, ADollarBlockPaysACentAndBreaksAtOnce) {
  Start(Board(5, {{Pos(3, 3), 6}}));
  GridAttr& cell = Cell(3, 3);
  cell.OnResult();
  EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(app), 0.01f);
  EXPECT_THAT(Labels(cell), ElementsAre("$+0.01"));
  EXPECT_EQ(cell.data.shape, GridShape::Empty);
  app.Advance(1.3);
  EXPECT_TRUE(Labels(cell).empty());  // the text went back to the pool
}

/// A ball with no gravity held inside the cell's trigger, above its solid part.
BallAttr& RestingBall(engine::App& app, GridAttr& cell) {
  // Without gravity the ball stays where it is put, so the trigger's timer is the sole source of
  // hits.
  BallAttr& ball = BallController::Get(app).GetABall2Split();
  ball.rd->useGravity = false;
  ball.Object().SetPosition(cell.Object().Position() + engine::Vec3{0, 0.11f, 0});
  return ball;
}

/// Game times (from now) at which the cell's hits left change, over `seconds`.
std::vector<double> HitTimes(engine::App& app, GridAttr& cell, double seconds) {
  std::vector<double> times;
  const double start = app.Time().Time();
  int life = cell.data.life;
  while (app.Time().Time() - start < seconds) {
    // Going frame by frame dates a hit to within one frame. Two hits in the same frame would be
    // recorded as one.
    app.AdvanceFrames(1);
    if (cell.data.life != life) {
      times.push_back(app.Time().Time() - start);
      life = cell.data.life;
    }
  }
  return times;
}

TEST_F(BlockTest, ARestingBallWearsACoinBlockDownEveryThreeTenths) {
  Start(Board(5));
  GridAttr& cell = Cell(4, 4);
  RestingBall(app, cell);
  const std::vector<double> times = HitTimes(app, cell, 2.5);
  // The first hit comes after 1.3 s and the rest 0.3 s apart. Four hits take life from 5 to 1; a
  // collision would show up as an extra, earlier entry.
  EXPECT_THAT(times, ElementsAre(DoubleNear(1.3, 0.06), DoubleNear(1.6, 0.06), DoubleNear(1.9, 0.06),
                                 DoubleNear(2.2, 0.06)));
  EXPECT_EQ(cell.data.life, 1);  // no collision hit: the ball never touched the solid part
}

TEST_F(BlockTest, BallsFallingThroughABoardOfStonesRestOnNoneForMoreThanAFewSeconds) {
  // Passes of tokens only, so nothing converts the stones.
  Start(Board(7), [](Json& info) {
    info["jar_stage"] = "bbbb";
    info["jar_reserve"] = std::string(40, 'b');
  });
  // Twelve balls across the board under full physics; a stone takes no hits,
  // only its nudge moves a resting ball on.
  std::vector<BallAttr*> balls;
  for (int i = 0; i < 12; ++i) {
    BallAttr& ball = BallController::Get(app).GetBall(false);
    // Spreads the twelve balls evenly from x = −1.1 to x = 1.1 in steps of 0.2.
    ball.Object().SetLocalPosition({-1.1f + 0.2f * static_cast<float>(i), pegfall_fight::kDropY, 0});
    balls.push_back(&ball);
  }
  // A landing time of −1 marks a ball still in play. The main loop ends when none is left or after
  // 40 s, and a ball that never lands then fails the check below.
  std::vector<double> still(balls.size(), 0), longest(balls.size(), 0), landed(balls.size(), -1);
  constexpr double kFrame = 1.0 / 60;
  for (double t = 0; t < 40 && std::count(landed.begin(), landed.end(), -1) > 0; t += kFrame) {
    app.AdvanceFrames(1);
    for (std::size_t i = 0; i < balls.size(); ++i) {
      // The first landing time is final, even if the pool hands the ball out again later.
      if (landed[i] >= 0) continue;
      if (!balls[i]->Object().ActiveSelf()) {
        landed[i] = t;
        continue;
      }
      // Adds up consecutive slow frames and starts again from 0 once the ball moves at 0.05 or
      // faster: 30 slow frames in a row make a rest of 0.5 s.
      still[i] = balls[i]->rd->Velocity().Length() < 0.05f ? still[i] + kFrame : 0;
      longest[i] = std::max(longest[i], still[i]);
    }
  }
  for (std::size_t i = 0; i < balls.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "ball " << i);
    EXPECT_GE(landed[i], 0);
    EXPECT_LT(longest[i], 3.0);
  }
  std::cout << "[ measured ] longest rest " << *std::max_element(longest.begin(), longest.end())
            << " s, last ball out after " << *std::max_element(landed.begin(), landed.end()) << " s\n";
  for (GridAttr* cell : Grid().AllGrid()) EXPECT_EQ(cell->data.shape, GridShape::Stone);
}

TEST_F(BlockTest, ABreakingSplitBlockReleasesThreeFreeBalls) {
  // Board stores a value as one character offset from '0', so 52 becomes 'd' (52 + 48 = 100). A
  // split block with this value breaks at the first hit.
  Start(Board(5, {{Pos(2, 4), 52}}));
  // Gives the split counter a value other than 0, so the check below proves that the release
  // resets it.
  for (int i = 0; i < 7; ++i) Grid().AddSplitProcess();
  const int balls = machine->GetBallCount();
  Cell(2, 4).OnResult();
  EXPECT_EQ(BallController::Get(app).UseList().size(), 3u);
  EXPECT_EQ(machine->GetBallCount(), balls);
  EXPECT_EQ(Grid().SplitProcess(), 0);
  EXPECT_EQ(Cell(2, 4).data.shape, GridShape::Empty);
  app.AdvanceFrames(1);
  EXPECT_EQ(Cell(2, 4).Object().FindChild("Split_Particle"), nullptr);
}

TEST_F(BlockTest, ABoomBlockBlastsExactlyItsNeighbours) {
  // Bomb at (3, 4) with one hit left; its neighbours: a stone, a split block
  // and four coin blocks of 3 hits.
  Start(Board(5, {{Pos(3, 4), 49},
                  {Pos(3, 3), 7},
                  {Pos(3, 5), 54},
                  {Pos(2, 3), 3},
                  {Pos(2, 4), 3},
                  {Pos(4, 3), 3},
                  {Pos(4, 4), 3}}));
  Grid().AddBoomProcess(100);
  const int grays = Grid().GrayGridCount();
  Cell(3, 4).OnResult();
  // The blast pays for the hits left in the four coin blocks: 4 blocks × 3 hits × 5 tokens = 60.
  EXPECT_EQ(PlayerCurrency::GetCoin(app), 4 * 3 * 5);
  // Must read 0 after the blast, although it held at least 100 before and coin hits normally feed
  // it.
  EXPECT_EQ(Grid().BoomProcess(), 0);
  EXPECT_FALSE(Grid().SpawnEnable());
  // The bomb and five of its neighbours are emptied within the OnResult call, since no time has
  // been advanced yet. The split block at (3, 5) is the exception and stays.
  for (auto [row, column] : {std::pair{3, 3}, {2, 3}, {2, 4}, {4, 3}, {4, 4}, {3, 4}}) {
    SCOPED_TRACE(testing::Message() << "cell " << row << column);
    EXPECT_EQ(Cell(row, column).data.shape, GridShape::Empty);
    EXPECT_EQ(ServerValue(row, column), 0);
  }
  EXPECT_EQ(Cell(3, 5).data.shape, GridShape::Split);
  EXPECT_EQ(Cell(3, 5).data.life, 3);
  EXPECT_EQ(Grid().GrayGridCount(), grays);  // a blasted stone does not count back
  int untouched = 0;
  for (GridAttr* cell : Grid().AllGrid()) untouched += cell->data.shape == GridShape::Coin && cell->data.life == 5;
  // Seven cells were given special values, so the other 42 coin blocks must still have all 5 hits.
  EXPECT_EQ(untouched, 49 - 7);
  EXPECT_NE(Cell(3, 4).Object().FindChild("Boom_Effect"), nullptr);
  // Spawning stays disabled while the blast effect is shown; about a second later the effect is
  // gone and spawning is allowed again.
  app.Advance(1.05);
  EXPECT_TRUE(Grid().SpawnEnable());
  EXPECT_EQ(Cell(3, 4).Object().FindChild("Boom_Effect"), nullptr);
}

}  // namespace
