/*
 * Exercises what happens to running tweens when a target is killed or destroyed, and when a
 * callback kills, completes, replaces or starts tweens while the manager is stepping them.
 * Callbacks append to `journal`, and the tests compare its exact order, so both a missing and a
 * doubled callback fail. Time moves just when a test advances the app, in frames of 1/60 s, which
 * makes the frame counts and values below exact enough to predict.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/log.h"
#include "tests/engine/tween/tween_fixture.h"

using engine::Ease;
using engine::Vec3;
using ::testing::ElementsAre;
using Axis = engine::TweenManager::Axis;

namespace {

/// Notes the callbacks of the tweens it makes.
class TweenSafety : public tweentest::TweenTest {
 protected:
  // Both callbacks go on the tween that is passed in, and the handle comes back for more chaining.
  // A later OnComplete on the same tween takes the place of the one set here; two tests below rely
  // on that, and their journals hold the completion once.
  engine::Tween Noted(engine::Tween tween, const std::string& name) {
    return tween.OnComplete([this, name] { journal.push_back(name + " complete"); }).OnKill([this, name] {
      journal.push_back(name + " kill");
    });
  }
  std::vector<std::string> journal;
};

// Two tweens share target a and one belongs to b. Completing runs each tween through complete and
// kill before the next one is touched; stopping gives just the kills and leaves x at 5, half of
// 10.
TEST_F(TweenSafety, KillByTargetStopsOnlyThatTargetsTweens) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "completing" : "stopping");
    journal.clear();
    // Fresh objects in each round, since the first round leaves its own a and b moved.
    auto& a = app.CreateObject("a");
    auto& b = app.CreateObject("b");
    Noted(tweens.MoveAxis(a, Axis::X, 10, 1).SetEase(Ease::Linear), "a move");
    Noted(tweens.Scale(a, 3.0f, 1).SetEase(Ease::Linear), "a scale");
    Noted(tweens.MoveAxis(b, Axis::X, 10, 1).SetEase(Ease::Linear), "b move");
    app.Advance(0.5);

    EXPECT_EQ(tweens.Kill(&a, complete), 2);
    if (complete) {
      EXPECT_THAT(journal, ElementsAre("a move complete", "a move kill", "a scale complete", "a scale kill"));
      EXPECT_EQ(a.LocalPosition().x, 10);
      EXPECT_EQ(a.LocalScale(), Vec3(3, 3, 3));
    } else {
      EXPECT_THAT(journal, ElementsAre("a move kill", "a scale kill"));
      EXPECT_NEAR(a.LocalPosition().x, 5, 1e-3);
    }
    // The first call already ended both, so a second finds nothing to count.
    EXPECT_EQ(tweens.Kill(&a, complete), 0);
    app.Advance(0.5);
    EXPECT_EQ(b.LocalPosition().x, 10);
    EXPECT_EQ(tweens.Count(), 0u);
  }
}

// With several bases, a pointer to the Fadeable part differs in address from a pointer to the
// whole sprite. Kill has to bring both to one identity, or it would miss some of the three tweens
// made through different views of the sprite.
TEST_F(TweenSafety, AVisualIsTheSameTargetThroughAnyOfItsBases) {
  auto& sprite = app.CreateObject("sprite").AddComponent<tweentest::FakeSprite>();
  tweens.Fade(sprite, 0, 1);
  tweens.Fill(sprite, 1, 1);
  float other = 0;
  // A getter and setter say nothing about an owner, so SetTarget ties this tween to the sprite.
  tweens.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1).SetTarget(&sprite);
  const engine::Fadeable* asFadeable = &sprite;
  EXPECT_EQ(tweens.Kill(asFadeable), 3);
  // A bare nullptr gives no type to deduce, hence the explicit one. Null matches no tween.
  EXPECT_EQ(tweens.Kill<engine::Fadeable>(nullptr), 0);
}

TEST_F(TweenSafety, ADestroyedTargetStopsItsTweensSilently) {
  auto& ball = app.CreateObject("ball");
  auto& sprite = app.CreateObject("sprite").AddComponent<tweentest::FakeSprite>();
  auto* spritePointer = &sprite;
  float followed = 0;
  Noted(tweens.Move(ball, {10, 0, 0}, 1), "move");
  Noted(tweens.Fade(sprite, 0, 1), "fade");
  // This setter reads the sprite itself, so one more step after the destroy would touch a
  // component that is gone.
  Noted(
      tweens.To([&] { return followed; }, [&, spritePointer](float v) { followed = v + spritePointer->alpha; }, 1.0f, 1)
          .SetTarget(spritePointer),
      "follow");
  app.Advance(0.25);
  app.Destroy(ball);
  app.Destroy(sprite);  // only the component, its object stays
  std::vector<std::string> logged;
  // Listening starts after the destroys, so what is collected comes from the frames that find the
  // targets missing.
  engine::ScopedLogSink sink([&](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
  app.Advance(1);
  EXPECT_THAT(journal, ElementsAre("move kill", "fade kill", "follow kill"));
  EXPECT_TRUE(logged.empty());
  EXPECT_EQ(tweens.Count(), 0u);
}

// The ball goes halfway through the first step. Its own completion is not reported, but the joined
// tween still runs its full second and the callback after them still fires.
TEST_F(TweenSafety, ASequenceGoesOnPastATweenWhoseTargetIsGone) {
  auto& ball = app.CreateObject("ball");
  auto& other = app.CreateObject("other");
  tweens.CreateSequence()
      .Append(tweens.MoveAxis(ball, Axis::X, 10, 1).OnComplete([&] { journal.push_back("ball done"); }))
      .Join(tweens.MoveAxis(other, Axis::X, 10, 1))
      .AppendCallback([&] { journal.push_back("after"); });
  app.Advance(0.5);
  app.Destroy(ball);
  app.Advance(1);
  EXPECT_THAT(journal, ElementsAre("after"));
  EXPECT_EQ(other.LocalPosition().x, 10);
}

// In the start case the kill comes before a value is written, so it stays 0. In the update case
// the value is written first: 1/60 s of 0.5 s is 1/30. In the last case the end value 1 is in
// place, and the kill is still noted once.
TEST_F(TweenSafety, CallbacksMayKillTheirOwnTween) {
  struct Case {
    const char* name;
    bool killInStart, killInUpdate, killInComplete;
    float value;  // where it stopped
  } cases[] = {{"start", true, false, false, 0},
               {"update", false, true, false, 1.0f / 30},  // one frame of a linear half second
               {"complete", false, false, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    float value = 0;
    // Declared before it is assigned, because the callbacks capture the handle by reference and
    // use it later.
    engine::Tween self;
    self =
        Noted(tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5), "self").SetEase(Ease::Linear);
    self.OnStart([&] {
      if (c.killInStart) self.Kill();
    });
    self.OnUpdate([&] {
      if (c.killInUpdate) self.Kill();
    });
    // Replaces the completion note that Noted had set, so the journal gets one entry.
    self.OnComplete([&] {
      journal.push_back("self complete");
      if (c.killInComplete) self.Kill();
    });
    app.Advance(1);
    if (c.killInComplete)
      EXPECT_THAT(journal, ElementsAre("self complete", "self kill"));
    else
      EXPECT_THAT(journal, ElementsAre("self kill"));
    EXPECT_NEAR(value, c.value, 1e-5);
    EXPECT_FALSE(self.IsActive());
  }
}

// Complete() runs OnUpdate once more at the end value, and that call asks for completion again.
// The nested request must do nothing, otherwise updates would climb to 100 and completes could
// pass 1.
TEST_F(TweenSafety, AnUpdateThatCompletesItsOwnTweenEndsIt) {
  float value = 0;
  int updates = 0, completes = 0;
  engine::Tween self;
  self = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1)
             .OnUpdate([&] {
               if (++updates < 100) self.Complete();  // the bound only stops a runaway
             })
             .OnComplete([&] { ++completes; });
  app.AdvanceFrames(1);
  EXPECT_EQ(updates, 2);  // the frame's own update, then the one at the end
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(self.IsActive());
}

// Assigning a new callback while the old one runs must not destroy the old captures yet. Forty
// characters exceed the usual small-string buffer, so the text is on the heap and a capture freed
// too early would be read after its release. The new callback first runs in the next frame.
TEST_F(TweenSafety, ACallbackMayReplaceItself) {
  engine::Tween self;
  self = tweens.To([] { return 0.0f; }, [](float) {}, 1.0f, 1).OnUpdate([&, name = std::string(40, 'x')] {
    self.OnUpdate([&] { journal.push_back("second"); });
    journal.push_back(name.substr(0, 5));  // still reads its own capture
  });
  app.AdvanceFrames(2);
  EXPECT_THAT(journal, ElementsAre("xxxxx", "second"));
}

// The first callback finishes the sequence from inside its own step, so the remaining steps run
// within that call. The second Complete() adds nothing. The inner tween's kill comes after the
// sequence's completion, just before the sequence's own kill.
TEST_F(TweenSafety, CallbacksMayCompleteTheirOwnSequenceAndEachStepFiresOnce) {
  engine::Sequence sequence = tweens.CreateSequence();
  sequence
      .AppendCallback([&] {
        journal.push_back("first");
        sequence.Complete();
        sequence.Complete();
      })
      .Append(Noted(tweens.To([] { return 0.0f; }, [](float) {}, 1.0f, 1), "tween"))
      .AppendCallback([&] {
        journal.push_back("last");
        tweens.Kill(&journal, true);  // no such target: nothing
      })
      .OnComplete([&] { journal.push_back("sequence complete"); })
      .OnKill([&] { journal.push_back("sequence kill"); });
  app.AdvanceFrames(1);
  EXPECT_THAT(journal,
              ElementsAre("first", "tween complete", "last", "sequence complete", "tween kill", "sequence kill"));
  EXPECT_FALSE(sequence.IsActive());
}

// "two" and "three" are due at the same moment, 0.5 s, so the kill must also stop steps of the
// current frame. The target is just an address used as a key, here the journal's.
TEST_F(TweenSafety, KillingASequenceFromInsideStopsTheRest) {
  engine::Sequence sequence = tweens.CreateSequence();
  sequence.SetTarget(&journal);
  sequence.AppendCallback([&] { journal.push_back("one"); })
      .AppendInterval(0.5)
      .AppendCallback([&] {
        journal.push_back("two");
        EXPECT_EQ(tweens.Kill(&journal), 1);
      })
      .AppendCallback([&] { journal.push_back("three"); })
      .OnKill([&] { journal.push_back("kill"); });
  app.Advance(1);
  EXPECT_THAT(journal, ElementsAre("one", "two", "kill"));
}

// The first tween ends in frame 30 (0.5 s at 1/60 s) and kills the victim before its turn in that
// pass, so the victim has moved 29 frames. The new tween dies before its first step, which leaves
// the ball at 1 instead of heading for 3.
TEST_F(TweenSafety, CallbacksMayStartAndKillOtherTweens) {
  auto& ball = app.CreateObject("ball");
  float watched = 0;
  engine::Tween victim, chained;
  Noted(tweens.MoveAxis(ball, Axis::X, 1, 0.5).SetEase(Ease::Linear), "first").OnComplete([&] {
    journal.push_back("first complete");
    victim.Kill();
    // A new tween on the same object, from its own callback: plays from the next frame.
    chained = Noted(tweens.MoveAxis(ball, Axis::X, 3, 0.5).SetEase(Ease::Linear), "second");
    tweens.Kill(&ball);  // the tween running now, and the new one
  });
  // Later in the frame's pass than its killer: it must not move in the frame it dies.
  victim = tweens.To([&] { return watched; }, [&](float v) { watched = v; }, 1.0f, 1).SetEase(Ease::Linear);
  app.Advance(1.5);
  EXPECT_NEAR(watched, 29.0 / 60, 1e-4);
  EXPECT_THAT(journal, ElementsAre("first complete", "first kill", "second kill"));
  EXPECT_FALSE(chained.IsActive());
  EXPECT_EQ(ball.LocalPosition().x, 1);
}

TEST_F(TweenSafety, ACallbackChainKeepsGoing) {
  auto& ball = app.CreateObject("ball");
  int legs = 0;
  // Legs 1, 2 and 3 each start a tween to their own number; the fourth call starts none. The ball
  // therefore rests at 3 while legs reads 4.
  std::function<void()> next = [&] {
    if (++legs < 4) tweens.MoveAxis(ball, Axis::X, static_cast<float>(legs), 0.25).OnComplete(next);
  };
  tweens.MoveAxis(ball, Axis::X, 0, 0.25).OnComplete(next);
  app.Advance(2);
  EXPECT_EQ(legs, 4);
  EXPECT_EQ(ball.LocalPosition().x, 3);
  EXPECT_EQ(tweens.Count(), 0u);
}

}  // namespace
