/*
 * Covers skills from offer to effect. SkillController takes offers from a queue of letters, counts
 * them down and casts them, while SkillManager carries out the effect, which tests can also
 * trigger directly through DoSkill(). The controller's states run 1 for an open offer, 3 for the
 * banner after use, 2 for a running skill and 4 for the pause after an offer expires. Most checks
 * sit half a second either side of a tick, so an exact frame does not matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "client/board/ball_controller.h"
#include "client/board/hole_attr.h"
#include "client/board/skill_buffs.h"
#include "client/board/skill_controller.h"
#include "client/board/skill_manager.h"
#include "client/board/skill_panel.h"
#include "client/sdk/native_stand_in.h"
#include "client/framework/event_center.h"
#include "client/i18n/language_manager.h"
#include "client/framework/g_event_id.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "tests/board/board_fixture.h"

namespace {

using boardtest::Board;
using boardtest::BoardTest;
using boardtest::Pos;
using engine::GameObject;

class SkillTest : public BoardTest {
 protected:
  SkillController& Skills() { return SkillController::Get(app); }
  SkillManager& Manager() { return SkillManager::Get(app); }
  /// Logs in with `skills` at the head of the skill queue and shows the first offer.
  void StartOffers(const std::string& skills) {
    // One token block, in an otherwise empty board that costs the long runs little.
    Start(Board(0, {{Pos(4, 4), 5}}), [&](Json& info) { info["skill_reserve"] = skills; });
    Skills().SpawnOneSkill();
  }
  /// The long waits below test timers only: without the board on screen they
  /// cost a fraction of the time (its drawing is most of a frame).
  void HideBoard() { panel->Object().FindChild("Board")->SetActive(false); }
  // Empty when no skill is current, so a missing offer fails the comparison instead of reading an
  // old label.
  std::string Countdown() { return Skills().CurrentSkill() ? PreText() : ""; }
  std::string PreText() {
    auto* text = app.Scenes().Find("MainCanvas")->FindChild("SkillArea/SkillPre/Countdown");
    return text->GetComponent<engine::Text>()->GetText();
  }
  // Sets just the type and the duration; the rest keeps its defaults.
  static SkillObject Skill(SkillType type, int seconds) {
    SkillObject skill;
    skill.type = type;
    skill.coolTime = seconds;
    return skill;
  }
};

TEST_F(SkillTest, AnOfferLeftAloneCountsDownFromSixtyExpiresOnTheSixtyFirstTickAndTheNextComesThirtySecondsLater) {
  StartOffers("acb");
  HideBoard();
  EXPECT_EQ(Skills().State(), 1);
  EXPECT_EQ(Countdown(), "60s");
  // The first tick falls at the start and shows 60s, so after 59 more seconds the label reads 60 -
  // 59 = 1.
  app.Advance(59.5);
  EXPECT_EQ(Skills().State(), 1);
  EXPECT_EQ(Countdown(), "1s");
  app.Advance(1.0);  // the 61st tick shows 0s and lets the offer go
  EXPECT_EQ(Skills().State(), 4);
  EXPECT_EQ(Countdown(), "0s");
  EXPECT_TRUE(Logged("fh"));
  // The offer went at 60 s and the clock now stands at 89.5, just short of the 30 s pause; one
  // more second passes it.
  app.Advance(29.0);
  EXPECT_EQ(Skills().State(), 4);
  app.Advance(1.0);
  EXPECT_EQ(Skills().State(), 1);
  EXPECT_EQ(Skills().CurrentSkill()->type, SkillType::BouceBall);  // "c", the next in the queue
  EXPECT_EQ(Countdown(), "60s");
}

TEST_F(SkillTest, ATokenDoublingOfFortyFiveSecondsDoublesCoinHitsAndTheStateMachinesTokensUntilItEnds) {
  StartOffers("ab");
  ASSERT_EQ(Skills().CurrentSkill()->type, SkillType::CoinDouble);
  // Casts the offer directly, without the video that a player has to watch.
  Skills().UseCurntSkill();
  EXPECT_EQ(Skills().State(), 3);
  app.Advance(2.1);  // the banner shows for 2 s, then the skill takes effect
  EXPECT_EQ(Skills().State(), 2);
  EXPECT_EQ(SkillBuffs::Get(app).CoinUpBuffMultiple(), 2);
  EXPECT_TRUE(machine->IsTokenDoubled());
  EXPECT_TRUE(Logged("ff"));
  // The difference is compared, so tokens earned earlier do not matter. The gain of 10 is a hit
  // worth 5 at the multiple of 2.
  const double before = machine->GetTokenNotSync();
  Cell(4, 4).OnResult();
  EXPECT_DOUBLE_EQ(machine->GetTokenNotSync() - before, 10);
  HideBoard();
  // The effect began at about 2 s and lasts 45, so it ends near 47: at 46.6 it still holds, at
  // 47.6 it is over.
  app.Advance(44.5);
  EXPECT_EQ(SkillBuffs::Get(app).CoinUpBuffMultiple(), 2);
  app.Advance(1.0);
  EXPECT_EQ(SkillBuffs::Get(app).CoinUpBuffMultiple(), 1);
  EXPECT_FALSE(machine->IsTokenDoubled());
  EXPECT_TRUE(Logged("fg"));
  // A skill that was used is followed at once, unlike an expired offer with its 30 s pause.
  EXPECT_EQ(Skills().State(), 1);  // the next offer, at once
  EXPECT_EQ(Skills().CurrentSkill()->type, SkillType::Slots);
}

TEST_F(SkillTest, AnInstantSkillIsBegunAndEndedAtOnceAndTheNextOfferFollows) {
  StartOffers("bc");
  ASSERT_EQ(Skills().CurrentSkill()->type, SkillType::Slots);
  int spins = 0;
  // The listener is added before the cast, so the spin started when the banner ends is counted.
  EventCenter::Get(app).Add(GEventId::kStartSlots, EventCallback<>(this, [&spins] { ++spins; }));
  Skills().UseCurntSkill();
  app.Advance(2.1);
  EXPECT_EQ(spins, 1);
  // Start and end are both logged, as for a timed skill, although no time lies between them.
  EXPECT_TRUE(Logged("ff"));
  EXPECT_TRUE(Logged("fg"));
  EXPECT_EQ(Skills().State(), 1);
  EXPECT_EQ(Skills().CurrentSkill()->type, SkillType::BouceBall);
  EXPECT_EQ(Countdown(), "60s");
}

TEST_F(SkillTest, TheOfferIsPaidOnlyByAVideoWatchedToTheEnd) {
  using Answer = NativeStandIn::VideoAnswer;
  StartOffers("ab");
  HideBoard();
  Skills().OnClickSkill();
  SkillPanel& offer = *Skills().Panel();
  ASSERT_TRUE(offer.isShow);
  EXPECT_EQ(offer.TitleText()->GetText(), "title1");
  const auto toast = [this] {
    GameObject* text = app.Scenes().Find("MainCanvas")->FindInDescendants("Toast_Text");
    // Returns an empty string while no toast exists, so the comparison fails cleanly instead of
    // following a null pointer.
    return text ? text->GetComponent<engine::Text>()->GetText() : std::string();
  };
  // No video, then one closed early: the offer stays open and nothing is cast.
  struct Case {
    Answer answer;
    std::string tip;
  } refused[] = {{Answer::NotReady, LanguageManager::Text(app, "string_ad_not_ready")},
                 {Answer::Incomplete, SkillPanel::kNotCompleteToast}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.tip);
    NativeStandIn::Get(app).SetVideoAnswer(c.answer);
    offer.OnClickVideo();
    // Waits past the full length of a video, so a late reward from a refused one would show.
    app.Advance(NativeStandIn::kVideoSeconds + 0.5);
    EXPECT_EQ(Skills().State(), 1);
    EXPECT_TRUE(offer.isShow);
    EXPECT_EQ(toast(), c.tip);
  }
  NativeStandIn::Get(app).SetVideoAnswer(Answer::Complete);
  offer.OnClickVideo();
  app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  EXPECT_FALSE(offer.isShow);
  // The finished video leads into the same path as a direct cast: the banner first, then the
  // skill.
  EXPECT_EQ(Skills().State(), 3);
  app.Advance(2.1);
  EXPECT_EQ(Skills().State(), 2);
  // The skill is booked with the network that served the video.
  EXPECT_TRUE(Logged("ff"));
  // Must hold before begin() is dereferenced on the next line.
  ASSERT_FALSE(machine->GetStateChange().GetAds().empty());
  EXPECT_EQ(machine->GetStateChange().GetAds().begin()->second.networkId, "standin_rewarded");
}

TEST_F(SkillTest, ARelogInDuringAnOfferKeepsItsCountdown) {
  StartOffers("ab");
  HideBoard();
  app.Advance(10.5);
  EXPECT_EQ(Countdown(), "50s");
  // Stands for the second login: the open offer is kept and "b" stays in the queue. The count goes
  // on from 50s to 49s rather than returning to 60s.
  Skills().SpawnOneSkill();
  EXPECT_EQ(Skills().State(), 1);
  app.Advance(1.0);
  EXPECT_EQ(Countdown(), "49s");
}

TEST_F(SkillTest, TimedSkillsChangeTheBoardForTheirDurationAndRestoreIt) {
  // Each skill runs once for 3 s and once for 0 s. A duration of 0 must leave no effect behind,
  // not one that lasts forever.
  struct Case {
    SkillType type;
    int seconds;
    bool during;  ///< the effect shows while it runs
  } cases[] = {{SkillType::CoinDouble, 3, true},  {SkillType::SlotsCircle, 3, true}, {SkillType::NoGray60s, 3, true},
               {SkillType::CoinDouble, 0, false},  {SkillType::SlotsCircle, 0, false}, {SkillType::NoGray60s, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " for " << c.seconds << " s");
    Start(Board(0, {{Pos(3, 3), 7}}));
    HideBoard();
    Manager().DoSkill(Skill(c.type, c.seconds));
    const auto effect = [&] {
      switch (c.type) {
        case SkillType::CoinDouble: return SkillBuffs::Get(app).CoinUpBuffMultiple() == 2;
        case SkillType::SlotsCircle: return panel->hole->speed == SkillManager::kSlowHoleSpeed;
        // For the skill without stones, the effect is the spawn switch being off.
        default: return !SkillBuffs::Get(app).mSpawnGrayGridSwitch;
      }
    };
    EXPECT_EQ(effect(), c.during);
    if (c.type == SkillType::NoGray60s) {
      // The stone placed at (3, 3) becomes a coin when the skill runs, and stays a stone when the
      // duration is 0.
      EXPECT_EQ(Cell(3, 3).data.shape, c.during ? GridShape::Coin : GridShape::Stone);
    }
    app.Advance(c.seconds + 0.5);
    EXPECT_FALSE(effect());
    EXPECT_EQ(panel->hole->speed, HoleAttr::kDefaultSpeed);
  }
}

TEST_F(SkillTest, InstantEffectsFillTheBoardStartASpinAndMakePinBalls) {
  // All stones but for one empty cell, so no cell begins as one of the two kinds expected
  // afterwards.
  Start(Board(7, {{Pos(1, 1), 0}}));
  int spins = 0;
  EventCenter::Get(app).Add(GEventId::kStartSlots, EventCallback<>(this, [&spins] { ++spins; }));
  Manager().DoSkill(Skill(SkillType::FillDollar, 0));
  for (GridAttr* cell : Grid().AllGrid()) {
    EXPECT_TRUE(cell->data.shape == GridShape::Dollar || cell->data.shape == GridShape::Coin);
  }
  Manager().DoSkill(Skill(SkillType::Slots, 0));
  EXPECT_EQ(spins, 1);
  Manager().DoSkill(Skill(SkillType::BouceBall, 0));
  EXPECT_EQ(BallController::Get(app).PinBallCount(), 10);
}

TEST_F(SkillTest, TenSlowBallsTakenWhileFifteenFastOnesFallComeAfterThem) {
  Start(Board(0));
  HideBoard();
  Manager().Ball15For10s();
  // 15 balls in 10 s fall every 0.67 s: at 0.67, 1.33, 2.0 and 2.67, which leaves 11.
  app.Advance(3.1);  // four fast balls at 0.67 s apart
  EXPECT_EQ(Manager().FastStreamBalls(), 11);
  Manager().DoSkill(Skill(SkillType::Ball10by15s, 15));
  EXPECT_EQ(Manager().SlowStreamBalls(), 10);
  // At 10.1 s the fast stream is done and the slow one, waiting since 3.1 s, has not dropped a
  // ball yet.
  app.Advance(7.0);  // the fast stream ends at 10 s
  EXPECT_EQ(Manager().FastStreamBalls(), 0);
  EXPECT_EQ(Manager().SlowStreamBalls(), 10);
  // Ten balls in 15 s are 1.5 s apart, so the first falls at about 11.5 s and the clock is at
  // 11.6.
  app.Advance(1.5);
  EXPECT_EQ(Manager().SlowStreamBalls(), 9);
  // The tenth is due at about 25 s, and the clock now reads 25.1.
  app.Advance(13.5);
  EXPECT_EQ(Manager().SlowStreamBalls(), 0);
  // Free balls: none of them was paid for.
  EXPECT_EQ(machine->GetStateChange().GetCommand().find('9'), std::string::npos);
}

}  // namespace
