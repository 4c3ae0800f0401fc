/*
 * Turns a UTF-8 string into positioned runs, each drawn with one font, and caches the result. On a
 * cache miss Layout sanitizes the text and hands it to a builder, which first assigns every code
 * point a face, then splits at newlines, wraps if asked and measures each line into runs. Widths
 * come from the same glyph by glyph measure the drawing uses, so alignment and wrapping match the
 * picture. RunPosition later places a run in a box, so one cached layout serves any position or
 * alignment.
 */
#include "engine/render/text_layout.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/app/utf8.h"
#include "engine/render/glyph_run.h"

namespace engine {

namespace {

constexpr std::size_t kLayoutCacheEntries = 2048;
// Code points that belong to the glyph before them: joiners, variation
// selectors, skin tones, keycaps and flag tags.
bool JoinsPrevious(char32_t cp) {
  return cp == 0x200D || cp == 0xFE0E || cp == 0xFE0F || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
         (cp >= 0xE0020 && cp <= 0xE007F);
}

/// Which font draws a glyph: the text face, the emoji font, or the face for
/// the scripts the text faces lack.
enum class Face : std::uint8_t { Main, Emoji, Fallback };

struct Glyph {
  char32_t cp;
  std::size_t begin, end;  ///< bytes in the sanitized text
  Face face;
};

// Lives for a single layout: the constructor decodes the text and picks faces, then Build makes
// the lines. Ranges in its methods are half-open and count code points, not bytes.
class Builder {
 public:
  Builder(FontLibrary& fonts, FontKey key, std::string text)
      : mKey(key), mText(std::move(text)), mMain(fonts.Get(key)), mEmoji(fonts.Get(FontLibrary::EmojiKey())) {
    // Brings emoji to the text's height: a 24 pixel text font and a 96 pixel emoji font give 0.25.
    // The fallback font is instead requested at that height and stays unscaled.
    mEmojiScale = static_cast<float>(TTF_FontHeight(mMain)) / static_cast<float>(TTF_FontHeight(mEmoji));
    mFallbackKey = fonts.KeyFor(FontSlot::Japanese, static_cast<float>(TTF_FontHeight(mMain)));
    mFallback = fonts.Get(mFallbackKey);
    for (std::size_t i = 0; i < mText.size();) {
      std::size_t begin = i;
      char32_t cp = utf8::Next(mText, i);  // the text is sanitized: never kInvalid
      mGlyphs.push_back({cp, begin, i, Face::Main});
    }
    for (std::size_t g = 0; g < mGlyphs.size(); ++g) {
      char32_t cp = mGlyphs[g].cp;
      if (JoinsPrevious(cp)) {
        // Going left to right means the previous face is already final, so a whole joined sequence
        // lands in one run and is not split between fonts.
        mGlyphs[g].face = g > 0 ? mGlyphs[g - 1].face : Face::Main;
        continue;
      }
      // U+FE0F asks for the emoji picture of symbols the text faces also
      // have (a heart, a star); otherwise the text face wins.
      char32_t next = g + 1 < mGlyphs.size() ? mGlyphs[g + 1].cp : 0;
      bool inMain = next != 0xFE0F && TTF_GlyphIsProvided32(mMain, cp);
      if (inMain) continue;
      // A code point that no font provides keeps the Main face.
      if (TTF_GlyphIsProvided32(mEmoji, cp))
        mGlyphs[g].face = Face::Emoji;
      else if (TTF_GlyphIsProvided32(mFallback, cp))
        mGlyphs[g].face = Face::Fallback;
    }
  }

  TextLayout Build(float wrapWidth) {
    TextLayout layout;
    std::size_t lineStart = 0;
    // Runs one step past the last glyph to close the final line. Empty text therefore gives one
    // empty line, and a trailing newline adds one.
    for (std::size_t i = 0; i <= mGlyphs.size(); ++i) {
      if (i < mGlyphs.size() && mGlyphs[i].cp != U'\n') continue;
      std::size_t end = i;
      // Drops the carriage return of a CRLF line end so it is neither measured nor drawn.
      if (end > lineStart && mGlyphs[end - 1].cp == U'\r') --end;
      if (wrapWidth > 0)
        Wrap(lineStart, end, wrapWidth, layout);
      else
        AddLine(lineStart, end, layout);
      lineStart = i + 1;
    }
    const float lineSkip = static_cast<float>(TTF_FontLineSkip(mMain));
    const float height = static_cast<float>(TTF_FontHeight(mMain));
    for (std::size_t l = 0; l < layout.lineWidths.size(); ++l) {
      layout.lineTops.push_back(static_cast<float>(l) * lineSkip);
      layout.size.x = std::max(layout.size.x, layout.lineWidths[l]);
    }
    // The last line counts its height, not its skip: three lines with skip 28 and height 26 take
    // 82. There is at least one line, so the subtraction cannot wrap around.
    layout.size.y = static_cast<float>(layout.lineWidths.size() - 1) * lineSkip + height;
    return layout;
  }

 private:
  bool IsSpace(std::size_t i) const { return mGlyphs[i].cp == U' '; }

  // Calls `fn(begin, end, face)` for each stretch of one font in [a, b).
  template <class Fn>
  void ForEachRun(std::size_t a, std::size_t b, Fn fn) const {
    // Faces Main, Main, Emoji, Main give the stretches [0, 2), [2, 3) and [3, 4); an empty range
    // makes no call.
    while (a < b) {
      std::size_t e = a + 1;
      while (e < b && mGlyphs[e].face == mGlyphs[a].face) ++e;
      fn(a, e, mGlyphs[a].face);
      a = e;
    }
  }

  TTF_Font* FontOf(Face face) const { return face == Face::Emoji ? mEmoji : face == Face::Fallback ? mFallback : mMain; }
  float ScaleOf(Face face) const { return face == Face::Emoji ? mEmojiScale : 1.0f; }
  FontKey KeyOf(Face face) const {
    return face == Face::Emoji ? FontLibrary::EmojiKey() : face == Face::Fallback ? mFallbackKey : mKey;
  }

  std::string Bytes(std::size_t a, std::size_t b) const {
    // Needs a non-empty range, since it reads glyph b - 1; ForEachRun passes no other kind.
    return mText.substr(mGlyphs[a].begin, mGlyphs[b - 1].end - mGlyphs[a].begin);
  }

  // Measured as the SDL backend draws: glyph by glyph.
  Vec2 RunSize(const std::string& bytes, Face face) const {
    TTF_Font* font = FontOf(face);
    float scale = ScaleOf(face);
    return {static_cast<float>(RunWidth(font, bytes)) * scale, static_cast<float>(TTF_FontHeight(font)) * scale};
  }

  float Width(std::size_t a, std::size_t b) const {
    float width = 0;
    ForEachRun(a, b, [&](std::size_t ra, std::size_t rb, Face face) { width += RunSize(Bytes(ra, rb), face).x; });
    return width;
  }

  // Appends one line, even for an empty range, which adds a zero width and no runs so that blank
  // lines keep their place.
  void AddLine(std::size_t a, std::size_t b, TextLayout& layout) const {
    const int line = static_cast<int>(layout.lineWidths.size());
    const float mainAscent = static_cast<float>(TTF_FontAscent(mMain));
    float x = 0;
    ForEachRun(a, b, [&](std::size_t ra, std::size_t rb, Face face) {
      TextRun run;
      run.font = KeyOf(face);
      run.text = Bytes(ra, rb);
      run.line = line;
      run.size = RunSize(run.text, face);
      run.scale = ScaleOf(face);
      // Every run sits on the text face's baseline.
      const float ascent = static_cast<float>(TTF_FontAscent(FontOf(face))) * run.scale;
      // With a text ascent of 20 and an emoji ascent of 80 scaled by 0.2 to 16, the emoji run
      // moves down by 4.
      run.offset = {x, mainAscent - ascent};
      x += run.size.x;
      layout.runs.push_back(std::move(run));
    });
    layout.lineWidths.push_back(x);
  }

  // Greedy word wrap; a word wider than the line is broken between code points.
  void Wrap(std::size_t a, std::size_t b, float width, TextLayout& layout) const {
    std::size_t start = a;
    // The body runs at least once, so an empty paragraph still produces its line.
    do {
      std::size_t end = start;
      for (std::size_t p = start; p < b;) {
        std::size_t q = p;
        while (q < b && IsSpace(q)) ++q;
        while (q < b && !IsSpace(q)) ++q;
        // Each try measures from the line's start through the next word and its leading spaces.
        // With glyphs 10 wide and a width of 60, "one two three" breaks into "one", "two" and
        // "three", as "one two" needs 70.
        if (Width(start, q) > width) break;
        end = p = q;
      }
      if (end == start && start < b) {
        // Takes one code point even if it is too wide, otherwise the loop would never advance.
        // Eight glyphs of 10 in a width of 30 split into 3, 3 and 2.
        end = start + 1;
        while (end < b && !IsSpace(end) && Width(start, end + 1) <= width) ++end;
      }
      AddLine(start, end, layout);
      // Spaces at a break are skipped, while those opening the paragraph are kept.
      start = end;
      while (start < b && IsSpace(start)) ++start;
    } while (start < b);
  }

  FontKey mKey;
  std::string mText;
  TTF_Font* mMain;
  TTF_Font* mEmoji;
  float mEmojiScale = 1;
  FontKey mFallbackKey;
  TTF_Font* mFallback = nullptr;
  std::vector<Glyph> mGlyphs;
};

}  // namespace

Vec2 TextLayout::RunPosition(std::size_t index, HAlign h, VAlign v, Rect box) const {
  const TextRun& run = runs[index];
  // Horizontal room is found per line, vertical room for the whole block. A 120 wide line centred
  // in a 200 wide box starts 40 in; one wider than the box gets a negative value and sticks out on
  // both sides.
  float free = box.w - lineWidths[run.line];
  float x = box.x + (h == HAlign::Left ? 0 : h == HAlign::Center ? free / 2 : free);
  float freeY = box.h - size.y;
  float y = box.y + (v == VAlign::Top ? 0 : v == VAlign::Middle ? freeY / 2 : freeY);
  return {x + run.offset.x, y + lineTops[run.line] + run.offset.y};
}

TextLayouter::TextLayouter(FontLibrary& fonts) : mFonts(fonts), mCache(kLayoutCacheEntries) {}

const TextLayout& TextLayouter::Layout(FontFace face, float pixelHeight, std::string_view utf8, float wrapWidth) {
  FontKey key = mFonts.KeyFor(face, pixelHeight);
  // Whole pixels let nearly equal widths share an entry, and Build gets the same value the key
  // holds. The minimum of 1 keeps a width such as 0.4 from becoming 0, which means no wrapping.
  int wrap = wrapWidth > 0 ? std::max(1, static_cast<int>(wrapWidth)) : 0;
  std::string cacheKey = std::to_string(static_cast<int>(key.slot)) + ':' + std::to_string(key.pointSize) + ':' +
                         std::to_string(wrap) + ':';
  // The text goes last, after the number fields, so colons inside it cannot be confused with the
  // separators.
  cacheKey += utf8;
  if (const TextLayout* cached = mCache.Find(cacheKey)) return *cached;
  Builder builder(mFonts, key, utf8::Sanitized(utf8));
  return mCache.Insert(std::move(cacheKey), builder.Build(static_cast<float>(wrap)));
}

}  // namespace engine
