#pragma once
// How a run of text is split into glyphs and how far each one moves the pen.
// The layouter measures with it and the SDL backend draws with it, so a
// measured box and the drawn text agree to the pixel.
#include <string_view>

struct _TTF_Font;

namespace engine {

/// One drawn glyph: a code point with the joiners, selectors, skin tones and
/// flag halves that belong to it (an emoji sequence is one picture).
struct GlyphCluster {
  std::string_view bytes;
  char32_t first = 0;
  bool single = true;  ///< one code point only
};

/// Calls `fn(GlyphCluster)` for each cluster of `utf8` (valid UTF-8), in order.
template <class Fn>
void ForEachCluster(std::string_view utf8, Fn fn);

/// Pixels the pen moves past `cluster`.
int ClusterAdvance(_TTF_Font* font, const GlyphCluster& cluster);
/// Pixels the pen moves between two single code points (0 when either is 0).
int Kerning(_TTF_Font* font, char32_t previous, char32_t next);

/// The width of `utf8` set glyph by glyph: advances and kerning.
int RunWidth(_TTF_Font* font, std::string_view utf8);

// --- implementation of the template ---

bool JoinsPreviousGlyph(char32_t cp, char32_t previous);
char32_t NextCodePoint(std::string_view text, std::size_t& i);

template <class Fn>
void ForEachCluster(std::string_view utf8, Fn fn) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t begin = i;
    GlyphCluster cluster;
    cluster.first = NextCodePoint(utf8, i);
    char32_t last = cluster.first;
    while (i < utf8.size()) {
      std::size_t j = i;
      char32_t cp = NextCodePoint(utf8, j);
      if (!JoinsPreviousGlyph(cp, last)) break;
      // A flag is two regional indicators; a third starts the next flag.
      last = (cp >= 0x1F1E6 && cp <= 0x1F1FF && last >= 0x1F1E6 && last <= 0x1F1FF) ? 0 : cp;
      i = j;
      cluster.single = false;
    }
    cluster.bytes = utf8.substr(begin, i - begin);
    fn(cluster);
  }
}

}  // namespace engine
