/*
 * Drives the UI kit's components in a headless UiApp by real taps and checks what a player would
 * see or what listeners hear. A test builds elements under the canvas, runs a frame, then queues
 * taps at canvas points and advances the clock by known amounts. Timing is the main concern:
 * several cases stop the game with a time scale of 0 and expect the same outcome, because these
 * waits count real time. Checkbox and toast tests share small scene structs that keep the app, the
 * component and what it reported together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/framework/debug_tools.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools_ui.h"
#include "client/framework/toast.h"
#include "client/framework/u_check_box.h"
#include "client/framework/u_click_listener.h"
#include "client/framework/u_graphic.h"
#include "client/framework/u_scale.h"
#include "client/app/t_logger.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "tests/framework/log_capture.h"
#include "tests/framework/ui_app.h"

using ::testing::ElementsAre;

namespace {

// The middle of UiApp's default 720 by 1280 canvas; a default Element here spans x 260 to 460 and
// y 590 to 690.
constexpr engine::Vec2 kAt{360, 640};

// ---- UClickListener ------------------------------------------------------

struct TapCase {
  std::string name;
  // Must rise by at least a frame each time, as TapsAt advances by the difference from the frames
  // already run.
  std::vector<double> taps;  ///< seconds of real time after the first tap
  double timeScale;
  // Accepted single clicks in SingleTaps, completed pairs in DoubleTaps.
  int expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class SingleTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(SingleTaps, AreAcceptedOnlyMoreThanAThirdOfASecondApart) {
  const TapCase& c = GetParam();
  UiApp ui;
  ui.app.Time().SetTimeScale(c.timeScale);
  engine::GameObject& button = ui.Element(ui.canvasObject, "Tile", kAt);
  std::vector<int> data;
  UClickListener::Get(button, 12).clickCallback = [&](engine::GameObject& o, int d) {
    EXPECT_EQ(&o, &button);
    data.push_back(d);
  };
  // Get must hand back the one listener already on the object, with or without the number; a
  // second one would not carry the callback set above.
  ASSERT_EQ(&UClickListener::Get(button), &UClickListener::Get(button, 12));
  ui.TapsAt(kAt, c.taps);
  EXPECT_EQ(static_cast<int>(data.size()), c.expected);
  for (int d : data) EXPECT_EQ(d, 12);
}

INSTANTIATE_TEST_SUITE_P(UClickListener, SingleTaps,
                         ::testing::Values(TapCase{"gap_0_25", {0, 0.25}, 1, 1}, TapCase{"gap_0_35", {0, 0.35}, 1, 2},
                                           TapCase{"gap_0_25_stopped_game", {0, 0.25}, 0, 1},
                                           TapCase{"gap_0_35_stopped_game", {0, 0.35}, 0, 2},
                                           // The dropped tap does not restart the wait.
                                           TapCase{"dropped_tap_not_counted", {0, 0.2, 0.35}, 1, 2}),
                         [](const auto& info) { return info.param.name; });

class DoubleTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(DoubleTaps, NeedTwoTapsAtMostAFifthOfASecondApart) {
  const TapCase& c = GetParam();
  UiApp ui;
  ui.app.Time().SetTimeScale(c.timeScale);
  engine::GameObject& button = ui.Element(ui.canvasObject, "Tile", kAt);
  int doubles = 0, singles = 0;
  UClickListener& listener = UClickListener::Get(button);
  listener.doubleCallback = [&](engine::GameObject&, int d) {
    // Get was called without a number, and the callback then receives -1.
    EXPECT_EQ(d, -1);
    ++doubles;
  };
  // Set as well to show that a listener with a double callback never falls back to a single click,
  // not even for a slow tap such as the one at 0.3.
  listener.clickCallback = [&](engine::GameObject&, int) { ++singles; };
  ui.TapsAt(kAt, c.taps);
  EXPECT_EQ(doubles, c.expected);
  EXPECT_EQ(singles, 0);
}

// With taps at 0, 0.15 and 0.3 the first two make a pair and the third only opens a new one, so
// the count is 1. With 0, 0.3 and 0.45 the second comes too late for the first but pairs with the
// third.
INSTANTIATE_TEST_SUITE_P(UClickListener, DoubleTaps,
                         ::testing::Values(TapCase{"gap_0_15", {0, 0.15}, 1, 1}, TapCase{"gap_0_3", {0, 0.3}, 1, 0},
                                           TapCase{"gap_0_15_stopped_game", {0, 0.15}, 0, 1},
                                           TapCase{"gap_0_3_stopped_game", {0, 0.3}, 0, 0},
                                           // A pair used up starts afresh; a slow tap opens the next pair.
                                           TapCase{"three_quick_taps", {0, 0.15, 0.3}, 1, 1},
                                           TapCase{"slow_then_quick", {0, 0.3, 0.45}, 1, 1},
                                           TapCase{"two_quick_pairs", {0, 0.1, 0.5, 0.6}, 1, 2}),
                         [](const auto& info) { return info.param.name; });

TEST(UClickListener, LogsTheGapOfEachPair) {
  UiApp ui;
  engine::GameObject& button = ui.Element(ui.canvasObject, "Tile", kAt);
  UClickListener::Get(button).doubleCallback = [](engine::GameObject&, int) {};
  LogCapture log;
  // TapsAt rounds times to whole headless frames, so the 0.150 expected below relies on 0.15
  // seconds fitting that frame length.
  ui.TapsAt(kAt, {0, 0.15});
  EXPECT_EQ(log.Count(engine::LogLevel::Info, std::string(TLogger::kPrefix) + "TT__gap 0.150"), 1);
}

// ---- UCheckBox -----------------------------------------------------------

struct SwitchScene {
  SwitchScene() {
    engine::GameObject& object = ui.Element(ui.canvasObject, "Switch", kAt);
    box = &object.AddComponent<UCheckBox>();
    // Element measures from the parent's lower left corner, so {100, 50} is the middle of the 200
    // by 100 switch. Both faces therefore lie under kAt, and one tap point reaches whichever is
    // shown.
    box->on = &ui.Element(object, "On", {100, 50});
    box->off = &ui.Element(object, "Off", {100, 50});
    // The listener keeps this scene's address, so the scene must stay where it was built.
    box->onValueChange.AddListener([this](bool v) { heard.push_back(v); });
    ui.app.AdvanceFrames(1);
  }
  void Tap() {
    // Half a second is longer than the third of a second in which UClickListener drops a repeated
    // tap, so successive calls count as separate taps.
    ui.app.Advance(0.5);
    ui.Tap(kAt);
  }
  // Checks both faces, so a box showing both or neither satisfies neither this nor ShowsOff.
  bool ShowsOn() const { return box->on->ActiveSelf() && !box->off->ActiveSelf(); }
  bool ShowsOff() const { return !box->on->ActiveSelf() && box->off->ActiveSelf(); }

  UiApp ui;
  UCheckBox* box = nullptr;
  std::vector<bool> heard;
};

TEST(UCheckBox, ATapOnTheFaceShownFlipsItAndTellsTheNewValue) {
  SwitchScene s;
  EXPECT_TRUE(s.ShowsOff());
  s.Tap();
  EXPECT_TRUE(s.box->isOn);
  EXPECT_TRUE(s.ShowsOn());
  s.Tap();
  EXPECT_FALSE(s.box->isOn);
  EXPECT_TRUE(s.ShowsOff());
  EXPECT_THAT(s.heard, ElementsAre(true, false));
}

TEST(UCheckBox, SetStatusShowsTheValueSilentlyAndOffEnablesTapsAgain) {
  SwitchScene s;
  s.box->SetStatus(true);
  EXPECT_TRUE(s.ShowsOn());
  s.box->SetEnable(false);
  s.Tap();
  EXPECT_TRUE(s.box->isOn);
  EXPECT_TRUE(s.heard.empty());

  // Besides changing the face, this must undo the SetEnable(false) above; the one value heard at
  // the end comes from the tap after it, not from either SetStatus call.
  s.box->SetStatus(false);
  EXPECT_TRUE(s.box->enable);
  EXPECT_TRUE(s.ShowsOff());
  s.Tap();
  EXPECT_THAT(s.heard, ElementsAre(true));
}

// ---- UScale and UGraphic -------------------------------------------------

TEST(UScale, ShrinksWhilePressedAndLeavesTheClickToTheButton) {
  UiApp ui;
  engine::GameObject& object = ui.Element(ui.canvasObject, "Play", kAt);
  int clicks = 0;
  object.AddComponent<engine::Button>().OnClick().AddListener([&] { ++clicks; });
  UScale& scale = object.AddComponent<UScale>();
  ui.app.AdvanceFrames(1);

  // {20, 20} lies well outside the button. The release below ends this press before the real one
  // begins, and the final count of one click shows it added none.
  ui.app.GetInput().Inject({engine::InputEvent::Type::PointerDown, ui.Screen({20, 20}), 0, 0, {}});
  ui.app.AdvanceFrames(1);
  EXPECT_FALSE(scale.Pressed());  // a press elsewhere
  ui.app.GetInput().Inject({engine::InputEvent::Type::PointerUp, ui.Screen({20, 20}), 0, 0, {}});
  ui.app.AdvanceFrames(1);

  ui.app.GetInput().Inject({engine::InputEvent::Type::PointerDown, ui.Screen(kAt), 0, 0, {}});
  // Gives the shrink a few frames to reach 0.95 before it is measured.
  ui.app.AdvanceFrames(3);
  EXPECT_FLOAT_EQ(object.LocalScale().x, 0.95f);
  EXPECT_FLOAT_EQ(object.LocalScale().y, 0.95f);
  ui.app.GetInput().Inject({engine::InputEvent::Type::PointerUp, ui.Screen(kAt), 0, 0, {}});
  ui.app.AdvanceFrames(1);
  EXPECT_FLOAT_EQ(object.LocalScale().x, 1.0f);
  EXPECT_EQ(clicks, 1);
}

TEST(UGraphic, IsInvisibleAndCatchesTheTapsOverWhatLiesBehind) {
  UiApp ui;
  int buttonClicks = 0, caught = 0;
  ui.Element(ui.canvasObject, "Button", kAt).AddComponent<engine::Button>().OnClick().AddListener([&] {
    ++buttonClicks;
  });
  // Created after the button, so it is the later sibling and lies in front of it.
  engine::GameObject& cover = ui.canvasObject.CreateChild("Cover");
  engine::RectTransform::Of(cover).FillParent();
  UGraphic& graphic = cover.AddComponent<UGraphic>();
  UClickListener::Get(cover).clickCallback = [&](engine::GameObject&, int) { ++caught; };
  ui.app.AdvanceFrames(1);

  EXPECT_EQ(graphic.Alpha(), 0);
  ui.Tap(kAt);
  // Far from the button but still on the cover, which fills the canvas.
  ui.Tap({30, 1250});
  EXPECT_EQ(caught, 1);  // the second came within the debounce
  EXPECT_EQ(buttonClicks, 0);
}

// ---- Toast and tips ------------------------------------------------------

struct ToastScene {
  // The toast belongs to the canvas in ui; the scene only keeps a pointer to it.
  ToastScene() { toast = &Toast::Build(ui.canvasObject); }
  bool Shown() const { return toast->Object().ActiveSelf(); }
  std::string Text() const {
    return toast->Object().FindChild(Toast::kTextName)->GetComponent<engine::Text>()->GetText();
  }
  UiApp ui;
  Toast* toast = nullptr;
};

TEST(Toast, ShowsItsTextForTheGivenRealSecondsEvenWithTheGameStopped) {
  ToastScene s;
  s.ui.app.Time().SetTimeScale(0);
  EXPECT_FALSE(s.Shown());
  s.toast->ShowMessage("Ad Not Complete.", 1.5);
  EXPECT_TRUE(s.Shown());
  EXPECT_EQ(s.Text(), "Ad Not Complete.");
  // The two steps bracket the limit: 1.4 is still inside 1.5 seconds, 1.6 is past it.
  s.ui.app.Advance(1.4);
  EXPECT_TRUE(s.Shown());
  s.ui.app.Advance(0.2);
  EXPECT_FALSE(s.Shown());
}

TEST(Toast, ANewMessageReplacesTheOneShownAndGetsItsWholeTime) {
  ToastScene s;
  s.toast->ShowMessage("first", 2);
  s.ui.app.Advance(1.5);
  s.toast->ShowMessage("second", 2);
  EXPECT_EQ(s.Text(), "second");
  // At 2.5 seconds the first message would have ended at 2, while the second, begun at 1.5, runs
  // to 3.5. The next step reaches 3.6.
  s.ui.app.Advance(1.0);  // past the first message's end
  EXPECT_TRUE(s.Shown());
  s.ui.app.Advance(1.1);
  EXPECT_FALSE(s.Shown());
}

TEST(Toast, RefusesANegativeTime) {
  ToastScene s;
  EXPECT_THROW(s.toast->ShowMessage("x", -1), std::invalid_argument);
}

TEST(GameToolsShowTips, ShowsTheTipsToastForTwoSecondsOrLogsTheTipWithoutOne) {
  ToastScene s;
  {
    // The scene's toast exists but is not yet registered for this app, so the tip goes to the log
    // and the toast stays hidden.
    LogCapture log;
    GameTools::ShowTips(s.ui.app, "string_stillneed");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                        std::string(TLogger::kPrefix) + "no toast to show the tip: string_stillneed"),
              1);
    EXPECT_FALSE(s.Shown());
  }
  GameTools::SetTipsToast(s.ui.app, s.toast);
  GameTools::ShowTips(s.ui.app, "The required fruit is not enough");
  EXPECT_EQ(s.Text(), "The required fruit is not enough");
  s.ui.app.Advance(1.9);
  EXPECT_TRUE(s.Shown());
  s.ui.app.Advance(0.2);
  EXPECT_FALSE(s.Shown());
}

// ---- DebugTools ----------------------------------------------------------

TEST(DebugTools, ButtonsStartASlotSpinAndAMultiBallInDebugBuilds) {
  UiApp ui;
  engine::GameObject& object = ui.canvasObject.CreateChild("DebugTools");
  engine::RectTransform::Of(object).FillParent();
  int multiBalls = 0, spins = 0;
  object.AddComponent<DebugTools>().startMultiBall = [&] { ++multiBalls; };
  // EventCenter takes an object and a member function, so a small local type does the counting.
  struct Listener {
    int* spins;
    void OnStartSlots() { ++*spins; }
  } listener{&spins};
  EventCenter::Get(ui.app).Add(GEventId::kStartSlots, &listener, &Listener::OnStartSlots);
  ui.app.AdvanceFrames(1);

  // With the tools disabled the object switches itself off and builds no buttons, so the lookups
  // below would find nothing to tap.
  if (!DebugTools::kEnabled) {
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_TRUE(object.Children().empty());
    return;
  }
  // Takes the middle from the laid out rectangle in canvas units, which is what Tap expects, so
  // the test does not depend on where the buttons are placed.
  auto centre = [&](const char* name) {
    engine::Rect r = engine::RectTransform::Of(*object.FindChild(name)).CanvasRect();
    return engine::Vec2{r.x + r.w / 2, r.y + r.h / 2};
  };
  ui.Tap(centre(DebugTools::kSlotsButtonName));
  EXPECT_EQ(spins, 1);
  EXPECT_EQ(multiBalls, 0);
  ui.Tap(centre(DebugTools::kMultiBallButtonName));
  // Both counters are checked after each tap, so a button that set off the other's action would
  // show.
  EXPECT_EQ(spins, 1);
  EXPECT_EQ(multiBalls, 1);
}

}  // namespace
