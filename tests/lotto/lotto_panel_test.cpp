// The lotto's rules and panel on virtual time: editing and quick pick, the
// close time, the draw shown ball by ball, the prize paid once, both second
// chances, and the result check.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/lotto/lotto_data_check.h"
#include "client/lotto/lotto_manager.h"
#include "client/lotto/lotto_rules.h"
#include "client/lotto/lotto_side_panels.h"
#include "engine/ui/text.h"
#include "tests/lotto/lotto_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace lottotest {
namespace {

// --- The ticket ---------------------------------------------------------------

TEST(LottoTicketTest, EditsLeadToTheStepTheirNumbersCallFor) {
  // The step is worked out from which places are filled, not from the order of clicks: fewer than
  // five main numbers give SelectS1, five without a lucky number SelectS2, and all six WaitSubmit.
  LottoTicket ticket;
  EXPECT_EQ(ticket.Step(), LottoStatus::SelectS1);
  for (int n : {7, 8, 9, 10}) ticket.ClickMain(n);
  EXPECT_EQ(ticket.Step(), LottoStatus::SelectS1);
  ticket.ClickMain(7);  // a second click takes it out
  EXPECT_FALSE(ticket.HasMain(7));
  ticket.ClickMain(11);
  ticket.ClickMain(12);
  EXPECT_EQ(ticket.Step(), LottoStatus::SelectS2);
  ticket.ClickMain(13);  // five are set: nothing happens
  EXPECT_FALSE(ticket.HasMain(13));
  ticket.ClickLucky(8);  // the lucky number may equal a main number
  EXPECT_EQ(ticket.Step(), LottoStatus::WaitSubmit);
  // With 8 in both roles, a main click must leave the lucky place alone. The step falls back to
  // SelectS1 although the lucky number is still set, because missing main numbers come first.
  ticket.ClickMain(8);  // takes out the main number only
  EXPECT_FALSE(ticket.HasMain(8));
  EXPECT_EQ(ticket.nums[LottoTicket::kLuckyPlace], 8);
  EXPECT_EQ(ticket.Step(), LottoStatus::SelectS1);
  // 40 fills the gap left by 8, which completes the ticket; clearing the lucky place then leaves
  // five main numbers, so the step is SelectS2.
  ticket.ClickMain(40);
  ticket.ClearPlace(LottoTicket::kLuckyPlace);
  EXPECT_EQ(ticket.Step(), LottoStatus::SelectS2);
}

TEST(LottoRulesTest, SecondChancePrizesAndPools) {
  // The argument is the number of matches, and no match pays nothing. The panel tests below meet
  // the same values: 50,000 for one match and 500,000 for three.
  EXPECT_EQ(lotto_rules::GroupPrize(0), 0);
  EXPECT_EQ(lotto_rules::GroupPrize(1), 50000);
  EXPECT_EQ(lotto_rules::GroupPrize(3), 500000);
  EXPECT_EQ(lotto_rules::GroupPrize(6), 1250000);
  // The braces give the lucky number first, then the main numbers. Main numbers run from 0 to 59,
  // so 60 less the ticket's six different numbers leaves 54.
  const LottoNumData ticket{5, {1, 2, 3, 4, 6}};
  const std::vector<int> pool = lotto_rules::ExtraNumberPool(ticket);
  EXPECT_EQ(pool.size(), 54u);
  for (int n : {1, 2, 3, 4, 5, 6}) EXPECT_EQ(std::count(pool.begin(), pool.end(), n), 0) << n;

  // A fixed seed makes the random choices below the same in every run.
  engine::Random random(3);
  const LottoNumData draw{10, {10, 20, 30, 40, 50}};  // lucky 10 is also a drawn main number
  // The pool starts with the drawn lucky number, followed by one of the drawn main numbers. Since
  // 10 plays both parts in this draw, it must not be taken a second time.
  const std::vector<int> groupPool = lotto_rules::NewGroupPool(draw, random);
  EXPECT_EQ(groupPool[0], 10);
  EXPECT_THAT((std::vector<int>{20, 30, 40}), ::testing::Contains(groupPool[1]));
  EXPECT_EQ(std::set<int>(groupPool.begin(), groupPool.end()).size(), groupPool.size());  // no number twice
  // One group could be free of repeats by luck, so fifty are drawn from the same pool.
  for (int i = 0; i < 50; ++i) {
    const LottoNumData group = lotto_rules::GroupFromPool(groupPool, random);
    EXPECT_EQ(std::set<int>(group.commons.begin(), group.commons.end()).size(), 5u);
  }
  EXPECT_EQ(lotto_rules::Thousands(1000000), "1,000,000");
  EXPECT_EQ(lotto_rules::Thousands(999), "999");
}

// --- The panel -----------------------------------------------------------------

class LottoPanelTest : public GameTest {
 protected:
  // Two frames pass between opening and the first look at the panel, so tests read it after it has
  // been updated.
  LottoManager& OpenPanel() {
    LottoManager& panel = LottoManager::Open(app);
    app.AdvanceFrames(2);
    return panel;
  }
  /// A panel over a fresh record with the draw `secondsAway` from now and no ticket.
  LottoManager& Fresh(std::int64_t secondsAway, std::vector<Json> randoms = {}) {
    // Neither the open draw nor the last one has a ticket, so there is no result to show and the
    // panel begins with number selection.
    LogIn(Record(kClockStart + secondsAway, NoGroup(), NoGroup(), NoGroup(), Reward(2, 0, 0), std::move(randoms)));
    return OpenPanel();
  }
  /// A panel over the draw `drawn` of ticket `ticket` with `reward`.
  LottoManager& Drawn(Json ticket, Json drawn, Json reward, Json groups = Json::object(), std::vector<Json> lastDay = {}) {
    // The open draw is a day away and has no ticket, so what the panel shows comes from the last
    // draw alone.
    LogIn(Record(kClockStart + 86400, NoGroup(), ticket, drawn, reward, {}, std::move(lastDay)), std::move(groups));
    LottoManager& panel = OpenPanel();
    // Balls appear from 1.0 to 3.5 seconds and the prize step is done by 4.2, so 4.5 leaves a
    // small margin.
    app.Advance(4.5);  // every ball and the prize step
    return panel;
  }
  // Goes through the panel's own click handlers. The numbers come back in the change commands as
  // 3.14.25.36.47.9, main numbers first and the lucky one last.
  void FillTicket(LottoManager& panel) {
    for (int n : {3, 14, 25, 36, 47}) panel.OnMainNumber(n);
    panel.OnLuckyNumber(9);
  }
};

TEST_F(LottoPanelTest, AFreshRecordOpensOnTheMainGridAndQuickPickUsesTheServersGroups) {
  LottoManager& panel = Fresh(3600, {Group({1, 2, 3, 4, 5}, 17)});
  EXPECT_EQ(panel.State(), LottoStatus::SelectS1);
  EXPECT_EQ(panel.NextText(), "Quick Pick");
  // One button does two picks: on the main grid it fills the five main numbers from the server's
  // group, and on the next press it adds that group's lucky number.
  panel.OnNext();
  EXPECT_EQ(panel.State(), LottoStatus::SelectS2);
  EXPECT_EQ(panel.Ticket().ToNumData().commons, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(panel.MainCellStatus(3), ItemStatus::Select);
  EXPECT_EQ(panel.MainCellStatus(6), ItemStatus::Normal);
  panel.OnNext();  // the group's lucky number
  EXPECT_EQ(panel.Ticket().nums[5], 17);
  EXPECT_EQ(panel.State(), LottoStatus::WaitSubmit);
  EXPECT_EQ(panel.NextText(), "Submit");
  panel.OnPlace(5);
  EXPECT_EQ(panel.State(), LottoStatus::SelectS2);
  std::set<int> luckies;
  for (int i = 0; i < 20; ++i) {  // the group's lucky number was used: now each press draws one
    panel.OnNext();
    luckies.insert(panel.Ticket().nums[5]);
    panel.OnPlace(5);
  }
  // Twenty presses that kept returning the same number would leave a single entry in the set. More
  // than three different ones show that the server's 17 is not reused.
  EXPECT_GT(luckies.size(), 3u);
  for (int n : luckies) EXPECT_TRUE(n >= 0 && n <= 29) << n;

  panel.OnPlace(0);  // back to the main grid: the list is used up, so the pick is random
  panel.OnNext();
  const std::vector<int> mains = panel.Ticket().ToNumData().commons;
  EXPECT_EQ(std::set<int>(mains.begin(), mains.end()).size(), 5u);
  for (int n : mains) EXPECT_TRUE(n >= 0 && n <= 59) << n;
}

TEST_F(LottoPanelTest, ATicketIsTakenUntilThreeHundredSecondsBeforeTheDraw) {
  // 301 is the smallest whole number of seconds that is still accepted; the next test takes 300
  // and is refused.
  LottoManager& panel = Fresh(301);
  FillTicket(panel);
  panel.OnNext();
  EXPECT_EQ(panel.State(), LottoStatus::WaitOpen);
  EXPECT_EQ(Changes(), "la3.14.25.36.47.9");
  EXPECT_THAT(Paths(), ::testing::Contains("sync/sync"));  // sent at once
  EXPECT_EQ(panel.NextText(), "Repick");
  EXPECT_TRUE(panel.NextVideoMarkShown());
  // The submission also has to reach the local login record, not just the command text, because a
  // reopened panel is built from that record.
  EXPECT_EQ(LottoData::FromJson(Server().LottoData()).info.current.choose.commons.size(), 5u);
}

TEST_F(LottoPanelTest, AtThreeHundredSecondsBeforeTheDrawNothingIsSubmitted) {
  LottoManager& panel = Fresh(300);
  FillTicket(panel);
  panel.OnNext();
  // A refused ticket keeps its numbers and its step, and no change is recorded for the server.
  EXPECT_EQ(panel.State(), LottoStatus::WaitSubmit);
  EXPECT_EQ(Changes(), "");
}

TEST_F(LottoPanelTest, WaitingShowsTheCountdownThenTheDrawResultText) {
  // The ticket stands in both the open draw and the result, but no numbers are drawn yet. That
  // combination makes the panel wait instead of running the draw. 3,725 seconds are 1 hour, 2
  // minutes and 5 seconds.
  LogIn(Record(kClockStart + 3725, Group({1, 2, 3, 4, 5}, 6), Group({1, 2, 3, 4, 5}, 6), NoGroup(), Reward(2, 0, 0)));
  LottoManager& panel = OpenPanel();
  EXPECT_EQ(panel.State(), LottoStatus::WaitOpen);
  EXPECT_TRUE(panel.AdShown());
  EXPECT_EQ(panel.Place(0).label->GetText(), "1");
  EXPECT_EQ(panel.TimeText(), "01 : 02 : 05");
  app.Advance(3725);
  // The panel rewrites its time text on this event. In a launched game the controller's pulse
  // sends it every second; here the test sends it by hand.
  EventCenter::Get(app).Dispatch(GEventId::kRefreshLottoTime);
  EXPECT_EQ(panel.TimeText(), "Showing draw result.");
}

TEST_F(LottoPanelTest, TheDrawShowsBallByBallAndThePrizeIsPaidOnce) {
  // The ticket's 2 is both a main number and the lucky number, and so is the draw's. This shows
  // whether a ball marks only the place of its own kind.
  LogIn(Record(kClockStart + 86400, NoGroup(), Group({1, 2, 3, 4, 5}, 2), Group({1, 2, 30, 40, 50}, 2),
               Reward(2, 1000000, 3)));
  LottoManager& panel = OpenPanel();
  const int before = Tokens();
  EXPECT_EQ(panel.State(), LottoStatus::Opening);
  EXPECT_EQ(panel.NextText(), "Opening");
  // The checks sit on either side of the first ball at 1.0 seconds: 0.9 shows nothing and 1.1
  // shows one ball. The next step ends at 3.6, just after the sixth.
  app.Advance(0.9);
  EXPECT_EQ(panel.BallText(0), "");
  app.Advance(0.2);
  EXPECT_EQ(panel.BallText(0), "1");
  EXPECT_EQ(panel.BallText(1), "");
  app.Advance(2.5);  // all six at 1.0, 1.5 … 3.5 s
  EXPECT_EQ(panel.BallText(5), "2");
  EXPECT_EQ(panel.BallStatus(0), ItemStatus::Reward);
  // Ball 2 carries 30, which is not on the ticket, so it gets the plain look and not the reward
  // look.
  EXPECT_EQ(panel.BallStatus(2), ItemStatus::Select);
  EXPECT_EQ(panel.BallStatus(5), ItemStatus::SpReward);
  EXPECT_EQ(panel.Place(1).state, UserNumStatus::Reward);  // main 2 hit by ball 2 …
  EXPECT_EQ(panel.Place(5).state, UserNumStatus::SpReward);  // … and the lucky 2 by ball 6 only
  EXPECT_EQ(panel.State(), LottoStatus::Opening);
  // All balls are out at 3.6 seconds, yet the state changes only with the prize step, which has
  // happened by 4.2.
  app.Advance(0.6);
  EXPECT_EQ(panel.State(), LottoStatus::Opened);
  EXPECT_TRUE(panel.HitPanelShown());
  EXPECT_EQ(panel.PrizeText(), "1,000,000\n Tokens");
  EXPECT_EQ(Tokens() - before, 1000000);
  EXPECT_EQ(Changes(), "ld20231114");
  EXPECT_EQ(panel.NextText(), "Play Again");

  panel.OnClose();  // the result is cleared: opening again pays nothing more
  app.AdvanceFrames(30);
  LottoManager::Open(app);
  // Five seconds would be enough for a whole second draw with its prize step, so an unchanged
  // balance means the draw was not played again.
  app.Advance(5);
  EXPECT_EQ(panel.State(), LottoStatus::SelectS1);
  EXPECT_EQ(Tokens() - before, 1000000);
}

TEST_F(LottoPanelTest, ADollarPrizeReadsUsd) {
  // The reward type picks the unit: 3 reads as USD here, while 2 reads as tokens in the test
  // above.
  LottoManager& panel = Drawn(Group({1, 2, 3, 4, 5}, 6), Group({1, 2, 3, 4, 5}, 6), Reward(3, 100, 6));
  EXPECT_EQ(panel.PrizeText(), "100\n USD");
}

TEST_F(LottoPanelTest, AnExtraNumberIsNeverTheTicketsOwnAndAMissLeavesThePoolOneSmaller) {
  // Ticket and draw share no number, which leads to the second chance instead of the prize.
  // Without the A/B group of the next test, it offers one extra number per video.
  LottoManager& panel = Drawn(Group({1, 2, 3, 4, 5}, 6), Group({10, 20, 30, 40, 50}, 7), Reward(2, 0, 0));
  ASSERT_EQ(panel.State(), LottoStatus::OpenRepick);
  EXPECT_TRUE(panel.NoHitPanelShown());
  EXPECT_EQ(panel.PlayAgainText(), "Extra Number");
  EXPECT_EQ(panel.TokenText(), "Tokens won: 0");
  Videos(NativeStandIn::VideoAnswer::Complete);
  std::size_t pool = panel.SecondChancePool().size();
  EXPECT_EQ(pool, 54u);
  const int before = Tokens();
  // The number of rounds depends on chance, but the loop ends: each round takes one number out of
  // the pool, nothing is put back, and the drawn main numbers are among the 54.
  while (panel.State() == LottoStatus::OpenRepick) {
    panel.OnPlayAgain();
    EXPECT_TRUE(panel.VideoLocked());
    panel.OnNotNow();  // ignored while the video runs
    WatchVideo();
    // After the video the number flashes for about a second, and the lock is lifted only when that
    // is over.
    app.Advance(1.1);
    EXPECT_FALSE(panel.VideoLocked());
    EXPECT_EQ(panel.SecondChancePool().size(), --pool);
    // The extra number is shown in the ticket's first place, where the old number 1 stood.
    const int extra = panel.Ticket().nums[0];
    EXPECT_THAT((std::vector<int>{1, 2, 3, 4, 5, 6}), Not(::testing::Contains(extra)));
    ASSERT_THAT(Changes(), HasSubstr(std::to_string(extra)));
  }
  EXPECT_EQ(panel.State(), LottoStatus::RepickOneEnd);
  EXPECT_EQ(Tokens() - before, 50000);
  EXPECT_EQ(panel.TokenText(), "You won 50,000 tokens!");
  EXPECT_THAT(Changes(), HasSubstr("ld20231114"));
}

TEST_F(LottoPanelTest, ANewGroupFromTheServerPaysByItsMatches) {
  // The replacement group shares 10, 20 and 30 with the draw, while 44, 55 and the lucky 8 miss.
  // Three matches pay 500,000.
  LottoManager& panel = Drawn(Group({1, 2, 3, 4, 5}, 6), Group({10, 20, 30, 40, 50}, 7), Reward(2, 0, 0),
                              Json{{"new_lotto_ad", "B"}}, {Group({10, 20, 30, 44, 55}, 8)});
  EXPECT_EQ(panel.PlayAgainText(), "Repick");
  Videos(NativeStandIn::VideoAnswer::Complete);
  const int before = Tokens();
  panel.OnPlayAgain();
  // Stopping 0.05 seconds after the video ends lets the next two steps bracket the flash: 0.95
  // seconds after the video it still runs, at 1.15 it is over.
  app.Advance(NativeStandIn::kVideoSeconds + 0.05);  // the video closes
  app.Advance(0.9);
  EXPECT_EQ(panel.State(), LottoStatus::OpenRepick);  // still flashing
  app.Advance(0.2);
  EXPECT_EQ(panel.State(), LottoStatus::RepickOneEnd);
  EXPECT_EQ(Tokens() - before, 500000);
  EXPECT_EQ(panel.Place(0).state, UserNumStatus::Reward);
  EXPECT_EQ(panel.Place(3).state, UserNumStatus::Selected);
  // The new group is recorded before the draw is settled, and the settling command carries the
  // date of the last draw.
  EXPECT_EQ(Changes(), "lf10.20.30.44.55.8,ld20231114");
}

TEST_F(LottoPanelTest, AVideoClosedEarlyGivesNoSecondChance) {
  LottoManager& panel = Drawn(Group({1, 2, 3, 4, 5}, 6), Group({10, 20, 30, 40, 50}, 7), Reward(2, 0, 0));
  // The toast has to be in place before the video starts, since it shows only tips given from then
  // on.
  CatchTips();
  Videos(NativeStandIn::VideoAnswer::Incomplete);
  panel.OnPlayAgain();
  app.Advance(NativeStandIn::kSkipSeconds + 0.5);  // closed early, the tip still showing
  EXPECT_EQ(Tip(), "Watch the whole video to get the reward.");  // the key's text, not the key
  app.Advance(1.5);
  EXPECT_FALSE(panel.VideoLocked());
  EXPECT_EQ(panel.State(), LottoStatus::OpenRepick);
  // An unfinished video uses up nothing: the pool keeps its 54 numbers, no change is recorded, and
  // the offer can still be taken or declined.
  EXPECT_EQ(panel.SecondChancePool().size(), 54u);
  EXPECT_EQ(Changes(), "");
  panel.OnNotNow();  // declined: settled, back to a new ticket
  EXPECT_EQ(Changes(), "ld20231114");
  EXPECT_EQ(panel.State(), LottoStatus::SelectS1);
}

TEST_F(LottoPanelTest, ARepickAfterAVideoReplacesTheSubmittedTicket) {
  LogIn(Record(kClockStart + 3600, Group({1, 2, 3, 4, 5}, 6), Group({1, 2, 3, 4, 5}, 6), NoGroup(), Reward(2, 0, 0)));
  LottoManager& panel = OpenPanel();
  Videos(NativeStandIn::VideoAnswer::Complete);
  panel.OnNext();
  WatchVideo();
  EXPECT_TRUE(panel.IsRepick());
  EXPECT_EQ(panel.State(), LottoStatus::SelectS1);
  panel.OnClose();  // closing cancels the repick and keeps the panel open on the ticket
  EXPECT_FALSE(panel.IsRepick());
  EXPECT_EQ(panel.State(), LottoStatus::WaitOpen);
  EXPECT_TRUE(panel.isShow);
  // The first video paid for a repick that was cancelled, so a new repick needs another video.
  panel.OnNext();
  WatchVideo();
  FillTicket(panel);
  panel.OnNext();
  EXPECT_EQ(panel.State(), LottoStatus::WaitOpen);
  // A replacement is recorded with lb, where a first submission uses la. The cancelled repick left
  // no command behind.
  EXPECT_EQ(Changes(), "lb3.14.25.36.47.9");
}

TEST_F(LottoPanelTest, TheHistoryListsFourDrawsUntilTheLongerOneIsBought) {
  std::vector<Json> history;
  for (int i = 0; i < 6; ++i) {
    Json entry = Group({i, 11, 22, 33, 44}, 5);
    // Only the first entry has a different date, so the row text below also proves that row 0
    // shows the first entry.
    entry["date"] = i == 0 ? "20210307" : "20210306";
    history.push_back(entry);
  }
  LogIn(Record(kClockStart + 3600, NoGroup(), NoGroup(), NoGroup(), Reward(2, 0, 0), {}, {}, history));
  LottoManager& panel = OpenPanel();
  panel.OnHistory();
  app.AdvanceFrames(2);
  LottoHistoryPanel& list = panel.History();
  EXPECT_EQ(list.Rows(), 4);
  EXPECT_TRUE(list.MoreShown());
  EXPECT_EQ(list.RowText(0), "——    March 07,2021   —— 0 11 22 33 44 5");
  Videos(NativeStandIn::VideoAnswer::Complete);
  list.OnMore();
  WatchVideo();
  // Buying the longer list fills the panel that is already open; it does not have to be opened
  // again.
  EXPECT_EQ(list.Rows(), 6);
  EXPECT_FALSE(list.MoreShown());
  EXPECT_EQ(Changes(), "le");
}

// --- The result check ----------------------------------------------------------------

class LottoCheckTest : public GameTest {
 protected:
  void SetUp() override {
    LogIn(Record(kClockStart + 10, Group({1, 2, 3, 4, 5}, 6), Group({1, 2, 3, 4, 5}, 6), NoGroup(), Reward(2, 0, 0)));
    // The remainder spreads players over the first seconds after a draw. With the draw 10 seconds
    // away, this user first asks at 12 seconds.
    Account().userId = "1001";  // 1001 % 3 = 2 seconds after the draw
    LottoDataCheck::Instance(app)->Setup();
  }
  std::size_t Asked() { return Sent("lotto/info").size(); }
};

TEST_F(LottoCheckTest, AsksFromTheDrawTimeUntilAnOfficialResultComesThenStops) {
  int refreshed = 0;
  struct Counter {
    int* n;
    void Hit() { ++*n; }
  } counter{&refreshed};
  EventCenter::Get(app).Add(GEventId::kRefreshLottoState, EventCallback<>(&counter, &Counter::Hit));
  const Json waiting = LottoData::FromJson(Server().LottoData()).info.ToJson();
  On("lotto/info").Reply(200, nettest::Envelope(waiting, 0, kClockStart + 12));
  // At 11.5 seconds the draw time has passed but the user's own delay has not, so nothing may have
  // been sent yet.
  app.Advance(11.5);
  EXPECT_EQ(Asked(), 0u);
  app.Advance(1.0);  // 12 s: the draw time and 2
  EXPECT_EQ(Asked(), 1u);
  app.Advance(2.0);
  // Requests went out at 12, 13 and 14 seconds. An answer without official numbers does not fire
  // the refresh event either.
  EXPECT_EQ(Asked(), 3u);  // "no official": again every second
  EXPECT_EQ(refreshed, 0);

  Json drawn = waiting;
  drawn["result"]["result"] = Group({1, 9, 8, 7, 6}, 6);
  drawn["msg"] = "";
  // The earlier rule is removed first, so that the next request gets the drawn result and not the
  // waiting answer.
  fake.ClearRules();
  On("lotto/info").Reply(200, nettest::Envelope(drawn, 0, kClockStart + 15));
  app.Advance(1.0);
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(LottoData::FromJson(Server().LottoData()).info.result.result.lucky, 6);
  const std::size_t asked = Asked();
  app.Advance(5);
  EXPECT_EQ(Asked(), asked);  // stopped
}

TEST_F(LottoCheckTest, AFailureIsAskedAgainAndANewOpenDrawEndsTheWait) {
  On("lotto/info").Reply(500, "");
  app.Advance(13);
  EXPECT_GE(Asked(), 1u);
  // The request flag has to be down again after a failed answer, as it is after a good one.
  EXPECT_FALSE(Server().isRequesting);
  // No ticket took part: the server has moved to the next draw.
  Json next = LottoData::FromJson(Server().LottoData()).info.ToJson();
  // The answer still has no drawn numbers and keeps its "no official" message, so it is the later
  // draw time that ends the asking.
  next["current"]["end_timestamp"] = kClockStart + 86400;
  next["result"]["choose"] = NoGroup();
  fake.ClearRules();
  On("lotto/info").Reply(200, nettest::Envelope(next, 0, kClockStart + 20));
  // Eight seconds leave room for the retry after the failures. The five seconds further down then
  // show that the new record stopped the requests.
  app.Advance(8);
  EXPECT_EQ(LottoData::FromJson(Server().LottoData()).info.current.end_timestamp, kClockStart + 86400);
  const std::size_t asked = Asked();
  app.Advance(5);
  EXPECT_EQ(Asked(), asked);  // waits for that draw
}

}  // namespace
}  // namespace lottotest
