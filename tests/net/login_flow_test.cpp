/*
 * Follows the login from the version check to loading the game, together with the system panels
 * that interrupt it and their buttons. The usual chain is upgrade check, guest or automatic login,
 * device id report, configuration and then the launch driver; each step is sent after the reply to
 * the one before, so tests advance several frames and compare the paths in order. The fixture
 * starts in the launch scene, records login events and counts load requests instead of loading.
 * Server rules are tried in the order they were added, so a test's special reply must be scripted
 * before the general ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "client/data/player_config.h"
#include "client/economy/state_machine.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/panel_mgr.h"
#include "client/app/debuger.h"
#include "client/data/game_config.h"
#include "client/net/login_manager.h"
#include "client/net/state_shot_cache.h"
#include "client/net/net_bridge.h"
#include "engine/app/log.h"
#include "engine/device/device.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "tests/net/net_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using nettest::Envelope;
using nettest::kClockStart;

// Counts the requests to load the game or the single mode, so that a test can tell which one was
// asked for, and how often, without loading anything.
struct FakeLaunch : LaunchDriver {
  int loads = 0;
  void StartLoadMainGame() override { ++loads; }
  void StartLoadSingleGame() override { ++singles; }
  int singles = 0;
};

class LoginFlowTest : public nettest::NetTest {
 protected:
  // The scene is entered before Setup, and the launch driver is set before a login can ask for it.
  // One handler per event id appends that id to events, so the list shows the order of events as
  // well as their number.
  LoginFlowTest() {
    // The scenes are registered with empty builders; the tests need only the name of the current
    // scene, which decides between loading the game and refreshing it.
    for (const char* scene : {"Launch", "PegfallFight"}) app.Scenes().Register(scene, [](engine::App&, engine::Scene&) {});
    EnterScene("Launch");
    Api().Setup();
    LoginManager::Instance(app)->launch = &launch;
    for (int id : {GEventId::kLoginSuccess, GEventId::kLoginFail, GEventId::kCheckoutFail})
      EventCenter::Get(app).Add(id, EventCallback<>(this, [this, id] { events.push_back(id); }));
  }
  // The load is asynchronous and is complete only after a frame has run, so code that asks for the
  // current scene must not run before that.
  void EnterScene(const char* name) {
    app.Scenes().LoadSceneAsync(name, engine::LoadSceneMode::Single);
    app.AdvanceFrames(1);
  }
  // Scripts a server on which everything succeeds. The guest and the automatic login return
  // different tokens, so the token left in the account tells which of them went through.
  void ScriptServer(Json configs = Json::object()) {
    On("upgrade/check").Reply(200, Envelope({{"upgrade", 0}}));
    On("user/guest").Reply(200, Envelope(nettest::LoginData("guest-tok")));
    On("user/auto_login").Reply(200, Envelope(nettest::LoginData("auto-tok")));
    On("support/idfa_appsflyer_id").Reply(200, Envelope(Json::object()));
    On("configs").Reply(200, Envelope(std::move(configs)));
  }
  // Presses a named button on the panel behind the given member. That pointer is dereferenced, so
  // the panel must have been shown before. A failed assertion leaves only this helper, not the
  // test that called it.
  void Click(PanelBase* SystemPanel::*which, const char* button) {
    engine::Button* b = SystemPanels::FindButton(*(holder->*which), button);
    ASSERT_NE(b, nullptr);
    b->HandleClick();
  }

  FakeLaunch launch;
  std::vector<int> events;
};

TEST_F(LoginFlowTest, FirstStartChecksLogsInAsGuestThenConfiguresAndLoadsTheGame) {
  On("configs").Reply(200, Envelope(Json::object())).Hold();  // rules are tried in order
  ScriptServer();
  LoginManager::Instance(app)->SendLoginRequest();
  // One frame is not enough, because the requests go out one after another; by now the chain has
  // stopped at the held configuration reply.
  app.AdvanceFrames(5);
  EXPECT_THAT(Paths(), ElementsAre("upgrade/check", "user/guest", "support/idfa_appsflyer_id", "configs"));
  EXPECT_EQ(launch.loads, 0);  // not before the configuration
  EXPECT_EQ(Account().auth, "guest-tok");

  fake.ReleaseAll();
  app.AdvanceFrames(1);
  EXPECT_EQ(launch.loads, 1);
  EXPECT_THAT(events, ElementsAre(GEventId::kLoginSuccess));
  EXPECT_EQ(StateShotCache::Get(app), "");
}

// The only difference from a first start is the stored token: it selects user/auto_login, and the
// reply replaces it with a new one.
TEST_F(LoginFlowTest, AStoredTokenLogsInAutomatically) {
  ScriptServer();
  Account().auth = "old-tok";
  LoginManager::Instance(app)->SendLoginRequest();
  app.AdvanceFrames(5);
  EXPECT_THAT(Paths(), ElementsAre("upgrade/check", "user/auto_login", "support/idfa_appsflyer_id", "configs"));
  EXPECT_EQ(Account().auth, "auto-tok");
  EXPECT_EQ(launch.loads, 1);
}

// Code 1100 on an automatic login falls back to a guest login without asking the player, whereas
// the same code on cash/history opens the expired panel in a later test. Login is called directly,
// so there is no upgrade/check at the front of the list.
TEST_F(LoginFlowTest, ARejectedTokenLeadsToAGuestLoginWithoutAnyPanel) {
  On("user/auto_login").Reply(200, R"({"code":1100})");
  ScriptServer();
  Account().auth = "old-tok";
  Api().Login();
  app.AdvanceFrames(5);
  EXPECT_THAT(Paths(), ElementsAre("user/auto_login", "user/guest", "support/idfa_appsflyer_id", "configs"));
  EXPECT_EQ(Account().auth, "guest-tok");
  EXPECT_FALSE(Shown(&SystemPanel::loginExpired));
  EXPECT_FALSE(Shown(&SystemPanel::netWorkErrorPanel));
}

// Two replies that are neither a usable login nor a rejected token. The stored token stays, no
// guest login follows and no event is sent. Code 1 opens the maintenance panel on cash/history,
// but not here.
TEST_F(LoginFlowTest, OtherAutomaticLoginFailuresEndTheAttemptSilently) {
  On("user/auto_login").Reply(200, R"({"code":0})").Once();  // success without "data"
  On("user/auto_login").Reply(200, R"({"code":1})");
  Account().auth = "old-tok";
  Api().Login();
  Api().Login();
  app.AdvanceFrames(3);
  EXPECT_THAT(Paths(), ElementsAre("user/auto_login", "user/auto_login"));
  EXPECT_EQ(Account().auth, "old-tok");
  EXPECT_FALSE(Shown(&SystemPanel::serverMaintenance));
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(LoginFlowTest, ALoginReplyThatIsNoJsonFailsTheLoginAndTheSwitch) {
  On("user/guest").Reply(200, "oops");
  // With this flag set, a failed login also reports a failed switch, after the login failure.
  // Without it only kLoginFail is sent, as the network error test below shows.
  Api().isCheckout = true;
  Api().Login();
  app.AdvanceFrames(2);
  EXPECT_THAT(events, ElementsAre(GEventId::kLoginFail, GEventId::kCheckoutFail));
  EXPECT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));
}

// One answer to the version check and what must follow from it. The opened address matters only
// when panel is true, since the test stops before the click otherwise.
struct UpgradeCase {
  const char* what;
  Json reply;
  bool login;
  bool panel;
  std::string opened;  ///< what the update button opens
  friend void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.what; }
};

class VersionCheck : public LoginFlowTest, public testing::WithParamInterface<UpgradeCase> {};

TEST_P(VersionCheck, ActsOnlyOnNoneAndForcedUpgrades) {
  const UpgradeCase& c = GetParam();
  On("upgrade/check").Reply(200, Envelope(c.reply));
  // The guest login is refused so that the chain ends there; that it was sent is all the test
  // needs to know.
  On("user/guest").Reply(200, R"({"code":5})");
  Api().UpgradeCheck();
  app.AdvanceFrames(3);
  EXPECT_EQ(!Sent("user/guest").empty(), c.login);
  EXPECT_EQ(Shown(&SystemPanel::versionUpdatePanel), c.panel);
  // Without a panel there is no button to press, and Click would go through a null or hidden
  // panel.
  if (!c.panel) return;
  Click(&SystemPanel::versionUpdatePanel, VersionUpdatePanel::kOkButtonName);
  EXPECT_THAT(app.Get<engine::Device>().OpenedUrls(), ElementsAre(c.opened));
}

// Only upgrade 0 goes on to the login and only 2 opens the panel; 1, 3 and a missing value do
// neither. For a forced upgrade, a well-formed https or market address is opened as given. A
// missing address, a mail or file address, or one with a blank in it is replaced by the store page
// of the game's own package.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionCheck,
    testing::Values(
        UpgradeCase{"none", {{"upgrade", 0}}, true, false, ""},
        UpgradeCase{"hot", {{"upgrade", 1}}, false, false, ""},
        UpgradeCase{"soft", {{"upgrade", 3}}, false, false, ""},
        UpgradeCase{"no_answer", Json::object(), false, false, ""},
        UpgradeCase{"forced_to_the_store", {{"upgrade", 2}}, false, true, "market://details?id=com.zorbo.pegfall.coin"},
        UpgradeCase{"forced_to_a_page", {{"upgrade", 2}, {"url", "https://get.example/pegfall"}}, false, true,
                    "https://get.example/pegfall"},
        UpgradeCase{"forced_to_a_store_address", {{"upgrade", 2}, {"url", "market://details?id=x"}}, false, true,
                    "market://details?id=x"},
        UpgradeCase{"forced_to_mail", {{"upgrade", 2}, {"url", "mailto:a@b.c"}}, false, true,
                    "market://details?id=com.zorbo.pegfall.coin"},
        UpgradeCase{"forced_to_a_file", {{"upgrade", 2}, {"url", "file:///etc/passwd"}}, false, true,
                    "market://details?id=com.zorbo.pegfall.coin"},
        UpgradeCase{"forced_to_a_broken_page", {{"upgrade", 2}, {"url", "https://a b"}}, false, true,
                    "market://details?id=com.zorbo.pegfall.coin"}),
    [](const testing::TestParamInfo<UpgradeCase>& info) { return std::string(info.param.what); });

// The refresh moment lies 12 seconds after the start, and the monitor's runs fall on multiples of
// five, so the first that can act is at 15 seconds. Each attempt makes four tries: eight calls
// fail at 15 and 20 seconds, and the ninth succeeds at 25.
TEST_F(LoginFlowTest, RefreshMonitorSendsAPassDayLoginFromTheMomentUntilOneSucceeds) {
  Account().auth = "tok";
  std::int64_t moment = kClockStart + 12;
  Json refresh = {{"login", {kClockStart - 100, moment}}, {"lotto", {kClockStart + 1}}};
  PlayerConfig::Instance(app)->Init({{"refresh", refresh}}, false);
  auto& failing = On("user/auto_login_passday").Reply(500).Times(8);  // two attempts' worth of tries
  On("user/auto_login_passday").Reply(200, Envelope(Json::object()));
  Api().StartMonitorRefresh();
  Api().StartMonitorRefresh();  // a second start leaves the running monitor alone
  app.Advance(11);
  EXPECT_THAT(Sent("user/auto_login_passday"), IsEmpty());  // the older moment never triggers
  app.Advance(5);  // run at 15 s: the first attempt, failing after its retries
  EXPECT_EQ(failing.Calls(), 4);
  app.Advance(5);  // 20 s: again, failing
  EXPECT_EQ(failing.Calls(), 8);
  app.Advance(5);  // 25 s: succeeds
  // Four more runs pass without a request, so success ends the attempts for this moment.
  app.Advance(20);
  EXPECT_EQ(Sent("user/auto_login_passday").size(), 9u);
  // The time kept is that of the successful login, 25 seconds after the start, not the moment of
  // 12 that was due.
  EXPECT_EQ(Api().refreshTimes.at("login"), kClockStart + 25);
  EXPECT_TRUE(Api().refreshTimes.contains("lotto"));
}

TEST_F(LoginFlowTest, NetworkErrorRetryLogsInAgainAndTheReplyClosesItAndTheSpinner) {
  // Four failures are the tries of one login, so the first login fails completely and the one
  // started by the retry button reaches the guest rule of ScriptServer.
  On("user/guest").Fail(engine::HttpFailure::Network).Times(4);
  ScriptServer();
  int rebuilt = 0;
  NetBridge::Of(app).refreshGame = [&rebuilt] { ++rebuilt; };
  Api().Login();
  app.AdvanceFrames(6);
  ASSERT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_THAT(events, ElementsAre(GEventId::kLoginFail));
  // The scene changes before the retry, so the successful login has to refresh the running game
  // through NetBridge instead of asking the launch driver to load it.
  EnterScene("PegfallFight");

  Click(&SystemPanel::netWorkErrorPanel, NetWorkErrorPanel::kRetryButtonName);
  EXPECT_TRUE(Shown(&SystemPanel::loadingPanel));
  app.AdvanceFrames(5);
  EXPECT_FALSE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_FALSE(Shown(&SystemPanel::loadingPanel));
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(launch.loads, 0);  // the game scene is already there
}

TEST_F(LoginFlowTest, BeforeTheGameTheNetworkErrorOffersTheSingleModeAndLaterOnlyRetry) {
  // An empty body with status 200 counts as a failed login and opens the same panel as a broken
  // connection.
  On("user/guest").Reply(200, "");
  Api().Login();
  app.AdvanceFrames(6);
  ASSERT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));
  // The pointer is used again after the panel has been closed and shown a second time, so the test
  // relies on the panel being hidden and reused, not destroyed.
  engine::Button* offline = SystemPanels::FindButton(*holder->netWorkErrorPanel, NetWorkErrorPanel::kPlayOfflineButtonName);
  ASSERT_NE(offline, nullptr);
  EXPECT_TRUE(offline->Object().ActiveSelf());
  offline->HandleClick();
  app.AdvanceFrames(2);
  EXPECT_FALSE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_EQ(launch.singles, 1);
  EXPECT_EQ(launch.loads, 0);

  EnterScene("PegfallFight");
  Api().Login();
  app.AdvanceFrames(6);
  ASSERT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_FALSE(offline->Object().ActiveSelf()) << "the board is on screen: only a retry helps";
}

// The rule has no limit, so the retry gets the same empty reply. The spinner must go even so, or
// it would cover the panel whose button is the way to try again.
TEST_F(LoginFlowTest, NetworkErrorRetryThatFailsAgainHidesTheSpinnerOnly) {
  On("user/guest").Reply(200, "");
  Api().Login();
  app.AdvanceFrames(6);
  Click(&SystemPanel::netWorkErrorPanel, NetWorkErrorPanel::kRetryButtonName);
  app.AdvanceFrames(6);
  EXPECT_TRUE(Shown(&SystemPanel::netWorkErrorPanel));
  EXPECT_FALSE(Shown(&SystemPanel::loadingPanel));
}

TEST_F(LoginFlowTest, LoginExpiredRetryInTheLaunchSceneLoadsTheGameAfterTheNewConfiguration) {
  ScriptServer();
  Account().auth = "tok";
  // ScriptServer has no rule for this path, so the order of the two does not matter. The rejected
  // token is cleared at once, before the player presses anything.
  On("cash/history").Reply(200, R"({"code":1100})");
  Api().GetCashHistory();
  app.AdvanceFrames(2);
  ASSERT_TRUE(Shown(&SystemPanel::loginExpired));
  ASSERT_EQ(Account().auth, "");

  Click(&SystemPanel::loginExpired, LoginExpiredPanel::kRetryButtonName);
  app.AdvanceFrames(5);
  EXPECT_EQ(Sent("user/guest").size(), 1u);  // the token was cleared: a guest login
  EXPECT_FALSE(Shown(&SystemPanel::loginExpired));
  EXPECT_FALSE(Shown(&SystemPanel::loadingPanel));
  // At least one load, not exactly one: the test does not settle how many are requested on this
  // path.
  EXPECT_GE(launch.loads, 1);
}

// Code 1 opens the maintenance panel; its button is pressed and the panel must still be there a
// frame later.
TEST_F(LoginFlowTest, MaintenanceCannotBeLeft) {
  On("cash/history").Reply(200, R"({"code":1})");
  Api().GetCashHistory();
  app.AdvanceFrames(2);
  Click(&SystemPanel::serverMaintenance, ServerMaintenance::kRetryButtonName);
  app.AdvanceFrames(1);
  EXPECT_TRUE(Shown(&SystemPanel::serverMaintenance));
}

// A turn of -2880 degrees in six seconds is -480 a second, which gives -720 after 1.5 seconds. Six
// seconds later the angle is the same because the turn began again; a continued one would stand at
// -3600. The tolerance of 15 degrees is about 0.03 seconds of turning.
TEST_F(LoginFlowTest, LoadingCircleTurnsMinus2880DegreesEverySixSeconds) {
  GameTools::ShowLoading(app);
  engine::GameObject* circle = holder->loadingPanel->Object().FindChild(LoadingPanel::kCircleName);
  ASSERT_NE(circle, nullptr);
  app.Advance(1.5);
  EXPECT_NEAR(circle->LocalEulerAngles().z, -720, 15);
  app.Advance(6);
  EXPECT_NEAR(circle->LocalEulerAngles().z, -720, 15);  // the turn starts again
  GameTools::HideLoading(app);
  float stopped = circle->LocalEulerAngles().z;
  app.Advance(1);
  // Exact equality is right here: a hidden circle must not be updated at all, so no rounding can
  // arise.
  EXPECT_EQ(circle->LocalEulerAngles().z, stopped);
}

TEST_F(LoginFlowTest, NoLogLineCarriesTheTokenOrASignature) {
  std::vector<std::string> lines;
  // The sink is in place before logging is switched on and before the login, so the lines of the
  // whole flow are captured.
  engine::ScopedLogSink sink([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  Debuger::SetEnableLog(app, true);
  std::string token = "tok-SECRET-4711";
  // Added before ScriptServer so that this rule wins and the account ends up with the token the
  // log is searched for.
  On("user/guest").Reply(200, Envelope(nettest::LoginData(token)));
  ScriptServer();
  Api().Login();
  app.AdvanceFrames(5);
  Server().get_stateMachine()->AddBall(1);
  On("sync/sync").Reply(200, R"({"code":5})");
  Server().SyncStateToServer(true);
  app.AdvanceFrames(2);

  ASSERT_EQ(Account().auth, token);
  std::string signature = nettest::FormOf(Sent("configs").at(0))["signature"];
  bool loggedLogin = false;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_EQ(line.find(signature), std::string::npos) << line;
    loggedLogin |= line.find(">>>>>登录成功") != std::string::npos;
  }
  // Without this the searches above would pass on an empty log; a line about the successful login
  // proves that the flow did write to it.
  EXPECT_TRUE(loggedLogin);
}

// Each round builds its own app, so the flag of one cannot leak into the next. Applying the
// settings alone leaves the log off even with debug set; it is the first use of LoginManager that
// switches it, so the settings must be applied before that.
TEST(LoginManagerStart, TheDeveloperLogFollowsTheSettingsDebugFlag) {
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    engine::App app;
    ClientSettings settings = nettest::TestSettings();
    settings.isDebug = debug;
    GameConfig::Apply(app, settings);
    EXPECT_FALSE(Debuger::EnableLog(app));
    LoginManager::Instance(app);
    EXPECT_EQ(Debuger::EnableLog(app), debug);
  }
}

}  // namespace
