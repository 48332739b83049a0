/*
 * Checks text layout and drawing by rendering real strings and inspecting the result. RenderText
 * returns an image together with layout figures such as line count, font size used and preferred
 * size; InkOf reduces the image to the bounds and number of its inked pixels, which are compared
 * with the box or with another rendering. Where wrapping or shrinking is tested, box widths are
 * mostly derived from MeasureText, so the expectations follow the glyph widths of the installed
 * fonts. The text cache outlives a single test, so the test that counts its entries empties it
 * first.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Text.h"

using namespace engine;

namespace {

// The bounds start inside out, so the first inked pixel sets all four through min and max. With no
// ink they stay that way and width() gives -2^30, so check any() first where an image may be
// blank.
struct Ink {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive bounds
  int count = 0;
  bool any() const { return count > 0; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

// Alpha is the low byte of a pixel and the colour sits in the 24 bits above it. The default of 1
// counts even the faintest antialiased edge, while 128 leaves only the solid part of the strokes.
// A minAlpha of 0 would count the whole image.
Ink InkOf(const Image& img, uint32_t minAlpha = 1) {
  Ink ink;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.At(x, y) & 255u) >= minAlpha) {
        ++ink.count;
        ink.x0 = std::min(ink.x0, x);
        ink.y0 = std::min(ink.y0, y);
        ink.x1 = std::max(ink.x1, x);
        ink.y1 = std::max(ink.y1, y);
      }
  return ink;
}

// Fields not set here keep the TextStyle defaults, and tests lean on them: the truncation test
// expects lines to be cut and the tag tests expect rich text to be on without asking for either.
// Pixel tolerances below are fitted to the default size of 40.
TextStyle Style(int size = 40) {
  TextStyle s;
  s.size = size;
  s.color = Color::White();
  return s;
}

class TextTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so a machine without fonts reports
  // this one cause instead of a string of pixel mismatches.
  void SetUp() override { ASSERT_TRUE(FontsAvailable()) << "install fonts-liberation and fonts-wqy-microhei"; }
};

}  // namespace

TEST_F(TextTest, WrapsAtSpacesNewlinesAndBetweenChineseCharacters) {
  TextStyle s = Style();
  const float word = MeasureText(s, "mmmm", 0).x;
  // Relies on a last argument of 0 not wrapping: if the two words were put on separate lines, the
  // width would be one word and this would come out as minus one word.
  const float space = MeasureText(s, "mmmm mmmm", 0).x - 2 * word;
  const float han = MeasureText(s, "\u6BCF", 0).x;
  ASSERT_GT(word, 0);
  ASSERT_GT(space, 0);
  ASSERT_GT(han, 30);  // a full-width glyph from the fallback font, not a narrow missing-glyph box
  // Each width is chosen to sit clearly between two outcomes. At 1.5 words only one word fits,
  // giving 4 lines; at two words, a space and 2 spare pixels two fit, giving 2. Twelve letters are
  // three words wide, and 1.2 words holds four of them, so 3 lines. Eight Chinese characters at
  // 3.5 per line split 3 + 3 + 2. An empty line between two newlines counts, and a carriage return
  // with its newline is one break.
  struct Case {
    const char* text;
    float width;
    HorizontalWrap wrap;
    int lines;
  } cases[] = {
      {"mmmm mmmm mmmm mmmm", 10000, HorizontalWrap::Wrap, 1},
      {"mmmm mmmm mmmm mmmm", word * 1.5f, HorizontalWrap::Wrap, 4},
      {"mmmm mmmm mmmm mmmm", word * 2 + space + 2, HorizontalWrap::Wrap, 2},
      {"mmmm mmmm mmmm mmmm", word * 1.5f, HorizontalWrap::Overflow, 1},
      {"mmmm\nmmmm\n\nmmmm", 10000, HorizontalWrap::Wrap, 4},
      {"mmmm\r\nmmmm", 10000, HorizontalWrap::Wrap, 2},
      {"mmmmmmmmmmmm", word * 1.2f, HorizontalWrap::Wrap, 3},  // a word longer than the line breaks inside
      {"\u6BCF\u65E5\u6311\u6218\u6BCF\u65E5\u6311\u6218", han * 3.5f, HorizontalWrap::Wrap, 3},
  };
  for (const Case& c : cases) {
    TextStyle st = s;
    st.horizontalOverflow = c.wrap;
    // Keeps the box height from dropping lines, so the count depends on the width alone.
    st.verticalOverflow = VerticalWrap::Overflow;
    TextResult r = RenderText(st, c.text, {c.width, 2000}, 1);
    EXPECT_EQ(r.lineCount, c.lines) << c.text << " in " << c.width;
  }
}

TEST_F(TextTest, ChinesePunctuationDoesNotStartALine) {
  TextStyle s = Style();
  s.verticalOverflow = VerticalWrap::Overflow;
  const float han = MeasureText(s, "\u6BCF", 0).x;
  // Three characters fit; the comma must not open the second line, so it takes the third
  // character with it.
  TextResult r = RenderText(s, "\u6BCF\u65E5\u6311\uFF0C\u6218", {han * 3.5f, 2000}, 1);
  // Two lines alone prove little, since a comma opening the second line would give two as well.
  // The ink of the first line, checked below, tells the cases apart.
  ASSERT_EQ(r.lineCount, 2);
  // The second line starts with the third character: the first line holds only two.
  TextResult firstTwo = RenderText(s, "\u6BCF\u65E5", {han * 3.5f, 2000}, 1);
  // firstTwo is a single line, so its preferred height is one line height. Rounding down keeps the
  // scan below from reaching into the second line.
  const int lineH = static_cast<int>(firstTwo.preferredSize.y);
  int topLineRight = -1;
  for (int y = 0; y < lineH; ++y)
    for (int x = 0; x < r.image->width(); ++x)
      if (r.image->At(x, y) & 255u) topLineRight = std::max(topLineRight, x);
  // Both renderings share box width and alignment, so the right edges can be compared directly.
  // Had the third character stayed on the first line, its edge would lie about one full character
  // further right, far beyond the tolerance of 2.
  EXPECT_NEAR(topLineRight, InkOf(*firstTwo.image).x1, 2);
}

TEST_F(TextTest, AlignmentMovesInk) {
  const Vec2 box{400, 200};
  struct Case {
    TextAnchor anchor;
    int h;  // 0 left, 1 centre, 2 right
    int v;  // 0 top, 1 middle, 2 bottom
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 0},   {TextAnchor::UpperCenter, 1, 0}, {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1},  {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},   {TextAnchor::LowerCenter, 1, 2}, {TextAnchor::LowerRight, 2, 2},
  };
  for (const Case& c : cases) {
    TextStyle s = Style();
    s.alignment = c.anchor;
    TextResult r = RenderText(s, "HHHH", box, 1);
    ASSERT_TRUE(r.image);
    // The margins below are taken from the last column and row, 399 and 199, so they mean
    // something only if the image is exactly as large as the box.
    ASSERT_EQ(r.image->width(), 400);
    ASSERT_EQ(r.image->height(), 200);
    Ink ink = InkOf(*r.image);
    ASSERT_TRUE(ink.any());
    // Empty pixels on each side: ink touching the last column has x1 = 399 and a right margin of
    // 0.
    const int left = ink.x0, right = 399 - ink.x1, top = ink.y0, bottom = 199 - ink.y1;
    const int anchor = static_cast<int>(c.anchor);
    // For the side anchors both margins are checked. A small left margin alone would also pass for
    // text that fills the box; demanding more than 200 free pixels opposite shows that the ink
    // really sits in one half.
    switch (c.h) {
      case 0: EXPECT_LT(left, 8) << anchor; EXPECT_GT(right, 200) << anchor; break;
      case 1: EXPECT_NEAR(left, right, 6) << anchor; break;
      default: EXPECT_LT(right, 8) << anchor; EXPECT_GT(left, 200) << anchor; break;
    }
    // Capitals leave the descent below them and the internal leading above.
    switch (c.v) {
      case 0: EXPECT_LT(top, 16) << anchor; EXPECT_GT(bottom, 120) << anchor; break;
      case 1: EXPECT_NEAR(top, bottom, 10) << anchor; break;
      default: EXPECT_LT(bottom, 20) << anchor; EXPECT_GT(top, 120) << anchor; break;
    }
  }
}

// Best fit picks the size between the two limits and ignores the style's own size: the short text
// comes out at 60 although Style sets 40.
TEST_F(TextTest, BestFitShrinksLongTextAndKeepsShortTextAtMax) {
  TextStyle s = Style();
  s.bestFit = true;
  s.bestFitMin = 10;
  s.bestFitMax = 60;
  const Vec2 box{300, 120};
  TextResult shortText = RenderText(s, "Hi", box, 1);
  EXPECT_EQ(shortText.fontSizeUsed, 60);
  TextResult longText = RenderText(s, "A rather long sentence that has to shrink a lot to fit in this box.", box, 1);
  EXPECT_LT(longText.fontSizeUsed, 40);
  EXPECT_GE(longText.fontSizeUsed, 10);
  EXPECT_FALSE(longText.truncated);
  EXPECT_LE(longText.preferredSize.y, box.y);
  // One size larger would not fit.
  TextStyle bigger = s;
  bigger.bestFit = false;
  // Fixing the size one step higher and finding it taller than the box shows that the search
  // stopped at the largest fitting size, not merely at some fitting one.
  bigger.size = longText.fontSizeUsed + 1;
  bigger.verticalOverflow = VerticalWrap::Overflow;
  EXPECT_GT(RenderText(bigger, "A rather long sentence that has to shrink a lot to fit in this box.", box, 1)
                .preferredSize.y,
            box.y);
  std::string huge(3000, 'x');
  // Blanks every sixth character, which leaves 500 words of five letters. They wrap normally but
  // are far too many for the box at any permitted size, so the result is the minimum of 10.
  for (size_t i = 5; i < huge.size(); i += 6) huge[i] = ' ';
  EXPECT_EQ(RenderText(s, huge, box, 1).fontSizeUsed, 10);
}

// A label that does not fit at its smallest size shrinks further (to two thirds of it at
// most) rather than break inside a word or drop a line; beyond that it keeps the smallest.
TEST_F(TextTest, BestFitShrinksBelowItsSmallestSizeBeforeAWordBreaks) {
  TextStyle s = Style();
  s.style = FontStyle::Bold;
  s.bestFit = true;
  s.bestFitMin = 30;
  s.bestFitMax = 42;
  s.alignment = TextAnchor::MiddleCenter;
  TextStyle atMin = s;
  atMin.bestFit = false;
  atMin.size = 30;
  // Measured in bold at exactly the minimum size, because the case widths are fractions of what
  // size 30 needs.
  const float word = MeasureText(atMin, "Zurücksetzen", 0).x;
  const float pair = MeasureText(atMin, "Zurücksetzen Zurücksetzen", 0).x;
  // Width scales roughly with size. A pair box of 0.8 needs about size 24 to stay on one line,
  // which is above the floor of 20, so the text shrinks. A word box of 0.6 would need about 18,
  // below the floor, so the size stays at 30 or more and the word breaks into two lines.
  struct Case {
    const char* text;
    Vec2 box;
    bool shrinks;  // below 30
    int lines;
  } cases[] = {
      {"Zurücksetzen", {word - 12, 114}, true, 1},           // one word a little too wide
      {"Zurücksetzen", {word + 40, 114}, false, 1},          // fits at 30 or more
      {"Zurücksetzen Zurücksetzen", {pair * 0.8f, 40}, true, 1},  // two lines do not fit the height
      {"Zurücksetzen", {word * 0.6f, 114}, false, 2},        // even two thirds is too wide
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.box.x) + "x" + std::to_string(c.box.y));
    const TextResult r = RenderText(s, c.text, c.box, 1);
    if (c.shrinks) {
      EXPECT_LT(r.fontSizeUsed, 30);
      // Two thirds of the minimum: 30 * 2 / 3 = 20.
      EXPECT_GE(r.fontSizeUsed, 20);
    } else {
      EXPECT_GE(r.fontSizeUsed, 30);
    }
    EXPECT_EQ(r.lineCount, c.lines);
    EXPECT_FALSE(r.truncated);
  }
}

TEST_F(TextTest, ColorTagsColourTheirRun) {
  TextStyle s = Style();
  // Blue differs from each tag colour, so a tag that leaks past its end or is not applied at all
  // shows up as a wrong pixel colour.
  s.color = {0, 0, 1, 1};
  struct Case {
    const char* text;
    uint32_t leftRgb;
    uint32_t leftAlphaMax;
  } cases[] = {
      {"<color=#FF0000FF>MMMM</color>MMMM", 0xFF0000, 255},
      {"<color=#00FF00>MMMM</color>MMMM", 0x00FF00, 255},
      {"<color=#FFFF0080>MMMM</color>MMMM", 0xFFFF00, 0x80},
      {"<color=red>MMMM</color>MMMM", 0xFF0000, 255},
  };
  for (const Case& c : cases) {
    TextResult r = RenderText(s, c.text, {1000, 100}, 1);
    ASSERT_TRUE(r.image);
    Ink ink = InkOf(*r.image);
    // Both runs hold the same four letters at the same size, so the middle of the ink falls at the
    // boundary between them.
    const int mid = (ink.x0 + ink.x1) / 2;
    uint32_t maxLeftAlpha = 0;
    int leftInk = 0, rightInk = 0;
    for (int y = 0; y < r.image->height(); ++y)
      for (int x = 0; x < r.image->width(); ++x) {
        uint32_t p = r.image->At(x, y);
        // Drops faint edge pixels. The limit must stay below 0x80, or the half-transparent case
        // would have no pixels left to check.
        if ((p & 255u) < 0x40) continue;
        // The strip of 4 pixels on either side of the middle belongs to neither run, which absorbs
        // rounding of mid and uneven side bearings.
        if (x < mid - 4) {
          ++leftInk;
          maxLeftAlpha = std::max(maxLeftAlpha, p & 255u);
          // The colour is expected unchanged at partial alpha as well, so it is not multiplied by
          // alpha: half-transparent yellow still reads FFFF00.
          EXPECT_EQ(p >> 8, c.leftRgb) << c.text << " at " << x << "," << y;
        } else if (x > mid + 4) {
          ++rightInk;
          EXPECT_EQ(p >> 8, 0x0000FFu) << c.text << " at " << x << "," << y;
        }
      }
    EXPECT_GT(leftInk, 100) << c.text;
    EXPECT_GT(rightInk, 100) << c.text;
    // A fully covered pixel reaches the alpha of the tag, 128 for the last pair 80. Six-digit and
    // named colours carry no alpha and must give 255.
    EXPECT_NEAR(static_cast<int>(maxLeftAlpha), static_cast<int>(c.leftAlphaMax), 1) << c.text;
  }
}

TEST_F(TextTest, RichTextTagsAndLiterals) {
  // A tag is removed only if it is known, its value parses and, for a closing tag, it has an
  // opening one. Anything else stays as literal text, while an opening tag that is never closed is
  // still removed.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<b>bold</b> plain", "bold plain"},
      {"<color=#FF0000>r</color><color=#00FF0080>g</color>", "rg"},
      {"a<size=20>b</size>c", "abc"},
      {"<unknown>tag</unknown>", "<unknown>tag</unknown>"},
      {"</b>stray", "</b>stray"},
      {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
      {"<size=abc>x", "<size=abc>x"},
      {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
      {"<b>open", "open"},
      {"\u6BCF<b>\u65E5</b>", "\u6BCF\u65E5"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripRichText(c.in), c.out) << c.in;

  TextStyle s = Style();
  s.richText = false;
  // With rich text off all eight characters are drawn, so the width is well over three times that
  // of the x alone.
  EXPECT_GT(MeasureText(s, "<b>x</b>", 0).x, MeasureText(s, "x", 0).x * 3);

  TextStyle r = Style();
  Ink small = InkOf(*RenderText(r, "H", {300, 200}, 1).image);
  // 80 is twice the 40 set by Style, so the capital doubles in height.
  Ink big = InkOf(*RenderText(r, "<size=80>H</size>", {300, 200}, 1).image);
  EXPECT_NEAR(big.height(), small.height() * 2, 3);
  Ink plain = InkOf(*RenderText(r, "HHHH", {400, 100}, 1).image);
  Ink bold = InkOf(*RenderText(r, "<b>HHHH</b>", {400, 100}, 1).image);
  EXPECT_GT(bold.count, plain.count * 1.15);
}

TEST_F(TextTest, ChineseDrawsInkInsideItsBoxWithTheFallbackFont) {
  TextStyle s = Style(44);
  s.alignment = TextAnchor::MiddleCenter;
  const Vec2 box{400, 100};
  TextResult r = RenderText(s, "\u6BCF\u65E5\u6311\u6218", box, 1);
  ASSERT_TRUE(r.image);
  EXPECT_EQ(r.boxPixels, box);
  EXPECT_EQ(r.imageOffset, Vec2(0, 0));
  // Alpha of at least 128 keeps soft edges out of the count and the bounds, so the size checks
  // measure solid strokes.
  Ink ink = InkOf(*r.image, 128);
  EXPECT_GT(ink.count, 1500);
  // Four glyphs at size 44 span about 176 pixels; 80 percent of that, 140.8, allows for the blank
  // margins inside the glyphs.
  EXPECT_GT(ink.width(), 4 * 44 * 0.8);  // four full-width glyphs
  EXPECT_GT(ink.x0, 0);
  EXPECT_LT(ink.x1, 399);
  // Real glyphs differ from each other; a missing-glyph box would look the same for both.
  auto one = RenderText(s, "\u6BCF", {100, 100}, 1).image;
  auto other = RenderText(s, "\u65E5", {100, 100}, 1).image;
  EXPECT_NE(InkOf(*one).count, InkOf(*other).count);
}

TEST_F(TextTest, VerticalTruncateDropsLinesAndOverflowGrowsTheImage) {
  TextStyle s = Style();
  const float lineH = MeasureText(s, "H", 0).y;
  // Room for two whole lines and a fifth of a third, so the partial line must be dropped rather
  // than drawn cut.
  const Vec2 box{300, lineH * 2.2f};
  const std::string text = "one\ntwo\nthree\nfour\nfive";
  TextResult cut = RenderText(s, text, box, 1);
  EXPECT_EQ(cut.lineCount, 2);
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.boxPixels, Vec2(300, std::ceil(box.y)));
  // The preferred height covers all five lines although two are drawn, so a caller can learn how
  // much room the text wanted.
  EXPECT_NEAR(cut.preferredSize.y, lineH * 5, 2);

  s.verticalOverflow = VerticalWrap::Overflow;
  TextResult all = RenderText(s, text, box, 1);
  EXPECT_EQ(all.lineCount, 5);
  EXPECT_FALSE(all.truncated);
  // Five lines against 2 * 2.2 = 4.4: the image really holds all the lines, not just one more.
  EXPECT_GT(all.boxPixels.y, box.y * 2);
  EXPECT_EQ(all.imageOffset.y, 0);  // upper alignment spills downwards only
  Ink ink = InkOf(*all.image);
  EXPECT_GT(ink.y1, box.y * 2);

  s.alignment = TextAnchor::MiddleCenter;
  s.horizontalOverflow = HorizontalWrap::Overflow;
  TextResult centred = RenderText(s, "a line much wider than its little box", {60, 20}, 1);
  EXPECT_LT(centred.imageOffset.x, 0);
  EXPECT_LT(centred.imageOffset.y, 0);
  // The offset is half of the total spill. If the image were 160 wide for the box of 60, the
  // offset would be -50, and 50 * 2 + 60 gives back 160.
  EXPECT_NEAR(-centred.imageOffset.x * 2 + 60, centred.boxPixels.x, 4);  // spills equally both sides
}

TEST_F(TextTest, ScaleSizesTheImageAndTheGlyphs) {
  TextStyle s = Style();
  TextResult one = RenderText(s, "Hg", {200, 100}, 1);
  // Scale multiplies the pixels, not the layout: box and glyphs double, while the preferred size
  // stays in unscaled units.
  TextResult two = RenderText(s, "Hg", {200, 100}, 2);
  EXPECT_EQ(two.boxPixels, Vec2(400, 200));
  EXPECT_NEAR(InkOf(*two.image).height(), InkOf(*one.image).height() * 2, 3);
  EXPECT_NEAR(two.preferredSize.x, one.preferredSize.x, 2);  // reference pixels either way
}

TEST_F(TextTest, CacheReturnsTheSameImageForTheSameInputs) {
  ClearTextCache();
  TextStyle s = Style();
  TextResult a = RenderText(s, "cached", {200, 60}, 1);
  TextResult b = RenderText(s, "cached", {200, 60}, 1);
  EXPECT_EQ(a.image.get(), b.image.get());
  EXPECT_EQ(TextCacheSize(), 1u);
  TextStyle red = s;
  red.color = {1, 0, 0, 1};
  // Each variant changes one input, in turn colour, box width, scale and text, and must get an
  // entry of its own. With the original that makes 5.
  for (const TextResult& other : {RenderText(red, "cached", {200, 60}, 1), RenderText(s, "cached", {201, 60}, 1),
                                  RenderText(s, "cached", {200, 60}, 1.5f), RenderText(s, "cache", {200, 60}, 1)})
    EXPECT_NE(other.image.get(), a.image.get());
  EXPECT_EQ(TextCacheSize(), 5u);
  // 2100 new strings on top of the 5 entries exceed the limit of 2000, so older entries have to
  // go. The loop never asks for the first text again.
  for (int i = 0; i < 2100; ++i) RenderText(s, std::to_string(i), {40, 20}, 1);
  EXPECT_EQ(TextCacheSize(), 2000u);
  // The variable a still holds its image, so the rebuilt one cannot land at the same address and
  // pass for it.
  EXPECT_NE(RenderText(s, "cached", {200, 60}, 1).image.get(), a.image.get());  // evicted, rebuilt
}

TEST_F(TextTest, EmptyTextAndMissingFonts) {
  TextStyle s = Style();
  TextResult empty = RenderText(s, "", {100, 50}, 1);
  EXPECT_FALSE(empty.image);
  EXPECT_EQ(empty.lineCount, 0);
  // Tags without content leave nothing to draw, so this counts as empty although the string is
  // not.
  EXPECT_FALSE(RenderText(s, "<b></b>", {100, 50}, 1).image);

  // Each font is reported once per process: unique names keep repeated runs meaningful.
  static int run = 0;
  const std::string absentFamily = "No Such Font Family " + std::to_string(++run);
  const std::string absentResource = "font/absent" + std::to_string(run);
  Log::SetCapture(true);
  Log::ClearCaptured();
  TextStyle missing = Style();
  missing.font = absentFamily;
  TextResult r = RenderText(missing, "still drawn", {300, 60}, 1);
  ASSERT_TRUE(r.image);
  EXPECT_TRUE(InkOf(*r.image).any());
  // Uses another text so that the cache cannot answer. The missing family is met a second time,
  // yet the count below still expects one report.
  RenderText(missing, "again", {300, 60}, 1);
  TextStyle resource = Style();
  resource.font = absentResource;
  EXPECT_TRUE(RenderText(resource, "text", {300, 60}, 1).image);
  auto lines = Log::Captured();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [&](auto& l) { return l.text.find(absentFamily) != std::string::npos; }),
            1);
  EXPECT_TRUE(Log::CapturedContains(absentResource));
  Log::SetCapture(false);

  // Malformed UTF-8 is drawn with replacement characters, never read past the end.
  EXPECT_TRUE(RenderText(s, std::string("ok\xE6\xAF", 4), {300, 60}, 1).image);
}
