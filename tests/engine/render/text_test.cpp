/*
 * Checks text from three sides: how large a string measures, which runs it is split into, and how
 * the font library and the LRU cache behave. The measuring tests go through the backend of an
 * App's RenderService, while the run tests build their own FontLibrary and TextLayouter and read
 * the offset, size and font of the runs. Many expectations compare one measurement with another,
 * so they hold without knowing exact glyph widths. The cache test stands apart and follows
 * evictions through a callback.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/app/app.h"
#include "engine/render/font_library.h"
#include "engine/render/lru_cache.h"
#include "engine/render/render_service.h"
#include "engine/render/text_layout.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TextMeasure : public ::testing::Test {
 protected:
  Vec2 Measure(std::string_view text, float size = 32, float wrap = 0, FontFace face = FontFace::Comfortaa) {
    TextStyle style;
    style.face = face;
    style.size = size;
    return app.Get<RenderService>().Backend().MeasureText(style, text, wrap);
  }
  App app;  // headless: the null backend measures with the real fonts
};

TEST_F(TextMeasure, LineIsAsHighAsTheStyleSizeAndWidensWithText) {
  for (FontFace face : {FontFace::Comfortaa, FontFace::DejaVuSans, FontFace::DejaVuSansBold}) {
    for (float size : {12.0f, 32.0f, 80.0f}) {
      Vec2 one = Measure("Drop", size, 0, face);
      // The allowed error grows with the size: 1.72 px at size 12 and 5.8 px at size 80.
      EXPECT_NEAR(one.y, size, size * 0.06f + 1) << "size " << size;
      EXPECT_GT(one.x, size);  // four letters are wider than one line is high
      Vec2 two = Measure("Drop Drop", size, 0, face);
      // Strictly more than double, because the space between the two words has a width of its own.
      EXPECT_GT(two.x, 2 * one.x);
      EXPECT_EQ(two.y, one.y);
    }
  }
  EXPECT_GT(Measure("Drop", 32, 0, FontFace::DejaVuSansBold).x, Measure("Drop", 32, 0, FontFace::DejaVuSans).x);
}

TEST_F(TextMeasure, EmptyTextIsOneEmptyLine) {
  Vec2 empty = Measure("");
  EXPECT_EQ(empty.x, 0);
  EXPECT_EQ(empty.y, Measure("x").y);
}

TEST_F(TextMeasure, NewlinesAndWrappingAddLines) {
  const float line = Measure("x").y;
  Vec2 two = Measure("first\nsecond");
  EXPECT_GT(two.y, 1.8f * line);
  // The width of a text is that of its widest line, here the second one.
  EXPECT_EQ(two.x, Measure("second").x);
  EXPECT_EQ(Measure("a\r\nb").y, two.y);

  const std::string sentence = "collect coins and spin the wheel";
  Vec2 oneLine = Measure(sentence);
  // A limit of 1/2.5 of the full width cannot hold the sentence in two lines, so at least three
  // are needed; the height check sits between two and three lines.
  Vec2 wrapped = Measure(sentence, 32, oneLine.x / 2.5f);
  EXPECT_LE(wrapped.x, oneLine.x / 2.5f);
  EXPECT_GT(wrapped.y, 2.5f * line);
  // A word wider than the line is broken, never left overflowing.
  Vec2 longWord = Measure("supercalifragilistic", 32, 60);
  EXPECT_LE(longWord.x, 60);
  EXPECT_GT(longWord.y, 2 * line);
  // Wide enough: no wrap at all.
  EXPECT_EQ(Measure(sentence, 32, oneLine.x + 1), oneLine);
}

TEST(TextLayoutRuns, EmojiGetTheEmojiFontScaledToTheLineOnTheSameBaseline) {
  FontLibrary fonts;
  TextLayouter layouter(fonts);
  const TextLayout& layout = layouter.Layout(FontFace::Comfortaa, 40, "Win \xF0\x9F\x8E\x81\xF0\x9F\x8E\x81 now");
  ASSERT_EQ(layout.runs.size(), 3u);
  // The spaces stay with the text face on either side, and the two neighbouring emoji share one
  // run instead of getting one each.
  EXPECT_EQ(layout.runs[0].text, "Win ");
  EXPECT_EQ(layout.runs[1].text, "\xF0\x9F\x8E\x81\xF0\x9F\x8E\x81");
  EXPECT_EQ(layout.runs[2].text, " now");
  EXPECT_EQ(layout.runs[0].font.slot, FontSlot::Comfortaa);
  EXPECT_EQ(layout.runs[1].font, FontLibrary::EmojiKey());
  EXPECT_EQ(layout.runs[2].font.slot, FontSlot::Comfortaa);
  const TextRun& emoji = layout.runs[1];
  // At line size 40 the scale should come out near 40 / 109 = 0.37.
  EXPECT_LT(emoji.scale, 0.5f);  // 109 px glyphs drawn at about 40
  EXPECT_NEAR(emoji.size.y, layout.size.y, 2);
  EXPECT_NEAR(emoji.offset.y, 0, 4);  // baselines agree: the scaled glyph sits in the line
  // Runs follow each other without gaps or overlaps.
  EXPECT_FLOAT_EQ(layout.runs[1].offset.x, layout.runs[0].size.x);
  EXPECT_FLOAT_EQ(layout.runs[2].offset.x, layout.runs[1].offset.x + layout.runs[1].size.x);
  EXPECT_FLOAT_EQ(layout.size.x, layout.runs[2].offset.x + layout.runs[2].size.x);
}

// The joiner and the selector must not fall back to the text face, which would cut the middle run
// into pieces. The final "b" is a literal of its own because a hex escape takes in every hex digit
// after it, and b is one.
TEST(TextLayoutRuns, JoinersAndVariationSelectorsStayWithTheirEmoji) {
  FontLibrary fonts;
  TextLayouter layouter(fonts);
  // heart + VS16, then a family joined with ZWJ
  const TextLayout& layout = layouter.Layout(
      FontFace::DejaVuSans, 32, "a\xE2\x9D\xA4\xEF\xB8\x8F\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9" "b");
  ASSERT_EQ(layout.runs.size(), 3u);
  EXPECT_EQ(layout.runs[1].font.slot, FontSlot::Emoji);
  EXPECT_EQ(layout.runs[1].text, "\xE2\x9D\xA4\xEF\xB8\x8F\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9");
}

TEST(TextLayoutRuns, JapaneseTheTextFacesLackComesFromTheJapaneseFaceOnTheSameLine) {
  FontLibrary fonts;
  TextLayouter layouter(fonts);
  const TextLayout& layout = layouter.Layout(FontFace::Comfortaa, 32, "v2 設定です");
  ASSERT_EQ(layout.runs.size(), 2u);
  EXPECT_EQ(layout.runs[0].font.slot, FontSlot::Comfortaa);
  EXPECT_EQ(layout.runs[1].font.slot, FontSlot::Japanese);
  EXPECT_EQ(layout.runs[1].text, "設定です");
  EXPECT_GT(layout.runs[1].size.x, 4 * 20.0f);  // four real glyphs, not empty boxes
  EXPECT_NEAR(layout.runs[1].size.y, layout.size.y, 6);
  EXPECT_NEAR(layout.runs[1].offset.y, 0, 8);  // on the line's baseline
}

TEST(TextLayoutRuns, RunsAreAlignedInTheirBox) {
  FontLibrary fonts;
  TextLayouter layouter(fonts);
  const TextLayout& layout = layouter.Layout(FontFace::Comfortaa, 30, "ab\nabcd");
  ASSERT_EQ(layout.runs.size(), 2u);
  const float w0 = layout.lineWidths[0], w1 = layout.lineWidths[1], h = layout.size.y;
  ASSERT_LT(w0, w1);
  // The box reaches from x 100 to 400 and from y 50 to 250, which is where the 400 and 250 in the
  // right and bottom case come from. Across, each line is aligned by its own width; down, both
  // lines move together by the height of the whole text.
  const Rect box{100, 50, 300, 200};
  struct Case {
    HAlign h;
    VAlign v;
    Vec2 first, second;
  } cases[] = {
      {HAlign::Left, VAlign::Top, {100, 50}, {100, 50 + layout.lineTops[1]}},
      {HAlign::Center, VAlign::Middle, {100 + (300 - w0) / 2, 50 + (200 - h) / 2},
       {100 + (300 - w1) / 2, 50 + (200 - h) / 2 + layout.lineTops[1]}},
      {HAlign::Right, VAlign::Bottom, {400 - w0, 250 - h}, {400 - w1, 250 - h + layout.lineTops[1]}},
  };
  for (const auto& c : cases) {
    Vec2 a = layout.RunPosition(0, c.h, c.v, box), b = layout.RunPosition(1, c.h, c.v, box);
    EXPECT_FLOAT_EQ(a.x, c.first.x);
    EXPECT_FLOAT_EQ(a.y, c.first.y);
    EXPECT_FLOAT_EQ(b.x, c.second.x);
    EXPECT_FLOAT_EQ(b.y, c.second.y);
  }
}

TEST_F(TextMeasure, MalformedTextIsMeasuredNotTrusted) {
  // The bytes FF and FE cannot occur in valid UTF-8. They must still take up some width, and must
  // not add a line.
  Vec2 bad = Measure("ok\xFF\xFE");
  EXPECT_GT(bad.x, Measure("ok").x);
  EXPECT_EQ(bad.y, Measure("ok").y);
}

TEST(FontLibrary, MissingFontFileIsAnErrorNamingIt) {
  FontLibrary::Paths paths = FontLibrary::InstalledPaths();
  paths[static_cast<int>(FontSlot::DejaVuSansBold)] = "/nonexistent/fonts/Missing-Bold.ttf";
  try {
    FontLibrary fonts(paths);
    // FAIL returns from the test, so the checks after the catch block run only if the constructor
    // threw.
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("/nonexistent/fonts/Missing-Bold.ttf"));
  }
  FontLibrary fine;  // SDL_ttf is still usable afterwards
  EXPECT_NE(fine.Get(fine.KeyFor(FontFace::DejaVuSans, 20)), nullptr);
}

TEST(LruCache, ForgetsTheLeastRecentlyUsedPastItsCapacity) {
  // Declared outside the inner scope because the cache calls back into it from its destructor.
  std::vector<int> evicted;
  {
    LruCache<std::string, int> cache(3, [&](int& v) { evicted.push_back(v); });
    cache.Insert("a", 1);
    cache.Insert("b", 2);
    cache.Insert("c", 3);
    ASSERT_NE(cache.Find("a"), nullptr);  // a is now the most recent
    cache.Insert("d", 4);                 // b goes
    EXPECT_THAT(evicted, ElementsAre(2));
    EXPECT_EQ(cache.Find("b"), nullptr);
    // The cost goes from 3 to 5, so c brings it to 4 and a to 3. The older c goes first, since a
    // was looked up after it was inserted.
    cache.Insert("big", 5, 2);  // cost 2: c, then a go
    EXPECT_THAT(evicted, ElementsAre(2, 3, 1));
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Cost(), 3u);
    cache.Insert("d", 40);  // replacing releases the old value
    EXPECT_THAT(evicted, ElementsAre(2, 3, 1, 4));
    EXPECT_EQ(*cache.Find("d"), 40);
    // The lookup just before made d the most recent, so big (5) is released ahead of d (40).
    cache.Insert("huge", 6, 10);  // alone above capacity: kept, everything else goes
    EXPECT_NE(cache.Find("huge"), nullptr);
    EXPECT_EQ(cache.Size(), 1u);
  }
  EXPECT_THAT(evicted, ElementsAre(2, 3, 1, 4, 5, 40, 6));  // the rest on destruction
}

}  // namespace
}  // namespace engine
