/*
 * Checks the launch controller in two ways. The first group launches a whole headless game against
 * a scripted server and watches entering, refreshing and pulsing through recording hooks and event
 * logs. The second builds a bare app with player data and a controlled clock, then calls the
 * controller's static steps directly, mostly over tables of cases. A hook has to be in place
 * before the step that calls it, and a log before the dispatch it should catch, because neither
 * sees what happened earlier.
 */
#include "client/launch/pegfall_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/board/board_context.h"
#include "client/board/board_hud.h"
#include "client/data/data_manager.h"
#include "client/data/pref_keys.h"
#include "client/data/server_ab_test_data.h"
#include "client/framework/g_event_id.h"
#include "client/framework/panel_base.h"
#include "client/framework/panel_mgr.h"
#include "client/framework/system_panel.h"
#include "client/app/game_platform.h"
#include "client/launch/main_mode_hooks.h"
#include "client/net/net_bridge.h"
#include "client/net/player_data_server.h"
#include "engine/storage/file_writer.h"
#include "tests/launch/launch_fixture.h"

using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace {

using launchtest::DispatchLog;
using launchtest::LaunchRig;
using PegfallControllerTest = launchtest::LaunchTest;

// --- On the launched game ------------------------------------------------------------

TEST_F(PegfallControllerTest, EnterGameReachesTheLaterSubsystemsInItsOrder) {
  // One list takes the calls of all ten hooks, so the comparison below checks their order against
  // each other and also that none of them ran twice.
  std::vector<std::string> calls;
  MainModeHooks& hooks = MainModeHooks::Of(app);
  hooks.spawnOneSkill = [&] { calls.push_back("skill"); };
  hooks.initXmasFromServer = [&] { calls.push_back("xmas"); };
  hooks.openMainPanels = [&] { calls.push_back("panels"); };
  hooks.showRoadBlocks = [&](bool, bool) { calls.push_back("road blocks"); };
  hooks.setSlotVariant = [&](int) { calls.push_back("slots"); };
  hooks.showLottoDoor = [&](bool) { calls.push_back("lotto"); };
  hooks.showWheelDoor = [&](bool) { calls.push_back("wheel"); };
  hooks.showXmasButton = [&](bool) { calls.push_back("xmas button"); };
  hooks.openFbTips = [&] { calls.push_back("facebook"); };
  hooks.hasNotchInScreen = [&] {
    calls.push_back("notch");
    return false;
  };
  // Holding the config answers back keeps the launch unfinished, which leaves time to open the
  // error panel by hand. Entering the game then has to close it.
  ScriptServer(/*holdConfigs=*/true);
  Launch();
  app.AdvanceFrames(3);
  PanelBase* error = SystemPanel::Instance(app)->appflyerErrPanel;
  PanelMgr::OpenPanel(*error);
  ASSERT_TRUE(error->isShow);

  fake.ReleaseAll();
  ASSERT_TRUE(AdvanceUntil([&] { return Driver().IsEntered(); }, 1));
  EXPECT_THAT(calls, ElementsAre("skill", "xmas", "panels", "road blocks", "slots", "lotto", "wheel", "xmas button",
                                 "facebook", "notch"));
  EXPECT_FALSE(error->isShow);
  // Comparing the last name asks for more than presence: no other event may have been logged after
  // it when the game counts as entered.
  EXPECT_EQ(events->names.back(), "Game_enter");
  EXPECT_TRUE(app.Get<PegfallController>().Pulsing());
  // The message list request gets one more frame after entry before the test looks for it as the
  // latest path.
  app.AdvanceFrames(1);
  EXPECT_THAT(Paths().back(), "message/list");
  EXPECT_EQ(PlayerData::Account(app).lastLoginTimeStamp, NetClock::Of(app).UnixSeconds());
}

TEST_F(PegfallControllerTest, RefreshGameRedrawsThenSendsCurrencyFruitAndPowerInThatOrder) {
  ScriptServer();
  Launch();
  ASSERT_TRUE(AdvanceUntil([&] { return Driver().IsEntered(); }, 1));
  app.AdvanceFrames(2);

  std::vector<int> seen;
  // Replaced only after the game is entered, so the call made during entry is not recorded. The 0
  // marks the redraw among the event ids.
  MainModeHooks::Of(app).spawnOneSkill = [&] { seen.push_back(0); };
  EventCenter& center = EventCenter::Get(app);
  // Listening to the whole id range instead of the three expected ids makes the exact match below
  // fail on a stray refresh event too. Each callback keeps its own copy of id.
  for (int id = GEventId::kRefreshCurrency; id <= GEventId::kRefreshJackpotTme; ++id)
    center.Add(id, EventCallback<>(&seen, [&seen, id] { seen.push_back(id); }));
  // The network layer's entry for a re-login is this controller's.
  ASSERT_TRUE(NetBridge::Of(app).refreshGame);
  NetBridge::Of(app).refreshGame();
  EXPECT_THAT(seen, ElementsAre(0, GEventId::kRefreshCurrency, GEventId::kRefreshFruit, GEventId::kRefreshPower));
}

TEST_F(PegfallControllerTest, ThePulseSendsPowerLottoAndJackpotEachSecondAndMovesTheBallCountdown) {
  // Ten balls and 595 seconds to the next one.
  Json login = nettest::LoginData("guest-tok");
  // The stamp lies 6,005 seconds back. At 600 seconds a ball that makes 10 balls and 5 seconds
  // towards the next, so 595 seconds, or 9:55, remain.
  login["game_info"]["ball_lifestamp"] = nettest::kClockStart - 10 * 600 - 5;
  ScriptServer(false, login);
  Launch();
  ASSERT_TRUE(AdvanceUntil([&] { return Driver().IsEntered(); }, 1));
  engine::GameObject* hud = app.Scenes().Find("Hud");
  ASSERT_NE(hud, nullptr);
  const engine::Text* balls = hud->GetComponent<BoardHud>()->BallText();
  const std::string before = balls->GetText();
  // Only the ball count and the minutes are compared, because the launch itself may use up virtual
  // time. From 9:55 there are 55 seconds of room before the minutes change.
  EXPECT_THAT(before, StartsWith("⚪ 10 09:"));

  DispatchLog log(app, {GEventId::kRefreshPower, GEventId::kRefreshLottoTime, GEventId::kRefreshJackpotTme});
  // Stopping half a second past the third pulse keeps the count away from a boundary: three rounds
  // of three events give nine entries. The countdown loses a few seconds, so its text differs
  // while the prefix stays.
  app.Advance(3.5);
  const int p = GEventId::kRefreshPower, l = GEventId::kRefreshLottoTime, j = GEventId::kRefreshJackpotTme;
  EXPECT_THAT(log.Seen(), ElementsAre(p, l, j, p, l, j, p, l, j));
  EXPECT_NE(balls->GetText(), before);
  EXPECT_THAT(balls->GetText(), StartsWith("⚪ 10 09:"));
}

TEST_F(PegfallControllerTest, OnANotchedScreenTheHudMovesDown) {
  for (bool notch : {false, true}) {
    // The notch is asked for during entry, so each pass launches a fresh game with its hook
    // already set.
    LaunchRig rig;
    MainModeHooks::Of(rig.app).hasNotchInScreen = [notch] { return notch; };
    rig.ScriptServer();
    rig.Launch();
    ASSERT_TRUE(rig.AdvanceUntil([&] { return rig.Driver().IsEntered(); }, 1));
    engine::GameObject* hud = rig.app.Scenes().Find("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_FLOAT_EQ(hud->LocalPosition().y, notch ? -PegfallController::kNotchShift : 0) << notch;
  }
}

// --- On their own ------------------------------------------------------------------------

// A UTC+8 midnight (2023-11-15 00:00 in UTC+8).
constexpr std::int64_t kMidnight8 = 1'699'977'600;
// With 8 hours added, kMidnight8 is 1,700,006,400 seconds, exactly 19,676 days. Offsets built from
// these constants therefore read as UTC+8 wall-clock times.
constexpr std::int64_t kHour = 3600, kDay = 24 * kHour;

// Nothing is launched here: the app only has player data and a clock that reads now at every call,
// set to 10:00 in UTC+8.
class ControllerTest : public testing::Test {
 protected:
  ControllerTest() {
    PlayerData::Setup(app, {SaveSecret{"pw", std::vector<std::uint8_t>(32, 3)}, [] { return 20260101; }});
    NetClock::Of(app).SetSource([this] { return now; });
  }
  PlayerAccountData& Account() { return PlayerData::Account(app); }

  // Has to stay above app: members are built in declaration order and app takes its options from
  // the folder. On destruction the app goes first, while the folder still exists.
  pegtest::TempFolder folder;
  engine::App app{folder.AppOptions()};
  std::int64_t now = kMidnight8 + 10 * kHour;
};

TEST_F(ControllerTest, TheRatingPromptFollowsBalancePlatformAttributionAndCalendarDays) {
  // The defaults describe a player who would be asked: Android, not organic, 50 dollars, never
  // asked before. A row changes only the conditions it is about.
  struct Case {
    const char* what;
    std::string_view platform = GamePlatform::kAndroid;
    bool organic = false;
    float dollars = 50;
    bool shownToday = false;
    std::optional<std::int64_t> lastRate = std::nullopt;  ///< seconds before `at`; nothing: never
    bool fiveStars = false;
    std::int64_t at = kMidnight8 + 10 * kHour;
    bool prompt = false;
  };
  // Days are counted by UTC+8 midnights, not by elapsed hours. At 00:05, 24h10m ago was 23:55 two
  // dates earlier, so two midnights were crossed and the prompt may return. At 23:55, 47h50m ago
  // was 00:05 on the previous date: one midnight, no prompt.
  const Case cases[] = {
      {.what = "exactly 10 dollars", .dollars = 10.0f, .prompt = false},
      {.what = "10.01 dollars", .dollars = 10.01f, .prompt = true},
      {.what = "organic", .organic = true, .prompt = false},
      {.what = "already shown today", .shownToday = true, .prompt = false},
      {.what = "asked one calendar day ago", .lastRate = kDay, .prompt = false},
      {.what = "asked two calendar days ago", .lastRate = 2 * kDay, .prompt = true},
      {.what = "two days ago but gave five stars", .lastRate = 2 * kDay, .fiveStars = true, .prompt = false},
      {.what = "never asked, five stars", .fiveStars = true, .prompt = true},
      {.what = "24h10m across two UTC+8 midnights",
       .lastRate = kDay + 10 * 60,
       .at = kMidnight8 + 5 * 60,
       .prompt = true},
      {.what = "47h50m within one UTC+8 midnight",
       .lastRate = 47 * kHour + 50 * 60,
       .at = kMidnight8 + 23 * kHour + 55 * 60,
       .prompt = false},
      {.what = "ios", .platform = GamePlatform::kIos, .prompt = false},
      {.what = "editor", .platform = GamePlatform::kEditor, .prompt = false},
  };
  for (const Case& c : cases) {
    // Every row gets its own folder and app, so the state one prompt leaves behind cannot decide
    // the next row.
    pegtest::TempFolder dir;
    engine::App a(dir.AppOptions());
    PlayerData::Setup(a, {SaveSecret{"pw", std::vector<std::uint8_t>(32, 3)}, [] { return 20260101; }});
    NetClock::Of(a).SetSource([at = c.at] { return at; });
    a.Get<GamePlatform>().Set(c.platform);
    PlayerAccountData& account = PlayerData::Account(a);
    account.isOranic = c.organic;
    account.currency.dollar = c.dollars;
    account.isTriggerRate = c.shownToday;
    // A stamp of -1 stands for never asked. In that state the five-star flag does not hold the
    // prompt back, as the "never asked, five stars" row shows.
    account.lastRateTimeStamp = c.lastRate ? c.at - *c.lastRate : -1;
    account.rate5Star = c.fiveStars;
    DispatchLog log(a, {GEventId::kTriggerRate});
    PegfallController::TriggerRateAndroid(a);
    EXPECT_EQ(log.Seen().size(), c.prompt ? 1u : 0u) << c.what;
  }
}

TEST_F(ControllerTest, OnIosARichPlayerIsMarkedInsteadOfAsked) {
  struct Case {
    float dollars;
    int before, after;
  };
  // The balance must exceed 10 dollars, as on Android. Tags of 0 and -4 are replaced by the mark,
  // while a tag of 7 is kept.
  const Case cases[] = {{10.01f, 0, PegfallController::kIosRateMark},
                        {10.01f, -4, PegfallController::kIosRateMark},
                        {10.0f, 0, 0},
                        {10.01f, 7, 7}};
  app.Get<GamePlatform>().Set(GamePlatform::kIos);
  DispatchLog log(app, {GEventId::kTriggerRate});
  for (const Case& c : cases) {
    Account().currency.dollar = c.dollars;
    Account().isOranic = false;
    DataManager::SetInt(app, PrefKeys::IosRateTag, c.before);
    PegfallController::TriggerRateAndroid(app);
    EXPECT_EQ(DataManager::GetInt(app, PrefKeys::IosRateTag), c.after) << c.dollars << " " << c.before;
  }
  // The log spans all four rows: on iOS the tag is the only outcome and the prompt event is never
  // sent.
  EXPECT_TRUE(log.Seen().empty());
}

TEST_F(ControllerTest, TheBoardsRatingCheckIsThisController) {
  PegfallController::Install(app);
  Account().isOranic = false;
  // 12 dollars is above the 10 dollar limit, so the board's call must produce exactly one prompt
  // event through the installed check.
  Account().currency.dollar = 12;
  DispatchLog log(app, {GEventId::kTriggerRate});
  BoardContext::Get(app).TriggerRate();
  EXPECT_EQ(log.Seen().size(), 1u);
}

TEST_F(ControllerTest, ShieldTimeMovesTheLastLoginForwardOnlyAndKeepsIt) {
  struct Case {
    std::int64_t stored, after;
  };
  // The result is the later of the stored stamp and the clock. A stamp 5,000 seconds ahead stays,
  // so a clock that runs behind cannot pull the login time back.
  const Case cases[] = {{0, now}, {now - 1, now}, {now, now}, {now + 5000, now + 5000}};
  for (const Case& c : cases) {
    Account().lastLoginTimeStamp = c.stored;
    PegfallController::ShieldTime(app);
    EXPECT_EQ(Account().lastLoginTimeStamp, c.after) << c.stored;
  }
  // The last row left a stamp in the future, which ShieldTime would not touch. Starting from 0
  // again makes sure the value read back below was written by this call.
  Account().lastLoginTimeStamp = 0;
  PegfallController::ShieldTime(app);
  app.Get<engine::FileWriter>().Flush();  // saves are written off the frame
  // A second app over the same folder, set up with the same secret, can know the stamp only from
  // the saved data.
  engine::App reader(folder.AppOptions());
  PlayerData::Setup(reader, {SaveSecret{"pw", std::vector<std::uint8_t>(32, 3)}, [] { return 20260101; }});
  EXPECT_EQ(PlayerData::Account(reader).lastLoginTimeStamp, now);
}

TEST_F(ControllerTest, TheServerGroupsSetTheRoadBlocksSlotsDoorsAndChristmasButton) {
  // Optionals tell a hook that was never called from one called with false or 0. An empty optional
  // equals no plain value, so the comparisons below also prove that each hook ran.
  struct Seen {
    std::optional<std::pair<bool, bool>> roads;
    std::optional<int> slots;
    std::optional<bool> lotto, wheel, xmas;
  };
  struct Case {
    std::optional<std::vector<std::pair<ABTestType, std::string>>> groups;  ///< nothing: no assignment
    bool xmasEnabled;
    std::pair<bool, bool> roads;
    int slots;
    bool lotto, wheel;
  };
  using T = ABTestType;
  // Only an exact "B" turns on the lotto door, the wheel door and slot variant 2; other groups or
  // no group give off and variant 1. Road blocks know two groups: B sets the first flag, C the
  // second, and a lowercase b sets neither. The Christmas button follows the server's flag and no
  // group.
  const Case cases[] = {
      {std::nullopt, false, {false, false}, 1, false, false},
      {{{{T::RoadBlock, "B"}, {T::New_Slots, "B"}, {T::Lotto, "B"}, {T::Span, "B"}}}, true, {true, false}, 2, true, true},
      {{{{T::RoadBlock, "C"}, {T::New_Slots, "A"}, {T::Lotto, "A"}, {T::Span, "C"}}}, false, {false, true}, 1, false, false},
      {{{{T::RoadBlock, "b"}, {T::New_Slots, "C"}}}, true, {false, false}, 1, false, false},
  };
  for (const Case& c : cases) {
    Seen seen;
    MainModeHooks& hooks = MainModeHooks::Of(app);
    hooks.showRoadBlocks = [&](bool b, bool cc) { seen.roads = {b, cc}; };
    hooks.setSlotVariant = [&](int v) { seen.slots = v; };
    hooks.showLottoDoor = [&](bool on) { seen.lotto = on; };
    hooks.showWheelDoor = [&](bool on) { seen.wheel = on; };
    hooks.showXmasButton = [&](bool on) { seen.xmas = on; };
    if (c.groups) {
      Json tags = Json::object();
      for (const auto& [type, group] : *c.groups) tags[std::string(*ServerABTestData::KeyOf(type))] = group;
      ServerABTestData::Of(app).SetTags(&tags);
    } else {
      // Passing null says the server assigned no groups, which must behave like the plain
      // defaults.
      ServerABTestData::Of(app).SetTags(nullptr);
    }
    PlayerDataServer::Instance(app)->xmasEnable = c.xmasEnabled;
    PegfallController::DoAbGroupTest(app);
    EXPECT_EQ(seen.roads, c.roads);
    EXPECT_EQ(seen.slots, c.slots);
    EXPECT_EQ(seen.lotto, c.lotto);
    EXPECT_EQ(seen.wheel, c.wheel);
    EXPECT_EQ(seen.xmas, c.xmasEnabled);
  }
}

TEST_F(ControllerTest, WithoutAFacebookIdTheLoginOfferOpensElseTheBannerLoads) {
  struct Case {
    std::string facebookId;
    std::vector<std::string> calls;
  };
  // The lists are compared whole, so the branch not taken must stay silent, and with an id the
  // banner is loaded before the tips are hidden.
  const Case cases[] = {{"", {"open tips"}}, {"fb-4711", {"banner", "hide tips"}}};
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    MainModeHooks& hooks = MainModeHooks::Of(app);
    hooks.openFbTips = [&] { calls.push_back("open tips"); };
    hooks.hideFbTips = [&] { calls.push_back("hide tips"); };
    hooks.loadBannerAd = [&] { calls.push_back("banner"); };
    PlayerDataServer::Instance(app)->facebookID = c.facebookId;
    PegfallController::ShowFbLogin(app);
    EXPECT_EQ(calls, c.calls) << c.facebookId;
  }
}

}  // namespace
