// Text shaping and rasterising for the UI and for tools.
//
// Fonts are named ("Arial", "Liberation Sans", "WenQuanYi Micro Hei", or a resource path
// "font/<name>" with a .ttf under the asset root) and found through fontconfig; "Arial"
// resolves to Liberation Sans. Glyphs missing from the chosen font (Chinese in a Latin font)
// fall back to WenQuanYi Micro Hei. A font that cannot be found is reported once as an error
// and FontsAvailable() says so at start-up.
//
// RenderText lays out UTF-8 text in a box (reference pixels times `scale`), applying
// alignment, line spacing, wrapping, overflow, best fit and the rich-text tags
// <color=#RRGGBBAA>...</color>, <size=N>...</size>, <b>...</b>. Results are cached by all of
// their inputs, so an unchanged text costs a hash lookup per frame.
//
// Details: <color> also takes #RRGGBB and the names black, white, red, green, lime, blue,
// yellow, cyan, magenta, orange, grey/gray; <size=N> is in reference pixels. A tag that is
// not recognised, or a closing tag with nothing open, is drawn as literal text; an opening
// tag never closed applies to the end. Lines break at spaces and between CJK characters
// (never before closing or after opening punctuation); a word longer than the line breaks
// between characters. lineSpacing scales the gaps between lines. Vertical Truncate drops
// the lines that do not fit the box height but always keeps the first. Best fit takes the
// largest size in [bestFitMin, bestFitMax] at which the text fits the box (wrapped without
// breaking a word, or unwrapped within the width); when none does, the largest size below
// bestFitMin, down to two thirds of it, that fits (a label shrinks rather than break inside
// a word or drop a line), else bestFitMin; size tags scale along.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrap { Wrap, Overflow };
enum class VerticalWrap { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

struct TextStyle {
  std::string font = "Arial";
  int size = 44;
  FontStyle style = FontStyle::Normal;
  Color color = Color::Black();
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Truncate;
  bool bestFit = false;
  int bestFitMin = 10;
  int bestFitMax = 40;
  bool richText = true;
};

struct TextResult {
  // White-on-transparent glyphs coloured per run (colour tags applied; the style colour is
  // baked in too), sized to the box times scale. Null for empty text.
  // With horizontal or vertical overflow the image grows past the box to hold all the ink.
  std::shared_ptr<Image> image;
  Vec2 boxPixels;          // the image size in output pixels
  // Top-left of the image relative to the top-left of the box, in output pixels: zero when
  // the image is the box, negative where overflowing text spills out left or up.
  Vec2 imageOffset;
  Vec2 preferredSize;      // unwrapped width and the height it needs, in reference pixels
  int fontSizeUsed = 0;    // after best fit
  int lineCount = 0;       // lines drawn
  bool truncated = false;  // lines were dropped because they did not fit the box height
};

// Lays out and rasterises. `box` is the text rectangle in reference pixels.
TextResult RenderText(const TextStyle& style, const std::string& utf8, Vec2 box, float scale);
// Preferred size (width without wrapping; height when wrapped at `wrapWidth`, or unwrapped
// when wrapWidth <= 0) in reference pixels.
Vec2 MeasureText(const TextStyle& style, const std::string& utf8, float wrapWidth);
// The text with rich-text tags removed.
std::string StripRichText(const std::string& utf8);
// True when a Latin and a Chinese font were found; logs what is missing.
bool FontsAvailable();
// Number of cached text results (for tests and benchmarks). The cache keeps at most 2,000
// results and 64 MB of pixels, dropping the least recently used.
size_t TextCacheSize();
void ClearTextCache();

}  // namespace engine
