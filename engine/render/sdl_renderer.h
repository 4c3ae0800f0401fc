#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;
union SDL_Event;

namespace engine {

class FontLibrary;
class GlyphAtlases;
class TextLayouter;
struct TextRun;

/// The SDL2 backend: triangles through SDL_RenderGeometry, text glyph by
/// glyph from an atlas per font and size.
class SdlRenderer : public Renderer {
 public:
  /// Pixel bytes of glyph pages kept before the least recently used sizes go.
  static constexpr std::size_t kGlyphAtlasBytes = 32u << 20;

  /// Draws into `window` with vsync (SDL_RENDER_DRIVER picks the driver).
  explicit SdlRenderer(SDL_Window* window);
  /// Draws into an offscreen RGBA picture with the software renderer; needs
  /// no video system (tests, benchmarks).
  SdlRenderer(int width, int height);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  Vec2 OutputSize() const override;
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

  /// Inside a frame: what has been drawn so far (call it after the last draw
  /// to get the frame as presented). Between frames: the last presented
  /// frame, which only the software renderer keeps; other drivers fail.
  bool SaveScreenshot(const std::string& path) override;
  /// The output as tightly packed RGBA8 rows (same rules as SaveScreenshot);
  /// empty when it cannot be read.
  std::vector<std::uint8_t> ReadPixels();

  int DrawCallsThisFrame() const override { return mDrawCalls; }
  /// Glyphs rasterised so far (each one new to its font and size).
  int TextRasterisations() const;
  /// Glyph pages in use and their pixel bytes.
  std::size_t GlyphAtlasBytes() const;
  /// Name of the SDL render driver in use ("software", "opengl", ...).
  std::string DriverName() const;
  /// The SDL objects underneath, for benchmarks that issue the same draws by hand.
  SDL_Renderer* Native() const { return mRenderer; }
  SDL_Texture* NativeTexture(TextureId texture) const {
    return texture != 0 && texture <= mTextures.size() ? mTextures[texture - 1].texture : nullptr;
  }

 private:
  struct TextureRecord {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::string path;                  ///< loaded from; empty for generated pixels
    std::vector<std::uint8_t> pixels;  ///< generated pixels, kept to rebuild after a device reset
  };

  void Init();
  static int WatchEvents(void* self, SDL_Event* event);
  void RebuildTextures();
  SDL_Texture* Upload(TextureRecord& record);
  void DrawRun(const TextRun& run, Vec2 at, Color color);
  void ApplyClip();

  SDL_Window* mWindow = nullptr;
  SDL_Surface* mOffscreen = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  bool mSoftware = false;
  std::unique_ptr<FontLibrary> mFonts;
  std::unique_ptr<TextLayouter> mLayouter;
  std::vector<TextureRecord> mTextures;  ///< by id - 1
  std::unordered_map<std::string, TextureId> mLoaded;
  std::unique_ptr<GlyphAtlases> mAtlases;
  struct ClipState {
    int x, y, w, h;
  };
  std::vector<ClipState> mClips;
  std::vector<SDL_Vertex> mScratch;
  std::atomic<bool> mDeviceReset{false};
  bool mInFrame = false;
  int mDrawCalls = 0;
};

}  // namespace engine
