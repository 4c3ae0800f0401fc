/*
 * Runs timers and delayed calls on an engine app whose clock the tests move by hand, and checks
 * when and how often callbacks fire. UTimer tests share a fixture that notes the game time of
 * calls and reads the number of registered timers. Frame timers count frames, second timers follow
 * scaled game time on fixed steps, and real-second timers ignore the scale. The later tests put
 * three one-shot delay functions through the same checks, then cover an inactive host and delays
 * in real time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/framework/game_tools.h"
#include "client/framework/timer.h"
#include "client/framework/u_timer.h"
#include "client/framework/utils.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "tests/framework/log_capture.h"

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

class UTimerTest : public ::testing::Test {
 protected:
  engine::App app;
  std::vector<double> calls;  // game time of each call
  std::function<void()> Note() {
    // Captures the fixture, so the callback must not run after the fixture is gone.
    return [this] { calls.push_back(app.Time().Time()); };
  }
  // Counts timers still held, which includes a finished one until a later pass removes it.
  int Registered() { return UTimer::Instance(app).TimerCount(); }
  /// Frames until `done` holds (at most `limit`).
  void AdvanceUntil(const std::function<bool()>& done, int limit = 1000) {
    // The condition is tested before each frame, so this stops right after the frame that meets
    // it; the limit keeps a timer that does not fire from hanging the test.
    for (int i = 0; i < limit && !done(); ++i) app.AdvanceFrames(1);
  }
};

TEST_F(UTimerTest, SecondTimerWithCountThreeAndGapTwoFiresAtTwoFourSixThenGoes) {
  UTimer::Second(app, Note(), 0, 3, 2);
  // Stops on the frame of the third call. A fixed Advance could run past the next pass and miss
  // the moment when the finished timer is still registered.
  AdvanceUntil([&] { return calls.size() == 3; });
  EXPECT_THAT(calls, ElementsAre(DoubleNear(2, 0.05), DoubleNear(4, 0.05), DoubleNear(6, 0.05)));
  EXPECT_EQ(Registered(), 1);  // the last call's pass keeps it; the next pass removes it
  app.AdvanceFrames(2);        // at least one fixed step
  EXPECT_EQ(Registered(), 0);
  app.Advance(3);
  EXPECT_THAT(calls, SizeIs(3));
}

TEST_F(UTimerTest, FrameTimerWithDelayFiveAndGapTenFirstFiresOnTheTenthFrame) {
  int n = 0;
  // Delay and gap do not add up here: the first call comes on frame 10, not 15, and the next on
  // frame 20.
  UTimer::Action(app, [&] { ++n; }, 5, -1, 10);
  app.AdvanceFrames(9);
  EXPECT_EQ(n, 0);
  app.AdvanceFrames(1);
  EXPECT_EQ(n, 1);
  app.AdvanceFrames(9);
  EXPECT_EQ(n, 1);
  app.AdvanceFrames(1);
  EXPECT_EQ(n, 2);
}

TEST_F(UTimerTest, SecondTimerDelayComesBeforeTheFirstGap) {
  UTimer::Second(app, Note(), 1.5f, 1, 1);
  app.Advance(4);
  // Delay plus gap: 1.5 + 1 = 2.5 s.
  EXPECT_THAT(calls, ElementsAre(DoubleNear(2.5, 0.05)));
}

TEST_F(UTimerTest, AfterPauseAndResumeTheNextCallIsOneFullGapLater) {
  TimerVo* vo = UTimer::Second(app, Note(), 0, -1, 2);
  app.Advance(1);
  UTimer::Pause(vo);
  app.Advance(3);
  EXPECT_THAT(calls, IsEmpty());
  UTimer::Resume(vo);  // at 4 s: a call was overdue, but the gap starts again
  // Time is now 5.9 s. Neither the overdue call nor the one second left before the pause counts;
  // the next call is due at 4 + 2 = 6 s.
  app.Advance(1.9);
  EXPECT_THAT(calls, IsEmpty());
  app.Advance(0.2);
  EXPECT_THAT(calls, ElementsAre(DoubleNear(6, 0.05)));
}

TEST_F(UTimerTest, AFailingCallbackIsLoggedAndTheTimersKeepTheirRhythm) {
  LogCapture log;
  int failures = 0;
  // Registered first, to show that its exception does not keep the timer after it from running in
  // the same pass.
  UTimer::Second(app, [&] {
    ++failures;
    throw std::runtime_error("broken");
  }, 0, -1, 1);
  UTimer::Second(app, Note(), 0, -1, 1);
  app.Advance(3.1);
  EXPECT_EQ(failures, 3);
  EXPECT_THAT(calls, ElementsAre(DoubleNear(1, 0.05), DoubleNear(2, 0.05), DoubleNear(3, 0.05)));
  // The match is exact, so the doubled prefix is part of the expected text.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Quillmark] --> [Quillmark] -->  UTimer callback failed broken"), 3);
  // A failing timer stays registered and is called again at its next gap.
  EXPECT_EQ(Registered(), 2);
}

TEST_F(UTimerTest, GameSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
  std::vector<double> real;
  app.Time().SetTimeScale(0.5);
  UTimer::Second(app, Note(), 0, 1, 1);
  UTimer::RealSecond(app, [&] { real.push_back(app.Time().RealTime()); }, 0, 2, 1);
  // 2.1 real seconds are 1.05 game seconds at half speed: time for two real calls but one game
  // call.
  app.Advance(2.1);
  EXPECT_THAT(real, ElementsAre(DoubleNear(1, 0.05), DoubleNear(2, 0.05)));
  EXPECT_THAT(calls, ElementsAre(DoubleNear(1, 0.05)));  // game time 1 at real time 2

  // At scale 0 game time stands still, so the new timer gets no call however long the app runs.
  app.Time().SetTimeScale(0);
  UTimer::Second(app, Note(), 0, -1, 1);
  app.Advance(3);
  EXPECT_THAT(calls, SizeIs(1));
}

TEST_F(UTimerTest, FrameTimersRunEveryFrameAndSecondTimersOnFixedSteps) {
  int frames = 0, seconds = 0;
  UTimer::Action(app, [&] { ++frames; }, 0, -1, 1);
  UTimer::Second(app, [&] { ++seconds; }, 0, -1, 1);
  app.Advance(1.01);  // 61 frames, 50 fixed steps
  EXPECT_EQ(frames, 61);
  EXPECT_EQ(seconds, 1);
}

TEST_F(UTimerTest, ATimerRemovedByAnEarlierCallbackOfThePassIsNotCalled) {
  std::vector<std::string> order;
  // Captured by reference because the first callback is registered before the second timer exists;
  // the handle is filled in before the first pass runs.
  TimerVo* second = nullptr;
  TimerVo* third = nullptr;
  UTimer::Action(app, [&] {
    order.push_back("first");
    UTimer::Remove(app, second);
    // The new timer takes the handle just freed; it is neither called nor removed by this pass.
    third = UTimer::Action(app, [&] { order.push_back("third"); }, 0, -1, 1);
  }, 0, 1, 1);
  second = UTimer::Action(app, [&] { order.push_back("second"); }, 0, -1, 1);
  app.AdvanceFrames(1);
  EXPECT_THAT(order, ElementsAre("first"));
  EXPECT_EQ(third, second);
  app.AdvanceFrames(1);
  EXPECT_THAT(order, ElementsAre("first", "third"));
  // The first timer has used up its single call and the second was removed, which leaves the
  // third.
  EXPECT_EQ(Registered(), 1);
}

TEST_F(UTimerTest, RemovingAHandleTwiceLeavesItsNextTimerAlone) {
  int n = 0;
  TimerVo* old = UTimer::Action(app, [] {}, 0, -1, 1);
  UTimer::Remove(app, old);
  TimerVo* reused = UTimer::Action(app, [&] { ++n; }, 0, -1, 1);
  // Handles are reused, so a pointer kept after removal may name a different timer. Code that
  // stores one should drop it once the timer is gone.
  ASSERT_EQ(reused, old);  // pooled
  UTimer::Remove(app, nullptr);
  UTimer::Pause(nullptr);
  UTimer::Resume(nullptr);
  app.AdvanceFrames(2);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Registered(), 1);
}

TEST_F(UTimerTest, ATimerMayRemoveItselfWhileItRuns) {
  int n = 0;
  // The callback needs its own handle, which is known when Action returns; capturing by reference
  // works because timers run on a later frame.
  TimerVo* self = nullptr;
  self = UTimer::Action(app, [&] {
    ++n;
    UTimer::Remove(app, self);
  }, 0, -1, 1);
  app.AdvanceFrames(3);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Registered(), 0);
}

TEST_F(UTimerTest, PauseAllResumeAllAndStopAll) {
  int frames = 0, seconds = 0;
  UTimer::Action(app, [&] { ++frames; }, 0, -1, 1);
  UTimer::Second(app, [&] { ++seconds; }, 0, -1, 1);
  UTimer::PauseAll(app);
  app.Advance(2);
  EXPECT_EQ(frames + seconds, 0);
  UTimer::ResumeAll(app);
  app.Advance(1.05);
  // 1.05 s at 60 frames a second. Frames that passed during the pause are not made up, and the
  // second timer starts a full gap on resuming.
  EXPECT_EQ(frames, 63);
  EXPECT_EQ(seconds, 1);
  UTimer::StopAll(app);
  app.AdvanceFrames(2);
  EXPECT_EQ(Registered(), 0);
  EXPECT_EQ(frames, 63);
}

TEST_F(UTimerTest, LivesOnAPersistentObject) {
  // A timer is registered first so that the host object exists when it is looked up.
  UTimer::Action(app, [] {}, 0, 1, 1);
  engine::GameObject* host = app.Scenes().Find("[UTimerGo]");
  ASSERT_NE(host, nullptr);
  // Being in the persistent scene keeps the timers alive when a single-mode load replaces the
  // other scenes.
  EXPECT_EQ(host->GetScene(), &app.Scenes().PersistentScene());
}

/// A scene object to run delayed calls on.
struct Host : engine::Component {};

using Delay = std::function<void(engine::Component&, std::function<void()>, double)>;
// Wraps one delay function behind a common signature, so the same test can run on all of them.
struct DelayCase {
  const char* name;
  Delay start;
};

class OneShotDelay : public ::testing::TestWithParam<DelayCase> {};

TEST_P(OneShotDelay, RunsOnceAfterTheGameSecondsUnlessTheHostGoesFirst) {
  engine::App app;
  Host& host = app.CreateObject("host").AddComponent<Host>();
  Host& doomed = app.CreateObject("doomed").AddComponent<Host>();
  std::vector<double> calls;
  int doomedCalls = 0;
  // At half speed the 1.5 game seconds take 3 real ones. The doomed host goes after 1 real second,
  // or 0.5 game seconds, well before its call is due.
  app.Time().SetTimeScale(0.5);
  GetParam().start(host, [&] { calls.push_back(app.Time().Time()); }, 1.5);
  GetParam().start(doomed, [&] { ++doomedCalls; }, 1.5);
  app.Advance(1);
  app.Destroy(doomed.Object());
  app.Advance(4);
  EXPECT_THAT(calls, ElementsAre(DoubleNear(1.5, 0.02)));
  EXPECT_EQ(doomedCalls, 0);
}

// Timer::Schedule takes the delay before the callback and the other two after it; the lambdas hide
// that. The names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Delays, OneShotDelay,
    ::testing::Values(
        DelayCase{"GameToolsDelayToInvoke",
                  [](engine::Component& h, std::function<void()> f, double s) { GameTools::DelayToInvoke(h, f, s); }},
        DelayCase{"UtilsDelayInvoke",
                  [](engine::Component& h, std::function<void()> f, double s) { Utils::DelayInvoke(h, f, s); }},
        DelayCase{"TimerSchedule",
                  [](engine::Component& h, std::function<void()> f, double s) { Timer::Schedule(h, s, f); }}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

TEST(Delay, AnInactiveHostStartsNothingAndSaysSo) {
  LogCapture log;
  engine::App app;
  Host& host = app.CreateObject("sleeper").AddComponent<Host>();
  host.Object().SetActive(false);
  bool called = false;
  EXPECT_FALSE(Timer::Schedule(host, 0.1, [&] { called = true; }));
  // Waking the host later does not start the refused call; the caller must schedule it again.
  host.Object().SetActive(true);
  app.Advance(1);
  EXPECT_FALSE(called);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "[Quillmark] --> a delayed call was not started: its host 'sleeper' is not active"),
            1);
}

TEST(Delay, DelayActionCountsRealSecondsWhateverTheTimeScale) {
  LogCapture log;
  engine::App app;
  std::vector<double> calls;
  // Game time stands still, so a call at 1.0 can come from real time alone.
  app.Time().SetTimeScale(0);
  GameTools::DelayAction(app, [&] { calls.push_back(app.Time().RealTime()); }, 1.0);
  // Due before the noted call, so the test also shows that its exception is logged and does not
  // stop the later one.
  GameTools::DelayAction(app, [] { throw std::runtime_error("late"); }, 0.5);
  app.Advance(3);
  EXPECT_THAT(calls, ElementsAre(DoubleNear(1.0, 0.02)));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Quillmark] --> [Quillmark] -->  DelayAction callback failed late"), 1);
}

}  // namespace
