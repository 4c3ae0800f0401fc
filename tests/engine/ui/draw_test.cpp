/*
 * Draws small canvas trees into a recording renderer and checks the recorded operations: their
 * order, alpha, clip rectangles, geometry, colours and texture coordinates. The tests build
 * elements through the canvas fixture, call Draw and read the recorder's list; the last one
 * instead advances the app by a frame and asks the render backend for its draw call count. Where
 * order matters, images carry a number in their red channel, which is turned back into a letter.
 * The recorder keeps adding to one list, so a test that draws again clears it first. Canvas y runs
 * upwards and recorded y downwards, so expected y values are flipped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

#include "engine/render/render_service.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect;
using engine::Vec2;
using Op = uitest::RecordingRenderer::Op;
using ::testing::ElementsAre;

/// Names each draw by the red channel its image was given (1 → "a", 2 → "b", ...).
std::vector<std::string> Journal(const uitest::RecordingRenderer& r) {
  std::vector<std::string> out;
  for (const Op& op : r.ops) switch (op.kind) {
      case Op::Kind::Triangles:
        // The product is rounded because 0.3f * 10 need not be exactly 3, and a plain cast could
        // cut it to 2 and name the wrong image. Red 0.3 gives 'a' - 1 + 3, which is 'c'. One
        // vertex is enough, as Marked gives an image a single colour.
        out.push_back(std::string(1, static_cast<char>('a' - 1 + std::lround(op.vertices[0].color.r * 10))));
        break;
      case Op::Kind::Text: out.push_back("text:" + op.text); break;
      case Op::Kind::PushClip: out.push_back("push"); break;
      case Op::Kind::PopClip: out.push_back("pop"); break;
    }
  return out;
}

// Puts the mark in red alone, so mark 2 becomes red 0.2 and reads back as "b" in Journal. Marks
// have to differ within a test, or two draws could not be told apart.
Image& Marked(engine::GameObject& o, int mark) {
  auto& image = o.AddComponent<Image>();
  image.SetColor({mark / 10.0f, 1, 1, 1});
  return image;
}

// The tree is root → a (b (c), d), e, and walking it depth first with parents before children
// gives a, b, c, d, e. The images are added in reverse, from e to a, so drawing in the order the
// components were made would fail here.
TEST(CanvasDraw, ChildrenOverParentsLaterSiblingsOverEarlier) {
  uitest::CanvasFixture f;
  auto& a = f.Element(f.root, "a", {360, 640}, {400, 400});
  auto& b = f.Element(a, "b", {100, 100}, {50, 50});
  auto& c = f.Element(b, "c", {10, 10}, {5, 5});
  auto& d = f.Element(a, "d", {300, 300}, {50, 50});
  auto& e = f.Element(f.root, "e", {100, 100}, {50, 50});
  Marked(e, 5);
  Marked(d, 4);
  Marked(c, 3);
  Marked(b, 2);
  Marked(a, 1);
  uitest::RecordingRenderer r;
  f.ui.Draw(r);
  EXPECT_THAT(Journal(r), ElementsAre("a", "b", "c", "d", "e"));

  // Moving a after e takes its whole subtree along. The inactive d drops out, while its sibling b
  // and b's child c stay.
  a.SetAsLastSibling();
  d.SetActive(false);
  r.ops.clear();
  f.ui.Draw(r);
  EXPECT_THAT(Journal(r), ElementsAre("e", "a", "b", "c"));
}

TEST(CanvasDraw, CanvasesDrawBySortOrder) {
  uitest::CanvasFixture f;
  Marked(f.Element(f.root, "first", {360, 640}, {10, 10}), 1);
  auto& otherRoot = f.app.CreateObject("Other");
  auto& other = otherRoot.AddComponent<engine::Canvas>();
  Marked(f.Element(otherRoot, "second", {360, 640}, {10, 10}), 2);
  // Raising the first canvas puts it after the second although it was made earlier. Giving the
  // other one 2 below turns the result round, so a changed sort order must take effect on the next
  // draw.
  f.canvas.SetSortOrder(1);
  uitest::RecordingRenderer r;
  f.ui.Draw(r);
  EXPECT_THAT(Journal(r), ElementsAre("b", "a"));
  other.SetSortOrder(2);
  r.ops.clear();
  f.ui.Draw(r);
  EXPECT_THAT(Journal(r), ElementsAre("a", "b"));
}

TEST(CanvasDraw, GroupAlphaMultipliesDownToEveryDrawCall) {
  uitest::CanvasFixture f;
  auto& panel = f.Element(f.root, "Panel", {360, 640}, {400, 400});
  auto& inner = f.Element(panel, "Inner", {200, 200}, {100, 100});
  auto& icon = f.Element(inner, "Icon", {50, 50}, {50, 50});
  auto& label = f.Element(inner, "Label", {50, 50}, {50, 50});
  // Both groups apply to the icon and the label, 0.5 * 0.5 = 0.25, so the icon's own 0.8 is drawn
  // as 0.2 and the text's 0.4 as 0.1.
  panel.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  auto& innerGroup = inner.AddComponent<engine::CanvasGroup>();
  innerGroup.SetAlpha(0.5f);
  auto& iconImage = icon.AddComponent<Image>();
  iconImage.SetColor({1, 0, 0, 0.8f});
  auto& text = label.AddComponent<engine::Text>();
  text.SetText("5");
  text.SetAlpha(0.4f);

  uitest::RecordingRenderer r;
  f.ui.Draw(r);
  ASSERT_EQ(r.ops.size(), 2u);
  // An image carries its alpha in its vertices and a text in its style, so the two are read from
  // different places.
  for (auto& v : r.ops[0].vertices) EXPECT_FLOAT_EQ(v.color.a, 0.8f * 0.25f);
  EXPECT_FLOAT_EQ(r.ops[1].style.color.a, 0.4f * 0.25f);
  EXPECT_FLOAT_EQ(iconImage.Alpha(), 0.8f) << "the group leaves the graphic's own alpha alone";

  innerGroup.SetAlpha(0);
  r.ops.clear();
  f.ui.Draw(r);
  EXPECT_TRUE(r.ops.empty()) << "a transparent group draws nothing below it";
}

TEST(CanvasDraw, MaskPushesItsRectAroundItsChildrenOnly) {
  uitest::CanvasFixture f;
  auto& list = f.Element(f.root, "List", {360, 640}, {400, 300});
  Marked(list, 1);
  list.AddComponent<engine::Mask>();
  // The row is centred on the list's lower edge, so half of it lies outside. It is still recorded
  // as a draw, and the pushed clip does the cutting. "After" is a sibling of the list, so the pop
  // has to come before it.
  Marked(f.Element(list, "Row", {200, 0}, {400, 100}), 2);
  Marked(f.Element(f.root, "After", {100, 100}, {10, 10}), 3);

  uitest::RecordingRenderer r;
  f.ui.Draw(r);
  EXPECT_THAT(Journal(r), ElementsAre("a", "push", "b", "pop", "c"));
  Rect clip = r.ops[1].rect;  // output pixels, y down
  EXPECT_FLOAT_EQ(clip.x, 160);
  // The list spans y 490 to 790 on the canvas, and its top edge at 790 becomes the clip's upper
  // edge at 490.
  EXPECT_FLOAT_EQ(clip.y, 1280 - 790);
  EXPECT_FLOAT_EQ(clip.w, 400);
  EXPECT_FLOAT_EQ(clip.h, 300);

  list.GetComponent<engine::Mask>()->SetEnabled(false);
  r.ops.clear();
  f.ui.Draw(r);
  EXPECT_THAT(Journal(r), ElementsAre("a", "b", "c"));
}

TEST(CanvasDraw, TextBoxAndSizeFollowTheCanvasScale) {
  engine::AppOptions options;
  options.width = 1080;
  options.height = 1920;
  uitest::CanvasFixture f(options);
  auto& label = f.Element(f.root, "Label", {360, 640}, {200, 100});
  auto& text = label.AddComponent<engine::Text>();
  text.SetText("Play");
  text.SetFontSize(40);
  text.SetColor(Color::Hex(0x336699));
  text.SetAlignment(engine::HAlign::Left, engine::VAlign::Top);

  // The output has the window's size, so one canvas unit covers 1080 / 720 = 1.5 output pixels and
  // font size 40 is drawn as 60.
  uitest::RecordingRenderer r({1080, 1920});
  f.ui.Draw(r);
  ASSERT_EQ(r.ops.size(), 1u);
  const Op& op = r.ops[0];
  EXPECT_EQ(op.text, "Play");
  EXPECT_FLOAT_EQ(op.style.size, 60);
  EXPECT_EQ(op.style.hAlign, engine::HAlign::Left);
  EXPECT_EQ(op.style.color, Color::Hex(0x336699));
  // The box spans x 260 to 460 and y 590 to 690 on the canvas: its left edge lands at 260 * 1.5 =
  // 390 and its top edge at (1280 - 690) * 1.5 = 885.
  EXPECT_FLOAT_EQ(op.rect.x, 390);
  EXPECT_FLOAT_EQ(op.rect.y, 885);
  EXPECT_FLOAT_EQ(op.rect.w, 300);
  EXPECT_FLOAT_EQ(op.rect.h, 150);
}

// One row of the fill table. The area is kept apart from the amount because a radial amount is a
// share of the full turn, which need not be the same share of the square. An areaFraction of 0
// means that no draw is expected, and bounds is then not looked at.
struct FillCase {
  const char* name;
  Image::FillMethod method;
  Image::FillOrigin origin;
  bool clockwise;
  float amount;
  float areaFraction;
  Rect bounds;  ///< of the drawn part, in output pixels, for a 200×200 image at (100..300, 100..300)
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, DrawsThePartTheAmountAsksFor) {
  const FillCase& c = GetParam();
  uitest::CanvasFixture f;
  // The centre (200, 1080) puts the image at canvas y 980 to 1180, which is 100 to 300 when
  // counted down from 1280.
  auto& image = f.Element(f.root, "Bar", {200, 1080}, {200, 200}).AddComponent<Image>();
  image.SetFillMethod(c.method);
  image.SetFillOrigin(c.origin);
  image.SetFillClockwise(c.clockwise);
  image.SetFillAmount(c.amount);
  uitest::RecordingRenderer r;
  f.ui.Draw(r);
  // With nothing drawn there is no operation to measure, so the case ends before ops[0] is
  // touched.
  if (c.areaFraction == 0) {
    EXPECT_TRUE(r.ops.empty());
    return;
  }
  ASSERT_EQ(r.ops.size(), 1u);
  // Area and bounds are both needed: the eighth and the quarter clockwise from the top share the
  // same bounds, and the left half and the top half share the same area.
  EXPECT_NEAR(uitest::Area(r.ops[0]), c.areaFraction * 200 * 200, 1);
  Rect b = uitest::Bounds(r.ops[0]);
  EXPECT_NEAR(b.x, c.bounds.x, 1e-3);
  EXPECT_NEAR(b.y, c.bounds.y, 1e-3);
  EXPECT_NEAR(b.w, c.bounds.w, 1e-3);
  EXPECT_NEAR(b.h, c.bounds.h, 1e-3);
}

using M = Image::FillMethod;
using O = Image::FillOrigin;
// The twelfth shows why area and amount differ: 30° down from the right edge's middle cuts a
// triangle 100 wide and 100 * tan 30° = 57.735 high, whose area of 2886.75 is 0.0721688 of 40000.
const FillCase kFillCases[] = {
    {"whole", M::Horizontal, O::Left, true, 1, 1, {100, 100, 200, 200}},
    {"nothing", M::Horizontal, O::Left, true, 0, 0, {}},
    {"left half", M::Horizontal, O::Left, true, 0.5f, 0.5f, {100, 100, 100, 200}},
    {"right quarter", M::Horizontal, O::Right, true, 0.25f, 0.25f, {250, 100, 50, 200}},
    {"bottom quarter", M::Vertical, O::Bottom, true, 0.25f, 0.25f, {100, 250, 200, 50}},
    {"top half", M::Vertical, O::Top, true, 0.5f, 0.5f, {100, 100, 200, 100}},
    {"an eighth clockwise from the top", M::Radial360, O::Top, true, 0.125f, 0.125f, {200, 100, 100, 100}},
    {"a quarter clockwise from the top", M::Radial360, O::Top, true, 0.25f, 0.25f, {200, 100, 100, 100}},
    {"a quarter anticlockwise from the top", M::Radial360, O::Top, false, 0.25f, 0.25f, {100, 100, 100, 100}},
    {"half clockwise from the bottom", M::Radial360, O::Bottom, true, 0.5f, 0.5f, {100, 100, 100, 200}},
    {"three quarters clockwise from the left", M::Radial360, O::Left, true, 0.75f, 0.75f, {100, 100, 200, 200}},
    {"a twelfth clockwise from the right", M::Radial360, O::Right, true, 1.0f / 12, 0.07216878f,
     {200, 200, 100, 57.735027f}},
};

INSTANTIATE_TEST_SUITE_P(Table, ImageFill, ::testing::ValuesIn(kFillCases), uitest::CaseName());

TEST(ImageDraw, RoundedCornersTextureAndTint) {
  uitest::CanvasFixture f;
  auto& image = f.Element(f.root, "Card", {360, 640}, {200, 100}).AddComponent<Image>();
  image.SetCornerRadius(20);
  image.SetTexture(7, {0.5f, 0, 0.5f, 0.5f});
  image.SetColor({1, 0.5f, 1, 1});
  image.SetTint({0.5f, 1, 1, 0.5f});
  uitest::RecordingRenderer r;
  f.ui.Draw(r);
  ASSERT_EQ(r.ops.size(), 1u);
  const Op& op = r.ops[0];
  EXPECT_EQ(op.texture, 7u);
  // Each corner loses the part of a 20×20 square outside its quarter circle, together (4 - π) *
  // 400 ≈ 343, which leaves about 19657. The half per cent of tolerance is for arcs made of
  // straight edges.
  float rounded = 200 * 100 - (4 - std::numbers::pi_v<float>) * 20 * 20;
  EXPECT_NEAR(uitest::Area(op), rounded, rounded * 0.005f);
  // Colour and tint are multiplied channel by channel: (1, 0.5, 1, 1) * (0.5, 1, 1, 0.5).
  EXPECT_EQ(op.vertices[0].color, (Color{0.5f, 0.5f, 1, 0.5f}));
  // The card lies at x 260 to 460 and y 590 to 690, so a vertex at (360, 640) would get (0.75,
  // 0.25). The loop takes in the vertices on the rounded corners too.
  for (auto& v : op.vertices) {
    // Texture coordinates follow the position inside the atlas entry (upper right quarter).
    float u = 0.5f + (v.position.x - 260) / 200 * 0.5f, t = (v.position.y - 590) / 100 * 0.5f;
    EXPECT_NEAR(v.uv.x, u, 1e-4);
    EXPECT_NEAR(v.uv.y, t, 1e-4);
  }
}

TEST(CanvasDraw, RegisteredAsALayerOfTheRenderService) {
  uitest::CanvasFixture f;
  f.Element(f.root, "One", {100, 100}, {10, 10}).AddComponent<Image>();
  f.Element(f.root, "Two", {200, 100}, {10, 10}).AddComponent<Image>();
  // Draw is not called here: the frame itself has to reach the UI through the render service. The
  // count of 0 after disabling the canvas also shows that the number is not carried over from the
  // frame before.
  f.app.AdvanceFrames(1);
  EXPECT_EQ(f.app.Get<engine::RenderService>().Backend().DrawCallsThisFrame(), 2);
  f.canvas.SetEnabled(false);
  f.app.AdvanceFrames(1);
  EXPECT_EQ(f.app.Get<engine::RenderService>().Backend().DrawCallsThisFrame(), 0);
}

}  // namespace
