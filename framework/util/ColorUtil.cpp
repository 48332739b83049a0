/*
 * Converts colours between hex text and float channels, and picks text colours that stay legible.
 * Parsed channels are byte values divided by 255. Legibility rests on one measure: Luminance feeds
 * Contrast, and ReadableOn asks Contrast again for each candidate mix. Nothing is stored between
 * calls.
 */
#include "framework/util/ColorUtil.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/util/GameUtil.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The caller makes sure that at + 1 lies inside the text, as HexToColor does with its length
// check. "80" gives 8 * 16 + 0 = 128 and so 128 / 255, about 0.502.
float Pair(std::string_view hex, size_t at) {
  int hi = HexDigit(hex[at]), lo = HexDigit(hex[at + 1]);
  if (hi < 0 || lo < 0) throw std::invalid_argument("not a hex colour: " + std::string(hex));
  return static_cast<float>(hi * 16 + lo) / 255.f;
}

double Luminance(const engine::Color& c) {
  auto ch = [](float v) {
    const double s = std::clamp(static_cast<double>(v), 0.0, 1.0);
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
}

}  // namespace

engine::Color ColorUtil::HexToColor(std::string_view hex) {
  if (hex.size() < 8) throw std::invalid_argument("a hex colour needs eight digits: " + std::string(hex));
  return {Pair(hex, 0), Pair(hex, 2), Pair(hex, 4), Pair(hex, 6)};
}

std::string ColorUtil::ColorToHex(const engine::Color& color) {
  auto channel = [](float v) { return static_cast<int64_t>(std::nearbyint(static_cast<double>(v) * 255.0)); };
  return GameUtil::Format("{0:X2}{1:X2}{2:X2}{3:X2}", channel(color.r), channel(color.g), channel(color.b),
                          channel(color.a));
}

double ColorUtil::Contrast(const engine::Color& a, const engine::Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

engine::Color ColorUtil::ReadableOn(const engine::Color& ink, const engine::Color& ground, double ratio) {
  // A light ground takes a darker ink, a dark one a lighter: whichever end stands out more.
  const float end = Contrast(engine::Color{0, 0, 0, 1}, ground) >= Contrast(engine::Color{1, 1, 1, 1}, ground) ? 0.f : 1.f;
  constexpr int kSteps = 64;
  if (Contrast(ink, ground) >= ratio) return ink;
  for (int i = 1; i <= kSteps; ++i) {
    const float f = static_cast<float>(i) / kSteps;
    // Whole 8-bit steps, as the screen shows them: the ratio holds for the drawn colour.
    auto mix = [&](float v) { return std::nearbyint((v + (end - v) * f) * 255.f) / 255.f; };
    const engine::Color c{mix(ink.r), mix(ink.g), mix(ink.b), ink.a};
    if (Contrast(c, ground) >= ratio) return c;
  }
  // The contrasts of a ground against black and against white multiply to 21, so the better one is
  // at least about 4.58. The default ratio of 4.5 is therefore met in the loop, and only a higher
  // one can end here.
  return {end, end, end, ink.a};
}
