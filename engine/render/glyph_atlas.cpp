/*
 * Turns text clusters into rectangles of shared textures. A lookup that misses rasterises the
 * cluster with SDL_ttf, packs the bitmap on a shelf of the last page, uploads it and remembers the
 * rectangle, so later lookups only read a map. A glyph's page number counts within the atlas that
 * made it and means nothing in another. Above the single atlas, a keyed set stamps each atlas on
 * use and drops the stalest when the pages outgrow the budget.
 */
#include "engine/render/glyph_atlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

#include "engine/app/log.h"
#include "engine/render/glyph_run.h"

namespace engine {

namespace {

// Room for about eight lines of glyphs a page, within what every driver takes.
constexpr int kMinPageSide = 256, kMaxPageSide = 1024;
// Keeps glyphs apart so linear scaling never samples a neighbour.
constexpr int kPadding = 1;

// Doubles from 256 until eight lines fit or the side reaches 1024: a line height of 40 needs 320
// and gets 512, while 200 would need 1600 and stops at 1024.
int PageSideFor(int lineHeight) {
  int side = kMinPageSide;
  while (side < lineHeight * 8 && side < kMaxPageSide) side *= 2;
  return side;
}

}  // namespace

// The font is opened here just for its line height; the first page waits until a glyph needs room.
GlyphAtlas::GlyphAtlas(SDL_Renderer* renderer, FontLibrary& fonts, FontKey key)
    : mRenderer(renderer), mFonts(fonts), mKey(key), mSide(PageSideFor(TTF_FontHeight(fonts.Get(key)))) {}

// SDL_DestroyRenderer frees its textures itself, so an atlas has to be destroyed before its
// renderer.
GlyphAtlas::~GlyphAtlas() {
  for (SDL_Texture* page : mPages) SDL_DestroyTexture(page);
}

const GlyphAtlas::Glyph& GlyphAtlas::Find(std::string_view cluster) {
  // Heterogeneous look-up needs C++20's transparent hashing; a key this short
  // stays in the string's own buffer, so the copy allocates nothing.
  std::string key(cluster);
  // Blank and failed glyphs are stored as well, with page -1, so a failure is logged once and not
  // retried at each draw. References stay valid as the map grows, because a rehash doesn't move
  // its elements.
  if (auto it = mGlyphs.find(key); it != mGlyphs.end()) return it->second;
  Glyph glyph = Rasterise(cluster);
  return mGlyphs.emplace(std::move(key), glyph).first->second;
}

void GlyphAtlas::AddPage() {
  SDL_Texture* page =
      SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, mSide, mSide);
  if (!page) throw std::runtime_error(std::string("cannot create a glyph page: ") + SDL_GetError());
  // A static texture starts undefined: clear it once.
  std::vector<std::uint32_t> clear(static_cast<std::size_t>(mSide) * mSide, 0);
  SDL_UpdateTexture(page, nullptr, clear.data(), mSide * 4);
  SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(page, mKey.slot == FontSlot::Emoji ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  mPages.push_back(page);
  // The pen restarts on the new page; room left on earlier pages is not used again.
  mShelfX = mShelfY = mShelfHeight = 0;
}

// Returns false only for a bitmap too big for an empty page, before any page is made for it.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  if (width + kPadding > mSide || height + kPadding > mSide) return false;
  if (mPages.empty()) AddPage();
  // On a 256 page with the shelf at x 240, a glyph 20 wide needs 261, so it opens the next shelf.
  // This comes before the height test, which must see the new shelf's y.
  if (mShelfX + width + kPadding > mSide) {  // next shelf
    mShelfY += mShelfHeight;
    mShelfX = mShelfHeight = 0;
  }
  if (mShelfY + height + kPadding > mSide) AddPage();
  x = mShelfX;
  y = mShelfY;
  mShelfX += width + kPadding;
  mShelfHeight = std::max(mShelfHeight, height + kPadding);
  return true;
}

GlyphAtlas::Glyph GlyphAtlas::Rasterise(std::string_view cluster) {
  Glyph glyph;
  GlyphCluster c;
  ForEachCluster(cluster, [&](const GlyphCluster& first) {
    if (c.bytes.empty()) c = first;
  });
  // Returns before the counter, so a space takes no page room and isn't counted as a
  // rasterisation.
  if (c.single && c.first == U' ') return glyph;  // nothing to draw
  TTF_Font* font = mFonts.Get(mKey);
  // A string_view need not end in a null byte, which SDL_ttf's C string needs.
  const std::string bytes(cluster);
  // White, tinted when drawn: one glyph serves every colour and fade.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, bytes.c_str(), SDL_Color{255, 255, 255, 255});
  ++mRasterisations;
  if (!surface) {
    LogWarning(std::string("cannot rasterise a glyph: ") + TTF_GetError());
    return glyph;
  }
  // SDL_ttf shifts a glyph that reaches left of the pen by that much.
  if (c.single) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A minx of -3 puts the pen 3 pixels into the bitmap; a minx of 2 gives 0.
    if (TTF_GlyphMetrics32(font, c.first, &minx, &maxx, &miny, &maxy, &advance) == 0) glyph.originX = std::max(0, -minx);
  }
  int x = 0, y = 0;
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && Place(surface->w, surface->h, x, y)) {
    // Place always leaves the glyph on the last page, whether or not it had to add one.
    glyph.page = static_cast<int>(mPages.size()) - 1;
    glyph.x = x;
    glyph.y = y;
    glyph.width = surface->w;
    glyph.height = surface->h;
    SDL_Rect rect{x, y, surface->w, surface->h};
    SDL_UpdateTexture(mPages.back(), &rect, surface->pixels, surface->pitch);
  } else {
    LogWarning("a glyph does not fit its atlas page and is not drawn");
  }
  SDL_FreeSurface(surface);
  return glyph;
}

GlyphAtlases::GlyphAtlases(SDL_Renderer* renderer, FontLibrary& fonts, std::size_t budgetBytes)
    : mRenderer(renderer), mFonts(fonts), mBudget(budgetBytes) {}

GlyphAtlas& GlyphAtlases::For(FontKey key) {
  Entry& entry = mAtlases[key];
  if (!entry.atlas) entry.atlas = std::make_unique<GlyphAtlas>(mRenderer, mFonts, key);
  entry.lastUse = ++mUses;
  return *entry.atlas;
}

void GlyphAtlases::Clear() {
  // Counts are saved before the atlases go, so the total never falls.
  for (const auto& [key, entry] : mAtlases) mDroppedRasterisations += entry.atlas->Rasterisations();
  mAtlases.clear();
}

// The last atlas stays even when it alone is over budget. With a budget of 2 MiB, three atlases of
// one 512 page each (1 MiB) lose the one used longest ago.
void GlyphAtlases::Trim() {
  std::size_t bytes = Bytes();
  while (bytes > mBudget && mAtlases.size() > 1) {
    auto oldest = std::min_element(mAtlases.begin(), mAtlases.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    bytes -= oldest->second.atlas->Bytes();
    mDroppedRasterisations += oldest->second.atlas->Rasterisations();
    mAtlases.erase(oldest);
  }
}

std::size_t GlyphAtlases::Bytes() const {
  std::size_t bytes = 0;
  for (const auto& [key, entry] : mAtlases) bytes += entry.atlas->Bytes();
  return bytes;
}

int GlyphAtlases::Rasterisations() const {
  int count = mDroppedRasterisations;
  for (const auto& [key, entry] : mAtlases) count += entry.atlas->Rasterisations();
  return count;
}

}  // namespace engine
