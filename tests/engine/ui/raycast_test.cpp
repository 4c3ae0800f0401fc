/*
 * Checks which graphics lie under a screen point and in what order. The scene stacks four
 * overlapping elements and sets a fifth aside, and named points pick out one to four of the layers
 * or none. A table changes one thing in a fresh scene per row and compares the count under a
 * point; the other tests cover the order of the hits, canvases with different sort orders and the
 * pointer's own position. The queries answer from the current state, so changes to objects and
 * components need no frame in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using ::testing::ElementsAre;

/// A full-screen backdrop, a panel on it, a button on the panel with a label
/// over the button, and a second panel beside the first one.
struct Scene : uitest::CanvasFixture {
  // An element's position is its centre, counted from its parent's lower left corner. The panel
  // spans (160, 440) to (560, 840), the button (260, 590) to (460, 690) and the label (310, 615)
  // to (410, 665), all centred on (360, 640).
  Scene()
      : backdrop(Element(root, "Backdrop", {360, 640}, {720, 1280})),
        panel(Element(backdrop, "Panel", {360, 640}, {400, 400})),
        button(Element(panel, "Button", {200, 200}, {200, 100})),
        label(Element(button, "Label", {100, 50}, {100, 50})),
        side(Element(backdrop, "Side", {360, 1100}, {200, 100})) {
    backdrop.AddComponent<engine::Image>();
    panel.AddComponent<engine::Image>();
    button.AddComponent<engine::Image>();
    label.AddComponent<engine::Text>().SetText("OK");
    side.AddComponent<engine::Image>();
  }
  // The order of declaration is also the order of initialisation, and an element needs its
  // parent's reference first: backdrop before panel and side, panel before button, button before
  // label.
  GameObject &backdrop, &panel, &button, &label, &side;
};

const Vec2 kOnLabel{360, 640};     // backdrop, panel, button, label
const Vec2 kOnButtonEdge{280, 640};  // backdrop, panel, button
const Vec2 kOnPanel{360, 800};     // backdrop, panel
const Vec2 kOnBackdrop{100, 100};  // backdrop
const Vec2 kOffCanvas{-10, 640};

TEST(Raycast, TopmostFirstThroughTheWholeStack) {
  Scene s;
  auto hits = s.ui.RaycastAll(s.Screen(kOnLabel));
  std::vector<std::string> names;
  for (auto* g : hits) names.push_back(g->Object().Name());
  EXPECT_THAT(names, ElementsAre("Label", "Button", "Panel", "Backdrop"));
}

// One change to the scene and the count expected at a canvas point. An empty change leaves the
// scene as built.
struct CountCase {
  const char* name;
  std::function<void(Scene&)> change;
  Vec2 at;
  int expected;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CountUnder : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountUnder, CountsLiveRaycastTargets) {
  const CountCase& c = GetParam();
  Scene s;
  // Calling an empty std::function throws, so rows without a change are skipped here.
  if (c.change) c.change(s);
  EXPECT_EQ(s.ui.CountUiElementsUnder(s.Screen(c.at)), c.expected);
}

// A hit needs every level above it to allow it: hiding the button also removes its label, leaving
// 2, while disabling the panel's image removes only that one graphic, leaving 3. A group that lets
// raycasts through takes out panel, button and label together.
const CountCase kCountCases[] = {
    {"all four overlap on the label", {}, kOnLabel, 4},
    {"the button's edge is beside the label", {}, kOnButtonEdge, 3},
    {"the panel alone", {}, kOnPanel, 2},
    {"the backdrop alone", {}, kOnBackdrop, 1},
    {"nothing off the canvas", {}, kOffCanvas, 0},
    {"a text that is no raycast target", [](Scene& s) { s.label.GetComponent<engine::Text>()->SetRaycastTarget(false); },
     kOnLabel, 3},
    {"an inactive object and its children", [](Scene& s) { s.button.SetActive(false); }, kOnLabel, 2},
    {"a disabled graphic", [](Scene& s) { s.panel.GetComponent<engine::Image>()->SetEnabled(false); }, kOnLabel, 3},
    {"a destroyed object", [](Scene& s) { s.app.Destroy(s.button); }, kOnLabel, 2},
    {"a group that lets raycasts through",
     [](Scene& s) { s.panel.AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false); }, kOnLabel, 1},
    {"a transparent group still blocks",
     [](Scene& s) { s.panel.AddComponent<engine::CanvasGroup>().SetAlpha(0); }, kOnLabel, 4},
    {"a mask cuts what lies outside it",
     [](Scene& s) {
       // The moved button spans y 810 to 910 on the canvas, while the panel and its mask end at
       // 840. The point at 860 is on the button and its label but outside the mask, so only the
       // backdrop counts.
       s.panel.AddComponent<engine::Mask>();
       uitest::Place(s.button, {200, 420}, {200, 100});  // pokes out over the panel's top edge at 440
     },
     {360, 860}, 1},
    {"inside the mask it is hit",
     [](Scene& s) {
       // At y 830 the button is still inside the mask, and the label, now at 835 to 885, is not
       // under the point: backdrop, panel and button make 3.
       s.panel.AddComponent<engine::Mask>();
       uitest::Place(s.button, {200, 420}, {200, 100});
     },
     {360, 830}, 3},
    {"an element scaled to nothing", [](Scene& s) { s.button.SetLocalScale({0, 0, 1}); }, kOnLabel, 2},
    {"a disabled canvas", [](Scene& s) { s.canvas.SetEnabled(false); }, kOnLabel, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, CountUnder, ::testing::ValuesIn(kCountCases), uitest::CaseName());

TEST(Raycast, HigherSortOrderCanvasIsOnTopWhateverTheOrderMade) {
  Scene s;
  auto& overlayRoot = s.app.CreateObject("Overlay");
  auto& overlay = overlayRoot.AddComponent<engine::Canvas>();
  auto& popup = s.Element(overlayRoot, "Popup", {360, 640}, {100, 100});
  popup.AddComponent<engine::Image>();
  // The overlay was made later, yet with the first canvas at 5 the label stays in front. At 6 the
  // popup takes over, and the count of 5 is the scene's four plus the popup, so hits from both
  // canvases are joined.
  s.canvas.SetSortOrder(5);
  EXPECT_EQ(s.ui.RaycastAll(s.Screen(kOnLabel)).front()->Object().Name(), "Label");
  overlay.SetSortOrder(6);
  EXPECT_EQ(s.ui.RaycastAll(s.Screen(kOnLabel)).front()->Object().Name(), "Popup");
  EXPECT_EQ(s.ui.CountUiElementsUnder(s.Screen(kOnLabel)), 5);
}

TEST(Raycast, PointerOverUiFollowsThePointer) {
  Scene s;
  // With the backdrop inactive, everything in the scene is hidden, so a pointer at the label's
  // place is over nothing.
  s.backdrop.SetActive(false);
  s.Pointer(engine::InputEvent::Type::PointerMove, kOnLabel);
  s.app.AdvanceFrames(1);
  EXPECT_FALSE(s.ui.IsPointerOverUi());
  s.backdrop.SetActive(true);
  // The pointer has not moved and no frame has run, so the answer must come from a new look at the
  // scene and not from the last pointer event.
  EXPECT_TRUE(s.ui.IsPointerOverUi());
  s.Pointer(engine::InputEvent::Type::PointerMove, kOffCanvas);
  s.app.AdvanceFrames(1);
  EXPECT_FALSE(s.ui.IsPointerOverUi());
}

}  // namespace
