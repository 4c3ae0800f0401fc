/*
 * Pins down the values tweens produce at chosen moments, the order of their callbacks, the
 * settings they refuse and how handles behave once a tween is over. A typical test starts a tween
 * on a local float or a scene object, advances virtual time and compares. Linear easing is used
 * where the ease is not the point, so the expected value follows from the elapsed share of the
 * duration. Midway values get a tolerance because time adds up frame by frame, while many end
 * values must match exactly: a tween has to land on its target.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "tests/engine/tween/tween_fixture.h"

using engine::Ease;
using engine::LoopType;
using engine::RotateMode;
using engine::Vec3;
using ::testing::ElementsAre;

namespace {

using TweenValues = tweentest::TweenTest;

/// A float tween 0 → 10 over one second on `value`.
engine::Tween TenInOneSecond(engine::TweenManager& tweens, float& value) {
  // The start is read through the getter, so it is 0 only if `value` is 0 when the tween begins.
  // Both lambdas hold a reference, so `value` must outlive the frames in which the tween runs.
  return tweens.To([&value] { return value; }, [&value](float v) { value = v; }, 10.0f, 1.0);
}

// Expected values are ten times the ease curve. InQuad at 0.5 is 0.5² = 0.25, so 2.5; InOutCubic
// at 0.25 is 4 × 0.25³ = 0.0625, so 0.625; OutSine is sin(45°), so 7.07107. The Back eases leave
// the range on purpose: InBack dips to -0.0877 and OutBack mirrors it to 1.0877. The last two
// cases check the exact end and a time well past it.
TEST_F(TweenValues, EasesGiveTheirValuesAtChosenTimes) {
  struct Case {
    Ease ease;
    double at;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.25, 2.5f},       {Ease::InQuad, 0.5, 2.5f},      {Ease::OutQuad, 0.5, 7.5f},
      {Ease::InOutCubic, 0.25, 0.625f}, {Ease::OutSine, 0.5, 7.07107f}, {Ease::InBack, 0.5, -0.876975f},
      {Ease::OutBack, 0.5, 10.876975f}, {Ease::Linear, 1.0, 10.0f},     {Ease::OutBack, 2.0, 10.0f},
  };
  float values[std::size(cases)] = {};  // each case's tween writes its own
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Tweens from earlier cases can still be running here: the first is checked at 0.25 s of its
    // one second. With a shared variable they would overwrite each other's results.
    TenInOneSecond(tweens, values[i]).SetEase(c.ease);
    app.Advance(c.at);
    EXPECT_NEAR(values[i], c.expected, 1e-4) << "ease " << static_cast<int>(c.ease) << " at " << c.at;
  }
}

// Half time gives 10 × (1 - 0.5²) = 7.5, where a linear default would give 5.
TEST_F(TweenValues, DefaultEaseIsOutQuad) {
  float value = 0;
  TenInOneSecond(tweens, value);
  app.Advance(0.5);
  EXPECT_NEAR(value, 7.5f, 1e-4);
}

// The parent sits at x = 100 with scale 2, so world and local results differ and a tween that
// mixes up the two spaces fails. World x 110 is local (110 - 100) / 2 = 5, and world y 20 is local
// y 10.
TEST_F(TweenValues, TransformTweensMoveWhatTheySay) {
  auto& parent = app.CreateObject("parent");
  parent.SetLocalPosition({100, 0, 0});
  parent.SetLocalScale({2, 2, 2});
  auto& world = parent.CreateChild("world");
  auto& local = parent.CreateChild("local");
  auto& axis = parent.CreateChild("axis");
  auto& localAxis = parent.CreateChild("local axis");
  auto& scaled = app.CreateObject("scaled");
  // Nonzero on each axis, so a single-axis tween that disturbs the other two shows up.
  axis.SetLocalPosition({1, 2, 3});
  localAxis.SetLocalPosition({1, 2, 3});

  tweens.Move(world, {110, 4, 0}, 1).SetEase(Ease::Linear);
  tweens.MoveLocal(local, {10, 4, 0}, 1).SetEase(Ease::Linear);
  tweens.MoveAxis(axis, engine::TweenManager::Axis::Y, 20, 1).SetEase(Ease::Linear);
  tweens.MoveAxisLocal(localAxis, engine::TweenManager::Axis::Z, 7, 1).SetEase(Ease::Linear);
  tweens.Scale(scaled, 3.0f, 1).SetEase(Ease::Linear);

  app.Advance(0.5);
  EXPECT_NEAR(world.Position().x, 105, 1e-3);
  EXPECT_NEAR(local.LocalPosition().x, 5, 1e-3);
  // Scale starts at 1 and ends at 3, hence 2 at half time.
  EXPECT_NEAR(scaled.LocalScale().y, 2, 1e-3);
  app.Advance(0.5);
  EXPECT_NEAR(world.Position().x, 110, 1e-4);
  EXPECT_NEAR(world.Position().y, 4, 1e-4);
  EXPECT_NEAR(world.LocalPosition().x, 5, 1e-4);  // the parent's scale halves it
  EXPECT_EQ(local.LocalPosition(), Vec3(10, 4, 0));
  EXPECT_NEAR(axis.LocalPosition().x, 1, 1e-4);
  EXPECT_NEAR(axis.Position().y, 20, 1e-4);
  EXPECT_NEAR(axis.LocalPosition().z, 3, 1e-4);
  EXPECT_EQ(localAxis.LocalPosition(), Vec3(1, 2, 7));
  EXPECT_EQ(scaled.LocalScale(), Vec3(3, 3, 3));
}

// Shortest reduces the difference to the nearer way round: 350 to 10 becomes +20, so halfway is
// 360. FullTurns interpolates the plain numbers: (350 + 10) / 2 = 180. The angles must read back
// as written, without wrapping, or 360 and -45 could not be seen.
TEST_F(TweenValues, RotationModes) {
  struct Case {
    float from, to;
    RotateMode mode;
    float halfway, end;
  } cases[] = {
      {350, 10, RotateMode::Shortest, 360, 10},   // +20 across zero
      {10, 350, RotateMode::Shortest, 0, 350},    // -20 across zero
      {0, 270, RotateMode::Shortest, -45, 270},   // -90 is shorter than +270
      {0, 720, RotateMode::Shortest, 0, 720},     // already there: no turn
      {350, 10, RotateMode::FullTurns, 180, 10},  // the long way down
      {0, 720, RotateMode::FullTurns, 360, 720},  // two full turns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    auto& wheel = app.CreateObject("wheel");
    wheel.SetLocalEulerAngles({0, 0, c.from});
    tweens.Rotate(wheel, {0, 0, c.to}, 1, c.mode).SetEase(Ease::Linear);
    app.Advance(0.5);
    EXPECT_NEAR(wheel.LocalEulerAngles().z, c.halfway, 1e-3);
    app.Advance(0.5);
    // The end is the angle that was asked for, not the sum of the turn: 350 + 20 would leave 370
    // instead of 10.
    EXPECT_EQ(wheel.LocalEulerAngles().z, c.end);
    app.Destroy(wheel);
  }
}

// The start value must be read when the delay ends, not when the tween is made. At 0.45 s nothing
// has started; at 1.0 s the tween is half done, so 4 + (10 - 4) × 0.5 = 7.
TEST_F(TweenValues, DelayHoldsTheStartAndOnStartComesAfterIt) {
  float value = 0;
  int starts = 0;
  TenInOneSecond(tweens, value).SetDelay(0.5).SetEase(Ease::Linear).OnStart([&] { ++starts; });
  app.Advance(0.25);
  value = 4;  // changed during the delay: the tween starts from here
  app.Advance(0.2);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(value, 4);
  app.Advance(0.55);
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(value, 7, 1e-3);
}

// The ball starts at 5 and the tween is given 3. Plain ends at 3 and relative at 5 + 3 = 8. The
// From modes swap the ends: the ball jumps to 3, or to 8 when relative, and travels back to 5.
TEST_F(TweenValues, RelativeAndFromModes) {
  struct Case {
    const char* name;
    bool relative, from, fromRelative;
    float atOnce, end;
  } cases[] = {
      {"plain", false, false, false, 5, 3},
      {"relative", true, false, false, 5, 8},
      {"from", false, true, false, 3, 5},
      {"from relative", false, true, true, 8, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& ball = app.CreateObject("ball");
    ball.SetLocalPosition({5, 0, 0});
    // The delay shows that From writes its jump at once instead of waiting for the start.
    auto tween = tweens.MoveAxis(ball, engine::TweenManager::Axis::X, 3, 1).SetDelay(0.5).SetRelative(c.relative);
    // From comes last, since SetRelative throws once it has been called.
    if (c.from) tween.From(c.fromRelative);
    EXPECT_EQ(ball.LocalPosition().x, c.atOnce);
    app.Advance(1.5);
    EXPECT_EQ(ball.LocalPosition().x, c.end);
  }
}

// Three loops of one second last 3 s. At 1.5 s the second loop is at half, and at 2.25 s the third
// is at a quarter. OnComplete belongs to the whole run, so it fires once at 3 s and not per loop.
TEST_F(TweenValues, RestartLoopsPlayFromTheStartEachTime) {
  float value = 0;
  int completes = 0;
  auto tween = TenInOneSecond(tweens, value).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++completes; });
  EXPECT_DOUBLE_EQ(tween.Duration(), 3);
  app.Advance(1.5);
  EXPECT_NEAR(value, 5, 1e-3);
  app.Advance(0.75);
  EXPECT_NEAR(value, 2.5, 1e-3);
  EXPECT_EQ(completes, 0);
  app.Advance(0.75);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(tween.IsActive());
}

// InQuad is not symmetric, so it tells a curve played backwards from one eased afresh. Backwards
// at 1.25 s gives 10 × 0.75² = 5.625; easing the way back anew would give 10 × (1 - 0.25²) =
// 9.375. Two loops end at the start value and three at the far end.
TEST_F(TweenValues, YoyoLoopsComeBack) {
  struct Case {
    int loops;
    float atOneAndAQuarter, end;
  } cases[] = {{2, 7.5f, 0}, {3, 7.5f, 10}};
  for (const Case& c : cases) {
    float value = 0;
    TenInOneSecond(tweens, value).SetEase(Ease::InQuad).SetLoops(c.loops, LoopType::Yoyo);
    app.Advance(1.25);
    // Backwards through the same curve: the value of 0.75 s.
    EXPECT_NEAR(value, 5.625f, 1e-3) << c.loops;
    app.Advance(c.loops - 1.25);
    EXPECT_EQ(value, c.end) << c.loops;
  }
}

TEST_F(TweenValues, EndlessLoopsRunUntilKilledAndCannotBeCompleted) {
  float value = 0;
  auto tween = TenInOneSecond(tweens, value).SetEase(Ease::Linear).SetLoops(engine::kInfiniteLoops, LoopType::Yoyo);
  EXPECT_TRUE(std::isinf(tween.Duration()));
  // A hundred whole passes bring the value back to 0, and a quarter of the next forward pass makes
  // 2.5. The wider tolerance allows for rounding over about six thousand frames.
  app.Advance(100.25);
  EXPECT_NEAR(value, 2.5, 1e-2);
  tween.Complete();
  EXPECT_TRUE(tween.IsActive());
  // There is no end to jump to, so even a completing kill leaves the value where it was.
  tween.Kill(true);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_NEAR(value, 2.5, 1e-2);
}

// With scale 0 just the real-time tween moves. Then half a second at scale 0.5 gives the game
// tween 0.25 s, so 2.5, while the other reaches its full second.
TEST_F(TweenValues, RealTimeTweensIgnoreTheTimeScale) {
  float game = 0, real = 0;
  TenInOneSecond(tweens, game).SetEase(Ease::Linear);
  TenInOneSecond(tweens, real).SetEase(Ease::Linear).SetRealTime();
  app.Time().SetTimeScale(0);
  app.Advance(0.5);
  EXPECT_EQ(game, 0);
  EXPECT_NEAR(real, 5, 1e-3);
  app.Time().SetTimeScale(0.5);
  app.Advance(0.5);
  EXPECT_NEAR(game, 2.5, 1e-3);
  EXPECT_EQ(real, 10);
}

// One second is 60 frames, and the last one, which also completes, counts as an update. The second
// that follows must add none. The value printed in the journal shows that the end value is written
// before OnComplete runs.
TEST_F(TweenValues, CallbacksComeInOrderAndUpdateEveryFrame) {
  float value = 0;
  std::vector<std::string> journal;
  int updates = 0;
  TenInOneSecond(tweens, value)
      .OnStart([&] { journal.push_back("start"); })
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { journal.push_back("complete at " + std::to_string(value)); })
      .OnKill([&] { journal.push_back("kill"); });
  app.Advance(2);
  EXPECT_THAT(journal, ElementsAre("start", "complete at 10.000000", "kill"));
  EXPECT_EQ(updates, 60);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenValues, PauseHoldsAndPlayGoesOn) {
  float value = 0;
  auto tween = TenInOneSecond(tweens, value).SetEase(Ease::Linear);
  app.Advance(0.25);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  // Five seconds are longer than the whole tween, so paused time that was counted would end it.
  app.Advance(5);
  EXPECT_NEAR(value, 2.5, 1e-3);
  tween.Play();
  app.Advance(0.25);
  EXPECT_NEAR(value, 5, 1e-3);
}

// No frame is advanced here: Complete() itself writes the end value and runs the callbacks before
// it returns. OnStart still comes first, although the delay was never waited out.
TEST_F(TweenValues, CompleteJumpsToTheEndEvenWhilePausedOrWaiting) {
  float value = 0;
  std::vector<std::string> journal;
  auto tween = TenInOneSecond(tweens, value).SetDelay(3).OnStart([&] { journal.push_back("start"); });
  tween.OnComplete([&] { journal.push_back("complete"); }).OnKill([&] { journal.push_back("kill"); });
  tween.Pause();
  tween.Complete();
  EXPECT_EQ(value, 10);
  EXPECT_THAT(journal, ElementsAre("start", "complete", "kill"));
  EXPECT_FALSE(tween.IsActive());
}

// A zero duration leaves no fraction to compute, so the first frame must write the end value and
// complete once.
TEST_F(TweenValues, ZeroDurationEndsOnItsFirstFrame) {
  float value = 0;
  int completes = 0;
  tweens.To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 0).OnComplete([&] { ++completes; });
  app.AdvanceFrames(1);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(completes, 1);
}

// At half time OutBack is at about 1.0877, which would make alpha -0.0877 and fill 1.0877.
// FakeSprite stores what it is given, so the limit has to be applied before its setters are
// called. The lowest and highest values are followed frame by frame because the end value alone
// would hide an overshoot.
TEST_F(TweenValues, FadeAndFillStayWithinZeroAndOne) {
  auto& sprite = app.CreateObject("sprite").AddComponent<tweentest::FakeSprite>();
  float lowestAlpha = 1, highestFill = 0;
  tweens.Fade(sprite, 0, 1).SetEase(Ease::OutBack).OnUpdate([&] { lowestAlpha = std::min(lowestAlpha, sprite.alpha); });
  tweens.Fill(sprite, 1, 1).SetEase(Ease::OutBack).OnUpdate([&] { highestFill = std::max(highestFill, sprite.fill); });
  app.Advance(0.5);
  EXPECT_EQ(sprite.alpha, 0);  // clamped: OutBack has passed the end by then
  app.Advance(0.5);
  EXPECT_EQ(lowestAlpha, 0);
  EXPECT_EQ(highestFill, 1);
  EXPECT_EQ(sprite.fill, 1);
}

// The alpha goes from opaque black's 1 to 0, so 0.5 at half time checks that the fourth channel is
// blended too.
TEST_F(TweenValues, GenericVectorAndColourTweens) {
  Vec3 point{0, 0, 0};
  engine::Color colour = engine::Color::Black();
  tweens.To([&] { return point; }, [&](Vec3 v) { point = v; }, Vec3{2, 4, 6}, 1).SetEase(Ease::Linear);
  tweens.To([&] { return colour; }, [&](engine::Color c) { colour = c; }, engine::Color{1, 0.5f, 0, 0}, 1)
      .SetEase(Ease::Linear);
  app.Advance(0.5);
  EXPECT_NEAR(point.y, 2, 1e-3);
  EXPECT_NEAR(colour.r, 0.5, 1e-3);
  EXPECT_NEAR(colour.a, 0.5, 1e-3);
  app.Advance(0.5);
  EXPECT_EQ(point, Vec3(2, 4, 6));
  EXPECT_EQ(colour, (engine::Color{1, 0.5f, 0, 0}));
}

// A bad number throws std::invalid_argument, and a call at the wrong time or on the wrong kind of
// tween throws std::logic_error. The first derives from the second, so the invalid_argument checks
// are the stricter ones.
TEST_F(TweenValues, BadSettingsAreRefused) {
  float value = 0;
  auto get = [&] { return value; };
  auto set = [&](float v) { value = v; };
  EXPECT_THROW(tweens.To(get, set, 1.0f, -1), std::invalid_argument);
  EXPECT_THROW(tweens.To(get, set, 1.0f, NAN), std::invalid_argument);
  EXPECT_THROW(tweens.To(get, set, 1.0f, INFINITY), std::invalid_argument);
  // The empty braces make a getter with nothing to call.
  EXPECT_THROW(tweens.To({}, set, 1.0f, 1), std::invalid_argument);
  auto tween = tweens.To(get, set, 1.0f, 1);
  EXPECT_THROW(tween.SetDelay(-0.1), std::invalid_argument);
  EXPECT_THROW(tween.SetLoops(0), std::invalid_argument);
  EXPECT_THROW(tween.SetLoops(-2), std::invalid_argument);
  tween.From();
  EXPECT_THROW(tween.SetRelative(), std::logic_error);
  EXPECT_THROW(tween.From(), std::logic_error);
  EXPECT_THROW(tweens.CreateSequence().SetEase(Ease::InQuad), std::logic_error);
  EXPECT_THROW(tweens.CreateSequence().From(), std::logic_error);
  // The first frame starts the tween, and from then on its timing and ease are fixed.
  app.AdvanceFrames(1);
  EXPECT_THROW(tween.SetDelay(1), std::logic_error);
  EXPECT_THROW(tween.SetLoops(2), std::logic_error);
  EXPECT_THROW(tween.SetEase(Ease::Linear), std::logic_error);
  tween.OnComplete([] {});  // callbacks may still change
}

// Repeating a sequence without length would never use up a frame's time. It is dropped before its
// callback runs even once, and the second frame shows that the error is not repeated.
TEST_F(TweenValues, EndlessSequenceOfZeroSecondsIsKilledWithAnError) {
  std::vector<std::string> errors;
  engine::ScopedLogSink sink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  int calls = 0;
  auto sequence = tweens.CreateSequence().AppendCallback([&] { ++calls; });
  sequence.SetLoops(engine::kInfiniteLoops);
  app.AdvanceFrames(2);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(errors.size(), 1u);
}

// Uses no fixture, because the app has to be destroyed while the handles live on. They and `value`
// are declared outside the block for that reason.
TEST(TweenHandle, StaysSafeAfterItsTweenAndItsAppAreGone) {
  engine::Tween tween;
  engine::Sequence sequence;
  float value = 0;
  {
    engine::App app;
    auto& tweens = app.Get<engine::TweenManager>();
    tween = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.1);
    sequence = tweens.CreateSequence();
    app.Advance(1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(sequence.IsActive());  // an empty sequence ends on its first frame
  }
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(sequence.IsActive());
  // On a dead handle the setters do nothing and still chain. SetDelay does not throw here, unlike
  // on a tween that is alive and has started.
  tween.SetDelay(1).SetEase(Ease::InQuad).SetLoops(3).OnComplete([] {}).Kill(true);
  tween.Pause();
  tween.Play();
  tween.Complete();
  sequence.AppendInterval(1).AppendCallback([] {});
  EXPECT_EQ(tween.Duration(), 0);
  EXPECT_FALSE(engine::Tween().IsActive());
}

}  // namespace
