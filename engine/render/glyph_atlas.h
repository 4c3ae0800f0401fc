#pragma once
// Glyphs rasterised once per font and size into shared textures ("pages"),
// so text that changes every second (counters, countdowns) is drawn from
// glyphs already there and costs no new texture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/font_library.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

/// The glyphs of one font at one size.
class GlyphAtlas {
 public:
  struct Glyph {
    int page = -1;         ///< -1: nothing to draw (a space, or a glyph the font lacks)
    int x = 0, y = 0;      ///< top left in the page
    int width = 0, height = 0;
    int originX = 0;       ///< where the pen sits inside the bitmap (glyphs reaching left of it)
  };

  /// The emoji font's pages scale linearly (it is drawn scaled).
  GlyphAtlas(SDL_Renderer* renderer, FontLibrary& fonts, FontKey key);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// The glyph of one cluster (see glyph_run.h), rasterised on first use.
  const Glyph& Find(std::string_view cluster);
  SDL_Texture* Page(int index) const { return mPages[static_cast<std::size_t>(index)]; }
  int PageSide() const { return mSide; }
  std::size_t Bytes() const { return mPages.size() * static_cast<std::size_t>(mSide) * mSide * 4; }
  /// Clusters rasterised so far.
  int Rasterisations() const { return mRasterisations; }

 private:
  Glyph Rasterise(std::string_view cluster);
  bool Place(int width, int height, int& x, int& y);
  void AddPage();

  SDL_Renderer* mRenderer;
  FontLibrary& mFonts;  ///< asked each time: it may close and reopen the font
  FontKey mKey;
  int mSide;
  std::vector<SDL_Texture*> mPages;
  int mShelfX = 0, mShelfY = 0, mShelfHeight = 0;  ///< the open shelf of the last page
  std::unordered_map<std::string, Glyph> mGlyphs;
  int mRasterisations = 0;
};

/// One atlas per font and size in use, least recently used ones dropped once
/// their pages pass a byte budget.
class GlyphAtlases {
 public:
  GlyphAtlases(SDL_Renderer* renderer, FontLibrary& fonts, std::size_t budgetBytes);

  /// The atlas of `key`, made on first use; valid until the next call.
  GlyphAtlas& For(FontKey key);
  /// Drops every atlas (their textures die with a lost render device).
  void Clear();
  /// Keeps within the budget; call once a frame, after drawing.
  void Trim();

  std::size_t Bytes() const;
  std::size_t Count() const { return mAtlases.size(); }
  /// Clusters rasterised by all atlases, dropped ones included.
  int Rasterisations() const;

 private:
  struct Entry {
    std::unique_ptr<GlyphAtlas> atlas;
    std::uint64_t lastUse = 0;
  };
  SDL_Renderer* mRenderer;
  FontLibrary& mFonts;
  std::size_t mBudget;
  std::uint64_t mUses = 0;
  int mDroppedRasterisations = 0;
  std::unordered_map<FontKey, Entry, FontKeyHash> mAtlases;
};

}  // namespace engine
