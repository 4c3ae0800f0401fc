// The double-token offer and its display driver: the period a video adds,
// the cool-down of group C, the failures, and the group looks applied once.
#include "client/ui/token_2x_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/data/analytics.h"
#include "client/data/player_data.h"
#include "client/i18n/language_manager.h"
#include "client/net/api_manager.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/nimbo_actions.h"
#include "client/sdk/sdk_manager.h"
#include "engine/app/app.h"
#include "tests/sdk/sdk_fixture.h"
#include "tests/ui/ui_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using Answer = NativeStandIn::VideoAnswer;

TEST(Token2xPeriod, AVideoAddsFiveMinutesWithoutCountingItsOwnLengthAndAtMostTwentyAhead) {
  constexpr std::int64_t click = 1'700'000'000;
  struct Case {
    const char* what;
    std::int64_t endAtClick;
    std::int64_t now;
    std::int64_t end;
  };
  // Times are written relative to the click. In the second case 1100 + 30 + 300 would end 1430 s
  // after the click, but the cap allows 1200 s from now, so it ends at 1230. In the third, the 10
  // s left at the click are kept although the video took 30 s, giving 30 + 10 + 300 = 340.
  const Case cases[] = {
      {"running: paused for the 30 s video, then 300 s more", click + 600, click + 30, click + 600 + 30 + 300},
      {"running close to the cap: twenty minutes from now", click + 1100, click + 30, click + 30 + 1200},
      {"ran out during the video: what it had left, then 300 s", click + 10, click + 30, click + 30 + 10 + 300},
      {"never started: 300 s from now", 0, click + 30, click + 30 + 300},
      {"over before the click: 300 s from now", click - 500, click + 30, click + 30 + 300},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Token_2x_Panel::ExtendedEnd(c.endAtClick, click, c.endAtClick, c.now), c.end) << c.what;
}

class Token2xTest : public uitest::PanelsTest {
 protected:
  Token2xTest() {
    On("sync/sync").Hold();
    SDKManager::Get(app).Start();
    // The sink is set before any test logs in, so no later event is missed. The log already exists
    // here, because member initialisers run before the constructor's body.
    Analytics::SetSink(app, events);
  }
  Token_2x_Panel& Offer() { return *panels->token2x; }
  // Counts the requests to play a rewarded video, which shows whether a click really reached the
  // native side.
  int Played() {
    int n = 0;
    for (const auto& call : NativeStandIn::Get(app).Calls())
      n += call.action == NimboActions::ACTION_VOID_PLAY_HIGHER_REWARDED;
    return n;
  }
  std::int64_t Now() { return APIManager::Instance(app)->GetServerTime(); }
  /// Clicks for a video and returns on the frame it closed.
  void WatchVideo(Answer answer) {
    NativeStandIn& standIn = NativeStandIn::Get(app);
    standIn.SetVideoAnswer(answer);
    Offer().OnAddClick();
    // One frame lets the video appear; without it the loop could see nothing showing and stop at
    // once.
    app.AdvanceFrames(1);
    // Stops on the frame the video closes, so that Now() still equals the time the reward was
    // counted from. The limit of twice the video's length keeps a video that never closes from
    // hanging the test.
    for (double t = 0; t < 2 * NativeStandIn::kVideoSeconds && standIn.NowShowing() != NativeStandIn::Showing::Nothing;
         t += engine::App::kHeadlessFrameDelta)
      app.AdvanceFrames(1);
  }
  /// Group `group` asked for and applied; the offer open.
  void OpenInGroup(int group) {
    // The group is applied on the next frame, so a frame has to pass before the click for the
    // offer to open with that group's look and events.
    ABC_Token_2x::SetAB(app, group);
    app.AdvanceFrames(1);
    Main().Token_2x_Click();
    Settle();
  }

  std::shared_ptr<pegtest::EventLog> events = std::make_shared<pegtest::EventLog>();
};

TEST_F(Token2xTest, AWatchedVideoStartsFiveMinutesRecordsTheVideoAndCoolsGroupCDown) {
  Enter();
  OpenInGroup(3);
  ASSERT_TRUE(Offer().isShow);
  EXPECT_THAT(events->names, Contains("2xTokens_ad_C_pop"));
  WatchVideo(Answer::Complete);

  const PlayerAccountData& account = PlayerData::Account(app);
  EXPECT_EQ(account.Token2x_time, Now() + Token_2x_Panel::kVideoSeconds);
  EXPECT_EQ(account.Token2X_cool_time, Now() + Token_2x_Panel::kCoolDownSeconds);
  EXPECT_FALSE(Offer().isShow);
  EXPECT_THAT(events->names, Contains("2xTokens_ad_C_watched"));
  EXPECT_THAT(events->names, Contains("2xTokens_ad_C"));
  // The change names the network of the video just watched.
  const economy::StateChange& log = Machine().GetStateChange();
  EXPECT_THAT(log.GetCommand(), ::testing::EndsWith("ka"));
  // Asserted first because at() below would throw on a missing index.
  ASSERT_TRUE(log.GetAds().contains(log.GetChangeIndex()));
  EXPECT_EQ(log.GetAds().at(log.GetChangeIndex()), (economy::AdInfo{"standin_rewarded", "standin"}));

  // Opened again during the cool-down: the wait instead of the video.
  const int videos = Played();
  Settle();  // the pop-out is over
  Main().Token_2x_Click();
  Settle();
  EXPECT_TRUE(Offer().afterBtn->ActiveInHierarchy());
  EXPECT_FALSE(Offer().addBtn->ActiveInHierarchy());
  EXPECT_THAT(TextOf(Offer().afterLabel), ::testing::MatchesRegex("Available in [0-9][0-9]s"));
  // Called directly because the button is hidden now. The handler itself must refuse: it shows the
  // tip and asks for no video.
  Offer().OnAddClick();
  EXPECT_EQ(Toast(), LanguageManager::Text(app, "string_take_break"));
  EXPECT_EQ(Played(), videos);
  // Part of the cool-down has already passed, so advancing by its full length surely goes beyond
  // its end.
  app.Advance(Token_2x_Panel::kCoolDownSeconds);
  EXPECT_TRUE(Offer().addBtn->ActiveInHierarchy());
  EXPECT_FALSE(Offer().afterBtn->ActiveInHierarchy());
}

TEST_F(Token2xTest, AnotherVideoWhileThePeriodRunsExtendsItUpToTwentyMinutes) {
  Enter();
  OpenInGroup(2);  // no cool-down outside group C
  // Five videos are needed: four add 4 × 300 = 1200 s, but some seconds run off between them, so
  // only the fifth reaches the cap of 1200 s ahead.
  for (int video = 0; video < 5; ++video) {
    // A watched video closes the offer, so it is opened again before the next one.
    if (video > 0) {
      Settle();
      Main().Token_2x_Click();
      Settle();
    }
    WatchVideo(Answer::Complete);
  }
  EXPECT_EQ(PlayerData::Account(app).Token2x_time, Now() + Token_2x_Panel::kMaxAheadSeconds);
  EXPECT_THAT(events->names, Contains("2xTokens_ad_B_watched"));
}

TEST_F(Token2xTest, AVideoClosedEarlyOrMissingAddsAndRecordsNothing) {
  struct Case {
    Answer answer;
    const char* event;
    const char* tipKey;
  };
  for (const Case& c : {Case{Answer::Incomplete, "Token2x_5mins_AD_fail", "string_ad_not_complete"},
                        Case{Answer::NotReady, "Ad_not_ready", "string_ad_not_ready"}}) {
    SCOPED_TRACE(c.event);
    // Both cases share one fixture, so the login happens only in the first.
    if (!panels) Enter();
    OpenInGroup(3);
    // Drops the events of the opening and of the previous case, so that the match below can come
    // only from this video.
    events->names.clear();
    const int changes = Machine().GetStateChange().GetChangeIndex();
    WatchVideo(c.answer);
    EXPECT_THAT(events->names, Contains(c.event));
    EXPECT_EQ(Toast(), LanguageManager::Text(app, c.tipKey));
    EXPECT_EQ(PlayerData::Account(app).Token2x_time, 0);
    EXPECT_EQ(Machine().GetStateChange().GetChangeIndex(), changes);
    EXPECT_TRUE(Offer().isShow);
    // A failed video leaves the offer open, so it is closed here and given time before the next
    // case opens it again.
    PanelMgr::HidePanel(Offer());
    app.Advance(2.5);
  }
}

TEST_F(Token2xTest, AGroupAskedForIsAppliedOnceOnTheNextFrame) {
  Enter();
  struct Case {
    int asked;
    bool lookA;
    const char* event;
  };
  for (const Case& c : {Case{1, true, "2xTokens _Group_A"}, Case{2, false, "2xTokens _Group_B"},
                        Case{3, false, "2xTokens _Group_C"}}) {
    SCOPED_TRACE(c.event);
    events->names.clear();
    ABC_Token_2x::SetAB(app, c.asked);
    app.AdvanceFrames(3);
    // An applied request is stored with its sign flipped: 3 becomes -3. That keeps the following
    // frames from applying it again, which the count of one event after three frames confirms.
    EXPECT_EQ(ABC_Token_2x::AB(app), -c.asked);
    EXPECT_EQ(Offer().groupA->ActiveSelf(), c.lookA);
    // Groups B and C share one look, so only group A shows the other object.
    EXPECT_EQ(Offer().groupB->ActiveSelf(), !c.lookA);
    EXPECT_EQ(std::count(events->names.begin(), events->names.end(), c.event), 1);
  }
  // Nothing asked for (the game's own state): nothing is applied or sent.
  ABC_Token_2x::SetAB(app, 0);
  events->names.clear();
  app.AdvanceFrames(3);
  EXPECT_THAT(events->names, Not(Contains(::testing::StartsWith("2xTokens"))));
}

}  // namespace
