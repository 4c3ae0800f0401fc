/*
 * Checks how anchors, pivot, size, scale and rotation turn into rectangles, and how the 720×1280
 * reference area is fitted into windows of other shapes. The rectangle cases place a child in a
 * fixed parent and compare both its canvas rectangle and its local one. The window cases go
 * further and hold the fit, the coordinate conversion, the raycast and the drawn output against
 * the same expected scale and offset, so that these cannot drift apart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using uitest::CanvasFixture;

// Compares with an absolute tolerance, since scaling and rotation leave small rounding errors. The
// text in what tells the canvas and local checks of one case apart.
void ExpectRectNear(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
  EXPECT_NEAR(actual.w, expected.w, 1e-3) << what;
  EXPECT_NEAR(actual.h, expected.h, 1e-3) << what;
}

// One child set-up with its two expected results. The local rectangle has the pivot at its origin
// and leaves out the child's own scale and rotation. The last three members have defaults, so rows
// that don't move, turn or scale the object can omit them.
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect expectedCanvas;  ///< inside a 400×200 parent whose lower left corner is at (160, 540)
  Rect expectedLocal;
  engine::Vec3 localPosition{}, localEuler{}, localScale{1, 1, 1};
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

// The size is the anchored span plus sizeDelta: with a margin, 400 - 20 = 380 wide, starting at
// 170. With -500 the width would be -100 and is held at 0, at x 360. For the upper right corner
// the pivot lands at (560 - 10, 740 - 10), and a 50×50 box that ends there starts at (500, 680).
// The quarter turn swaps the sides around the centre (360, 640), giving 50×100 from (335, 590).
const RectCase kRectCases[] = {
    {"point anchors in the middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0},
     {310, 615, 100, 50}, {-50, -25, 100, 50}},
    {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {160, 540, 400, 200},
     {-200, -100, 400, 200}},
    {"stretched with a margin of 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {170, 550, 380, 180},
     {-190, -90, 380, 180}},
    {"lower left corner, pivot there, moved in", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 20}, {170, 560, 50, 50},
     {0, 0, 50, 50}},
    {"upper right corner, pivot there, moved in", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-10, -10},
     {500, 680, 50, 50}, {-50, -50, 50, 50}},
    {"a bar along the top edge", {0, 1}, {1, 1}, {0.5f, 1}, {0, 80}, {0, 0}, {160, 660, 400, 80},
     {-200, -80, 400, 80}},
    {"pivot in the upper left corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, 40}, {0, 0},
     {360, 600, 100, 40}, {0, -40, 100, 40}},
    {"a size below zero is zero", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-500, 0}, {0, 0}, {360, 540, 0, 200},
     {0, -100, 0, 200}},
    {"local position adds to the anchored one", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 0},
     {325, 620, 100, 50}, {-50, -25, 100, 50}, {5, 5, 0}},
    {"scaled about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}, {360, 640, 200, 100},
     {0, 0, 100, 50}, {}, {}, {2, 2, 1}},
    {"turned a quarter about the pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0},
     {335, 590, 50, 100}, {-50, -25, 100, 50}, {}, {0, 0, 90}},
};

class RectComputation : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectComputation, AnchorsPivotAndSizeGiveTheRect) {
  const RectCase& c = GetParam();
  CanvasFixture f;
  // Centred at (360, 640) with size 400×200, the parent has the lower left corner (160, 540) on
  // which the table's numbers rest.
  auto& parent = f.Element(f.root, "Panel", {360, 640}, {400, 200});
  auto& child = parent.CreateChild("Child");
  auto& rt = RectTransform::Of(child);
  rt.SetAnchors(c.anchorMin, c.anchorMax);
  rt.SetPivot(c.pivot);
  rt.SetSizeDelta(c.sizeDelta);
  rt.SetAnchoredPosition(c.anchoredPosition);
  // This adds to the anchored position instead of replacing it: in the row that uses it, x is 360
  // + 10 + 5 - 50 = 325.
  child.SetLocalPosition(c.localPosition);
  child.SetLocalEulerAngles(c.localEuler);
  child.SetLocalScale(c.localScale);

  ExpectRectNear(rt.CanvasRect(), c.expectedCanvas, "canvas rect");
  ExpectRectNear(rt.LocalRect(), c.expectedLocal, "local rect");
}

INSTANTIATE_TEST_SUITE_P(Table, RectComputation, ::testing::ValuesIn(kRectCases), uitest::CaseName());

TEST(RectTransformTree, ParentScaleAndObjectsWithoutRectPassThrough) {
  CanvasFixture f;
  auto& parent = f.Element(f.root, "Panel", {360, 640}, {400, 200});
  parent.SetLocalScale({2, 2, 1});
  auto& group = parent.CreateChild("Group");  // no RectTransform: takes the parent's rect
  auto& child = group.CreateChild("Child");
  auto& rt = RectTransform::Of(child);
  rt.SetAnchors({1, 1}, {1, 1});
  rt.SetSizeDelta({10, 10});
  // The parent's scale applies to offset and size alike: the centre lies 5 * 2 = 10 in from the
  // corner (760, 840), at (750, 830), and the box reaches 10 to each side.
  rt.SetAnchoredPosition({-5, -5});
  // Twice the size, its upper right corner on the parent's, at (360 + 2·200, 640 + 2·100).
  ExpectRectNear(rt.CanvasRect(), {740, 820, 20, 20}, "canvas rect");
  EXPECT_EQ(rt.GetCanvas(), &f.canvas);
}

TEST(RectTransformTree, CanvasObjectIsTheWholeReferenceArea) {
  CanvasFixture f;
  auto& rt = RectTransform::Of(f.root);
  rt.SetSizeDelta({5, 5});  // the canvas drives its own rect
  ExpectRectNear(rt.CanvasRect(), {0, 0, 720, 1280}, "canvas rect");
}

// A window size with the expected fit: the smaller of width / 720 and height / 1280 as scale, and
// half of the leftover space as offset. For 1280×720 the scale is 0.5625, the area is 405 wide,
// and (1280 - 405) / 2 = 437.5.
struct FitCase {
  int width, height;
  float scale;
  Vec2 offset;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class CanvasScaling : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasScaling, ReferenceAreaFitsTheWindowCentred) {
  const FitCase& c = GetParam();
  engine::AppOptions options;
  options.width = c.width;
  options.height = c.height;
  CanvasFixture f(options);
  engine::CanvasFit fit = f.canvas.WindowFit();
  EXPECT_FLOAT_EQ(fit.scale, c.scale);
  EXPECT_FLOAT_EQ(fit.offset.x, c.offset.x);
  EXPECT_FLOAT_EQ(fit.offset.y, c.offset.y);

  // Canvas y is up, window y is down: the canvas's upper left corner is the offset.
  Vec2 upperLeft = f.canvas.CanvasToScreen({0, 1280});
  EXPECT_FLOAT_EQ(upperLeft.x, c.offset.x);
  EXPECT_FLOAT_EQ(upperLeft.y, c.offset.y);
  // The canvas's lower right corner has y 0, which is the bottom in the window, so the full scaled
  // height is added to the offset.
  Vec2 lowerRight = f.canvas.CanvasToScreen({720, 0});
  EXPECT_FLOAT_EQ(lowerRight.x, c.offset.x + 720 * c.scale);
  EXPECT_FLOAT_EQ(lowerRight.y, c.offset.y + 1280 * c.scale);
  // Converting there and back must return the starting point, which ties the two functions
  // together. The tolerance is for float rounding.
  Vec2 back = f.canvas.ScreenToCanvas(f.canvas.CanvasToScreen({100, 200}));
  EXPECT_NEAR(back.x, 100, 1e-3);
  EXPECT_NEAR(back.y, 200, 1e-3);

  // An element across the whole canvas is hit in the middle of the window, not in a bar.
  f.root.AddComponent<engine::Image>();
  EXPECT_EQ(f.ui.CountUiElementsUnder({c.width / 2.0f, c.height / 2.0f}), 1);
  // Bars exist only where the offset is above zero. The point tested is the middle of the bar, and
  // in a window without bars there is none to test.
  if (c.offset.x > 0) {
    EXPECT_EQ(f.ui.CountUiElementsUnder({c.offset.x / 2, c.height / 2.0f}), 0);
  }
  if (c.offset.y > 0) {
    EXPECT_EQ(f.ui.CountUiElementsUnder({c.width / 2.0f, c.offset.y / 2}), 0);
  }

  // Drawn into an output of the window's size, it covers exactly the fitted area.
  uitest::RecordingRenderer renderer({static_cast<float>(c.width), static_cast<float>(c.height)});
  f.ui.Draw(renderer);
  ASSERT_EQ(renderer.ops.size(), 1u);
  ExpectRectNear(uitest::Bounds(renderer.ops[0]), {c.offset.x, c.offset.y, 720 * c.scale, 1280 * c.scale},
                 "drawn bounds");
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaling,
                         ::testing::Values(FitCase{720, 1280, 1, {0, 0}}, FitCase{1080, 1920, 1.5f, {0, 0}},
                                           FitCase{1280, 720, 0.5625f, {437.5f, 0}},
                                           FitCase{720, 1600, 1, {0, 160}}, FitCase{360, 1280, 0.5f, {0, 320}}));

}  // namespace
