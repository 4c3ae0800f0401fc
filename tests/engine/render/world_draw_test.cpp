/*
 * Checks what the world renderers and layers hand to the render backend, without looking at
 * pixels. The fixture swaps in a RecordingRenderer, the tests build objects and advance frames,
 * and then they read the recorded triangles, texts and draw order. Those records cover the latest
 * frame only, so each check belongs to the AdvanceFrames call before it. Expected positions are
 * worked out with kUnit, about 110.85 pixels per world unit at z = 0, around the screen centre at
 * (360, 640).
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/game_object.h"
#include "render_test_support.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using test::RecordingRenderer;

// Pixels one world unit spans on the board plane under the default camera.
const float kUnit = 640.0f / std::tan(30 * kDegToRad) / 10.0f;

class WorldDraw : public ::testing::Test {
 protected:
  // The service takes ownership of the backend, so the raw pointer is fetched before the move. It
  // stays valid only while the service keeps this backend.
  WorldDraw() {
    auto backend = std::make_unique<RecordingRenderer>(app.ScreenSize());
    recorder = backend.get();
    app.Get<RenderService>().SetBackend(std::move(backend));
  }

  // Every sprite sits at x = y = 0, so only z, the sorting order and the order of creation can
  // decide which is drawn first.
  SpriteRenderer& Sprite(TextureId id, int order, float z) {
    GameObject& o = app.CreateObject("sprite " + std::to_string(id));
    o.SetPosition({0, 0, z});
    auto& s = o.AddComponent<SpriteRenderer>();
    s.SetTexture(id);  // the id tells the draws apart
    s.SetSortingOrder(order);
    return s;
  }

  App app;
  RecordingRenderer* recorder = nullptr;
};

// The sorting order outranks depth, and depth outranks registration. Sprites 3 and 4 would trade
// places if depth were compared first.
TEST_F(WorldDraw, LowerSortingOrderFirstThenFartherFirstThenRegistration) {
  Sprite(1, 0, 0);
  Sprite(2, 0, 5);   // farther than 1, same order: before it
  Sprite(3, -1, -5); // lowest order: first although nearest
  Sprite(4, 1, 50);  // highest order: last although farthest
  Sprite(5, 0, 0);   // ties with 1: after it
  app.AdvanceFrames(1);
  EXPECT_THAT(recorder->order, ElementsAre(3, 2, 1, 5, 4));
}

TEST_F(WorldDraw, OnlyEnabledDrawablesOnActiveObjectsAreDrawn) {
  SpriteRenderer& a = Sprite(1, 0, 0);
  SpriteRenderer& b = Sprite(2, 0, 0);
  SpriteRenderer& c = Sprite(3, 0, 0);
  a.SetEnabled(false);
  b.Object().SetActive(false);
  app.AdvanceFrames(1);
  EXPECT_THAT(recorder->order, ElementsAre(3));

  a.SetEnabled(true);
  b.Object().SetActive(true);
  app.Destroy(c.Object());
  app.AdvanceFrames(1);  // c goes at the end of this frame
  // The frame that removes c may still have drawn it, so a second frame is needed before checking.
  app.AdvanceFrames(1);
  EXPECT_THAT(recorder->order, ElementsAre(1, 2));
}

// Switching a drawable off and on again moves it to the end of the registration order. After the
// loop the order is 1, 3, 4, 2, and without the disabled c it is 1, 4, 2. In the second half a
// drops out and c comes back last, giving 4, 2, 3.
TEST_F(WorldDraw, ADrawableBackFromThePoolDrawsOnceAfterThoseThatStayed) {
  SpriteRenderer& a = Sprite(1, 0, 0);
  SpriteRenderer& b = Sprite(2, 0, 0);
  SpriteRenderer& c = Sprite(3, 0, 0);
  Sprite(4, 0, 0);
  for (int i = 0; i < 5; ++i) {  // taken and returned several times within a frame
    b.Object().SetActive(false);
    b.Object().SetActive(true);
  }
  c.SetEnabled(false);
  app.AdvanceFrames(1);
  EXPECT_THAT(recorder->order, ElementsAre(1, 4, 2));

  a.SetEnabled(false);
  c.SetEnabled(true);
  app.AdvanceFrames(1);
  EXPECT_THAT(recorder->order, ElementsAre(4, 2, 3));
}

// The default camera is 10 units in front of the board, at z = -10, and looks towards larger z.
// The sprite is a full unit behind it and the text only 0.05, which tests the cut close to the
// camera plane.
TEST_F(WorldDraw, NothingBehindTheCameraIsDrawn) {
  Sprite(1, 0, -11);
  auto& text = app.CreateObject("text").AddComponent<TextMesh>();
  text.Object().SetPosition({0, 0, -10.05f});
  text.SetText("behind");
  app.AdvanceFrames(1);
  EXPECT_TRUE(recorder->triangles.empty());
  EXPECT_TRUE(recorder->texts.empty());
}

TEST_F(WorldDraw, SpriteIsAQuadOfItsSizeWithTheTextureUpright) {
  SpriteRenderer& s = Sprite(7, 0, 0);
  // Size times scale gives 2 by 3 world units. Centred on x = 1, the quad reaches from x = 0 to 2
  // and from y = -1.5 to 1.5, so its left edge falls on the screen centre at 360 and its right
  // edge near 581.7.
  s.SetSize({2, 1});
  s.Object().SetLocalScale({1, 3, 1});
  s.Object().SetPosition({1, 0, 0});
  app.AdvanceFrames(1);
  ASSERT_EQ(recorder->triangles.size(), 1u);
  const auto& quad = recorder->triangles[0];
  ASSERT_EQ(quad.vertices.size(), 4u);
  EXPECT_EQ(quad.texture, 7u);
  EXPECT_EQ(quad.indices.size(), 6u);
  // Top left corner of the screen quad carries uv (0, 0); bottom right (1, 1).
  auto find = [&](Vec2 uv) {
    for (const Vertex& v : quad.vertices)
      if (v.uv == uv) return v.position;
    // Records the failure but lets the test go on. The fallback must be a Vec2 because both
    // returns of the lambda have to deduce the same type.
    ADD_FAILURE() << "no vertex with uv " << uv.x << "," << uv.y;
    return Vec2{};
  };
  Vec2 topLeft = find({0, 0}), bottomRight = find({1, 1});
  EXPECT_NEAR(topLeft.x, 360 + 0 * kUnit, 1e-2f);
  EXPECT_NEAR(topLeft.y, 640 - 1.5f * kUnit, 1e-2f);
  EXPECT_NEAR(bottomRight.x, 360 + 2 * kUnit, 1e-2f);
  EXPECT_NEAR(bottomRight.y, 640 + 1.5f * kUnit, 1e-2f);
}

// One way of adding a fadeable component to an object. Handing it back as Fadeable lets a single
// loop test sprites, shapes and text alike.
struct FadeCase {
  const char* name;
  std::function<Fadeable&(GameObject&)> add;
};

TEST_F(WorldDraw, FadedAlphaReachesEveryVertexAndText) {
  const FadeCase cases[] = {
      {"sprite", [](GameObject& o) -> Fadeable& { return o.AddComponent<SpriteRenderer>(); }},
      {"ball",
       [](GameObject& o) -> Fadeable& {
         // The lambda needs its explicit reference return type; with a deduced one, returning s
         // would make a copy and the fade would miss the component on the object.
         auto& s = o.AddComponent<ShapeRenderer>();
         s.SetKind(ShapeKind::Ellipse);
         return s;
       }},
      {"block",
       [](GameObject& o) -> Fadeable& {
         auto& s = o.AddComponent<ShapeRenderer>();
         s.SetKind(ShapeKind::RoundedBox);
         return s;
       }},
      {"text",
       [](GameObject& o) -> Fadeable& {
         auto& t = o.AddComponent<TextMesh>();
         t.SetText("+25");
         return t;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = app.CreateObject(c.name);
    Fadeable& f = c.add(o);
    f.SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(f.Alpha(), 0.25f);
    app.AdvanceFrames(1);
    // Each kind must end up as exactly one call in one of the two lists, which also keeps the
    // loops below from passing on an empty frame.
    ASSERT_EQ(recorder->triangles.size() + recorder->texts.size(), 1u);
    for (const auto& call : recorder->triangles) {
      ASSERT_FALSE(call.vertices.empty());
      for (const Vertex& v : call.vertices) EXPECT_FLOAT_EQ(v.color.a, 0.25f);
    }
    for (const auto& call : recorder->texts) EXPECT_FLOAT_EQ(call.style.color.a, 0.25f);

    f.SetAlpha(0);  // fully faded: nothing to draw
    app.AdvanceFrames(1);
    EXPECT_TRUE(recorder->triangles.empty() && recorder->texts.empty());
    // The object has to be gone before the next case, which again expects exactly one draw call.
    // Destruction completes at the end of a frame, hence the extra advance.
    app.Destroy(o);
    app.AdvanceFrames(1);
  }
}

// A plain sum of the colour channels, good enough for comparing shades; alpha is left out.
float Brightness(Color c) { return c.r + c.g + c.b; }

TEST_F(WorldDraw, BlockIsLighterAtTheTopAndBallShinesTopLeft) {
  auto& block = app.CreateObject("block").AddComponent<ShapeRenderer>();
  block.SetKind(ShapeKind::RoundedBox);
  block.SetSize({2, 1});
  block.SetColor(Color::Hex(0x3070C0));
  auto& ball = app.CreateObject("ball").AddComponent<ShapeRenderer>();
  ball.SetKind(ShapeKind::Ellipse);
  ball.SetColor(Color::Hex(0xC03030));
  // Puts the ball after the block, so triangles[0] is the block and triangles[1] the ball.
  ball.SetSortingOrder(1);
  app.AdvanceFrames(1);
  ASSERT_EQ(recorder->triangles.size(), 2u);

  // Finds the vertices with the highest and lowest score and returns copies of them. On a tie the
  // earlier vertex wins, and the list must not be empty.
  auto extremes = [](const std::vector<Vertex>& vs, auto score) {
    const Vertex* best = &vs[0];
    const Vertex* worst = &vs[0];
    for (const Vertex& v : vs) {
      if (score(v) > score(*best)) best = &v;
      if (score(v) < score(*worst)) worst = &v;
    }
    return std::pair{*best, *worst};
  };
  // Screen y grows downwards: the topmost vertex has the smallest y.
  auto [top, bottom] = extremes(recorder->triangles[0].vertices, [](const Vertex& v) { return -v.position.y; });
  EXPECT_GT(Brightness(top.color), Brightness(Color::Hex(0x3070C0)));
  EXPECT_LT(Brightness(bottom.color), Brightness(Color::Hex(0x3070C0)));
  for (const Vertex& v : recorder->triangles[0].vertices) {
    EXPECT_GE(v.position.x, 360 - kUnit - 1e-2f);
    EXPECT_LE(v.position.x, 360 + kUnit + 1e-2f);
  }

  auto [brightest, darkest] =
      extremes(recorder->triangles[1].vertices, [](const Vertex& v) { return Brightness(v.color); });
  EXPECT_LT(brightest.position.x, 360);  // left
  EXPECT_LT(brightest.position.y, 640);  // and up
  // The ball keeps its default size of 1, so its rim lies half a unit from the centre, about 55.4
  // pixels.
  EXPECT_NEAR((darkest.position - Vec2{360, 640}).Length(), kUnit / 2, 1);  // on the rim
}

TEST_F(WorldDraw, TextMeshIsSizedInWorldUnits) {
  auto& text = app.CreateObject("score").AddComponent<TextMesh>();
  text.SetText("+100");
  text.SetFontSize(0.5f);
  text.SetBoxSize({4, 1});
  text.Object().SetPosition({0, 1, 0});
  text.Object().SetLocalScale({2, 2, 2});
  app.AdvanceFrames(1);
  ASSERT_EQ(recorder->texts.size(), 1u);
  const auto& call = recorder->texts[0];
  EXPECT_EQ(call.text, "+100");
  // The scale of 2 applies to the font and the box alike: 0.5 becomes 1 unit, or about 110.85
  // pixels, and the box width of 4 becomes 8 units. The box stays centred on the object, one unit
  // above the middle of the screen.
  EXPECT_NEAR(call.style.size, 1.0f * kUnit, 1e-2f);
  EXPECT_NEAR(call.box.w, 8 * kUnit, 1e-2f);
  EXPECT_NEAR(call.box.x + call.box.w / 2, 360, 1e-2f);
  EXPECT_NEAR(call.box.y + call.box.h / 2, 640 - kUnit, 1e-2f);
}

TEST_F(WorldDraw, LayersDrawAfterTheWorldInOrderAndCanBeRemoved) {
  Sprite(1, 0, 0);
  auto& render = app.Get<RenderService>();
  std::vector<std::string> seen;
  auto mark = [&](std::string name) {
    // Notes the layer's name and how many world draws came before it, so "ui@1" means the sprite
    // was already drawn. The name is captured by value because the parameter is gone by the time
    // the layer runs.
    return [&seen, this, name](Renderer&) { seen.push_back(name + "@" + std::to_string(recorder->order.size())); };
  };
  render.AddLayer(1000, mark("ui"));
  int low = render.AddLayer(-5, mark("low"));
  render.AddLayer(1000, mark("ui2"));
  int self = 0;
  // Captured by reference, so the callback sees the id that AddLayer returns only after the lambda
  // was made. Removing the layer in mid-draw must not make the loop skip the layers after it.
  self = render.AddLayer(10, [&](Renderer&) {
    seen.push_back("once");
    render.RemoveLayer(self);  // removing itself while drawing
  });
  app.AdvanceFrames(1);
  EXPECT_THAT(seen, ElementsAre("low@1", "once", "ui@1", "ui2@1"));
  seen.clear();
  render.RemoveLayer(low);
  app.AdvanceFrames(1);
  EXPECT_THAT(seen, ElementsAre("ui@1", "ui2@1"));
}

}  // namespace
}  // namespace engine
