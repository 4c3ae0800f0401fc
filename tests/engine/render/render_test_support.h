#pragma once
// Shared by the render tests: a backend that records what it is asked to
// draw, a scratch folder, and pixel reads.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/null_renderer.h"
#include "tests/support/temp_folder.h"

namespace engine::test {

struct TrianglesCall {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
  TextureId texture;
};

struct TextCall {
  TextStyle style;
  std::string text;
  Rect box;
};

/// The null backend, keeping every call of the frame being drawn.
class RecordingRenderer : public NullRenderer {
 public:
  using NullRenderer::NullRenderer;

  void BeginFrame(Color clear) override {
    NullRenderer::BeginFrame(clear);
    triangles.clear();
    texts.clear();
    order.clear();
  }
  void DrawTriangles(const Vertex* v, int vertexCount, const int* indices, int indexCount,
                     TextureId texture = 0) override {
    NullRenderer::DrawTriangles(v, vertexCount, indices, indexCount, texture);
    triangles.push_back({{v, v + vertexCount}, {indices, indices + indexCount}, texture});
    order.push_back(texture);
  }
  void DrawText(const TextStyle& style, std::string_view utf8, Rect box) override {
    NullRenderer::DrawText(style, utf8, box);
    texts.push_back({style, std::string(utf8), box});
  }

  std::vector<TrianglesCall> triangles;
  std::vector<TextCall> texts;
  std::vector<TextureId> order;  ///< texture of each triangle call, in draw order
};

using pegtest::TempFolder;

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, Rgba c) {
  return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

inline Rgba PixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

inline bool Near(Rgba a, Rgba b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace engine::test
