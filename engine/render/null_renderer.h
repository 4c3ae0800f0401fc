#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class FontLibrary;
class TextLayouter;

/// The headless backend: draws nothing, but knows texture sizes and measures
/// text with the real fonts, so layout behaves as in a window.
class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(Vec2 outputSize);
  ~NullRenderer() override;

  Vec2 OutputSize() const override { return mOutputSize; }
  void SetOutputSize(Vec2 size) { mOutputSize = size; }
  void BeginFrame(Color clear) override;
  void EndFrame() override;

  TextureId LoadTexture(const std::string& path) override;
  TextureId CreateTexture(int width, int height, const std::uint8_t* rgba) override;
  Vec2 TextureSize(TextureId texture) const override;

  void DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                     TextureId texture = 0) override;
  void PushClip(Rect clip) override;
  void PopClip() override;

  void DrawText(const TextStyle& style, std::string_view utf8, Rect box) override;
  Vec2 MeasureText(const TextStyle& style, std::string_view utf8, float wrapWidth = 0) override;

  /// Fails: a headless run has no pixels to save.
  bool SaveScreenshot(const std::string& path) override;

  int DrawCallsThisFrame() const override { return mDrawCalls; }

 private:
  Vec2 mOutputSize;
  std::unique_ptr<FontLibrary> mFonts;
  std::unique_ptr<TextLayouter> mLayouter;
  std::vector<Vec2> mTextureSizes;  ///< by id - 1
  std::unordered_map<std::string, TextureId> mLoaded;
  int mClipDepth = 0;
  int mDrawCalls = 0;
};

}  // namespace engine
