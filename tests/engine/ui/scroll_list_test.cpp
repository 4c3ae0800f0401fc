/*
 * Scrolls a list by wheel, by dragging and from code, and checks the position, its limits and
 * where the content ends up. The helpers inject pointer or wheel events and then advance one
 * frame, so a test can read the result straight away. A drag stays held until Release is called,
 * which lets tests look at the state in between. The position is 0 at the top and grows as the
 * content moves up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_list.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using engine::ScrollList;
using engine::Vec2;
using Type = engine::InputEvent::Type;

constexpr Vec2 kInList{360, 640};

/// A 400×300 viewport over 1000 units of content: it scrolls 700.
struct List : uitest::CanvasFixture {
  // The viewport has to be initialised before list, which is added to it.
  List() : viewport(Element(root, "Viewport", {360, 640}, {400, 300})), list(viewport.AddComponent<ScrollList>()) {
    viewport.AddComponent<engine::Image>();
    content = &engine::RectTransform::Of(viewport.CreateChild("Content"));
    // Zero width here still gives content as wide as the viewport, 400, which the wheel test
    // confirms.
    content->SetSizeDelta({0, 1000});
    list.SetContent(content);
  }
  void Wheel(float lines) {
    app.GetInput().Inject({Type::Wheel, Screen(kInList), lines, 0, {}});
    app.AdvanceFrames(1);
  }
  /// Presses in the list, moves up by `dy` canvas units in steps, and holds there.
  void DragBy(float dy, Vec2 from = kInList) {
    Pointer(Type::PointerDown, from);
    // Four equal steps: a dy of 200 moves the pointer to 50, 100, 150 and 200 above the start.
    for (int i = 1; i <= 4; ++i) Pointer(Type::PointerMove, from + Vec2{0, dy * i / 4});
    app.AdvanceFrames(1);
  }
  void Release(Vec2 at) {
    Pointer(Type::PointerUp, at);
    app.AdvanceFrames(1);
  }

  engine::GameObject& viewport;
  ScrollList& list;
  engine::RectTransform* content = nullptr;
};

TEST(ScrollList, WheelScrollsAndStopsAtBothEnds) {
  List f;
  EXPECT_TRUE(f.viewport.GetComponent<engine::Mask>()) << "the list clips its content";
  EXPECT_FLOAT_EQ(f.list.MaxScroll(), 700);
  struct Step {
    float lines, position;
  };
  // A wheel line is worth 80 units and negative lines scroll on: -3 gives 240 and 1 goes back to
  // 160. The last two steps overshoot to -640 and 1600 and are held at 0 and 700.
  for (Step s : {Step{-3, 240}, Step{1, 160}, Step{10, 0}, Step{-20, 700}}) {
    f.Wheel(s.lines);
    EXPECT_FLOAT_EQ(f.list.ScrollPosition(), s.position) << s.lines << " lines";
  }
  // The content's top edge sits the scroll position above the viewport's.
  engine::Rect content = f.content->CanvasRect();
  EXPECT_FLOAT_EQ(content.y + content.h, 790 + 700);
  EXPECT_FLOAT_EQ(content.w, 400);
}

TEST(ScrollList, DragMovesTheContentWithThePointerAndClamps) {
  List f;
  f.DragBy(200);
  EXPECT_TRUE(f.list.IsDragging());
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 200);
  // The point of release counts as well: letting go at 120 moves the list back from 200.
  f.Release(kInList + Vec2{0, 120});
  EXPECT_FALSE(f.list.IsDragging());
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 120);

  f.DragBy(-500);
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 0);
  f.Release(kInList + Vec2{0, -500});
  // Starts near the viewport's lower edge at y 490, still inside it, and pulls far beyond the 700
  // units there are.
  f.DragBy(900, {360, 500});
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 700);
}

TEST(ScrollList, ElasticEndsGiveWayAndSpringBack) {
  List f;
  f.list.SetElastic(true);
  f.DragBy(-100);
  float pulled = f.list.ScrollPosition();
  // Only a range is checked, so the strength of the resistance can change without touching this
  // test.
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -100) << "pulling past the end meets resistance";
  f.app.AdvanceFrames(5);
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), pulled) << "held, it stays pulled";
  f.Release(kInList + Vec2{0, -100});
  // After three frames the list is on its way back but not there yet, so the return has to be
  // gradual.
  f.app.AdvanceFrames(3);
  EXPECT_GT(f.list.ScrollPosition(), pulled);
  EXPECT_LT(f.list.ScrollPosition(), 0);
  f.app.Advance(1);
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 0);
}

TEST(ScrollList, DragOverAButtonScrollsWithoutClicking) {
  List f;
  int clicks = 0;
  // The content's top edge starts at the viewport's, 790, so the row covers y 690 to 790 and onRow
  // is its centre.
  auto& row = f.Element(f.content->Object(), "Row", {200, 950}, {400, 100});  // the content's first 100 units
  row.AddComponent<engine::Image>();
  row.AddComponent<engine::Button>().OnClick().AddListener([&clicks] { ++clicks; });
  Vec2 onRow{360, 740};
  ASSERT_TRUE(engine::RectTransform::Of(row).ContainsScreenPoint(f.Screen(onRow)));
  f.DragBy(30, onRow);
  f.Release(onRow + Vec2{0, 30});
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 30);
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(row).CanvasRect().y, 720) << "the row moved up with the content";
  // The finger and the row both moved up by 30, so this point is again the row's centre. The tap
  // must click, which shows that the drag before it left the button usable.
  f.Tap(onRow + Vec2{0, 30});
  EXPECT_EQ(clicks, 1);
}

TEST(ScrollList, ShortContentDoesNotScroll) {
  List f;
  // Content of 200 in a viewport of 300 leaves nothing to scroll, so the wheel and the setter both
  // stay at 0.
  f.content->SetSizeDelta({0, 200});
  f.Wheel(-3);
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 0);
  f.list.SetScrollPosition(50);
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 0);
}

TEST(ScrollList, ContentThatShrinksPullsThePositionBack) {
  List f;
  f.list.SetScrollPosition(600);
  f.content->SetSizeDelta({0, 500});
  // The new limit is 500 - 300 = 200. The content was resized behind the list's back, so a frame
  // is run before the position is checked.
  f.app.AdvanceFrames(1);
  EXPECT_FLOAT_EQ(f.list.ScrollPosition(), 200);
}

}  // namespace
