/*
 * Opens font files through SDL_ttf on demand and caches them by slot and point size. The
 * constructor measures each slot's height per point; KeyFor uses that ratio to turn a pixel height
 * into a key, and Get returns the font for the key.
 */
#include "engine/render/font_library.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// A size opened for each face in use, plus room for animated sizes.
constexpr std::size_t kOpenFontLimit = 24;
// TTF_FontHeight gives whole pixels, so at 100 points one pixel shifts the ratio by only 0.01.
constexpr int kProbePointSize = 100;

}  // namespace

FontLibrary::Paths FontLibrary::InstalledPaths() {
  return {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
          "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
          "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"};
}

TTF_Font* FontLibrary::Open(FontKey key) const {
  const std::string& path = Path(key.slot);
  TTF_Font* font = TTF_OpenFont(path.c_str(), key.pointSize);
  if (!font) throw std::runtime_error("cannot open the font file " + path + ": " + TTF_GetError());
  return font;
}

FontLibrary::FontLibrary(Paths paths)
    : mPaths(std::move(paths)), mOpen(kOpenFontLimit, [](TTF_Font*& font) { TTF_CloseFont(font); }) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  try {
    for (int i = 0; i < kFontSlotCount; ++i) {
      auto slot = static_cast<FontSlot>(i);
      FontKey probe{slot, slot == FontSlot::Emoji ? kEmojiPointSize : kProbePointSize};
      TTF_Font* font = mOpen.Insert(probe, Open(probe));
      mHeightPerPoint[i] = static_cast<float>(TTF_FontHeight(font)) / static_cast<float>(probe.pointSize);
    }
  } catch (...) {
    // A throwing constructor never reaches the destructor, so fonts are closed here, before
    // TTF_Quit.
    mOpen.Clear();
    TTF_Quit();
    throw;
  }
}

FontLibrary::~FontLibrary() {
  mOpen.Clear();
  TTF_Quit();
}

FontKey FontLibrary::KeyFor(FontSlot slot, float pixelHeight) const {
  // With a ratio of 1.17, 24 pixels give 20.5 points, rounded to 21.
  float points = std::max(pixelHeight, 1.0f) / mHeightPerPoint[static_cast<int>(slot)];
  return {slot, std::max(1, static_cast<int>(std::lround(points)))};
}

TTF_Font* FontLibrary::Get(FontKey key) {
  if (TTF_Font** open = mOpen.Find(key)) return *open;
  // Open throws before Insert runs, so a failed open caches nothing.
  return mOpen.Insert(key, Open(key));
}

}  // namespace engine
