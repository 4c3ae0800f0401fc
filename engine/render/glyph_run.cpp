/*
 * Decides which code points share a glyph and how many pixels each cluster moves the pen. The
 * cluster loop in the header decodes and tests joins through the functions here, and the run width
 * is summed over that same loop.
 */
#include "engine/render/glyph_run.h"

#include <SDL_ttf.h>

#include <string>

#include "engine/app/utf8.h"

namespace engine {

char32_t NextCodePoint(std::string_view text, std::size_t& i) {
  // A malformed sequence becomes the replacement character, so callers needn't handle an invalid
  // value.
  char32_t cp = utf8::Next(text, i);
  return cp == utf8::kInvalid ? utf8::kReplacement : cp;
}

bool JoinsPreviousGlyph(char32_t cp, char32_t previous) {
  const bool regional = cp >= 0x1F1E6 && cp <= 0x1F1FF;
  const bool afterRegional = previous >= 0x1F1E6 && previous <= 0x1F1FF;
  // The code point after a zero-width joiner belongs to the sequence too.
  return cp == 0x200D || cp == 0xFE0E || cp == 0xFE0F || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
         (cp >= 0xE0020 && cp <= 0xE007F) || previous == 0x200D || (regional && afterRegional);
}

int ClusterAdvance(TTF_Font* font, const GlyphCluster& cluster) {
  if (cluster.single) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    // A glyph without metrics adds no width instead of stopping the run.
    if (TTF_GlyphMetrics32(font, cluster.first, &minx, &maxx, &miny, &maxy, &advance) != 0) return 0;
    return advance;
  }
  // A sequence is shaped into one picture; its width is its advance.
  int w = 0, h = 0;
  const std::string bytes(cluster.bytes);
  if (TTF_SizeUTF8(font, bytes.c_str(), &w, &h) != 0) return 0;
  return w;
}

int Kerning(TTF_Font* font, char32_t previous, char32_t next) {
  if (previous == 0 || next == 0) return 0;
  return TTF_GetFontKerningSizeGlyphs32(font, previous, next);
}

int RunWidth(TTF_Font* font, std::string_view utf8) {
  int width = 0;
  char32_t previous = 0;
  ForEachCluster(utf8, [&](const GlyphCluster& c) {
    // Sequences pass 0, which turns kerning off on both their sides, as at the start of the run.
    width += Kerning(font, previous, c.single ? c.first : 0) + ClusterAdvance(font, c);
    previous = c.single ? c.first : 0;
  });
  return width;
}

}  // namespace engine
