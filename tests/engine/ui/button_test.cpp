/*
 * Feeds pointer events to two buttons and checks which presses become clicks, how far a pointer
 * may stray and which tint the button's image gets. Buttons builds the scene and counts clicks
 * through listeners. A table of gestures runs through one parameterised test, in which an optional
 * setup changes the scene before the events are played. The threshold and the tint have tests of
 * their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using Type = engine::InputEvent::Type;

/// Two buttons on a panel: "Play" in the middle, "Quit" below it.
struct Buttons : uitest::CanvasFixture {
  explicit Buttons(engine::AppOptions options = {})
      : CanvasFixture(std::move(options)),
        panel(Element(root, "Panel", {360, 640}, {600, 800})),
        play(Element(panel, "Play", {300, 400}, {200, 100})),
        quit(Element(panel, "Quit", {300, 200}, {200, 100})),
        playButton(Make(play, playClicks)),
        quitButton(Make(quit, quitClicks)) {}

  // The listener keeps a reference to the caller's counter, which must live as long as the button
  // can be clicked. The Image is the graphic whose tint is checked further down.
  engine::Button& Make(GameObject& o, int& clicks) {
    o.AddComponent<engine::Image>();
    auto& button = o.AddComponent<engine::Button>();
    button.OnClick().AddListener([&clicks] { ++clicks; });
    return button;
  }
  /// Runs each event in a frame of its own.
  void Run(const std::vector<std::pair<Type, Vec2>>& events) {
    // A frame after each event lets what a click did, such as destroying the button, take effect
    // before the next press arrives.
    for (auto& [type, at] : events) {
      Pointer(type, at);
      app.AdvanceFrames(1);
    }
  }

  // Members are initialised in this order, whatever the constructor's list says. The counters and
  // objects must come before the two buttons, whose initialisers use them.
  int playClicks = 0, quitClicks = 0;
  GameObject &panel, &play, &quit;
  engine::Button &playButton, &quitButton;
};

// Canvas points of the button centres. The panel's lower left corner is at (360 - 300, 640 - 400)
// = (60, 240); adding Play's (300, 400) gives (360, 640), and Quit's (300, 200) gives (360, 440).
const Vec2 kPlay{360, 640}, kQuit{360, 440};

struct GestureCase {
  const char* name;
  std::function<void(Buttons&)> setup;
  std::vector<std::pair<Type, Vec2>> events;
  int playClicks, quitClicks;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of GestureCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class ButtonGesture : public ::testing::TestWithParam<GestureCase> {};

TEST_P(ButtonGesture, ClicksOnlyWhenPressedAndReleasedOnTheSameLiveButton) {
  const GestureCase& c = GetParam();
  Buttons b;
  // Many cases leave setup empty, and calling an empty std::function throws.
  if (c.setup) c.setup(b);
  auto play = engine::MakeRef(&b.playButton);  // some cases destroy it
  b.Run(c.events);
  EXPECT_EQ(b.playClicks, c.playClicks);
  EXPECT_EQ(b.quitClicks, c.quitClicks);
  if (play) {
    EXPECT_FALSE(play->IsPressed()) << "no press is left hanging";
  }
}

// One point on either side of the drag threshold. Both are still on the button, which reaches 100
// units from its centre, so a click lost at kFar is lost to the distance and not to leaving the
// button.
const Vec2 kNear = kPlay + Vec2{6, 0}, kFar = kPlay + Vec2{30, 0};

// Each row holds a name, a setup, the events and the expected clicks on Play and Quit. The rows
// where a listener deactivates or destroys its button tap twice and expect one click, so the
// second tap must find nothing. The far release has no move before it, which shows that the
// distance is also checked on release.
const GestureCase kGestures[] = {
    {"a tap", {}, {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}}, 1, 0},
    {"two taps", {}, {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}, {Type::PointerDown, kPlay},
                      {Type::PointerUp, kPlay}}, 2, 0},
    {"a wobble under the threshold",
     {}, {{Type::PointerDown, kPlay}, {Type::PointerMove, kNear}, {Type::PointerUp, kNear}}, 1, 0},
    {"a drag cancels even when it comes back",
     {}, {{Type::PointerDown, kPlay}, {Type::PointerMove, kFar}, {Type::PointerMove, kPlay},
          {Type::PointerUp, kPlay}}, 0, 0},
    {"a release far away on the same button", {}, {{Type::PointerDown, kPlay}, {Type::PointerUp, kFar}}, 0, 0},
    {"pressed on one button, released on another",
     {}, {{Type::PointerDown, kPlay}, {Type::PointerUp, kQuit}}, 0, 0},
    {"a press that never ended, then a tap",
     {}, {{Type::PointerDown, kQuit}, {Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}}, 1, 0},
    {"not interactable", [](Buttons& b) { b.playButton.SetInteractable(false); },
     {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}}, 0, 0},
    {"in a group that is not interactable",
     [](Buttons& b) { b.panel.AddComponent<engine::CanvasGroup>().SetInteractable(false); },
     {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}, {Type::PointerDown, kQuit}, {Type::PointerUp, kQuit}},
     0, 0},
    {"an inactive button", [](Buttons& b) { b.play.SetActive(false); },
     {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}}, 0, 0},
    {"a disabled button component", [](Buttons& b) { b.playButton.SetEnabled(false); },
     {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}}, 0, 0},
    {"deactivated by its first click",
     [](Buttons& b) { b.playButton.OnClick().AddListener([&b] { b.play.SetActive(false); }); },
     {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}, {Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}},
     1, 0},
    {"covered by a panel in front",
     [](Buttons& b) { b.Element(b.root, "Popup", {360, 640}, {720, 1280}).AddComponent<engine::Image>(); },
     {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}}, 0, 0},
    {"a panel in front that lets raycasts through",
     [](Buttons& b) {
       // Covers the whole 720 by 1280 canvas and is added after the panel, so it lies in front. It
       // differs from the row before just by the group that lets raycasts pass.
       auto& popup = b.Element(b.root, "Popup", {360, 640}, {720, 1280});
       popup.AddComponent<engine::Image>();
       popup.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
     },
     {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}}, 1, 0},
    {"a listener that destroys its button",
     [](Buttons& b) { b.playButton.OnClick().AddListener([&b] { b.app.Destroy(b.play); }); },
     {{Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}, {Type::PointerDown, kPlay}, {Type::PointerUp, kPlay}},
     1, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ButtonGesture, ::testing::ValuesIn(kGestures), uitest::CaseName());

// At 1.5 pixels per unit, 14 pixels are 9.33 canvas units and still click, while 16 pixels are
// 10.67 and do not. The limit thus lies between those two distances in canvas units.
TEST(ButtonGestures, DragThresholdIsInCanvasUnits) {
  engine::AppOptions options;
  options.width = 1080;  // 1.5 window pixels per canvas unit
  options.height = 1920;
  for (auto [pixels, clicks] : {std::pair{14.0f, 1}, std::pair{16.0f, 0}}) {
    Buttons b(options);
    Vec2 at = b.Screen(kPlay);
    // Injected directly, since the offset must be in window pixels. Press and release share one
    // frame here, unlike in Run.
    b.app.GetInput().Inject({Type::PointerDown, at, 0, 0, {}});
    b.app.GetInput().Inject({Type::PointerUp, at + Vec2{pixels, 0}, 0, 0, {}});
    b.app.AdvanceFrames(1);
    EXPECT_EQ(b.playClicks, clicks) << pixels << " window pixels";
  }
}

TEST(ButtonTint, ShowsPressedNormalAndDisabledOnItsGraphic) {
  Buttons b;
  auto& image = *b.play.GetComponent<engine::Image>();
  // Green is half of red, so the drawn colour can show that the tint multiplies the image's own
  // colour instead of replacing it.
  image.SetColor({1, 0.5f, 0.5f, 1});
  const auto& tints = b.playButton.GetTints();
  b.app.AdvanceFrames(1);
  EXPECT_EQ(image.Tint(), tints.normal);

  b.Run({{Type::PointerDown, kPlay}});
  EXPECT_TRUE(b.playButton.IsPressed());
  EXPECT_EQ(image.Tint(), tints.pressed);
  uitest::RecordingRenderer r;
  b.ui.Draw(r);
  // The panel is given no image here and Quit comes later, so the first thing drawn is Play's
  // image.
  engine::Color drawn = r.ops[0].vertices[0].color;
  EXPECT_FLOAT_EQ(drawn.g, 0.5f * tints.pressed.g);

  // kFar is still over the button, so it is the drag that ends the press, not leaving the area.
  b.Run({{Type::PointerMove, kFar}});
  EXPECT_EQ(image.Tint(), tints.normal) << "a drag releases the press";
  b.Run({{Type::PointerUp, kFar}});

  b.playButton.SetInteractable(false);
  b.app.AdvanceFrames(1);
  EXPECT_EQ(image.Tint(), tints.disabled);
  // A press on a disabled button must neither register nor change the tint.
  b.Run({{Type::PointerDown, kPlay}});
  EXPECT_FALSE(b.playButton.IsPressed());
  EXPECT_EQ(image.Tint(), tints.disabled);
}

}  // namespace
