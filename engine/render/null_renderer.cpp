/*
 * Keeps sizes, ids and counters where a drawing backend would keep textures and pixels. Texture
 * ids are one-based positions in a list of sizes that only grows, so 0 stays free for no texture.
 * Drawing and measuring text share one layouter, and pixel and triangle arguments are still
 * checked.
 */
#include "engine/render/null_renderer.h"

#include <SDL_image.h>

#include <stdexcept>

#include "engine/app/log.h"
#include "engine/render/font_library.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_checks.h"

namespace engine {

// The layouter is built on the font library, so the library is declared first: it is made before
// the layouter and destroyed after it.
NullRenderer::NullRenderer(Vec2 outputSize)
    : mOutputSize(outputSize),
      mFonts(std::make_unique<FontLibrary>()),
      mLayouter(std::make_unique<TextLayouter>(*mFonts)) {}

// Defined here because the header only forward-declares the types its unique_ptrs must delete.
NullRenderer::~NullRenderer() = default;

void NullRenderer::BeginFrame(Color) {
  mDrawCalls = 0;
  mClipDepth = 0;
}

void NullRenderer::EndFrame() {}

TextureId NullRenderer::LoadTexture(const std::string& path) {
  // Loading a path again returns the same id without reading the file.
  if (auto it = mLoaded.find(path); it != mLoaded.end()) return it->second;
  SDL_Surface* surface = IMG_Load(path.c_str());
  if (!surface) throw std::runtime_error("cannot load the picture " + path + ": " + IMG_GetError());
  mTextureSizes.push_back({static_cast<float>(surface->w), static_cast<float>(surface->h)});
  SDL_FreeSurface(surface);
  // Taken after the push: the first texture gets id 1 and its size sits at index 0.
  TextureId id = static_cast<TextureId>(mTextureSizes.size());
  mLoaded.emplace(path, id);
  return id;
}

TextureId NullRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  CheckTexturePixels(width, height, rgba);
  mTextureSizes.push_back({static_cast<float>(width), static_cast<float>(height)});
  return static_cast<TextureId>(mTextureSizes.size());
}

Vec2 NullRenderer::TextureSize(TextureId texture) const {
  // Zero and ids not handed out yet give a zero size.
  if (texture == 0 || texture > mTextureSizes.size()) return {};
  return mTextureSizes[texture - 1];
}

void NullRenderer::DrawTriangles(const Vertex*, int vertexCount, const int* indices, int indexCount, TextureId) {
  CheckTriangles(vertexCount, indices, indexCount);
  ++mDrawCalls;
}

void NullRenderer::PushClip(Rect) { ++mClipDepth; }

void NullRenderer::PopClip() {
  if (mClipDepth == 0) throw std::logic_error("PopClip without PushClip");
  --mClipDepth;
}

void NullRenderer::DrawText(const TextStyle& style, std::string_view utf8, Rect box) {
  const TextLayout& layout = mLayouter->Layout(style.face, style.size, utf8, style.wrap ? box.w : 0);
  // Each layout run counts as one draw call.
  mDrawCalls += static_cast<int>(layout.runs.size());
}

Vec2 NullRenderer::MeasureText(const TextStyle& style, std::string_view utf8, float wrapWidth) {
  return mLayouter->Layout(style.face, style.size, utf8, wrapWidth).size;
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
  LogError("cannot save the screenshot " + path + ": a headless run draws no pixels");
  return false;
}

}  // namespace engine
