/*
 * Puts small components into an App and checks which callbacks they get, in what order and on
 * which frame. Recording components write to a journal owned by the test, while others destroy or
 * create objects from inside Update. A test sets up its objects, advances some frames and compares
 * the journal or a counter with what it expects. Where setup would add entries of its own, the
 * journal is cleared first, so the expected list holds just the step under test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"

using ::testing::ElementsAre;

namespace {

/// Records every lifecycle call as "name.Method" into a shared journal.
class Probe : public engine::Component {
 public:
  Probe(std::vector<std::string>& journal, std::string name) : mJournal(journal), mName(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // Counted but kept out of the journal: the number of fixed steps in a frame varies, which would
  // make exact journal comparisons depend on timing.
  void FixedUpdate() override { ++fixedUpdates; }
  void Update() override {
    // Only the first call is journaled, so an expected list stays the same however many frames
    // run; the counter keeps the total.
    if (++updates == 1) Note("Update");
  }
  void LateUpdate() override {
    if (++lateUpdates == 1) Note("LateUpdate");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  int fixedUpdates = 0, updates = 0, lateUpdates = 0;

 private:
  void Note(const char* what) { mJournal.push_back(mName + "." + what); }
  std::vector<std::string>& mJournal;
  std::string mName;
};

// Awake and OnEnable arrive inside AddComponent, before any frame has run, while Start waits for
// the first frame. The second frame shows only in the counter.
TEST(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& probe = app.CreateObject("a").AddComponent<Probe>(journal, "a");
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
  app.AdvanceFrames(2);
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
  EXPECT_EQ(probe.updates, 2);
}

// A component added to an inactive object gets nothing at all, not even Awake. SetActive(true)
// then delivers both calls before it returns, with no frame needed. Start never appears because
// the object is switched off again before a frame runs.
TEST(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& object = app.CreateObject("a");
  object.SetActive(false);
  auto& probe = object.AddComponent<Probe>(journal, "a");
  app.AdvanceFrames(3);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(probe.updates, 0);
  object.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
  object.SetActive(false);
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
}

// The probe on "off" was added while its object was inactive, so it was never enabled and has
// nothing to disable. The parent's switch changes ActiveInHierarchy of "on" but leaves its own
// ActiveSelf setting alone, which is what lets it return with its parent.
TEST(Lifecycle, DeactivatingAParentDisablesChildrenButNotThoseAlreadyInactive) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& parent = app.CreateObject("p");
  auto& on = parent.CreateChild("on");
  auto& off = parent.CreateChild("off");
  on.AddComponent<Probe>(journal, "on");
  off.SetActive(false);
  off.AddComponent<Probe>(journal, "off");
  journal.clear();
  parent.SetActive(false);
  EXPECT_THAT(journal, ElementsAre("on.OnDisable"));
  EXPECT_FALSE(on.ActiveInHierarchy());
  EXPECT_TRUE(on.ActiveSelf());
}

TEST(Lifecycle, DisabledComponentIsAwakeButNotUpdated) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& object = app.CreateObject("a");
  auto& probe = object.AddComponent<Probe>(journal, "a");
  // Switches off the component alone, while its object stays active. It happens before the first
  // frame, so Start is held back along with Update.
  probe.SetEnabled(false);
  app.AdvanceFrames(2);
  EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
  EXPECT_EQ(probe.updates, 0);
  probe.SetEnabled(true);
  app.AdvanceFrames(1);
  EXPECT_EQ(probe.updates, 1);
}

/// Destroys a target during its own Update and checks it is still there afterwards.
class Destroyer : public engine::Component {
 public:
  explicit Destroyer(engine::GameObject* target) : mTarget(target) {}
  // The target's memory goes at the end of the frame, so the pointer is dropped after one use; a
  // later Update would otherwise reach a destroyed object.
  void Update() override {
    if (!mTarget) return;
    GetApp().Destroy(*mTarget);
    // Reading the name through the raw pointer shows that the object still exists, while Find no
    // longer returns it.
    hiddenButReadable = GetApp().Scenes().Find("victim") == nullptr && mTarget->Name() == "victim";
    mTarget = nullptr;
  }
  bool hiddenButReadable = false;

 private:
  // Not owned, and valid only until the end of the frame in which the target is destroyed.
  engine::GameObject* mTarget;
};

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndOnDestroyComesOnce) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& victim = app.CreateObject("victim");
  auto& probe = victim.AddComponent<Probe>(journal, "v");
  auto& child = victim.CreateChild("child");
  child.AddComponent<Probe>(journal, "c");
  // The reference can be tested after the destruction, which the plain `probe` reference cannot:
  // that one dangles once the frame ends.
  auto ref = engine::MakeRef(&probe);
  app.AdvanceFrames(1);
  journal.clear();

  auto& destroyer = app.CreateObject("destroyer").AddComponent<Destroyer>(&victim);
  app.Destroy(victim);  // twice: still one OnDestroy
  app.AdvanceFrames(1);
  // The object stayed readable inside the frame but was hidden from Find.
  EXPECT_TRUE(destroyer.hiddenButReadable);
  EXPECT_FALSE(ref);
  // The whole subtree is disabled before anything in it gets OnDestroy, and in both passes the
  // parent comes before the child.
  EXPECT_THAT(journal, ElementsAre("v.OnDisable", "c.OnDisable", "v.OnDestroy", "c.OnDestroy"));
  // Two more frames show that no late or repeated call follows.
  app.AdvanceFrames(2);
  EXPECT_EQ(journal.size(), 4u);
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& object = app.CreateObject("a");
  auto& first = object.AddComponent<Probe>(journal, "first");
  object.AddComponent<Probe>(journal, "second");
  app.AdvanceFrames(1);
  journal.clear();
  app.Destroy(first);
  app.AdvanceFrames(1);
  EXPECT_THAT(journal, ElementsAre("first.OnDisable", "first.OnDestroy"));
  EXPECT_EQ(object.Components().size(), 1u);
  // With the first probe gone, the lookup by type must find the second one.
  EXPECT_NE(object.GetComponent<Probe>(), nullptr);
}

/// Adds a new object with a probe during Update: it starts on the next frame.
class Spawner : public engine::Component {
 public:
  explicit Spawner(std::vector<std::string>& journal) : mJournal(journal) {}
  void Update() override {
    if (spawned) return;
    // The pointer doubles as the guard above, so later frames add nothing more, and as the test's
    // way to the new probe.
    spawned = &GetApp().CreateObject("spawned").AddComponent<Probe>(mJournal, "s");
  }
  Probe* spawned = nullptr;

 private:
  std::vector<std::string>& mJournal;
};

TEST(Lifecycle, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& spawner = app.CreateObject("spawner").AddComponent<Spawner>(journal);
  app.AdvanceFrames(1);
  ASSERT_NE(spawner.spawned, nullptr);
  // Creation inside Update still wakes and enables the component at once. Start, Update and even
  // LateUpdate of that same frame pass it by.
  EXPECT_THAT(journal, ElementsAre("s.Awake", "s.OnEnable"));
  EXPECT_EQ(spawner.spawned->updates, 0);
  app.AdvanceFrames(1);
  EXPECT_THAT(journal, ElementsAre("s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.LateUpdate"));
}

TEST(Lifecycle, FixedUpdateRunsFiftyTimesPerSecondAndStopsWithTimeScaleZero) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& probe = app.CreateObject("a").AddComponent<Probe>(journal, "a");
  app.Advance(1.0);
  // One second of game time at 0.02 s a step gives 50 steps.
  EXPECT_EQ(probe.fixedUpdates, 50);
  app.Time().SetTimeScale(0);
  app.Advance(1.0);
  EXPECT_EQ(probe.fixedUpdates, 50);
  // Update runs once a frame whatever the time scale: 60 frames in each of the two seconds, the
  // second of them with time stopped.
  EXPECT_EQ(probe.updates, 120);
}

/// Notes "name.Fixed", "name.Update" and "name.Late" on every call.
class Ticker : public engine::Component {
 public:
  Ticker(std::vector<std::string>& journal, std::string name) : mJournal(journal), mName(std::move(name)) {}
  void FixedUpdate() override { mJournal.push_back(mName + ".Fixed"); }
  void Update() override { mJournal.push_back(mName + ".Update"); }
  void LateUpdate() override { mJournal.push_back(mName + ".Late"); }

 private:
  std::vector<std::string>& mJournal;
  std::string mName;
};

/// Overrides none of the per-frame callbacks.
class Quiet : public engine::Component {};

// Picks the entries of one callback and keeps their order, so that a varying number of fixed steps
// does not disturb the checks on Update and LateUpdate.
std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& suffix) {
  std::vector<std::string> out;
  for (const auto& line : journal)
    if (line.ends_with(suffix)) out.push_back(line);
  return out;
}

// "first" is created first but starts last, because it is inactive for the opening three frames.
// The quiet components around "second" check that those without per-frame callbacks do not upset
// the order of the rest.
TEST(Lifecycle, PerFrameCallbacksFollowCreationOrderNotStartOrder) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& first = app.CreateObject("first");
  first.SetActive(false);
  first.AddComponent<Ticker>(journal, "first");
  app.CreateObject("quiet").AddComponent<Quiet>();
  app.CreateObject("second").AddComponent<Ticker>(journal, "second");
  app.CreateObject("quiet too").AddComponent<Quiet>();
  app.AdvanceFrames(3);  // "second" has started and "first" not
  first.SetActive(true);
  journal.clear();
  app.AdvanceFrames(3);  // 0.05 s: two or three fixed steps
  const std::vector<std::string> fixed = Only(journal, ".Fixed");
  // Three frames cover 2.5 steps of 0.02 s, so two or three steps run; with two tickers that makes
  // four or six entries.
  ASSERT_GE(fixed.size(), 4u);
  // Even entries belong to "first", odd ones to "second": each step calls both before the next
  // step begins.
  for (std::size_t i = 0; i < fixed.size(); ++i) EXPECT_EQ(fixed[i], i % 2 ? "second.Fixed" : "first.Fixed") << i;
  EXPECT_THAT(Only(journal, ".Update"), ElementsAre("first.Update", "second.Update", "first.Update", "second.Update",
                                                    "first.Update", "second.Update"));
  EXPECT_THAT(Only(journal, ".Late"),
              ElementsAre("first.Late", "second.Late", "first.Late", "second.Late", "first.Late", "second.Late"));
}

TEST(Lifecycle, ComponentsDestroyedOrDisabledLeaveThePerFrameCallbacks) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  auto& a = app.CreateObject("a").AddComponent<Ticker>(journal, "a");
  auto& b = app.CreateObject("b");
  b.AddComponent<Ticker>(journal, "b");
  app.CreateObject("c").AddComponent<Ticker>(journal, "c");
  app.AdvanceFrames(1);
  app.Destroy(b);
  a.SetEnabled(false);
  // Lets the destruction take effect before the journal is cleared, so the next frame shows only
  // who remains.
  app.AdvanceFrames(1);
  journal.clear();
  app.AdvanceFrames(1);
  EXPECT_THAT(Only(journal, ".Update"), ElementsAre("c.Update"));
  a.SetEnabled(true);
  app.CreateObject("d").AddComponent<Ticker>(journal, "d");
  journal.clear();
  app.AdvanceFrames(1);
  // The re-enabled "a" returns to its old place ahead of "c" instead of joining at the end, while
  // the new "d" comes last.
  EXPECT_THAT(Only(journal, ".Update"), ElementsAre("a.Update", "c.Update", "d.Update"));
}

// Removes 100 whole objects, then the probes of the 100 objects left, and checks that a component
// added afterwards is still updated on both of its frames.
TEST(Lifecycle, ManyComponentsSurviveCompactionOfTheRegistry) {
  std::vector<std::string> journal;  // outlives the App, whose teardown still reports
  engine::App app;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 200; ++i) {
    auto& o = app.CreateObject("o" + std::to_string(i));
    o.AddComponent<Probe>(journal, "p");
    objects.push_back(&o);
  }
  for (int i = 0; i < 200; i += 2) app.Destroy(*objects[i]);
  app.AdvanceFrames(1);
  // After the first round the even entries of `objects` point to destroyed objects, so only the
  // odd ones may be used here.
  for (int i = 0; i < 200; i += 2) app.Destroy(*objects[i + 1]->GetComponent<Probe>());
  app.AdvanceFrames(1);
  auto& late = app.CreateObject("late").AddComponent<Probe>(journal, "late");
  app.AdvanceFrames(2);
  EXPECT_EQ(late.updates, 2);
  // 100 probes went with their objects and 100 on their own, each with exactly one OnDestroy.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.OnDestroy"), 200);
}

}  // namespace
