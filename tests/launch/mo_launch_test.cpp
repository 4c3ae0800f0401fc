/*
 * Drives the launch from its first request to the entered board, against scripted answers and on
 * virtual time. Entry needs two things, in either order: a loaded board and the end of the
 * attribution wait. The tests hold back one or the other: holdConfigs keeps the board away until
 * ReleaseAll, and the wait ends by event 10007 or by its timer. What the launch reads at its
 * start, such as hooks and stored values, has to be set before Launch. Several tables build a new
 * LaunchRig per case, because a launch leaves its App changed.
 */
#include "client/launch/mo_launch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/board/board_context.h"
#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/framework/g_event_id.h"
#include "client/app/game_platform.h"
#include "client/launch/main_mode_hooks.h"
#include "client/net/login_manager.h"
#include "client/net/net_bridge.h"
#include "client/net/player_data_server.h"
#include "client/net/server_alerts.h"
#include "client/sdk/ad_panel.h"
#include "client/slots/big_win_panel.h"
#include "engine/storage/file_writer.h"
#include "client/launch/launch_scene.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tests/framework/log_capture.h"
#include "tests/launch/launch_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using nettest::Envelope;

namespace {

using MoLaunchTest = launchtest::LaunchTest;

// Tries 56 names, "Grid11" to "Grid78", and counts those that exist. The tests expect 49, so seven
// of the names must be absent; a board with an extra column would give a higher count.
int Cells(engine::App& app) {
  int cells = 0;
  for (int row = 1; row <= 7; ++row)
    for (int column = 1; column <= 8; ++column)
      if (app.Scenes().Find("Grid" + std::to_string(row) + std::to_string(column))) ++cells;
  return cells;
}

TEST_F(MoLaunchTest, FirstStartLogsInAsGuestThenLoadsAndEntersTheBoard) {
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  // Enough frames for the whole chain of requests to go out; the last one, "configs", stays
  // unanswered.
  app.AdvanceFrames(5);
  EXPECT_THAT(Paths(), ElementsAre("upgrade/check", "user/guest", "support/idfa_appsflyer_id", "configs"));
  EXPECT_FALSE(BoardLoaded());  // not before the configuration

  fake.ReleaseAll();
  app.AdvanceFrames(3);
  ASSERT_TRUE(BoardLoaded());
  EXPECT_TRUE(Driver().IsEntered());
  ASSERT_NE(PlayerDataServer::GetStateMachine(app), nullptr);
  // Board and server sync must share one state machine, or what is played on the board would not
  // be what gets synced.
  EXPECT_EQ(BoardContext::Get(app).Machine(), PlayerDataServer::GetStateMachine(app));
  EXPECT_EQ(Cells(app), 49);
  EXPECT_EQ(events->names.front(), "Game_start");
  EXPECT_EQ(events->Count("Game_enter"), 1);
}

// The ball offer's jackpot has no banner of its own: it shows on the scene's.
TEST_F(MoLaunchTest, TheBallOffersJackpotWinsOnTheBoardsBigWinBanner) {
  ScriptServer();
  Launch();
  ASSERT_TRUE(AdvanceUntil([this] { return Driver().IsEntered(); }, 5));
  // Checked before the call, since the launch has to have put a banner function here by now;
  // without one the next line could not run.
  ASSERT_TRUE(AdPanel::Get(app).bigWinBanner);
  AdPanel::Get(app).bigWinBanner(AdPanel::kJackpotTokens, CurrencyType::Coin);
  engine::GameObject* banner = app.Scenes().Find("BigWinPanel");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->GetComponent<BigWinPanel>()->Playing());
  // Written out as text and not built from kJackpotTokens, so a change to the amount or to its
  // format shows up here.
  EXPECT_EQ(banner->GetComponent<BigWinPanel>()->mAmountText->GetText(), "+50000");
  EXPECT_EQ(banner->GetComponent<BigWinPanel>()->currencyIcon->GetText(), BigWinPanel::kTokenIcon);
}

TEST_F(MoLaunchTest, AConfigurationThatArrivesTwiceLoadsTheBoardOnce) {
  ScriptServer();
  Launch();
  app.AdvanceFrames(5);
  ASSERT_TRUE(Driver().IsEntered());

  // Repeats by hand the completion that the first configuration has already caused. The board is
  // loaded and entered at this point, so neither may happen again.
  LoginManager::Instance(app)->LoadingAPICompleted();
  app.AdvanceFrames(2);
  EXPECT_EQ(Boards(), 1);
  EXPECT_EQ(events->Count("Game_enter"), 1);
}

TEST_F(MoLaunchTest, TheLaunchScreenShowsTheTurningCircleTheClimbingCounterAndTheCaption) {
  // With the configuration held back the board cannot load, so the launch screen stays up for the
  // whole test.
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.Advance(0.5);
  engine::GameObject* canvas = app.Scenes().Find(LaunchScreen::kCanvasName);
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
  engine::GameObject* circle = canvas->FindChild(LaunchScreen::kCircleName);
  ASSERT_NE(circle, nullptr);
  ASSERT_NE(LaunchText(LaunchScreen::kProcessTextName), nullptr);
  ASSERT_NE(LaunchText(LaunchScreen::kDescTextName), nullptr);
  // No language table is hooked in here, so the fallback is shown.
  EXPECT_EQ(LaunchText(LaunchScreen::kDescTextName)->GetText(), MoLaunch::kCaptionFallback);

  const float turnedEarly = circle->LocalEulerAngles().z;
  const int shownEarly = Shown();
  EXPECT_LT(turnedEarly, 0);  // backwards
  EXPECT_GT(shownEarly, 0);
  // Half a second at 25 a second is 12.5, rounded up to 13 for the bound.
  EXPECT_LE(shownEarly, 13);  // 25 a second at most
  EXPECT_THAT(LaunchText(LaunchScreen::kProcessTextName)->GetText(), HasSubstr("%"));

  app.Advance(1);
  EXPECT_LT(circle->LocalEulerAngles().z, turnedEarly);
  EXPECT_GT(Shown(), shownEarly);
  // This makes 11.5 seconds in all, far more than the 4 seconds that 100 steps take at 25 a
  // second, so the counter must be standing at its ceiling.
  app.Advance(10);
  EXPECT_EQ(Shown(), MoLaunch::kFullCeiling);  // Android: no wait, so the ceiling is 100
  EXPECT_FALSE(BoardLoaded());                 // and it stays there while the login takes
}

TEST_F(MoLaunchTest, TheCaptionComesFromTheLanguageTableWhenItHasTheKey) {
  struct Case {
    std::function<std::optional<std::string>(std::string_view)> table;
    std::string shown;
  };
  // Three states of the table: no function at all, a function without an entry for the key, and
  // one that answers. The last puts the key into its answer, so the shown text also proves which
  // key was asked for.
  const Case cases[] = {
      {{}, std::string(MoLaunch::kCaptionFallback)},
      {[](std::string_view) { return std::nullopt; }, std::string(MoLaunch::kCaptionFallback)},
      {[](std::string_view key) { return std::optional<std::string>("text of " + std::string(key)); },
       "text of string_google_inc"},
  };
  for (const Case& c : cases) {
    launchtest::LaunchRig rig;
    // Hooked in before Launch, because the caption is made as the launch screen starts.
    MainModeHooks::Of(rig.app).localizedText = c.table;
    rig.Launch();
    rig.app.AdvanceFrames(2);
    ASSERT_NE(rig.LaunchText(LaunchScreen::kDescTextName), nullptr);
    EXPECT_EQ(rig.LaunchText(LaunchScreen::kDescTextName)->GetText(), c.shown);
  }
}

TEST_F(MoLaunchTest, TheStoredLanguageIsAppliedAtStartAndNoneMeansEnglish) {
  struct Case {
    std::optional<int> stored;
    int applied;
  };
  // A missing value, 42 and -1 all end as 0, while 5 and 9 are applied as stored: a value outside
  // the known languages must not get through.
  const Case cases[] = {{std::nullopt, 0}, {5, 5}, {9, 9}, {42, 0}, {-1, 0}};
  for (const Case& c : cases) {
    launchtest::LaunchRig rig;
    if (c.stored) DataManager::SetInt(rig.app, PrefKeys::LocalLanguage, *c.stored);
    std::vector<int> applied;
    NetBridge::Of(rig.app).applyLanguage = [&applied](int language) { applied.push_back(language); };
    rig.Launch();
    rig.app.AdvanceFrames(2);
    // ElementsAre with one value also demands a single call. The message prints -100 for "nothing
    // stored", as -1 is a case of its own.
    EXPECT_THAT(applied, ElementsAre(c.applied)) << (c.stored ? *c.stored : -100);
  }
}

TEST_F(MoLaunchTest, TheAdvertisingIdIsStoredInTheSaveWhenItArrives) {
  std::function<void(std::string)> answer;
  // Keeps the callback instead of answering, so the test decides when the id arrives.
  MainModeHooks::Of(app).requestAdvertisingId = [&answer](std::function<void(std::string)> arrived) {
    answer = std::move(arrived);
  };
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.AdvanceFrames(2);
  ASSERT_TRUE(answer);  // asked at start, answered later
  // Until the answer comes the field stays empty; the launch goes on without waiting for it.
  EXPECT_EQ(PlayerData::Account(app).idfa, "");
  app.Advance(1);
  answer("38400000-8cf0-11bd-b23e-10b96e40000d");
  EXPECT_EQ(PlayerData::Account(app).idfa, "38400000-8cf0-11bd-b23e-10b96e40000d");

  app.Get<engine::FileWriter>().Flush();  // saves are written off the frame
  // A second App on the same folder has nothing in memory, so the id it finds must come from the
  // written save. It needs the same save secret as the first.
  engine::App reader(folder.AppOptions());
  PlayerData::Setup(reader, {settings.SaveSecretOf(), [] { return 20260101; }});
  EXPECT_EQ(PlayerData::Account(reader).idfa, "38400000-8cf0-11bd-b23e-10b96e40000d");
}

// --- The attribution wait ---------------------------------------------------------

TEST_F(MoLaunchTest, WithoutAWaitTheGameIsEnteredOnTheFrameTheBoardLoads) {
  struct Case {
    const char* platform;
    bool organic;
  };
  // Android does not wait, whatever isOranic says; "ios" and "editor" do not wait when it is
  // false. Their organic cases are in the next test.
  const Case cases[] = {{"android", true}, {"android", false}, {"ios", false}, {"editor", false}};
  for (const Case& c : cases) {
    launchtest::LaunchRig rig;
    rig.ScriptServer();
    PlayerData::Account(rig.app).isOranic = c.organic;
    rig.Launch(c.platform);
    rig.app.AdvanceFrames(1);
    // True after one frame, long before the board: with no wait, this half of the entry is settled
    // at the start.
    EXPECT_TRUE(rig.Driver().OrganicSuc()) << c.platform;
    // The loop stops on the frame the board appears, so the check below it fails if the entry
    // comes even one frame later.
    ASSERT_TRUE(rig.AdvanceUntil([&] { return rig.BoardLoaded(); }, 1)) << c.platform;
    EXPECT_TRUE(rig.Driver().IsEntered()) << c.platform << " " << c.organic;
  }
}

TEST_F(MoLaunchTest, AnOrganicWaitHoldsTheCounterAndEndsWithItsTimer) {
  struct Case {
    const char* platform;
    double wait;
    int timeoutEvents;
  };
  // Both platforms end the wait by timer, but the timeout event is expected on "ios" alone.
  const Case cases[] = {{"ios", MoLaunch::kIosWaitSeconds, 1}, {"editor", MoLaunch::kEditorWaitSeconds, 0}};
  for (const Case& c : cases) {
    launchtest::LaunchRig rig;
    rig.ScriptServer();
    rig.Launch(c.platform);
    MoLaunch& driver = rig.Driver();
    rig.app.Advance(c.wait / 2);
    ASSERT_TRUE(driver.SceneSuc()) << c.platform;  // the board loaded long before the wait ends
    EXPECT_FALSE(driver.IsEntered());
    // While the wait runs the counter's ceiling is lowered, so the player does not see 100 before
    // the game can be entered.
    EXPECT_EQ(driver.MaxProcess(), MoLaunch::kWaitCeiling);
    EXPECT_GE(rig.Shown(), MoLaunch::kLoadedFloor) << c.platform;
    EXPECT_LE(rig.Shown(), MoLaunch::kWaitCeiling) << c.platform;

    // The two halves bring the clock to 0.1 seconds before the end of the wait, and the 0.2 that
    // follow to 0.1 after it. The entry is thus pinned to the timer within a fifth of a second.
    rig.app.Advance(c.wait / 2 - 0.1);
    EXPECT_FALSE(driver.IsEntered()) << c.platform;
    EXPECT_EQ(rig.Shown(), MoLaunch::kWaitCeiling) << c.platform;
    rig.app.Advance(0.2);
    EXPECT_TRUE(driver.IsEntered()) << c.platform;
    EXPECT_EQ(rig.events->Count("appsflyer_data_timeout"), c.timeoutEvents) << c.platform;
    // Running out of time decides nothing about the player: the account stays organic.
    EXPECT_TRUE(PlayerData::Account(rig.app).isOranic);
    EXPECT_EQ(rig.events->Count("Game_enter"), 1);
  }
}

TEST_F(MoLaunchTest, OnIosEvent10007EndsTheWaitFirstAndTheTimerLaterChangesNothing) {
  ScriptServer();
  Launch("ios");
  // The board must be there first, so that the event is the one thing still lacking.
  ASSERT_TRUE(AdvanceUntil([&] { return Driver().SceneSuc(); }, 2));
  app.Advance(2);
  const int shown = Shown();
  EXPECT_GE(shown, MoLaunch::kLoadedFloor);
  EXPECT_LE(shown, MoLaunch::kWaitCeiling);
  EXPECT_FALSE(Driver().IsEntered());

  EventCenter::Get(app).Dispatch(GEventId::kOranicGeted);
  // No frame passes between the event and this check: the handler enters the game itself.
  EXPECT_TRUE(Driver().IsEntered());
  // Goes beyond the moment the timer would have run out. A timer left running would show as a
  // timeout event or a second entry.
  app.Advance(MoLaunch::kIosWaitSeconds + 2);
  EXPECT_EQ(events->Count("Game_enter"), 1);
  EXPECT_EQ(events->Count("appsflyer_data_timeout"), 0);
  EXPECT_EQ(Boards(), 1);
}

TEST_F(MoLaunchTest, AnAttributionAnswerWhileTheLoginTakesLongStopsTheWaitTimer) {
  for (const char* platform : {"ios", "editor"}) {
    launchtest::LaunchRig rig;
    // The held configuration makes the login outlast the attribution wait.
    rig.ScriptServer(/*holdConfigs=*/true);
    rig.Launch(platform);
    rig.app.Advance(1);
    // The attribution service decides "not organic", then reports.
    PlayerData::Account(rig.app).isOranic = false;
    EventCenter::Get(rig.app).Dispatch(GEventId::kOranicGeted);
    // Longer than the wait on "ios". The timer must have been stopped by the answer: there may be
    // no timeout event, and the "not organic" decision must survive.
    rig.app.Advance(MoLaunch::kIosWaitSeconds + 5);
    EXPECT_EQ(rig.events->Count("appsflyer_data_timeout"), 0) << platform;
    EXPECT_FALSE(PlayerData::Account(rig.app).isOranic) << platform;
    // The wait is over, yet the entry still needs the board.
    EXPECT_FALSE(rig.Driver().IsEntered());

    rig.fake.ReleaseAll();
    ASSERT_TRUE(rig.AdvanceUntil([&] { return rig.BoardLoaded(); }, 1)) << platform;
    // The answer given long before is remembered, so the board's arrival alone completes the
    // entry.
    EXPECT_TRUE(rig.Driver().IsEntered()) << platform;
  }
}

TEST_F(MoLaunchTest, Event10007TwiceEntersTheGameOnce) {
  ScriptServer(/*holdConfigs=*/true);
  Launch("ios");
  app.AdvanceFrames(5);
  EventCenter& center = EventCenter::Get(app);
  // Both events come before the board, so they may do no more than mark the wait as ended; the
  // second finds it marked.
  center.Dispatch(GEventId::kOranicGeted);
  center.Dispatch(GEventId::kOranicGeted);
  EXPECT_TRUE(Driver().OrganicSuc());
  EXPECT_FALSE(Driver().IsEntered());  // the board is not loaded yet

  fake.ReleaseAll();
  ASSERT_TRUE(AdvanceUntil([&] { return BoardLoaded(); }, 1));
  EXPECT_TRUE(Driver().IsEntered());
  center.Dispatch(GEventId::kOranicGeted);  // still the frame of the entry: "Launch" goes on the next
  app.AdvanceFrames(2);
  center.Dispatch(GEventId::kOranicGeted);
  EXPECT_EQ(events->Count("Game_enter"), 1);
  // Still 1: the repeated events have not started another scene load.
  EXPECT_EQ(Driver().SceneCount(), 1);
}

TEST_F(MoLaunchTest, TwoArrivalsOfTheWaitsEndInOneFrameEnterOnce) {
  ScriptServer();
  Launch("ios");
  // Unlike the test before, the board is ready here, so the first event enters at once and the
  // second meets a game already entered in the same frame.
  ASSERT_TRUE(AdvanceUntil([&] { return Driver().SceneSuc(); }, 2));
  EventCenter& center = EventCenter::Get(app);
  center.Dispatch(GEventId::kOranicGeted);
  center.Dispatch(GEventId::kOranicGeted);
  app.AdvanceFrames(2);
  EXPECT_EQ(events->Count("Game_enter"), 1);
  EXPECT_EQ(Boards(), 1);
}

// --- Loading ---------------------------------------------------------------------------

TEST_F(MoLaunchTest, StartLoadMainGameOutsideTheLaunchSceneDoesNothing) {
  // An empty scene that serves to take the active place from the launch scene.
  app.Scenes().Register("Other", [](engine::App&, engine::Scene&) {});
  ScriptServer(/*holdConfigs=*/true);
  // Called ahead of Launch on purpose: with no launch scene yet, the call must have no effect on
  // the launch that follows.
  Driver().StartLoadMainGame();  // not started yet
  Launch();
  app.AdvanceFrames(3);
  app.Scenes().LoadSceneAsync("Other", engine::LoadSceneMode::Additive);
  app.AdvanceFrames(1);
  // Loading a scene additively does not make it the active one, so this has to be done separately.
  app.Scenes().SetActiveScene(*app.Scenes().GetScene("Other"));

  fake.ReleaseAll();  // the configuration asks for the board
  app.AdvanceFrames(3);
  Driver().StartLoadMainGame();
  app.AdvanceFrames(3);
  EXPECT_FALSE(BoardLoaded());
  // The refused calls are not counted. If they were, the later call would find the count raised
  // and load nothing.
  EXPECT_EQ(Driver().SceneCount(), 1);
  EXPECT_FALSE(Driver().IsEntered());

  // With the launch scene active again the same call works, so the active scene was what held it
  // back.
  app.Scenes().SetActiveScene(*app.Scenes().GetScene(MoLaunch::kSceneName));
  Driver().StartLoadMainGame();
  app.AdvanceFrames(2);
  EXPECT_TRUE(BoardLoaded());
  EXPECT_TRUE(Driver().IsEntered());
}

TEST_F(MoLaunchTest, TheLaunchSceneIsUnloadedAfterTheEntryAndTheBoardStays) {
  ScriptServer();
  Launch();
  ASSERT_TRUE(AdvanceUntil([&] { return Driver().IsEntered(); }, 2));
  // The launch scene goes after the entry, not within it, so a few frames have to pass.
  app.AdvanceFrames(2);
  EXPECT_EQ(app.Scenes().GetScene(MoLaunch::kSceneName), nullptr);
  EXPECT_EQ(app.Scenes().Find(LaunchScreen::kCanvasName), nullptr);
  EXPECT_EQ(app.Scenes().ActiveScene().Name(), "PegfallFight");
  EXPECT_EQ(Cells(app), 49);
  // A handler left behind would belong to a driver whose scene is gone.
  EXPECT_FALSE(EventCenter::Get(app).Contains(GEventId::kOranicGeted));  // the driver's handler went with it
  // The login manager has to outlive the launch scene, since a re-login during play goes through
  // it.
  EXPECT_NE(LoginManager::Instance(app), nullptr);

  // A later login completion (a re-login) loads nothing more.
  LoginManager::Instance(app)->LoadingAPICompleted();
  app.AdvanceFrames(2);
  EXPECT_EQ(Boards(), 1);
}

TEST_F(MoLaunchTest, TheSingleModeEntryLogsAMissingSceneAndLeavesTheMainGameAlone) {
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.AdvanceFrames(3);
  {
    // Captures the log in this block alone, so the error found must come from the call below.
    LogCapture logs;
    Driver().StartLoadSingleGame();
    bool logged = false;
    for (auto& [level, line] : logs.lines)
      logged = logged || (level == engine::LogLevel::Error && line.find("Single") != std::string::npos);
    EXPECT_TRUE(logged);
  }
  // The failed attempt leaves the count at 1. At 2 the main game's load would be refused, and the
  // player would be stuck on the launch screen.
  EXPECT_EQ(Driver().SceneCount(), 1);
  fake.ReleaseAll();
  ASSERT_TRUE(AdvanceUntil([&] { return Driver().IsEntered(); }, 1));
}

TEST_F(MoLaunchTest, TheSingleModeEntryLoadsItsSceneInsteadOfTheBoard) {
  // Registering the scene is what separates this test from the one before; its root object gives
  // it something to find.
  app.Scenes().Register(MoLaunch::kSingleSceneName, [](engine::App& a, engine::Scene&) { a.CreateObject("SingleRoot"); });
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.AdvanceFrames(3);
  Driver().StartLoadSingleGame();
  app.AdvanceFrames(1);
  ASSERT_NE(app.Scenes().GetScene(MoLaunch::kSingleSceneName), nullptr);
  EXPECT_EQ(Driver().SceneCount(), 2);
  fake.ReleaseAll();  // the configuration's load request now finds the count at 2
  app.AdvanceFrames(3);
  // The single mode replaces the launch scene, so the late configuration has no launch screen to
  // go on from.
  EXPECT_EQ(app.Scenes().GetScene(MoLaunch::kSceneName), nullptr);
  EXPECT_FALSE(BoardLoaded());
  EXPECT_FALSE(Driver().IsEntered());
}

TEST_F(MoLaunchTest, TheLaunchScreensPlayOfflineButtonEntersTheSingleModeWhileTheLoginWaits) {
  app.Scenes().Register(MoLaunch::kSingleSceneName, [](engine::App& a, engine::Scene&) { a.CreateObject("SingleRoot"); });
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.AdvanceFrames(3);
  engine::GameObject* button = app.Scenes().Find(LaunchScreen::kOfflineButtonName);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->FindChild("Text")->GetComponent<engine::Text>()->GetText(), MoLaunch::kPlayOfflineFallback);
  // Runs the button's handler directly, with no pointer input or hit test.
  button->GetComponent<engine::Button>()->HandleClick();
  app.AdvanceFrames(3);
  // The click has to work while "configs" is still open: going offline must not depend on the
  // server.
  EXPECT_NE(app.Scenes().Find("SingleRoot"), nullptr);
  EXPECT_EQ(app.Scenes().GetScene(MoLaunch::kSceneName), nullptr);
  fake.ReleaseAll();  // the login completes: the board does not load over the single mode
  app.AdvanceFrames(3);
  EXPECT_FALSE(BoardLoaded());
  EXPECT_FALSE(Driver().IsEntered());
}

TEST_F(MoLaunchTest, OnceThePlayerWentOfflineTheLoginsAlertsCoverNothing) {
  app.Scenes().Register(MoLaunch::kSingleSceneName, [](engine::App& a, engine::Scene&) { a.CreateObject("SingleRoot"); });
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.AdvanceFrames(3);
  int opened = 0;
  // One counter serves all four alerts, so a single number shows whether something opened. The
  // last opener takes a text and needs its own lambda.
  auto count = [&opened] { ++opened; };
  ServerAlerts::Get(app).SetOpeners({count, count, count, [&opened](std::string) { ++opened; }});
  // Shows first that the openers are connected. Without this, a count that stays the same after
  // the click would prove nothing.
  ServerAlerts::Get(app).NetWorkError();
  EXPECT_EQ(opened, 1) << "before the choice a lost connection is shown";
  app.Scenes().Find(LaunchScreen::kOfflineButtonName)->GetComponent<engine::Button>()->HandleClick();
  app.AdvanceFrames(3);
  ASSERT_NE(app.Scenes().Find("SingleRoot"), nullptr);
  // The login still runs in the background; whatever it meets, the single mode plays on.
  ServerAlerts::Get(app).NetWorkError();
  ServerAlerts::Get(app).LoginExpired();
  ServerAlerts::Get(app).ServerMaintenance();
  ServerAlerts::Get(app).VersionUpdate("https://example.invalid/update");
  // Still the 1 from before the click: the four later alerts opened nothing.
  EXPECT_EQ(opened, 1);
}

// --- Native attribution -----------------------------------------------------------------

TEST_F(MoLaunchTest, OnAndroidTheNativeAttributionStartsAndAFailedLoginReportIsSentAgainEachTime) {
  int inits = 0, reports = 0;
  MainModeHooks& hooks = MainModeHooks::Of(app);
  hooks.initNativeAttribution = [&] { ++inits; };
  hooks.reportNativeLogin = [&] { ++reports; };
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.AdvanceFrames(2);
  EXPECT_EQ(inits, 1);
  EventCenter& center = EventCenter::Get(app);
  // Each failure report leads to one more attempt, whether or not it carries a reason. Exactly 2
  // after two failures also means that the start itself sent none.
  center.Dispatch<bool, std::string>(GEventId::sNimboAttributionLogin, false, "");
  center.Dispatch<bool, std::string>(GEventId::sNimboAttributionLogin, false, "timeout");
  EXPECT_EQ(reports, 2);
  // A success ends the repeats, so the count stays at 2.
  center.Dispatch<bool, std::string>(GEventId::sNimboAttributionLogin, true, "");
  EXPECT_EQ(reports, 2);
}

TEST_F(MoLaunchTest, TheNativeConfigurationSwitchesTheNativeAdsAndTheRace) {
  struct Case {
    bool success;
    std::string data;
    int loads;
    std::vector<bool> race;
  };
  // "2" loads the ads with the race on, "1" loads them with the race off. In the other rows
  // nothing is loaded: a "0", a missing key or data, a value that is no number, text that is not
  // JSON, empty text, and good data under a failed result. An empty race list means setAdRace was
  // not called, which is not the same as a call with false.
  const Case cases[] = {
      {true, R"({"info":"ok","status":1,"data":{"nimbo_compete":"2"}})", 1, {true}},
      {true, R"({"info":"ok","status":1,"data":{"nimbo_compete":"1"}})", 1, {false}},
      {true, R"({"info":"ok","status":1,"data":{"nimbo_compete":"0"}})", 0, {}},
      {true, R"({"info":"ok","status":1,"data":{}})", 0, {}},
      {true, R"({"info":"ok","status":1})", 0, {}},
      {true, R"({"data":{"nimbo_compete":"x"}})", 0, {}},
      {true, "not json", 0, {}},
      {true, "", 0, {}},
      {false, R"({"data":{"nimbo_compete":"2"}})", 0, {}},
  };
  int loads = 0;
  std::vector<bool> race;
  MainModeHooks& hooks = MainModeHooks::Of(app);
  hooks.loadNativeAds = [&] { ++loads; };
  hooks.setAdRace = [&](bool on) { race.push_back(on); };
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.AdvanceFrames(2);
  // One App serves the whole table, since the event can be dispatched again and again; the two
  // records are therefore cleared before each case.
  for (const Case& c : cases) {
    loads = 0;
    race.clear();
    EventCenter::Get(app).Dispatch<bool, std::string>(GEventId::sNimboAttributionConfig, c.success, c.data);
    EXPECT_EQ(loads, c.loads) << c.data;
    EXPECT_EQ(race, c.race) << c.data;
  }
}

TEST_F(MoLaunchTest, OffAndroidTheAdministrationLoginRunsInsteadOfTheNativeAttribution) {
  int inits = 0;
  MainModeHooks::Of(app).initNativeAttribution = [&] { ++inits; };
  ScriptServer(/*holdConfigs=*/true);
  // Not organic, so no attribution wait is involved here.
  PlayerData::Account(app).isOranic = false;
  Launch("ios");
  app.AdvanceFrames(3);
  EXPECT_EQ(app.Get<GamePlatform>().Name(), "ios");  // taken from the settings
  EXPECT_EQ(inits, 0);
  int admin = 0;
  // Adds 1 for a request whose address begins with the administration's base, so exactly one login
  // must have been sent there.
  for (const auto& r : fake.Requests()) admin += r.url.starts_with(nettest::kAdminBase);
  EXPECT_EQ(admin, 1);
  // The handler is not registered off Android, so a native login report would find no listener in
  // the launch.
  EXPECT_FALSE(EventCenter::Get(app).Contains(GEventId::sNimboAttributionLogin));
}

}  // namespace
