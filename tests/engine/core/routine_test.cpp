/*
 * Starts coroutines on a component and checks when their waits end. The component's routines
 * record game time, real time or the frame count after a co_await; the tests advance the App and
 * compare those stamps. A routine is tied to the component that started it, so the later tests end
 * routines by destruction, deactivation, an explicit stop and an exception, then check that the
 * scheduler holds none.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/app.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/game_object.h"

using ::testing::DoubleNear;
using ::testing::ElementsAre;

namespace {

// Its routines use `this` after each wait, so none may be resumed once the component is gone.
class Waiter : public engine::Component {
 public:
  std::vector<double> gameStamps, realStamps;
  std::vector<std::uint64_t> frameStamps;
  bool flag = false;
  int afterChild = 0;

  engine::Routine GameSeconds(int times, double gap) {
    for (int i = 0; i < times; ++i) {
      co_await engine::WaitSeconds(gap);
      gameStamps.push_back(GetApp().Time().Time());
    }
  }
  engine::Routine RealSeconds(double gap) {
    co_await engine::WaitRealSeconds(gap);
    realStamps.push_back(GetApp().Time().RealTime());
  }
  engine::Routine Frames(int n) {
    frameStamps.push_back(GetApp().Time().FrameCount());
    co_await engine::WaitFrames(n);
    frameStamps.push_back(GetApp().Time().FrameCount());
  }
  engine::Routine UntilFlag() {
    co_await engine::WaitUntil([this] { return flag; });
    frameStamps.push_back(GetApp().Time().FrameCount());
  }
  engine::Routine Parent() {
    co_await GameSeconds(2, 0.5);
    // Holds how many stamps the child had made when the parent resumed; 2 means it ran to its end.
    afterChild = static_cast<int>(gameStamps.size());
  }
  engine::Routine Throws() {
    co_await engine::WaitFrames(1);
    throw std::runtime_error("boom");
  }
};

Waiter& MakeWaiter(engine::App& app) { return app.CreateObject("w").AddComponent<Waiter>(); }

TEST(Routine, WaitSecondsFollowsGameTime) {
  engine::App app;
  auto& w = MakeWaiter(app);
  w.StartRoutine(w.GameSeconds(3, 2.0));
  app.Advance(7.0);
  // The tolerance allows for waits ending on a frame, about 0.017 s apart, and not at the exact
  // time.
  EXPECT_THAT(w.gameStamps, ElementsAre(DoubleNear(2, 0.02), DoubleNear(4, 0.02), DoubleNear(6, 0.02)));
}

TEST(Routine, TimeScaleZeroStopsGameWaitsButNotRealOnes) {
  engine::App app;
  auto& w = MakeWaiter(app);
  app.Time().SetTimeScale(0);
  w.StartRoutine(w.GameSeconds(1, 1.0));
  w.StartRoutine(w.RealSeconds(1.0));
  app.Advance(3.0);
  EXPECT_TRUE(w.gameStamps.empty());
  EXPECT_THAT(w.realStamps, ElementsAre(DoubleNear(1, 0.02)));
  app.Time().SetTimeScale(1);
  // The paused seconds counted for nothing, so the full second is still owed; the extra 0.1 s
  // leaves room for frame rounding.
  app.Advance(1.1);
  EXPECT_EQ(w.gameStamps.size(), 1u);
}

TEST(Routine, WaitFramesAndWaitUntil) {
  engine::App app;
  auto& w = MakeWaiter(app);
  app.AdvanceFrames(1);
  w.StartRoutine(w.Frames(3));
  app.AdvanceFrames(5);
  // The first stamp is 1 because StartRoutine runs the body up to its first wait at once; three
  // frames later the count is 4.
  EXPECT_THAT(w.frameStamps, ElementsAre(1u, 4u));

  w.frameStamps.clear();
  w.StartRoutine(w.UntilFlag());
  app.AdvanceFrames(3);
  EXPECT_TRUE(w.frameStamps.empty());
  w.flag = true;
  app.AdvanceFrames(1);
  // Nine frames have passed when the flag is set, so the condition is met in the tenth.
  EXPECT_THAT(w.frameStamps, ElementsAre(10u));
}

TEST(Routine, AwaitingAChildResumesTheParentWhenItEnds) {
  engine::App app;
  auto& w = MakeWaiter(app);
  w.StartRoutine(w.Parent());
  app.Advance(0.75);
  // The child needs two waits of 0.5 s: one is over at 0.75 s, both at 1.25 s.
  EXPECT_EQ(w.afterChild, 0);
  app.Advance(0.5);
  EXPECT_EQ(w.afterChild, 2);
}

TEST(Routine, StopsWhenItsComponentIsDestroyedOrItsObjectDeactivated) {
  engine::App app;
  auto& a = MakeWaiter(app);
  auto& b = MakeWaiter(app);
  a.StartRoutine(a.GameSeconds(5, 1.0));
  auto handle = b.StartRoutine(b.Parent());
  app.Advance(0.75);
  app.Destroy(a.Object());
  b.Object().SetActive(false);
  app.Advance(5.0);
  EXPECT_EQ(app.Routines().Count(), 0u) << "the child of a stopped parent stops too";
  EXPECT_FALSE(app.Routines().IsRunning(handle));
  // The one stamp dates from 0.5 s, before the object was deactivated.
  EXPECT_EQ(b.gameStamps.size(), 1u);
}

TEST(Routine, ExplicitStopAndAThrowingRoutineEndQuietly) {
  engine::App app;
  auto& w = MakeWaiter(app);
  auto handle = w.StartRoutine(w.GameSeconds(5, 1.0));
  w.StartRoutine(w.Throws());
  app.Advance(1.5);
  w.StopRoutine(handle);
  app.Advance(3.0);
  // Stopped at 1.5 s, between the first stamp and the second. The other routine's exception
  // neither left Advance nor disturbed this one.
  EXPECT_EQ(w.gameStamps.size(), 1u);
  EXPECT_EQ(app.Routines().Count(), 0u);
}

TEST(Routine, CannotStartOnAnInactiveObject) {
  engine::App app;
  auto& w = MakeWaiter(app);
  w.Object().SetActive(false);
  EXPECT_FALSE(w.StartRoutine(w.GameSeconds(1, 1.0)));
  app.Advance(2.0);
  EXPECT_TRUE(w.gameStamps.empty());
}

}  // namespace
