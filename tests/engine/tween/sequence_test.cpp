/*
 * These tests build timelines of tweens, gaps and callbacks, advance the app's clock, and compare
 * what fired with a journal. Note supplies callbacks that record a name and the game time, and
 * Named builds tweens that report their own completion, so order and timing can be checked
 * together. Other tests read an object's position midway, where a wrong start value or lap would
 * show. The rest cover loops, nesting, the limits on tweens inside a sequence, and what a sequence
 * refuses.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "tests/engine/tween/tween_fixture.h"

using engine::Ease;
using engine::LoopType;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pair;

namespace {

/// Records what fired, and when (game time).
class Sequences : public tweentest::TweenTest {
 protected:
  // The name is captured by value because the callback runs long after this call has returned.
  std::function<void()> Note(std::string name) {
    return [this, name] {
      journal.push_back(name);
      times.push_back(app.Time().Time());
    };
  }
  /// A linear float tween of `seconds` that notes its completion.
  engine::Tween Named(const std::string& name, double seconds) {
    // Reading values[name] the first time creates it as 0, so each tween runs from 0 to 1.
    return tweens.To([this, name] { return values[name]; }, [this, name](float v) { values[name] = v; }, 1.0f, seconds)
        .SetEase(Ease::Linear)
        .OnComplete(Note(name));
  }
  /// A: 0.5–1.5, B joined: 0.5–1, D inserted: 0.75–1.25, callback "early" at 1.1,
  /// gap 1.5–2, callback "cb" at 2, C: 2–2.5 (after a 0.5 s prepended gap).
  engine::Sequence Layout() {
    // Insert times count from the start as it is when they are given. The gap prepended last then
    // moves everything by 0.5, so D goes from 0.25 to 0.75 and "early" from 0.6 to 1.1.
    auto sequence = tweens.CreateSequence();
    sequence.Append(Named("A", 1.0))
        .Join(Named("B", 0.5))
        .AppendInterval(0.5)
        .AppendCallback(Note("cb"))
        .Append(Named("C", 0.5))
        .Insert(0.25, Named("D", 0.5))
        .InsertCallback(0.6, Note("early"))
        .PrependInterval(0.5)
        .OnComplete(Note("sequence"));
    return sequence;
  }
  std::vector<std::string> journal;
  // Filled together with journal, so the same index in both belongs to one event.
  std::vector<double> times;
  std::map<std::string, float> values;
};

TEST_F(Sequences, AppendJoinInsertAndCallbacksFinishInTimelineOrder) {
  auto sequence = Layout();
  EXPECT_DOUBLE_EQ(sequence.Duration(), 2.5);
  app.Advance(3);
  EXPECT_THAT(journal, ElementsAre("B", "early", "D", "A", "cb", "C", "sequence"));
  // An event fires on the first frame that reaches its time, so it may be up to one frame late.
  constexpr double kFrame = 1.0 / 60 + 1e-6;
  EXPECT_THAT(times, ElementsAre(DoubleNear(1.0, kFrame), DoubleNear(1.1, kFrame), DoubleNear(1.25, kFrame),
                                 DoubleNear(1.5, kFrame), DoubleNear(2.0, kFrame), DoubleNear(2.5, kFrame),
                                 DoubleNear(2.5, kFrame)));
  EXPECT_FALSE(sequence.IsActive());
}

// Complete runs the whole timeline in one call with no frames, yet callbacks keep the order they
// would have had in play.
TEST_F(Sequences, CompletingAtOnceStillFiresEverythingOnceInTimelineOrder) {
  auto sequence = Layout();
  sequence.Complete();
  EXPECT_THAT(journal, ElementsAre("B", "early", "D", "A", "cb", "C", "sequence"));
  EXPECT_THAT(values, ElementsAre(Pair("A", 1), Pair("B", 1), Pair("C", 1), Pair("D", 1)));
}

TEST_F(Sequences, JoinGoesWithTheLastThingAdded) {
  // Join starts at the start of whatever was added last, not at the end of the timeline. In the
  // interval case A fills 0 to 1 and the gap starts at 1, so B ends at 1.25. In the prepended case
  // the gap is the latest addition and starts at 0, so B ends at 0.25.
  struct Case {
    const char* name;
    std::function<void(engine::Sequence&)> build;
    double joinedEnds;
  } cases[] = {
      {"tween", [&](engine::Sequence& s) { s.Append(Named("A", 1)).Join(Named("B", 0.25)); }, 0.25},
      {"interval", [&](engine::Sequence& s) { s.Append(Named("A", 1)).AppendInterval(0.5).Join(Named("B", 0.25)); },
       1.25},
      {"prepended interval",
       [&](engine::Sequence& s) {
         s.Append(Named("A", 1)).Append(Named("C", 0.5)).PrependInterval(0.5).Join(Named("B", 0.25));
       },
       0.25},
      {"callback", [&](engine::Sequence& s) { s.Append(Named("A", 1)).AppendCallback({}).Join(Named("B", 0.25)); },
       1.25},
      {"insert",
       [&](engine::Sequence& s) { s.Append(Named("A", 1)).Insert(0.5, Named("C", 0.1)).Join(Named("B", 0.25)); }, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    times.clear();
    // The app's clock runs on from case to case, so times are measured from here.
    const double begin = app.Time().Time();
    auto sequence = tweens.CreateSequence();
    c.build(sequence);
    app.Advance(2);
    auto b = std::find(journal.begin(), journal.end(), "B");
    ASSERT_NE(b, journal.end());
    EXPECT_NEAR(times[b - journal.begin()] - begin, c.joinedEnds, 1.0 / 60 + 1e-6);
  }
}

TEST_F(Sequences, NothingPlaysBeforeItsTurnAndEachTweenStartsFromWhereTheLastLeftIt) {
  auto& ball = app.CreateObject("ball");
  using Axis = engine::TweenManager::Axis;
  // The second tween's delay runs from 1 to 1.5 and its motion from 1.5 to 2.5. It reads its start
  // value only when its turn comes: halfway, at 2.0, x is 2, between 1 and 3. Had it read 0 when
  // the sequence was built, x would be 1.5.
  tweens.CreateSequence()
      .Append(tweens.MoveAxis(ball, Axis::X, 1, 1).SetEase(Ease::Linear))
      .Append(tweens.MoveAxis(ball, Axis::X, 3, 1).SetEase(Ease::Linear).SetDelay(0.5));
  app.Advance(0.5);
  EXPECT_NEAR(ball.LocalPosition().x, 0.5, 1e-3);
  app.Advance(0.75);
  EXPECT_NEAR(ball.LocalPosition().x, 1, 1e-3);  // in the second tween's delay
  app.Advance(0.75);
  EXPECT_NEAR(ball.LocalPosition().x, 2, 1e-3);
  app.Advance(0.5);
  EXPECT_EQ(ball.LocalPosition().x, 3);
}

TEST_F(Sequences, RestartLoopsRewindTheirTweens) {
  auto& ball = app.CreateObject("ball");
  using Axis = engine::TweenManager::Axis;
  int starts = 0, completes = 0, laps = 0, sequenceCompletes = 0;
  auto sequence = tweens.CreateSequence();
  sequence
      .Append(tweens.MoveAxis(ball, Axis::X, 1, 1).SetEase(Ease::Linear).OnStart([&] { ++starts; }).OnComplete([&] {
        ++completes;
      }))
      .Append(tweens.MoveAxis(ball, Axis::X, 3, 1).SetEase(Ease::Linear))
      .AppendCallback([&] { ++laps; })
      .PrependInterval(0.5)
      .SetLoops(3)
      .OnComplete([&] { ++sequenceCompletes; });
  // One lap is 0.5 + 1 + 1 = 2.5 seconds and there are three, so the prepended gap repeats in each
  // lap.
  EXPECT_DOUBLE_EQ(sequence.Duration(), 7.5);
  // This is 0.25 seconds into the second lap's gap.
  app.Advance(2.75);
  // In the gap before the first tween: back at its start, whatever the second left.
  EXPECT_EQ(ball.LocalPosition().x, 0);
  EXPECT_EQ(laps, 1);
  app.Advance(0.5);
  // At 3.25 the first tween of the second lap has run for 0.25 of its second.
  EXPECT_NEAR(ball.LocalPosition().x, 0.25, 1e-3);
  app.Advance(4.25);
  EXPECT_EQ(ball.LocalPosition().x, 3);
  EXPECT_EQ(laps, 3);
  // A tween's OnComplete fires on every lap, but its OnStart only on the first, and the sequence's
  // own OnComplete once at the very end.
  EXPECT_EQ(completes, 3);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(sequenceCompletes, 1);
}

TEST_F(Sequences, CompletingALoopedSequenceFiresEveryLap) {
  int laps = 0;
  tweens.CreateSequence().AppendCallback([&] { ++laps; }).AppendInterval(0.1).SetLoops(4).Complete();
  EXPECT_EQ(laps, 4);
}

TEST_F(Sequences, AtTheSameMomentTimelineOrderComesFirst) {
  // The callback at 0 was added after the tween but comes before it starts,
  // which is only once its time has begun to run.
  tweens.CreateSequence().Append(Named("A", 0.5).OnStart(Note("A start"))).InsertCallback(0, Note("zero"));
  app.Advance(1);
  EXPECT_THAT(journal, ElementsAre("zero", "A start", "A"));
}

TEST_F(Sequences, YoyoPlaysBackAndFiresCallbacksOnceAtTheTurn) {
  auto& ball = app.CreateObject("ball");
  tweens.CreateSequence()
      .InsertCallback(0, Note("start"))
      .Append(tweens.MoveAxis(ball, engine::TweenManager::Axis::X, 10, 1).SetEase(Ease::Linear))
      .AppendCallback(Note("end"))
      .SetLoops(2, LoopType::Yoyo);
  // Halfway through the second lap, which runs backwards from 10 to 0.
  app.Advance(1.5);
  EXPECT_NEAR(ball.LocalPosition().x, 5, 1e-3);
  app.Advance(1);
  EXPECT_EQ(ball.LocalPosition().x, 0);
  // "end" lies exactly at the turn, where both laps touch it, and still fires once. "start" fires
  // again when the way back reaches 0.
  EXPECT_THAT(journal, ElementsAre("start", "end", "start"));
}

TEST_F(Sequences, NestedSequencesLoopWithTheirParent) {
  // The inner sequence takes 0.5 seconds and "y" another 0.5, so two laps fill the 2 seconds. Each
  // lap replays the inner callback as well as its tween.
  auto inner = tweens.CreateSequence();
  inner.AppendCallback(Note("inner")).Append(Named("x", 0.5));
  tweens.CreateSequence().Append(inner).Append(Named("y", 0.5)).SetLoops(2);
  app.Advance(2);
  EXPECT_THAT(journal, ElementsAre("inner", "x", "y", "inner", "x", "y"));
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(Sequences, TweensInsideFollowTheirSequence) {
  std::vector<std::string> warnings;
  engine::ScopedLogSink sink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  auto inside = Named("x", 1);
  auto sequence = tweens.CreateSequence();
  sequence.Append(inside);
  // Pausing or killing a tween inside a sequence only logs a warning and changes nothing, since
  // the sequence controls its playback. SetDelay throws instead, as it would alter a timeline that
  // is already laid out.
  inside.Pause();
  inside.Kill();
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_THROW(inside.SetDelay(1), std::logic_error);
  inside.OnUpdate(Note("update"));  // callbacks may still be set
  app.Advance(0.5);
  EXPECT_TRUE(inside.IsPlaying());
  // A tween inside reports the state of its sequence.
  sequence.Pause();
  EXPECT_FALSE(inside.IsPlaying());
  sequence.Play();
  app.Advance(0.5);
  EXPECT_EQ(values["x"], 1);
  EXPECT_FALSE(inside.IsActive());
  EXPECT_EQ(journal.size(), 61u);  // 60 updates, then "x"
}

TEST_F(Sequences, OnlyFreshFiniteTweensGoIn) {
  auto started = Named("started", 1);
  engine::App other;
  auto foreign = other.Get<engine::TweenManager>().To([] { return 0.0f; }, [](float) {}, 1.0f, 1);
  // One frame is enough for "started" to begin playing, after which it can no longer be placed in
  // a sequence.
  app.AdvanceFrames(1);
  auto sequence = tweens.CreateSequence();
  // A tween without an end would leave nothing after it a place on the timeline.
  auto endless = Named("endless", 1).SetLoops(engine::kInfiniteLoops);
  auto once = Named("once", 1);
  sequence.Append(once);

  // logic_error marks calls that come too late or repeat an earlier one, and invalid_argument
  // marks values that could never be accepted. As invalid_argument derives from logic_error, the
  // lines that expect logic_error would pass with either.
  EXPECT_THROW(sequence.Append(started), std::logic_error);
  EXPECT_THROW(sequence.Append(once), std::logic_error);
  EXPECT_THROW(sequence.Append(endless), std::invalid_argument);
  EXPECT_THROW(sequence.Append(sequence), std::invalid_argument);
  EXPECT_THROW(sequence.Append(engine::Tween()), std::invalid_argument);
  EXPECT_THROW(sequence.Append(foreign), std::invalid_argument);
  EXPECT_THROW(sequence.Insert(-1, Named("late", 1)), std::invalid_argument);
  EXPECT_THROW(sequence.AppendInterval(NAN), std::invalid_argument);
  // A refused tween stays a tween of its own.
  EXPECT_TRUE(endless.IsPlaying());

  // After this frame the sequence itself has started, so its layout is closed to tweens and
  // callbacks alike.
  app.AdvanceFrames(1);
  EXPECT_THROW(sequence.Append(Named("after start", 1)), std::logic_error);
  EXPECT_THROW(sequence.AppendCallback([] {}), std::logic_error);
}

TEST_F(Sequences, RealTimeDelayedCallIgnoresAPausedGame) {
  // Scale 0 stops game time entirely, so only a sequence on real time can reach its callback. At
  // 0.9 seconds it is still waiting, and at 1.1 it has fired.
  app.Time().SetTimeScale(0);
  tweens.CreateSequence().AppendInterval(1).AppendCallback(Note("called")).SetRealTime();
  app.Advance(0.9);
  EXPECT_TRUE(journal.empty());
  app.Advance(0.2);
  EXPECT_THAT(journal, ElementsAre("called"));
}

}  // namespace
