#pragma once
// Lays UTF-8 text out in lines and font runs: words in the style's face,
// pictographs the face lacks in the emoji font, scaled to the line and set
// on the same baseline. Both backends measure through it; the SDL backend
// rasterises its runs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/font_library.h"
#include "engine/render/lru_cache.h"
#include "engine/render/renderer.h"

namespace engine {

/// One stretch of text drawn with one font.
struct TextRun {
  FontKey font;
  std::string text;  ///< valid UTF-8
  int line = 0;
  Vec2 offset;       ///< top left from the start of its line, pixels
  Vec2 size;         ///< drawn size in pixels (the emoji font is scaled)
  float scale = 1;   ///< drawn pixels per rasterised pixel
};

struct TextLayout {
  Vec2 size;                        ///< the widest line by the height of all lines
  std::vector<float> lineWidths;
  std::vector<float> lineTops;
  std::vector<TextRun> runs;

  /// Where run `index` goes when the text is aligned inside `box`.
  Vec2 RunPosition(std::size_t index, HAlign h, VAlign v, Rect box) const;
};

class TextLayouter {
 public:
  explicit TextLayouter(FontLibrary& fonts);

  /// The layout of `utf8` (wrapped at `wrapWidth` pixels when > 0). The
  /// reference stays valid until the next call.
  const TextLayout& Layout(FontFace face, float pixelHeight, std::string_view utf8, float wrapWidth = 0);

  FontLibrary& Fonts() { return mFonts; }

 private:
  TextLayout Build(FontKey key, std::string_view utf8, float wrapWidth);

  FontLibrary& mFonts;
  LruCache<std::string, TextLayout> mCache;
};

}  // namespace engine
