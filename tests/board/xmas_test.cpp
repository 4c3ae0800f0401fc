/*
 * Covers the seasonal event in which balls hit a gliding block to collect socks, and socks unlock
 * the levels of a tree. The controller reads its data through a source that the fixture points at
 * its own XmasData, so tests set the server's values there and see the changes in the same object.
 * Drops lead to a block, a touch turns it into a sock, and claims check the socks owned. The daily
 * login socks and the reward panels are driven without any ball.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/xmas_attr.h"
#include "client/board/xmas_controller.h"
#include "client/board/xmas_panel.h"
#include "client/board/xmas_reward_panels.h"
#include "client/data/data_manager.h"
#include "client/net/xmas_data.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/board/board_fixture.h"

namespace {

using boardtest::Board;
using boardtest::BoardTest;

class XmasTest : public BoardTest {
 protected:
  XmasController& Xmas() { return XmasController::Get(app); }
  /// A board with the event on: `today` blocks left today and `socks` owned.
  void StartEvent(int today, int socks = 0) {
    data.today = today;
    data.sock = socks;
    data.activity_days = 3;
    data.reward_status.assign(6, 0);
    // The source is asked through a lambda, so clearing eventOn makes it return null, which means
    // no event. The data is a fixture member and outlives each call.
    Xmas().SetDataSource([this]() -> XmasData* { return eventOn ? &data : nullptr; });
    Start(Board(5));
  }
  void Drops(int n) {
    // Reports the drops straight to the controller; no ball has to fall.
    for (int i = 0; i < n; ++i) Xmas().CostOneBall();
  }
  /// A ball touching the block now.
  void Touch(XmasAttr& block) {
    BallAttr& ball = BallController::Get(app).GetBall(false);
    engine::Collision hit;
    hit.gameObject = &ball.Object();
    hit.collider = ball.collider;
    hit.point = block.Object().Position();
    // Calls the handler directly, so the touch does not depend on where the gliding block is.
    block.OnCollisionEnter(hit);
  }
  template <class Panel>
  Panel* Find(const char* name) {
    return app.Scenes().Find("MainCanvas")->FindChild(name)->GetComponent<Panel>();
  }

  XmasData data;
  bool eventOn = true;
};

TEST_F(XmasTest, WithNoBlocksLeftTodayNoBlockIsPlacedAndDropsAreNotCounted) {
  StartEvent(0);
  // Well past the 28 drops by which a block would have come.
  Drops(40);
  EXPECT_EQ(Xmas().BallProcess(), 0);
  EXPECT_EQ(Xmas().Block(), nullptr);
  eventOn = false;
  StartEvent(3);
  Drops(40);
  EXPECT_EQ(Xmas().Block(), nullptr);
}

TEST_F(XmasTest, ABlockComesBetweenTheTwentiethAndTheTwentyEighthDropInRowsFourToSix) {
  StartEvent(5);
  // Several rounds, because the drop count and the row vary. Eight blocks with 5 left today also
  // show that placing one does not use up the day's number; collecting does.
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    if (XmasAttr* old = Xmas().Block()) app.Destroy(old->Object());
    // Lets the destruction take effect, so that the loop below starts without a block.
    app.AdvanceFrames(1);
    int drops = 0;
    // The limit of 40 ends the loop if no block comes, and the range check then reports it.
    while (!Xmas().Block() && drops < 40) {
      Drops(1);
      ++drops;
    }
    EXPECT_GE(drops, 20);
    EXPECT_LE(drops, 28);
    const int row = Xmas().GridRow();
    EXPECT_GE(row, 4);
    EXPECT_LE(row, 6);
    // It glides along its row, just under the row's cells, from the first to the last.
    XmasAttr& block = *Xmas().Block();
    EXPECT_FLOAT_EQ(block.StartPos().x, Cell(row, 1).OldPos().x);
    EXPECT_FLOAT_EQ(block.StartPos().y, Cell(row, 1).OldPos().y - XmasAttr::kBelowRow);
    // Placing a block starts the count again, which lets the next round count from zero.
    EXPECT_EQ(Xmas().BallProcess(), 0);
  }
}

TEST_F(XmasTest, PlacingABlockWhileOneStandsPlacesNoSecondButResetsTheCountAndStoresANewRow) {
  StartEvent(5);
  Xmas().SpawnOneGrid();
  ASSERT_NE(Xmas().Block(), nullptr);
  // Too few to place a block, but enough to make the reset visible.
  Drops(10);
  Xmas().SpawnOneGrid();
  int blocks = 0;
  // Looks among the cells' siblings by name, since Block() could not reveal a second one.
  for (engine::GameObject* child : Cell(1, 1).Object().Parent()->Children()) blocks += child->Name() == "XmasGrid";
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(Xmas().BallProcess(), 0);
  // The new row may equal the old one, so only the range is checked.
  EXPECT_GE(Xmas().GridRow(), 4);
  EXPECT_LE(Xmas().GridRow(), 6);
}

TEST_F(XmasTest, TheFirstBallCollectsOneSockEvenWhenSeveralTouchAtOnce) {
  StartEvent(2, 7);
  int flights = 0;
  Xmas().SetSockFlight([&flights](engine::Vec3) { ++flights; });
  Xmas().SpawnOneGrid();
  XmasAttr& block = *Xmas().Block();
  Touch(block);
  // The block is still there in the same frame and goes within 0.4 s, so it must remember that it
  // was collected. Otherwise this touch would make 9 socks and leave 0 for today.
  Touch(block);
  EXPECT_EQ(data.sock, 8);
  EXPECT_EQ(data.today, 1);
  EXPECT_EQ(flights, 1);
  EXPECT_TRUE(Logged("ra"));
  app.Advance(0.4);
  EXPECT_EQ(Xmas().Block(), nullptr);
  // The row stays stored: the next entry places the block there again while today allows.
  EXPECT_GT(Xmas().GridRow(), 0);
}

TEST_F(XmasTest, AtEntryTheDaysLoginSocksShowWithTomorrowsAndAreBookedOnce) {
  struct Case {
    int day;
    const char* tomorrow;
    bool tomorrowShown;
  } cases[] = {{3, "X8", true}, {10, "X0", false}};
  // Day 3 gives 3 * 2 = 6 socks and announces (3 + 1) * 2 = 8 for tomorrow. Day 10 has no
  // tomorrow, so that part is hidden.
  StartEvent(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    data.sock = 5;
    data.activity_days = c.day;
    data.login = 1;
    data.login_reward = c.day * 2;
    Xmas().InitFromServer();
    auto* daily = Find<XmasDailyPanel>("XmasDailyPanel");
    EXPECT_TRUE(daily->isShow);
    EXPECT_EQ(daily->TodayText()->GetText(), "X" + std::to_string(c.day * 2));
    EXPECT_EQ(daily->TomorrowText()->GetText(), c.tomorrow);
    EXPECT_EQ(daily->TomorrowText()->Object().Parent()->ActiveSelf(), c.tomorrowShown);
    EXPECT_EQ(data.sock, 5 + c.day * 2);
    EXPECT_TRUE(Logged("rc"));
    // A second entry with the same data must not add the socks again: day 3 stays at 5 + 6 = 11.
    Xmas().InitFromServer();
    EXPECT_EQ(data.sock, 5 + c.day * 2);
  }
}

TEST_F(XmasTest, TreeLevelsPayOnceWithTheirSocksAndTheLastOneLeadsToTheGiftCard) {
  StartEvent(0, 100);
  std::optional<std::string> opened;
  // Both doors write to the same variable, so its value tells which one was opened.
  Xmas().SetRedeemDoors([&opened] { opened = "dollar list"; }, [&opened](const CashItem&) { opened = "gift card"; });
  // The state machine pays the tokens into the player's balance (its ledger here).
  const auto paid = [this] {
    float tokens = 0;
    // Other currencies count as 0, so a dollar credit cannot pass for tokens.
    for (const auto& credit : host.ledger.credits) tokens += credit.type == economy::CurrencyType::Coin ? credit.amount : 0;
    return tokens;
  };
  Xmas().ClaimLevel(1);
  EXPECT_TRUE(Xmas().GetRewardStateByIndex(1));
  EXPECT_FLOAT_EQ(paid(), 30000);
  EXPECT_TRUE(Logged("rb1"));
  auto* reward = Find<XmasRewardPanel>("XmasRewardPanel");
  EXPECT_TRUE(reward->isShow);
  EXPECT_EQ(reward->AmountText()->GetText(), "X30000");
  Xmas().ClaimLevel(1);  // claimed: nothing more
  EXPECT_FLOAT_EQ(paid(), 30000);
  Xmas().ClaimLevel(4);  // 120 socks needed
  EXPECT_FALSE(Xmas().GetRewardStateByIndex(4));
  // Beyond the six levels set up in reward_status, so the answer is false rather than a read past
  // the end.
  EXPECT_FALSE(Xmas().GetRewardStateByIndex(7));
  Xmas().ClaimLevel(6);  // 100 socks: the redemption list on its dollar tab
  EXPECT_EQ(opened, "dollar list");

  auto* tree = Find<XmasPanel>("XmasPanel");
  tree->Redraw();
  // Claiming spends no socks: all 100 remain, enough for level 3 but not for the 120 of level 4.
  EXPECT_EQ(tree->SockText()->GetText(), "X100");
  EXPECT_EQ(tree->ButtonText(1)->GetText(), "Claimed");
  EXPECT_TRUE(tree->Reached(3));
  EXPECT_FALSE(tree->Reached(4));
}

}  // namespace
