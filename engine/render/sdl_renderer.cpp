/*
 * Draws triangles, textures and text through an SDL renderer, bound either to a window or to an
 * offscreen surface that the object owns. Textures live in a list of records that keep their path
 * or pixels, so a device reset, flagged by an event watch, is repaired at the next BeginFrame.
 * Clips form a stack of already intersected rectangles that the triangle and text draws both
 * consult. Text is laid out by the layouter, then each run is copied glyph by glyph from the atlas
 * of its font. Draws belong between BeginFrame, which resets clips and the draw count, and
 * EndFrame, which presents and trims the atlases.
 */
#include "engine/render/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/app/log.h"
#include "engine/render/font_library.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/glyph_run.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture_checks.h"

namespace engine {

namespace {

Uint8 Byte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

std::string SdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window) : mWindow(window) {
  if (!window) throw std::invalid_argument("SdlRenderer needs a window");
  mRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  // A driver that cannot offer vsync is still usable, so creation is tried again with no flags
  // before giving up.
  if (!mRenderer) mRenderer = SDL_CreateRenderer(window, -1, 0);
  if (!mRenderer) throw std::runtime_error(SdlError("cannot create the renderer"));
  Init();
}

SdlRenderer::SdlRenderer(int width, int height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("an offscreen output needs a positive size, got " + std::to_string(width) + "x" +
                                std::to_string(height));
  mOffscreen = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!mOffscreen) throw std::runtime_error(SdlError("cannot create the offscreen picture"));
  mRenderer = SDL_CreateSoftwareRenderer(mOffscreen);
  if (!mRenderer) {
    // The destructor does not run when a constructor throws, so the surface has to be freed by
    // hand here.
    SDL_FreeSurface(mOffscreen);
    throw std::runtime_error(SdlError("cannot create the software renderer"));
  }
  Init();
}

void SdlRenderer::Init() {
  SDL_RendererInfo info;
  // Remembered for ReadPixels, which can read an already presented frame back only from a software
  // renderer.
  if (SDL_GetRendererInfo(mRenderer, &info) == 0) mSoftware = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
  try {
    mFonts = std::make_unique<FontLibrary>();
  } catch (...) {
    // Init runs inside the constructors, so a throw here skips the destructor; the renderer goes
    // first because it may draw into the offscreen surface.
    SDL_DestroyRenderer(mRenderer);
    if (mOffscreen) SDL_FreeSurface(mOffscreen);
    throw;
  }
  mLayouter = std::make_unique<TextLayouter>(*mFonts);
  mAtlases = std::make_unique<GlyphAtlases>(mRenderer, *mFonts, kGlyphAtlasBytes);
  // Registered last, when the members are built: the watch holds a raw `this`, which must not
  // outlive a failed construction.
  SDL_AddEventWatch(&SdlRenderer::WatchEvents, this);
}

SdlRenderer::~SdlRenderer() {
  // Removed first, so no event can reach the object while it is being taken apart.
  SDL_DelEventWatch(&SdlRenderer::WatchEvents, this);
  // The atlases were built on this renderer and these fonts, so they go while both still exist;
  // the textures likewise go before the renderer that made them.
  mAtlases.reset();
  for (auto& t : mTextures)
    if (t.texture) SDL_DestroyTexture(t.texture);
  SDL_DestroyRenderer(mRenderer);
  if (mOffscreen) SDL_FreeSurface(mOffscreen);
}

int SdlRenderer::WatchEvents(void* self, SDL_Event* event) {
  // May run on the thread that queued the event: only raise a flag here.
  if (event->type == SDL_RENDER_DEVICE_RESET) static_cast<SdlRenderer*>(self)->mDeviceReset = true;
  // SDL ignores the result of an event watch; the event is queued either way.
  return 0;
}

std::string SdlRenderer::DriverName() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(mRenderer, &info) == 0 ? info.name : "";
}

Vec2 SdlRenderer::OutputSize() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(mRenderer, &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

// The reset flag is read and cleared in one step, so a reset that arrives during the rebuild stays
// flagged for the next frame. Clips left on the stack by the previous frame are dropped here.
void SdlRenderer::BeginFrame(Color clear) {
  // A device reset loses every texture; render targets (SDL_RENDER_TARGETS_RESET)
  // are not used, so that event needs nothing.
  if (mDeviceReset.exchange(false)) RebuildTextures();
  mClips.clear();
  SDL_RenderSetClipRect(mRenderer, nullptr);
  SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(mRenderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(mRenderer);
  mDrawCalls = 0;
  mInFrame = true;
}

void SdlRenderer::EndFrame() {
  mInFrame = false;
  SDL_RenderPresent(mRenderer);
  // Trimmed after the present, when this frame's draws no longer need the glyph pages.
  mAtlases->Trim();
}

void SdlRenderer::RebuildTextures() {
  LogWarning("the render device was reset; rebuilding textures");
  mAtlases->Clear();
  for (auto& record : mTextures) {
    if (record.texture) SDL_DestroyTexture(record.texture);
    // Nulled before the upload, so a failed one leaves no dangling pointer; the id stays valid and
    // draws without a texture.
    record.texture = nullptr;
    try {
      record.texture = Upload(record);
    } catch (const std::exception& e) {
      // Drawn plain from now on rather than stopping the game.
      LogError(e.what());
    }
  }
}

// Makes the SDL texture for a record without storing it. A record with a path gets its size from
// the picture; one without must already hold its size and pixels. Throws on failure, which
// LoadTexture and CreateTexture pass on and RebuildTextures logs.
SDL_Texture* SdlRenderer::Upload(TextureRecord& record) {
  SDL_Texture* texture = nullptr;
  if (!record.path.empty()) {
    SDL_Surface* surface = IMG_Load(record.path.c_str());
    if (!surface) throw std::runtime_error("cannot load the picture " + record.path + ": " + IMG_GetError());
    record.width = surface->w;
    record.height = surface->h;
    texture = SDL_CreateTextureFromSurface(mRenderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) throw std::runtime_error(SdlError("cannot create a texture for " + record.path));
  } else {
    texture = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, record.width,
                                record.height);
    if (!texture) throw std::runtime_error(SdlError("cannot create a texture"));
    // The pitch is the byte length of a tightly packed row: 64 pixels of RGBA take 256 bytes.
    SDL_UpdateTexture(texture, nullptr, record.pixels.data(), record.width * 4);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

// Returns the same id for a path already loaded, comparing the string exactly as given. A failed
// upload throws before anything is stored, so no id is used up and a later call tries again.
TextureId SdlRenderer::LoadTexture(const std::string& path) {
  if (auto it = mLoaded.find(path); it != mLoaded.end()) return it->second;
  TextureRecord record;
  record.path = path;
  record.texture = Upload(record);
  mTextures.push_back(std::move(record));
  // Ids are the index plus one, which leaves 0 free to mean no texture. Records are never removed,
  // so an id stays good for the renderer's lifetime.
  auto id = static_cast<TextureId>(mTextures.size());
  mLoaded.emplace(path, id);
  return id;
}

TextureId SdlRenderer::CreateTexture(int width, int height, const std::uint8_t* rgba) {
  CheckTexturePixels(width, height, rgba);
  TextureRecord record;
  record.width = width;
  record.height = height;
  // Copied so the caller may free its buffer and a reset can upload again; the width is widened
  // first so the byte count is not computed in int.
  record.pixels.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
  record.texture = Upload(record);
  mTextures.push_back(std::move(record));
  return static_cast<TextureId>(mTextures.size());
}

Vec2 SdlRenderer::TextureSize(TextureId texture) const {
  if (texture == 0 || texture > mTextures.size()) return {};
  const auto& r = mTextures[texture - 1];
  return {static_cast<float>(r.width), static_cast<float>(r.height)};
}

void SdlRenderer::DrawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                                TextureId texture) {
  CheckTriangles(vertexCount, indices, indexCount);
  // ApplyClip does not hand an empty clip to SDL, so this test is what hides the triangles.
  if (vertexCount == 0 || (!mClips.empty() && (mClips.back().w <= 0 || mClips.back().h <= 0))) return;
  mScratch.resize(static_cast<std::size_t>(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    mScratch[i] = SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
  }
  // Texture 0, an unknown id or a texture lost in a rebuild all give null, which SDL draws in the
  // plain vertex colours.
  SDL_Texture* tex = texture != 0 && texture <= mTextures.size() ? mTextures[texture - 1].texture : nullptr;
  if (SDL_RenderGeometry(mRenderer, tex, mScratch.data(), vertexCount, indices, indices ? indexCount : 0) != 0)
    LogWarning(SdlError("SDL_RenderGeometry failed"));
  ++mDrawCalls;
}

void SdlRenderer::PushClip(Rect clip) {
  // Rounds outwards so partly covered pixels stay visible: x 10.3 with width 5.4 spans 10 to 16.
  int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
  int x1 = static_cast<int>(std::ceil(clip.x + clip.w)), y1 = static_cast<int>(std::ceil(clip.y + clip.h));
  if (!mClips.empty()) {
    const ClipState& outer = mClips.back();
    x0 = std::max(x0, outer.x);
    y0 = std::max(y0, outer.y);
    x1 = std::min(x1, outer.x + outer.w);
    y1 = std::min(y1, outer.y + outer.h);
  }
  // Stored already cut to the outer clip, so the top entry alone decides. Disjoint clips would
  // give a negative size and become 0, which then keeps every nested clip empty.
  mClips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
  ApplyClip();
}

void SdlRenderer::PopClip() {
  if (mClips.empty()) throw std::logic_error("PopClip without PushClip");
  mClips.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  if (mClips.empty()) {
    SDL_RenderSetClipRect(mRenderer, nullptr);
    return;
  }
  const ClipState& c = mClips.back();
  // An empty clip draws nothing; the draw calls check for it themselves.
  if (c.w <= 0 || c.h <= 0) return;
  SDL_Rect rect{c.x, c.y, c.w, c.h};
  SDL_RenderSetClipRect(mRenderer, &rect);
}

void SdlRenderer::DrawRun(const TextRun& run, Vec2 at, Color color) {
  // Emoji keep their own colours; other glyphs are white in the atlas and
  // tinted here, so every colour and fade shares them.
  const bool emoji = run.font.slot == FontSlot::Emoji;
  const SDL_Color tint = emoji ? SDL_Color{255, 255, 255, Byte(color.a)} : ToSdl(color);
  GlyphAtlas& atlas = mAtlases->For(run.font);
  TTF_Font* font = mFonts->Get(run.font);
  // Whole pixels keep unscaled glyphs sharp.
  const float x0 = std::round(at.x), y0 = std::round(at.y);
  // The pen counts unscaled font pixels and is scaled only when placing a glyph: pen 40, origin 2
  // and scale 0.25 put it 9.5 pixels from the run's start.
  int pen = 0;
  char32_t previous = 0;
  ForEachCluster(run.text, [&](const GlyphCluster& cluster) {
    // A cluster of several code points counts as 0 on both sides of the kerning pair, as does the
    // start of the run.
    const char32_t current = cluster.single ? cluster.first : 0;
    pen += Kerning(font, previous, current);
    const GlyphAtlas::Glyph& glyph = atlas.Find(cluster.bytes);
    if (glyph.page >= 0) {
      SDL_Texture* page = atlas.Page(glyph.page);
      const SDL_Rect source{glyph.x, glyph.y, glyph.width, glyph.height};
      const SDL_FRect dest{x0 + static_cast<float>(pen - glyph.originX) * run.scale, y0,
                           static_cast<float>(glyph.width) * run.scale, static_cast<float>(glyph.height) * run.scale};
      // Set for each glyph because the tint stays on the page texture, which runs of other colours
      // share.
      SDL_SetTextureColorMod(page, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(page, tint.a);
      SDL_RenderCopyF(mRenderer, page, &source, &dest);
      ++mDrawCalls;
    }
    // Advances even when the glyph has no page, so blanks still take up their width.
    pen += ClusterAdvance(font, cluster);
    previous = current;
  });
}

void SdlRenderer::DrawText(const TextStyle& style, std::string_view utf8, Rect box) {
  if (!mClips.empty() && (mClips.back().w <= 0 || mClips.back().h <= 0)) return;
  // Tests the rounded alpha, so text too faint to reach 1 of 255 skips layout and atlas work.
  if (Byte(style.color.a) == 0) return;
  // The layout belongs to the layouter's cache; it is used up before Layout is called again.
  const TextLayout& layout = mLayouter->Layout(style.face, style.size, utf8, style.wrap ? box.w : 0);
  for (std::size_t i = 0; i < layout.runs.size(); ++i) {
    const TextRun& run = layout.runs[i];
    if (run.text.empty()) continue;
    DrawRun(run, layout.RunPosition(i, style.hAlign, style.vAlign, box), style.color);
  }
}

int SdlRenderer::TextRasterisations() const { return mAtlases->Rasterisations(); }

std::size_t SdlRenderer::GlyphAtlasBytes() const { return mAtlases->Bytes(); }

Vec2 SdlRenderer::MeasureText(const TextStyle& style, std::string_view utf8, float wrapWidth) {
  return mLayouter->Layout(style.face, style.size, utf8, wrapWidth).size;
}

std::vector<std::uint8_t> SdlRenderer::ReadPixels() {
  // Inside a frame any driver may be read, since the picture has not been presented yet.
  if (!mInFrame && !mSoftware) {
    LogError("only the software renderer keeps a presented frame; read pixels before EndFrame");
    return {};
  }
  Vec2 size = OutputSize();
  int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  if (w <= 0 || h <= 0) return {};
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  if (SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    LogError(SdlError("cannot read the frame"));
    return {};
  }
  return pixels;
}

bool SdlRenderer::SaveScreenshot(const std::string& path) {
  std::vector<std::uint8_t> pixels = ReadPixels();
  if (pixels.empty()) {
    LogError("cannot save the screenshot " + path + ": the frame could not be read");
    return false;
  }
  Vec2 size = OutputSize();
  int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  // The surface borrows the pixel vector rather than copying it, so the vector must live until the
  // surface is freed.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    LogError(SdlError("cannot save the screenshot " + path));
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!ok) LogError("cannot save the screenshot " + path + ": " + IMG_GetError());
  return ok;
}

}  // namespace engine
