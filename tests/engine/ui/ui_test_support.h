#pragma once
// A recording renderer and a canvas fixture for the UI tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_service.h"

namespace uitest {

using engine::Color;
using engine::Rect;
using engine::Vec2;

/// Keeps every call the canvas makes, in order.
class RecordingRenderer : public engine::Renderer {
 public:
  struct Op {
    enum class Kind { Triangles, Text, PushClip, PopClip } kind;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    engine::TextureId texture = 0;
    Rect rect;  ///< clip or text box
    engine::TextStyle style;
    std::string text;
  };

  explicit RecordingRenderer(Vec2 size = {720, 1280}) : mSize(size) {}
  Vec2 OutputSize() const override { return mSize; }
  void BeginFrame(Color) override { ops.clear(); }
  void EndFrame() override {}
  engine::TextureId LoadTexture(const std::string&) override { return 0; }
  engine::TextureId CreateTexture(int, int, const std::uint8_t*) override { return 0; }
  Vec2 TextureSize(engine::TextureId) const override { return {}; }
  void DrawTriangles(const engine::Vertex* v, int vc, const int* i, int ic, engine::TextureId t) override {
    Op op{Op::Kind::Triangles, {v, v + vc}, {i, i + ic}, t, {}, {}, {}};
    ops.push_back(std::move(op));
  }
  void PushClip(Rect clip) override { ops.push_back({Op::Kind::PushClip, {}, {}, 0, clip, {}, {}}); }
  void PopClip() override { ops.push_back({Op::Kind::PopClip, {}, {}, 0, {}, {}, {}}); }
  void DrawText(const engine::TextStyle& style, std::string_view text, Rect box) override {
    ops.push_back({Op::Kind::Text, {}, {}, 0, box, style, std::string(text)});
  }
  Vec2 MeasureText(const engine::TextStyle& style, std::string_view text, float) override {
    return {style.size * 0.5f * text.size(), style.size};
  }
  bool SaveScreenshot(const std::string&) override { return false; }
  int DrawCallsThisFrame() const override { return static_cast<int>(ops.size()); }

  std::vector<Op> ops;

 private:
  Vec2 mSize;
};

/// Test names from the `name` of table cases; cases print as their name.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string name = info.param.name;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
  }
};

/// Area covered by the triangles of a draw call, in output pixels².
inline float Area(const RecordingRenderer::Op& op) {
  float area = 0;
  for (std::size_t k = 0; k + 2 < op.indices.size(); k += 3) {
    Vec2 a = op.vertices[op.indices[k]].position, b = op.vertices[op.indices[k + 1]].position,
         c = op.vertices[op.indices[k + 2]].position;
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

/// Upright bounds of a draw call's vertices.
inline Rect Bounds(const RecordingRenderer::Op& op) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& v : op.vertices) {
    x0 = std::min(x0, v.position.x);
    y0 = std::min(y0, v.position.y);
    x1 = std::max(x1, v.position.x);
    y1 = std::max(y1, v.position.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

/// Places `object` with its centre at `centre` (units from the parent's lower
/// left corner) and the given size.
inline engine::RectTransform& Place(engine::GameObject& object, Vec2 centre, Vec2 size) {
  auto& rt = engine::RectTransform::Of(object);
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot({0.5f, 0.5f});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(centre);
  return rt;
}

/// A headless App with one canvas on the object "Canvas".
struct CanvasFixture {
  explicit CanvasFixture(engine::AppOptions options = {})
      : app(std::move(options)),
        root(app.CreateObject("Canvas")),
        canvas(root.AddComponent<engine::Canvas>()),
        ui(app.Get<engine::UiService>()) {}

  /// A child of `parent` placed as Place does.
  engine::GameObject& Element(engine::GameObject& parent, std::string name, Vec2 centre, Vec2 size) {
    engine::GameObject& o = parent.CreateChild(std::move(name));
    Place(o, centre, size);
    return o;
  }
  /// The window pixel of a canvas point.
  Vec2 Screen(Vec2 canvasPoint) const { return canvas.CanvasToScreen(canvasPoint); }

  void Tap(Vec2 canvasPoint) {
    app.GetInput().InjectTap(Screen(canvasPoint));
    app.AdvanceFrames(1);
  }
  void Pointer(engine::InputEvent::Type type, Vec2 canvasPoint) {
    app.GetInput().Inject({type, Screen(canvasPoint), 0, 0, {}});
  }

  engine::App app;
  engine::GameObject& root;
  engine::Canvas& canvas;
  engine::UiService& ui;
};

}  // namespace uitest
