#pragma once
// The game's fonts, opened with SDL_ttf. Needs no window: headless runs
// measure text with the same fonts a window draws it with.
#include <array>
#include <cstdint>
#include <string>

#include "engine/render/lru_cache.h"
#include "engine/render/renderer.h"

struct _TTF_Font;

namespace engine {

/// A font file: the three text faces, the emoji font, then the face for
/// Japanese (kana and kanji, which the text faces lack).
enum class FontSlot : std::uint8_t { Comfortaa, DejaVuSans, DejaVuSansBold, Emoji, Japanese };
constexpr int kFontSlotCount = 5;

constexpr FontSlot SlotOf(FontFace face) { return static_cast<FontSlot>(face); }

/// One opened size of one font file.
struct FontKey {
  FontSlot slot = FontSlot::Comfortaa;
  int pointSize = 0;
  constexpr bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
  std::size_t operator()(const FontKey& k) const {
    return std::hash<int>{}(k.pointSize * kFontSlotCount + static_cast<int>(k.slot));
  }
};

class FontLibrary {
 public:
  /// The emoji font is a bitmap font with one strike; it is opened at this
  /// size and its glyphs are scaled to the line.
  static constexpr int kEmojiPointSize = 109;

  using Paths = std::array<std::string, kFontSlotCount>;
  /// Where Debian's font packages install them, in FontSlot order.
  static Paths InstalledPaths();

  /// Starts SDL_ttf and opens every font file once; throws
  /// std::runtime_error naming the first file that cannot be opened.
  explicit FontLibrary(Paths paths = InstalledPaths());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  const std::string& Path(FontSlot slot) const { return mPaths[static_cast<int>(slot)]; }

  /// The point size at which `face` has a line `pixelHeight` pixels high.
  FontKey KeyFor(FontFace face, float pixelHeight) const { return KeyFor(SlotOf(face), pixelHeight); }
  FontKey KeyFor(FontSlot slot, float pixelHeight) const;
  static constexpr FontKey EmojiKey() { return {FontSlot::Emoji, kEmojiPointSize}; }

  /// The opened font; fonts not used for a while are closed again.
  _TTF_Font* Get(FontKey key);

 private:
  _TTF_Font* Open(FontKey key) const;

  Paths mPaths;
  std::array<float, kFontSlotCount> mHeightPerPoint{};  ///< line height in pixels per point
  LruCache<FontKey, _TTF_Font*, FontKeyHash> mOpen;
};

}  // namespace engine
