// Attribution, analytics, push and crash reports through their desktop stand-ins.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

#include "client/app/game_platform.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/sdk/ad_manager.h"
#include "client/sdk/ad_panel.h"
#include "client/sdk/apps_flyer_tool.h"
#include "client/sdk/bugly_tools.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/nimbo_actions.h"
#include "client/sdk/one_signal_tool.h"
#include "client/sdk/sdk_manager.h"
#include "client/sdk/sdk_settings.h"
#include "engine/storage/storage.h"
#include "tests/net/net_fixture.h"

/// Dies on a bad memory access, with a name the backtrace can show.
void PegfallCrashInChild(const char* folder);
// The handlers must be in place before the signal is raised. std::raise delivers it on the calling
// thread before returning, so this function is still on the stack when the handler runs. It stands
// outside the unnamed namespace, which gives it external linkage.
void PegfallCrashInChild(const char* folder) {
  BuglyTools::InstallHandlers(folder);
  std::raise(SIGSEGV);
}

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class AttributionTest : public nettest::NetTest {
 protected:
  AttributionTest() {
    // Whatever request a test causes gets an empty object as a successful reply, so the tests
    // below need no replies of their own and can still inspect what was sent through Sent().
    fake.OnMatch([](const engine::HttpRequest&) { return true; }).Reply(200, nettest::Envelope(Json::object()));
    // The two counters record different things: answers goes up when an attribution result has
    // been taken in, turnedPaid when that result moved an organic account to non-organic. The
    // table in ConversionAnswersSetTheAccountAndEndTheWait shows where they part.
    EventCenter::Get(app).Add(GEventId::kOranicGeted, EventCallback<>(this, [this] { ++answers; }));
    EventCenter::Get(app).Add(GEventId::gSystemOrganic, EventCallback<>(this, [this] { ++turnedPaid; }));
  }
  // Both settings are written before the start, so the attribution answer that arrives later
  // carries the status and source the test asked for.
  void Start(const char* status, const char* source = "") {
    SdkSettings::Get(app).attributionStatus = status;
    SdkSettings::Get(app).attributionMediaSource = source;
    SDKManager::Get(app).Start();
  }
  /// The events file, one JSON object a line.
  std::vector<Json> EventLines() {
    // The file is read afresh on each call, so a test sees the lines written up to that moment. If
    // the file cannot be opened the loop does not run and the result is empty; a line that is not
    // JSON makes the parse throw and fails the test.
    std::vector<Json> lines;
    std::ifstream in(app.Get<engine::Storage>().PathOf(AppsFlyerTool::kEventsFile));
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
  }
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const Json& line : EventLines()) names.push_back(line["name"]);
    return names;
  }

  int answers = 0, turnedPaid = 0;
};

TEST_F(AttributionTest, TheEventsFileHoldsExactlyTheEventsOfASession) {
  Start("Organic");
  Server().SetLoginData(nettest::LoginData());
  // The extra tenth of a second carries the clock past the attribution answer, so its event is
  // written before the video is asked for. The steps of this test run in the same order as the
  // names expected below.
  app.Advance(AppsFlyerTool::kAnswerSeconds + 0.1);
  AdManager::Get(app).PlayRewardVideo(AdType::SkillVideoAd);
  // Running past the full length of the video lets it end with its reward before the ball offer is
  // opened.
  app.Advance(NativeStandIn::kVideoSeconds + 0.5);
  AdPanel::Open(app);
  app.AdvanceFrames(2);
  AdPanel::Get(app).OnCloseButton();

  // ElementsAre checks order and number as well as names, so an extra or repeated event fails the
  // test too.
  EXPECT_THAT(EventNames(), ElementsAre("appsflyer_data_success_Organic_21", "RoadBlock_ad_X", "af_purchase",
                                        "Ball_add_click_close"));
  const Json purchase = EventLines()[2];
  // The values are strings, numbers included. The revenue is written out as 0.000015 here, while
  // NimboUtils passes the same amount to the native library as 1.5e-05.
  EXPECT_EQ(purchase["values"], (Json{{"af_currency", "USD"}, {"af_quantity", "1"}, {"af_revenue", "0.000015"}}));
  EXPECT_GT(purchase["time"].get<std::int64_t>(), 1'700'000'000);
  // Every event also went to the native library.
  int tracked = 0;
  // The comparison adds 1 for a call with this action and 0 for another, so calls made with other
  // actions do not disturb the count.
  for (const auto& call : NativeStandIn::Get(app).Calls()) tracked += call.action == NimboActions::ACTION_VOID_TRACK_EVENT;
  EXPECT_EQ(tracked, 3);
}

TEST_F(AttributionTest, ConversionAnswersSetTheAccountAndEndTheWait) {
  struct Case {
    const char* status;
    const char* source;
    bool organicBefore;
    bool organicAfter;
    int turnedPaid;
    const char* sources;
  };
  // The second and third rows give the same answer to different accounts: the organic one turns
  // and raises the event once, the one already non-organic raises nothing. A failure makes the
  // account organic but leaves the sources empty, while an organic answer without a source stores
  // "organic".
  const Case cases[] = {
      {"Organic", "", true, true, 0, "organic"},
      {"Non-organic", "adnet", true, false, 1, "adnet"},
      {"Non-organic", "adnet", false, false, 0, "adnet"},
      {"fail", "", false, true, 0, ""},
  };
  for (const Case& c : cases) {
    // One app serves all four rows, so the counters, the account's flag and the sources are set
    // again for each; otherwise a row could pass on what the row before it left behind.
    AttributionTest::answers = AttributionTest::turnedPaid = 0;
    Account().isOranic = c.organicBefore;
    Server().af_sources.clear();
    AppsFlyerTool& tool = AppsFlyerTool::Get(app);
    if (std::string(c.status) == "fail") {
      tool.onConversionDataFail("no answer");
    } else {
      // The success handler takes the answer as JSON text, so the row is packed into an object and
      // dumped.
      tool.onConversionDataSuccess(Json{{"af_status", c.status}, {"media_source", c.source}}.dump());
    }
    EXPECT_EQ(Account().isOranic, c.organicAfter) << c.status;
    EXPECT_EQ(answers, 1) << c.status;
    EXPECT_EQ(turnedPaid, c.turnedPaid) << c.status;
    EXPECT_EQ(Server().af_sources, c.sources) << c.status;
  }
}

TEST_F(AttributionTest, TheOrganicDecisionIsReportedOnceWhenAllThreeAnswersAreIn) {
  Start("Non-organic", "adnet");
  // The login comes first and disagrees with the attribution on purpose: if its verdict were the
  // one reported, is_organic would not be "0" below.
  Server().SetLoginData(nettest::LoginData());  // the login's verdict: organic
  EXPECT_THAT(Sent("support/set_user_organic"), IsEmpty()) << "the attribution has not answered yet";
  app.Advance(AppsFlyerTool::kAnswerSeconds + 0.5);
  std::vector<engine::HttpRequest> sent = Sent("support/set_user_organic");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(nettest::FormOf(sent[0])["is_organic"], "0");
  EXPECT_EQ(nettest::FormOf(sent[0])["media_source"], "adnet");
  EXPECT_TRUE(Server().isAFFinished);
  // A late, contradicting answer is fed in after the decision has been reported. The half second
  // that follows gives a second request time to show up, and the count must stay at one.
  AppsFlyerTool::Get(app).HandleUserAF(2, "Organic", "");
  app.Advance(0.5);
  EXPECT_EQ(Sent("support/set_user_organic").size(), 1u);
}

TEST_F(AttributionTest, WithoutTheChannelMarkNoDecisionIsMade) {
  // The platform is changed before the start. The login and the wait are those of the previous
  // test, where the decision was reported, so the silence here does not come from too short a
  // wait.
  app.Get<GamePlatform>().Set(GamePlatform::kIos);
  Start("Organic");
  Server().SetLoginData(nettest::LoginData());
  app.Advance(AppsFlyerTool::kAnswerSeconds + 0.5);
  EXPECT_FALSE(Server().isAFFinished);
  EXPECT_THAT(Sent("support/set_user_organic"), IsEmpty());
}

TEST_F(AttributionTest, PushTagsAreKeptInTheDataFolder) {
  Start("Organic");
  OneSignalTool::Get(app).SetTag("level", "3");
  OneSignalTool::Get(app).SetTag("vip", "1");
  // No time passes between SetTag and this read, so the file has to be up to date when SetTag
  // returns. The second tag must join the first rather than replace it.
  std::ifstream in(app.Get<engine::Storage>().PathOf(OneSignalTool::kTagsFile));
  EXPECT_EQ(Json::parse(in), (Json{{"level", "3"}, {"vip", "1"}}));
}

TEST(CrashReports, AProcessDyingOnASignalLeavesAReadableReport) {
  pegtest::TempFolder folder;
  const std::filesystem::path reports = folder / BuglyTools::kFolder;
  // The crash needs a process of its own, since the signal would otherwise end the test run. From
  // here on both processes run this code, told apart by the return value: 0 in the child, the
  // child's id in the parent.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PegfallCrashInChild(reports.c_str());
    // Reached only if the child survives the signal. _exit ends it without running exit handlers
    // or returning into the test framework, and the parent then fails on WIFSIGNALED.
    _exit(0);
  }
  int status = 0;
  // Waiting for the child's end also guarantees that its report is finished before it is read. The
  // handler must let the process die of the signal: a normal exit from the handler would fail the
  // next check.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not die on its signal";
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const std::vector<std::filesystem::path> found = BuglyTools::Reports(reports);
  ASSERT_EQ(found.size(), 1u);
  const std::string report = pegtest::ReadFile(found[0]);
  EXPECT_THAT(report, HasSubstr("signal: SIGSEGV"));
  EXPECT_THAT(report, HasSubstr("PegfallCrashInChild"));

  // The next start lists it.
  engine::App next(folder.AppOptions());
  // Both streams are captured, since the test does not care which one the log uses. Capturing has
  // to begin before Init, and the new app is built on the same folder so that it finds the child's
  // report.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  BuglyTools::Init(next);
  const std::string logged = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
  EXPECT_THAT(logged, HasSubstr(found[0].filename().string()));
}

}  // namespace
