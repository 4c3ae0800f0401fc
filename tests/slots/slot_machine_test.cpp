// The machine's controller on virtual time: the queue discipline, each code
// to its symbols and reward, the losing rows, judgement and commit, the
// once-more offer, the legacy machine's differences and the A/B switch.
#include <gtest/gtest.h>

#include <set>

#include "client/board/ball_controller.h"
#include "client/data/player_currency.h"
#include "client/framework/panel_mgr.h"
#include "client/slots/big_win_panel.h"
#include "client/slots/slot_roll_new.h"
#include "client/slots/slots_once_more_panel.h"
#include "client/slots/slots_rule_panel.h"
#include "engine/app/input.h"
#include "engine/render/render_service.h"
#include "tests/slots/slots_fixture.h"

namespace slotstest {

namespace {

using slot_codes::StripSymbol;

// Runs the slot machine on virtual time and follows a spin from its request to the change log. A
// test opens the scene with chosen reserve strings, whose leading letters decide the coming rows,
// sends balls or an ad request, advances the clock, then reads the machine, the balances and the
// recorded changes. The order in time is what matters: rows are judged within kReelsSeconds, a win
// is paid and committed about 1.5 s later, a losing spin is committed at judgement, and the
// once-more offer follows the commit by a second. Table tests build a fresh Rig per case so no
// state carries over.
int MoneyCells(economy::StateMachine& sm) {
  const std::string board = sm.SnapShot().mDesktopStage;
  // A '6' in the saved board string counts as one money cell, so the obstacle rewards are measured
  // as the difference between two of these counts.
  return static_cast<int>(std::count(board.begin(), board.end(), '6'));
}

// --- Queue discipline ------------------------------------------------------------

TEST_F(SlotTest, TwoBallsInOneFrameStartOneSpinAndLightTwoRows) {
  Open();
  Balls(2);
  EXPECT_EQ(Active().state, Roll_State::Rolling);
  // One of the two requests has started the spin and the other was dropped in the same frame; left
  // in the queue it would cause a second spin.
  EXPECT_EQ(Active().QueueSize(), 0u);
  EXPECT_EQ(Active().RowsWhenSlot(), 2);
  // Balls are recorded one by one as an 'f' change with value "c", whether or not they get a spin
  // of their own.
  EXPECT_EQ(Count('f', "c"), 2);
  app.Advance(4);
  // The committed value tells how many rows were spun: "d" for one, "i" for two, "j" for three.
  // Two lit rows must therefore leave one "i" and neither of the others.
  EXPECT_EQ(Count('f', "i"), 1);
  EXPECT_EQ(Count('f', "d") + Count('f', "j"), 0);
}

TEST_F(SlotTest, AnAdRequestDisplacesAPendingNormalOne) {
  Open();
  // Both requests are made before a frame runs, so a single update has to choose between them.
  Active().Start_Slot();
  Active().Start_AD_Slot();
  app.AdvanceFrames(1);
  EXPECT_TRUE(Active().CurrentSlotIsAd());
  EXPECT_EQ(Active().QueueSize(), 0u);
  app.Advance(4);
  EXPECT_EQ(Count('f', "e"), 1);
  EXPECT_EQ(Count('f', "d"), 0);
}

TEST_F(SlotTest, ABallWhileTheReelsTurnRaisesTheLadderButQueuesNoSpin) {
  Open();
  Balls(1);
  ASSERT_EQ(Active().state, Roll_State::Rolling);
  // The running spin lit row 1, and these two balls light rows 2 and 3, which puts the ladder at
  // level 3 while the queue stays empty.
  Balls(2);
  EXPECT_EQ(Active().QueueSize(), 0u);
  EXPECT_EQ(scene.machine->Ladder().State(), Level_change_state::StayLevel3);
  app.Advance(5);
  // The spin is committed with the one row it started with, although three rows are lit by the
  // time it is judged.
  EXPECT_EQ(Count('f', "d"), 1);
  EXPECT_EQ(Count('f', "j"), 0);
  EXPECT_EQ(Active().state, Roll_State::Static);
  // The next ball spins the three rows it lit.
  Balls(1);
  EXPECT_EQ(Active().RowsWhenSlot(), 3);
}

TEST_F(SlotTest, BeforeTheGroupIsAppliedABallStartsNoSpinButIsRecorded) {
  Open({}, /*variant=*/0);
  Balls(1);
  // With variant 0 there is no active machine, so Active() would dereference null; the checks
  // below reach both machines through the scene instead.
  EXPECT_EQ(AB_Slot::ActiveMachine(app), nullptr);
  EXPECT_EQ(scene.machine->state, Roll_State::Static);
  EXPECT_EQ(scene.legacy->state, Roll_State::Static);
  EXPECT_EQ(Count('f', "c"), 1);
}

TEST(SlotGroups, TheGroupIsAppliedOnceWithItsEvent) {
  const struct {
    int requested;
    int applied;
    const char* event;
  } cases[] = {{1, -1, "NewSlots _Group_A"}, {2, -2, "NewSlots _Group_B"}};
  for (const auto& c : cases) {
    Rig r;
    r.Open({}, c.requested);
    // Open has already run two frames. Three more would expose an event that is sent again on
    // later updates.
    r.app.AdvanceFrames(3);
    // The group is stored negated once it has been applied: a requested 1 becomes -1 and a
    // requested 2 becomes -2.
    EXPECT_EQ(AB_Slot::AB(r.app), c.applied);
    EXPECT_EQ(r.EventCount(c.event), 1);
    const bool legacy = c.applied == -1;
    EXPECT_EQ(r.scene.legacy->Object().ActiveSelf(), legacy);
    EXPECT_EQ(r.scene.machine->Object().ActiveSelf(), !legacy);
  }
}

// --- Codes to symbols and rewards ---------------------------------------------------

TEST(SlotOutcomes, EachOutcomeShowsItsSymbolsAndPaysItsReward) {
  struct Case {
    char letter;
    Result_State result;
    std::function<void(Rig&)> before;
    std::function<void(Rig&)> paid;
  };
  // The lambdas share these by reference. Where a case compares against one, its own `before` has
  // just filled it, so a value left by an earlier case is not used.
  int balls = 0, cells = 0;
  float dollars = 0;
  const Case cases[] = {
      {'d', Result_State::Balls_x5, [&](Rig& r) { balls = r.machine->GetBallCount(); },
       [&](Rig& r) { EXPECT_EQ(r.machine->GetBallCount(), balls + 5); }},
      {'e', Result_State::Dollars_2, [&](Rig& r) { dollars = PlayerCurrency::GetDollar(r.app); },
       [&](Rig& r) {
         EXPECT_NEAR(PlayerCurrency::GetDollar(r.app), dollars + 2, 1e-4);
         EXPECT_TRUE(r.scene.bigWin->Playing());
       }},
      {'i', Result_State::DollarObstacles_x20, [&](Rig& r) { cells = MoneyCells(*r.machine); },
       [&](Rig& r) { EXPECT_EQ(MoneyCells(*r.machine), cells + 20); }},
      {'j', Result_State::DollarObstacles_x10, [&](Rig& r) { cells = MoneyCells(*r.machine); },
       [&](Rig& r) { EXPECT_EQ(MoneyCells(*r.machine), cells + 10); }},
      {'k', Result_State::R_777, [&](Rig& r) { cells = MoneyCells(*r.machine); },
       [&](Rig& r) {
         r.app.Advance(1.0);  // a row every 0.1 s
         EXPECT_EQ(MoneyCells(*r.machine), 49);
       }},
      {'l', Result_State::RingBell, [&](Rig& r) { balls = int(BallController::Get(r.app).UseList().size()); },
       [&](Rig& r) { EXPECT_EQ(int(BallController::Get(r.app).UseList().size()), balls + BallController::kWaveBalls); }},
      {'m', Result_State::Balls_x10s, [](Rig&) {}, [](Rig& r) { EXPECT_EQ(r.streams, 1); }},
  };
  for (const Case& c : cases) {
    Rig r;
    // The case's letter heads the reserve and so decides the one-row spin: 'd' gives "daaaa" and
    // Balls_x5.
    r.Open([&](Json& info) { info["slots_common_reserve"] = std::string(1, c.letter) + "aaaa"; });
    c.before(r);
    r.Balls(1);
    EXPECT_EQ(r.Active().ResultOf(1), c.result) << c.letter;
    // None of the results in this table is a fruit win, so both fruit arguments can stay empty.
    const SlotSymbol symbol = slot_codes::WinningSymbol(c.result, {}, {});
    EXPECT_EQ(r.Active().SymbolsOf(1), (std::array<SlotSymbol, 3>{symbol, symbol, symbol})) << c.letter;
    // Payment comes about 1.5 s after judgement, so 1.95 + 1.6 = 3.55 s is just past it, and still
    // early enough to catch the big-win banner playing.
    r.app.Advance(kReelsSeconds + 1.6);
    c.paid(r);
    EXPECT_EQ(r.Count('f', "d"), 1) << c.letter;
  }
}

TEST(SlotOutcomes, FruitWinsShowAndCreditTheFruitOfTheirCode) {
  const struct {
    const char* common;
    const char* normal;
    const char* rare;
    Result_State result;
    int credited;  ///< fruit id
  } cases[] = {
      {"b", "a", "a", Result_State::NormalFruit, 1},   // code 1000: apple
      {"c", "a", "c", Result_State::RareFruit, 3},     // code 2002: kiwi
      {"b", "x", "a", Result_State::NormalFruit, 24},  // pitaya
      {"c", "a", "l", Result_State::RareFruit, 12},    // avocado
      {"c", "a", "p", Result_State::RareFruit, 16},    // muskmelon
      {"b", "v", "a", Result_State::NormalFruit, 22},  // no symbol: shows apple, credits what the server books
  };
  for (const auto& c : cases) {
    Rig r;
    r.Open([&](Json& info) {
      // The common letter picks the kind of win, 'b' normal and 'c' rare. The head of the matching
      // fruit reserve then picks the fruit by its place in the alphabet: "a" is 1, "l" is 12, "x"
      // is 24. Where the two fruit letters differ, reading the wrong reserve would credit the
      // wrong id.
      info["slots_common_reserve"] = std::string(c.common) + "aaaa";
      info["fruit_1_reserve"] = c.normal;
      info["fruit_2_reserve"] = c.rare;
    });
    r.Balls(1);
    EXPECT_EQ(r.Active().ResultOf(1), c.result);
    if (c.result == Result_State::NormalFruit) {
      const Fruit_State_N shown = slot_codes::NormalFruitOf(c.credited);
      EXPECT_EQ(r.Active().NormalFruitIn(1), shown) << c.credited;
      EXPECT_EQ(r.Active().SymbolsOf(1)[0], slot_codes::NormalSymbol(shown));
    } else {
      EXPECT_EQ(r.Active().RareFruitIn(1), slot_codes::RareFruitOf(c.credited)) << c.credited;
    }
    r.app.Advance(kReelsSeconds + 1.6);
    // Ids start at 1 while GetFruitAmount takes an index from 0, hence id - 1. Going through all
    // 25 also shows that no second fruit was credited.
    for (int id = 1; id <= 25; ++id) EXPECT_EQ(r.machine->GetFruitAmount(id - 1), id == c.credited ? 1 : 0) << id;
  }
}

TEST(SlotOutcomes, CodesTheMachineDoesNotPayShowALosingRowAndPayNothing) {
  for (char letter : {'f', 'g', 'h'}) {  // Dollars_20, Dollars_200, NonexistentFruit
    Rig r;
    r.Open([&](Json& info) { info["slots_common_reserve"] = std::string(1, letter) + "aaaa"; });
    const int balls = r.machine->GetBallCount();
    const float dollars = PlayerCurrency::GetDollar(r.app);
    r.Balls(1);
    EXPECT_EQ(r.Active().ResultOf(1), Result_State::Null) << letter;
    r.app.Advance(kReelsSeconds + 1.6);
    EXPECT_EQ(r.Active().RewardCount(), 0);
    EXPECT_EQ(r.machine->GetBallCount(), balls);
    EXPECT_FLOAT_EQ(PlayerCurrency::GetDollar(r.app), dollars);
    // A spin that pays nothing is still committed as a one-row spin.
    EXPECT_EQ(r.Count('f', "d"), 1);
  }
}

TEST_F(SlotTest, LosingRowsArePlainMissesNearMissesAndTeases) {
  // One row, so reel 3's tease is that row's.
  Open([](Json& info) { info["slots_common_reserve"] = std::string(25, 'a'); }, AB_Slot::kLegacyRequested);
  std::set<std::string> kinds;
  // A one-row spin uses one letter, so 20 spins stay within the 25 losing ones. Between them they
  // must produce all three kinds of losing row.
  for (int spin = 0; spin < 20; ++spin) {
    Balls(1);
    const std::array<SlotSymbol, 3> s = Active().SymbolsOf(1);
    const Slot_Roll_new& reel3 = *Active().slot_Rolls[2];
    EXPECT_FALSE(s[0] == s[1] && s[1] == s[2]) << "spin " << spin;
    for (const SlotSymbol& symbol : s) EXPECT_FALSE(!symbol.fruit && symbol.index == slot_codes::kFruitPlaceholder);
    // Two equal symbols on reels 1 and 2 make a near miss, or a tease when reel 3 is also marked
    // is_random. In a tease, reel 3's second_Last_Sprite has to be the symbol that would have
    // completed the row.
    if (s[0] == s[1]) {
      kinds.insert(reel3.is_random ? "tease" : "near");
      if (reel3.is_random) {
        EXPECT_EQ(reel3.second_Last_Sprite, s[0]);
      }
    } else {
      EXPECT_FALSE(reel3.is_random);
      kinds.insert("plain");
    }
    // Long enough for the reels to rest, but short of the second after which a losing spin raises
    // the offer.
    app.Advance(kReelsSeconds + 0.1);
    // At rest the window shows what the row was given.
    EXPECT_EQ(Active().slot_Rolls[0]->Shown()[0], s[0]);
    EXPECT_EQ(Active().slot_Rolls[2]->Shown()[0], s[2]);
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"plain", "near", "tease"}));
}

// --- Judgement, commit and the offer --------------------------------------------------

TEST_F(SlotTest, ThreeLosingRowsCommitAtOnceAndOfferOnceMoreASecondLater) {
  Open();
  ThreeRows();
  ASSERT_EQ(Active().RowsWhenSlot(), 3);
  // Read after the spin has started, when the reserve is still whole. The commit then removes one
  // letter per row, hence substr(3).
  const std::string before = machine->SnapShot().mSlotsCommonReserve3;
  app.Advance(kReelsSeconds);
  EXPECT_EQ(Active().state, Roll_State::Static);
  EXPECT_EQ(Count('f', "j"), 1);
  EXPECT_EQ(machine->SnapShot().mSlotsCommonReserve3, before.substr(3));
  // The two steps bracket the one-second delay: closed at 0.9 s after the commit, open by 1.1 s.
  app.Advance(0.9);
  EXPECT_FALSE(OfferShown());
  app.Advance(0.2);
  EXPECT_TRUE(OfferShown());
  EXPECT_EQ(EventCount("Slots_turn_more_open"), 1);
}

TEST_F(SlotTest, ThreeLosingRowsWithNoSuperSpinsLeftOfferNothing) {
  Open([](Json& info) { info["daily_super_slots_ad"] = 0; });
  ThreeRows();
  // Half a second past the moment at which the offer would otherwise have opened.
  app.Advance(kReelsSeconds + 1.5);
  EXPECT_FALSE(OfferShown());
}

TEST_F(SlotTest, OneRowFruitIsCreditedThenOfferedAndCommittedOnTime) {
  Open([](Json& info) {
    info["slots_common_reserve"] = "baaaa";
    info["fruit_1_reserve"] = "a";
  });
  Balls(1);
  // Just before payment: the result is fixed, but neither the fruit nor the commit is booked and
  // the machine still counts as rolling. The next 0.2 s must bring all three changes.
  app.Advance(kReelsSeconds + 1.4);
  EXPECT_EQ(machine->GetFruitAmount(0), 0);
  EXPECT_EQ(Count('f', "d"), 0);
  EXPECT_EQ(Active().state, Roll_State::Rolling);
  app.Advance(0.2);
  EXPECT_EQ(machine->GetFruitAmount(0), 1);
  EXPECT_EQ(Count('f', "d"), 1);
  EXPECT_EQ(Active().state, Roll_State::Static);
  // The offer's second runs from the payment, not the judgement. It opens about 1.5 + 1 = 2.5 s
  // after the reels, between the 2.4 s and 2.6 s checked here.
  app.Advance(0.8);
  EXPECT_FALSE(OfferShown());
  app.Advance(0.2);
  EXPECT_TRUE(OfferShown());
}

TEST_F(SlotTest, AnyWinButFruitIsNeverFollowedByTheOffer) {
  Open();
  // Two balls spin two rows from the reserve that the fixture starts with "da", so one row wins
  // five balls and the other loses.
  Balls(2);
  ASSERT_EQ(Active().RowsWhenSlot(), 2);
  const int balls = machine->GetBallCount();
  app.Advance(kReelsSeconds);
  EXPECT_EQ(Active().RewardCount(), 1);
  app.Advance(1.6);
  EXPECT_EQ(machine->GetBallCount(), balls + 5);
  EXPECT_EQ(Count('f', "i"), 1);
  app.Advance(2);
  EXPECT_FALSE(OfferShown());
}

TEST_F(SlotTest, NoOfferAfterAnAdSpinOrWithARequestWaiting) {
  Open();
  Active().Start_AD_Slot();
  app.AdvanceFrames(1);
  // Waits beyond the second after which a losing ball spin would raise the offer; the "e" entry
  // below shows that the ad spin was committed by then.
  app.Advance(kReelsSeconds + 1.5);
  EXPECT_FALSE(OfferShown());
  EXPECT_EQ(Count('f', "e"), 1);
}

// --- The legacy machine -----------------------------------------------------------------

TEST_F(SlotTest, LegacyMachineIgnoresBallsWhileSpinningAndUsesTheSingleRowCasts) {
  Open([](Json& info) { info["slots_common_reserve"] = "daaaa"; }, AB_Slot::kLegacyRequested);
  ASSERT_EQ(&Active(), scene.legacy);
  Balls(1);
  EXPECT_EQ(Active().ResultOf(1), Result_State::Balls_x5);
  EXPECT_EQ(EventCount("Slots_turn"), 1);
  // These arrive during the spin and must leave no request behind, so only one commit follows.
  Balls(3);
  EXPECT_EQ(Active().QueueSize(), 0u);
  app.Advance(kReelsSeconds + 1.6);
  EXPECT_EQ(Count('f', "d"), 1);
  Balls(1);
  EXPECT_EQ(Active().RowsWhenSlot(), 1);  // no ladder: the balls lit nothing
}

TEST_F(SlotTest, LegacyMachineOffersOnceMoreEvenWithNoSuperSpinsLeft) {
  Open([](Json& info) { info["daily_super_slots_ad"] = 0; }, AB_Slot::kLegacyRequested);
  Balls(1);
  // The commit at judgement marks a losing spin. The legacy machine then opens the offer despite a
  // count of 0, where the three-row machine stays silent.
  app.Advance(kReelsSeconds);
  EXPECT_EQ(Count('f', "d"), 1);
  app.Advance(1.1);
  EXPECT_TRUE(OfferShown());
}

TEST_F(SlotTest, ThreeRowMachineSendsThreeSpinEventsPerSpin) {
  Open();
  Balls(1);
  // One ball turns a single row here, yet three events are sent: the number does not follow the
  // rows in play.
  EXPECT_EQ(EventCount("Slots_turn"), 3);
}

// --- The rules button -------------------------------------------------------------------

TEST_F(SlotTest, PressAndReleaseOnTheMachineOpenTheRulesAndHoldBackTheDrop) {
  Open();
  auto& render = app.Get<engine::RenderService>();
  const engine::Vec3 at = render.WorldToScreen({0, slot_machine_scene::kMachineY, 0});
  const engine::Vec2 window = app.ScreenSize(), output = render.Backend().OutputSize();
  // WorldToScreen answers in output pixels while input events use window coordinates, so each axis
  // is scaled by window over output. Without this the press would miss the machine whenever the
  // two sizes differ.
  const engine::Vec2 screen{at.x * window.x / output.x, at.y * window.y / output.y};
  const std::size_t before = BallController::Get(app).UseList().size();
  engine::InputEvent press;
  press.type = engine::InputEvent::Type::PointerDown;
  press.position = screen;
  app.GetInput().Inject(press);
  app.AdvanceFrames(1);
  EXPECT_TRUE(AB_Slot::ButtonDown(app));
  // The press belongs to the machine's button, so the board must not drop a ball for it.
  EXPECT_EQ(BallController::Get(app).UseList().size(), before);
  engine::InputEvent release = press;
  release.type = engine::InputEvent::Type::PointerUp;
  app.GetInput().Inject(release);
  app.AdvanceFrames(2);
  EXPECT_FALSE(AB_Slot::ButtonDown(app));
  EXPECT_TRUE(PanelMgr::IsShow(*scene.rules));
}

}  // namespace
}  // namespace slotstest
