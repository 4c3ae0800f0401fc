/*
 * Checks the app-level helpers, each test on engine::App objects of its own where it needs one:
 * per-app managers and their shared host object, setup order, scene loading, logging, device info,
 * the platform setting and the frame-rate display. Frames are stepped by hand with Advance and
 * AdvanceFrames, so a test can look at the state just before and just after a step. The only state
 * shared between tests is gSetups, which the SingletonManager test points at its own list and
 * clears again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/app/base_singleton.h"
#include "client/app/debuger.h"
#include "client/app/frame_rate.h"
#include "client/app/game_device_info.h"
#include "client/app/game_platform.h"
#include "client/app/scene_mgr.h"
#include "client/app/singleton_manager.h"
#include "client/app/t_logger.h"
#include "engine/app/app.h"
#include "engine/device/device.h"
#include "engine/render/null_renderer.h"
#include "engine/render/render_service.h"
#include "tests/framework/log_capture.h"
#include "tests/support/temp_folder.h"

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

// Null except in the SingletonManager test. Setup writes through it unchecked, so a test that
// triggers Setup must point it at a list first.
std::vector<std::string>* gSetups = nullptr;  // where the managers below note their Setup

// This and the next two managers differ only in the name they note, so the list shows the order of
// the Setup calls.
class Alpha : public BaseSingleton<Alpha> {
 public:
  void Setup() override { gSetups->push_back("Alpha"); }
};
class Beta : public BaseSingleton<Beta> {
 public:
  void Setup() override { gSetups->push_back("Beta"); }
};
class Gamma : public BaseSingleton<Gamma> {
 public:
  void Setup() override { gSetups->push_back("Gamma"); }
};
/// Asks for itself while it wakes, as managers that register handlers do.
class SelfAsking : public BaseSingleton<SelfAsking> {
 public:
  // Runs before the test's own Instance call has returned, so the accessor must already know the
  // half-made manager.
  void Awake() override { seenInAwake = Instance(GetApp()); }
  SelfAsking* seenInAwake = nullptr;
};

// Looks at root objects only, not at their children; each name comparison adds 0 or 1.
int CountOf(engine::App& app, const std::string& name) {
  int n = 0;
  for (engine::Scene* scene : app.Scenes().LoadedScenes())
    for (engine::GameObject* root : scene->Roots()) n += root->Name() == name;
  return n;
}

TEST(BaseSingleton, FirstAccessMakesThePersistentHostAndLaterManagersShareIt) {
  engine::App app;
  // Shows that the host is made by the first access and was not there from the start.
  ASSERT_EQ(app.Scenes().Find("GlobalSingleton"), nullptr);
  Alpha* alpha = Alpha::Instance(app);
  Beta* beta = Beta::Instance(app);
  ASSERT_NE(alpha, nullptr);
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(&alpha->Object(), &beta->Object());
  EXPECT_EQ(alpha->Object().Name(), "GlobalSingleton");
  EXPECT_EQ(alpha->Object().GetScene(), &app.Scenes().PersistentScene());
  EXPECT_EQ(Alpha::Instance(app), alpha);
  EXPECT_EQ(CountOf(app, "GlobalSingleton"), 1);
}

// An existing component is used where it sits: Beta stays on "Managers". Alpha exists nowhere, so
// it is added to the ready host instead of a second one being made.
TEST(BaseSingleton, TakesAnExistingHostAndAnExistingComponent) {
  engine::App app;
  engine::GameObject& host = app.CreateObject("GlobalSingleton");
  engine::GameObject& other = app.CreateObject("Managers");
  Beta& placed = other.AddComponent<Beta>();
  EXPECT_EQ(Beta::Instance(app), &placed);
  EXPECT_EQ(&Alpha::Instance(app)->Object(), &host);
  EXPECT_EQ(CountOf(app, "GlobalSingleton"), 1);
}

TEST(BaseSingleton, AfterItsInstanceIsDestroyedTheAccessorGivesNothing) {
  engine::App app;
  Alpha* alpha = Alpha::Instance(app);
  Beta::Instance(app);
  app.Destroy(*alpha);
  EXPECT_EQ(Alpha::Instance(app), nullptr);  // at once, not only once it is freed
  // Lets the deferred destruction finish, so the next check covers the time after it too.
  app.AdvanceFrames(1);
  EXPECT_EQ(Alpha::Instance(app), nullptr);
  // The quit mark belongs to one manager type; Beta on the same host goes on working.
  EXPECT_TRUE(Alpha::IsQuit(app));
  EXPECT_FALSE(Beta::IsQuit(app));
  EXPECT_NE(Beta::Instance(app), nullptr);
  // The refused calls above must not have quietly added a new Alpha to the host.
  EXPECT_EQ(app.Scenes().Find("GlobalSingleton")->GetComponent<Alpha>(), nullptr);
}

// The first app is still alive when the second asks, so a quit mark kept per type instead of per
// app would make the second Instance null.
TEST(BaseSingleton, EachAppHasItsOwnManagers) {
  engine::App first;
  Alpha* a = Alpha::Instance(first);
  first.Destroy(*a);
  engine::App second;
  Alpha* b = Alpha::Instance(second);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(&b->GetApp(), &second);
  EXPECT_EQ(Alpha::Instance(first), nullptr);
}

TEST(BaseSingleton, AManagerAskingForItselfInAwakeGetsItself) {
  engine::App app;
  SelfAsking* manager = SelfAsking::Instance(app);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->seenInAwake, manager);
  // Counts the components on the host: the nested request in Awake must not have added a second
  // one.
  std::vector<SelfAsking*> all;
  app.Scenes().Find("GlobalSingleton")->GetComponentsInChildren(all);
  EXPECT_EQ(all.size(), 1u);
}

TEST(BaseSingleton, HostSurvivesASingleSceneLoad) {
  engine::App app;
  app.Scenes().Register("Single", [](engine::App&, engine::Scene&) {});
  Alpha* alpha = Alpha::Instance(app);
  // Single mode replaces the loaded scenes; the host survives because it lives in the persistent
  // one.
  app.Scenes().LoadSceneAsync("Single", engine::LoadSceneMode::Single);
  app.AdvanceFrames(2);
  EXPECT_EQ(Alpha::Instance(app), alpha);
}

TEST(SingletonManager, SetsUpEachManagerInItsOrderWhenCreated) {
  std::vector<std::string> setups;
  gSetups = &setups;
  engine::App app;
  // Beta is created first but is set up last: the order comes from the template arguments, and
  // creating a manager does not run its Setup.
  Beta* early = Beta::Instance(app);
  app.CreateObject("Launch").AddComponent<SingletonManager<Gamma, Alpha, Beta>>();
  EXPECT_THAT(setups, ElementsAre("Gamma", "Alpha", "Beta"));
  EXPECT_EQ(Beta::Instance(app), early);
  EXPECT_NE(Gamma::Instance(app), nullptr);
  // The list ends with this test, so the pointer must not outlive it.
  gSetups = nullptr;
}

TEST(SceneMgr, CallsBackWithTheNameOnTheFrameTheLoadCompletes) {
  engine::App app;
  bool built = false;
  app.Scenes().Register("PegfallFight", [&](engine::App&, engine::Scene&) { built = true; });
  std::vector<std::string> loaded;
  SceneMgr::LoadSceneAsync(app, "PegfallFight", engine::LoadSceneMode::Additive,
                           [&](const std::string& name) { loaded.push_back(name); });
  // The request alone must not call back; the load completes on the next frame.
  EXPECT_TRUE(loaded.empty());
  app.AdvanceFrames(1);
  EXPECT_TRUE(built);
  EXPECT_THAT(loaded, ElementsAre("PegfallFight"));
  SceneMgr::UnloadSceneAsync(app, "PegfallFight");
  app.AdvanceFrames(1);
  EXPECT_EQ(app.Scenes().GetScene("PegfallFight"), nullptr);
}

TEST(Debuger, WritesOnlyWhileSwitchedOnForThisApp) {
  LogCapture log;
  engine::App app;
  Debuger::Log(app, "quiet");
  Debuger::SetEnableLog(app, true);
  Debuger::Log(app, "开始登录");
  Debuger::LogError(app, "登录失败");
  // A new app starts switched off, although the first one is still on.
  engine::App fresh;
  Debuger::Log(fresh, "quiet again");
  EXPECT_THAT(log.lines, ElementsAre(Pair(engine::LogLevel::Info, "开始登录"), Pair(engine::LogLevel::Error, "登录失败")));
}

TEST(TLogger, PrefixesEveryLineAndLogsFailuresWithTheirMessage) {
  LogCapture log;
  TLogger::Debug("d");
  TLogger::Ad("a");
  TLogger::Warning("w");
  TLogger::Error("e");
  // This line carries the prefix twice, then two spaces, the given text and the exception's
  // message; the expectation pins that exact form.
  TLogger::LogEx(std::runtime_error("boom"), "sync");
  EXPECT_THAT(log.lines, ElementsAre(Pair(engine::LogLevel::Info, "[Quillmark] --> d"),
                                     Pair(engine::LogLevel::Info, "[Quillmark] --> a"),
                                     Pair(engine::LogLevel::Warning, "[Quillmark] --> w"),
                                     Pair(engine::LogLevel::Error, "[Quillmark] --> e"),
                                     Pair(engine::LogLevel::Error, "[Quillmark] --> [Quillmark] -->  sync boom")));
}

TEST(TLogger, ToExRaisesTheTextMarked) {
  try {
    TLogger::ToEx("bad reply");
    // Reached only if nothing was thrown; without it a ToEx that returns would pass.
    FAIL() << "ToEx returned";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "TT_bad reply");
  }
}

TEST(GameDeviceInfo, ComesFromTheDeviceAndThePlatformSetting) {
  pegtest::TempFolder dir;
  engine::App app(dir.AppOptions());
  // Set before the first Get, so the check holds whether the info is filled once or read each
  // time.
  app.Get<GamePlatform>().Set("ios");
  const GameDeviceInfo& info = GameDeviceInfo::Get(app);
  engine::Device& device = app.Get<engine::Device>();
  EXPECT_EQ(info.UDID, device.DeviceId());
  EXPECT_EQ(info.DeviceName, device.Model());
  EXPECT_EQ(info.SystemVision, device.OperatingSystem());
  EXPECT_EQ(info.Language, device.Language());
  EXPECT_EQ(info.BundleID, "com.zorbo.pegfall.coin");
  EXPECT_EQ(info.Platform, "ios");
  // Compares addresses: one app hands out one info object.
  EXPECT_EQ(&GameDeviceInfo::Get(app), &info);
}

TEST(GamePlatform, IsAndroidUnlessSetAndRefusesUnknownNames) {
  engine::App app;
  GamePlatform& platform = app.Get<GamePlatform>();
  EXPECT_TRUE(platform.IsAndroid());
  // Moves away from the default first, so a refused name that reset the platform would show in the
  // last check.
  platform.Set("editor");
  EXPECT_EQ(platform.Name(), "editor");
  EXPECT_THROW(platform.Set("Android"), std::invalid_argument);
  EXPECT_EQ(platform.Name(), "editor");
}

/// Notes the texts drawn, without drawing.
class TextRecorder : public engine::NullRenderer {
 public:
  using NullRenderer::NullRenderer;
  struct Drawn {
    engine::TextStyle style;
    std::string text;
    engine::Rect box;
  };
  void DrawText(const engine::TextStyle& style, std::string_view utf8, engine::Rect box) override {
    // Copies the text, since the view need not stay valid after the call.
    drawn.push_back({style, std::string(utf8), box});
  }
  std::vector<Drawn> drawn;
};

TEST(FrameRate, MeasuresOverTwoSecondWindowsAndDrawsTheRate) {
  engine::App app;
  auto recorder = std::make_unique<TextRecorder>(app.ScreenSize());
  // Taken before the move, since the render service then owns the recorder.
  TextRecorder& drawn = *recorder;
  app.Get<engine::RenderService>().SetBackend(std::move(recorder));
  FrameRate& rate = app.CreateObject("FPS").AddComponent<FrameRate>();
  // 1.9 s is short of the two-second window, so the rate is still 0. The next 0.2 s make 2.1 and
  // close it: about 120 frames over 2 s give 60.
  app.Advance(1.9);
  EXPECT_EQ(rate.Fps(), 0);
  app.Advance(0.2);
  EXPECT_THAT(rate.Fps(), DoubleNear(60, 0.01));
  // Must stop the test when nothing was drawn, because back() on an empty vector is undefined.
  ASSERT_FALSE(drawn.drawn.empty());
  const TextRecorder::Drawn& last = drawn.drawn.back();
  EXPECT_EQ(last.text, "FPS: 60.00");
  EXPECT_EQ(last.box, (engine::Rect{100, 1200, 200, 200}));
  EXPECT_EQ(last.style.size, 40);
  EXPECT_EQ(last.style.color, engine::Color::Hex(0xFFA500));

  rate.SetEnabled(false);
  // Counted after switching off, so any text drawn in the three frames would show as growth.
  std::size_t before = drawn.drawn.size();
  app.AdvanceFrames(3);
  EXPECT_EQ(drawn.drawn.size(), before);
}

}  // namespace
