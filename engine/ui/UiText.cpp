/*
 * Turns a UI element's text fields into layout sizes and a drawable quad. The fields are first
 * gathered into one TextStyle, which both paths share. Layout queries go through Measure(), which
 * caches results because they repeat often with unchanged input. Draw() instead has the text
 * rendered to an image for the current pixel scale, then emits one textured quad with the
 * element's alpha on its vertices.
 */
#include <cmath>

#include "engine/ui/Text.h"

namespace engine::ui {

namespace {
// Colour is left out, so a colour change alone keeps the cached size. A new style field that
// affects layout must be compared here, or Measure() returns stale sizes.
bool SameLayoutStyle(const TextStyle& a, const TextStyle& b) {
  return a.font == b.font && a.size == b.size && a.style == b.style && a.alignment == b.alignment &&
         a.lineSpacing == b.lineSpacing && a.horizontalOverflow == b.horizontalOverflow &&
         a.verticalOverflow == b.verticalOverflow && a.bestFit == b.bestFit && a.bestFitMin == b.bestFitMin &&
         a.bestFitMax == b.bestFitMax && a.richText == b.richText;
}
}  // namespace

TextStyle Text::style() const {
  TextStyle st;
  st.font = font;
  st.size = fontSize;
  st.style = fontStyle;
  // Alpha stays 1 because Draw() puts color.a on the quad's vertices; passing it here as well
  // could fade the text twice.
  st.color = {color.r, color.g, color.b, 1};
  st.alignment = alignment;
  st.lineSpacing = lineSpacing;
  st.horizontalOverflow = horizontalOverflow;
  st.verticalOverflow = verticalOverflow;
  st.bestFit = resizeTextForBestFit;
  st.bestFitMin = resizeTextMinSize;
  st.bestFitMax = resizeTextMaxSize;
  st.richText = supportRichText;
  return st;
}

Vec2 Text::Measure(float wrapWidth) const {
  // Unwrapped and wrapped sizes have separate slots, so alternating preferredWidth() and
  // preferredHeight() calls don't evict each other.
  MeasureCache& m = measure_[wrapWidth > 0 ? 1 : 0];
  TextStyle st = style();
  if (m.valid && m.wrap == wrapWidth && m.text == text && SameLayoutStyle(m.style, st)) return m.size;
  m.text = text;
  m.style = st;
  m.wrap = wrapWidth;
  m.size = text.empty() ? Vec2{} : MeasureText(st, text, wrapWidth);
  m.valid = true;
  return m.size;
}

float Text::preferredWidth() const { return Measure(0).x; }

float Text::preferredHeight() const {
  float wrap = horizontalOverflow == HorizontalWrap::Wrap ? rect().width : 0;
  // A negative width becomes 0, which selects the unwrapped slot and matches the key
  // preferredWidth() uses.
  if (horizontalOverflow == HorizontalWrap::Wrap && wrap <= 0) wrap = 0;
  return Measure(wrap).y;
}

float Text::LayoutPreferredSize(int axis) const { return axis == 0 ? preferredWidth() : preferredHeight(); }

bool Text::drawsOutsideRect() const {
  return horizontalOverflow == HorizontalWrap::Overflow || verticalOverflow == VerticalWrap::Overflow;
}

void Text::Draw(const GraphicDrawArgs& args, DrawList& out) {
  if (text.empty()) {
    last_ = {};
    return;
  }
  Rect r = rect();
  const float scale = args.pixelScale;
  // Writing the test as !(scale > 0) also rejects NaN.
  if (r.width <= 0 || r.height <= 0 || !(scale > 0)) return;
  last_ = RenderText(style(), text, r.size(), scale);
  if (!last_.image) return;
  // White, because the text's own colour already went into the image through style().
  const Color c{1, 1, 1, color.a};
  const Affine2D& m = args.toOutput;
  const float w = last_.boxPixels.x, h = last_.boxPixels.y;
  DrawCmd cmd;
  cmd.image = last_.image;
  cmd.clip = args.clip;
  Color vc = c * args.multiplier;
  if (m.b == 0 && m.c == 0 && m.a > 0 && m.d < 0) {
    // Axis-aligned with y flipped (the usual case): place the image pixel for pixel.
    Vec2 tl = m.Apply({r.xMin(), r.yMax()});
    // Rounding to whole pixels avoids blurring from fractional positions: a corner at 12.3 lands
    // on 12. The quad then takes w and h unchanged.
    float x0 = std::round(tl.x + last_.imageOffset.x), y0 = std::round(tl.y + last_.imageOffset.y);
    cmd.vertices = {{{x0, y0}, {0, 0}, vc},
                    {{x0 + w, y0}, {1, 0}, vc},
                    {{x0 + w, y0 + h}, {1, 1}, vc},
                    {{x0, y0 + h}, {0, 1}, vc}};
  } else {
    // Rotated or mirrored: map the image rect through the transform.
    float lx = r.xMin() + last_.imageOffset.x / scale, ly = r.yMax() - last_.imageOffset.y / scale;
    // Image sizes are in pixels and the transform expects local units, so 200 pixels at scale 2
    // become 100 units.
    float lw = w / scale, lh = h / scale;
    cmd.vertices = {{m.Apply({lx, ly}), {0, 0}, vc},
                    {m.Apply({lx + lw, ly}), {1, 0}, vc},
                    {m.Apply({lx + lw, ly - lh}), {1, 1}, vc},
                    {m.Apply({lx, ly - lh}), {0, 1}, vc}};
  }
  cmd.indices = {0, 1, 2, 0, 2, 3};
  out.Add(std::move(cmd));
}

void Text::Describe(TypeBuilder<Text>& t) {
  DescribeGraphic(t);
  t.Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("alignment", &Text::alignment)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
      .Field("supportRichText", &Text::supportRichText);
}

}  // namespace engine::ui
