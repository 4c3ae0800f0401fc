#pragma once
// The drawing contract between the engine's visuals (world sprites and shapes,
// the UI canvas) and a backend: SDL2 for a window, null for headless runs.
// Everything here is in output pixels, origin top left, y down.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  constexpr bool operator==(const Rect&) const = default;
};

/// 0 is "no texture" (plain colour).
using TextureId = std::uint32_t;

struct Vertex {
  Vec2 position;  ///< pixels
  Color color;
  Vec2 uv;        ///< texture coordinates within [0, 1]
};

/// The fonts the game ships with (Debian's fonts-comfortaa, fonts-dejavu-core,
/// fonts-noto-color-emoji). Emoji in any text are drawn with the emoji font.
enum class FontFace { Comfortaa, DejaVuSans, DejaVuSansBold };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  FontFace face = FontFace::Comfortaa;
  float size = 32;         ///< pixel height of a line
  Color color = Color::White();
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = false;       ///< break lines at the box width
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual Vec2 OutputSize() const = 0;
  virtual void BeginFrame(Color clear) = 0;
  /// Presents the frame. A screenshot, if asked for, is taken just before.
  virtual void EndFrame() = 0;

  /// Loads a PNG; throws std::runtime_error naming the file when it cannot.
  virtual TextureId LoadTexture(const std::string& path) = 0;
  /// A texture from tightly packed RGBA8 pixels (for generated pictures).
  virtual TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) = 0;
  virtual Vec2 TextureSize(TextureId texture) const = 0;

  /// Triangles (`indexCount` a multiple of 3), textured when `texture` != 0.
  virtual void DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                             TextureId texture = 0) = 0;
  /// Restricts drawing to `clip` (intersected with the current clip) until PopClip.
  virtual void PushClip(Rect clip) = 0;
  virtual void PopClip() = 0;

  /// UTF-8 text laid out inside `box` by the style's alignment.
  virtual void DrawText(const TextStyle& style, std::string_view utf8, Rect box) = 0;
  /// Size the text would take on one line (or wrapped at `wrapWidth` when > 0).
  virtual Vec2 MeasureText(const TextStyle& style, std::string_view utf8, float wrapWidth = 0) = 0;

  /// Writes the frame to a PNG: inside a frame what is drawn so far (call it
  /// after the last draw to get the frame as presented), between frames the
  /// last presented one where the backend keeps it. False, with the reason
  /// logged, when nothing could be written.
  virtual bool SaveScreenshot(const std::string& path) = 0;

  /// Draw calls issued since BeginFrame (tests and benchmarks read it).
  virtual int DrawCallsThisFrame() const = 0;
};

}  // namespace engine
