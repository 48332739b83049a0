// Reading a screenshot as a player sees it: colours of pixels, their contrast, and the ink of
// a region (the pixels that stand out from its background).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"

namespace e2e {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline Rgb PixelAt(const engine::Image& img, int x, int y) {
  const uint32_t p = img.At(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// Relative luminance of an sRGB colour.
inline double Luminance(Rgb c) {
  auto ch = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
}

// The contrast ratio of two colours, from 1 (same) to 21 (black on white).
inline double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Box {
  int x0, y0, x1, y1;  // x1, y1 excluded
};

// The strongest contrast of a pixel of `area` against `background`: for a line or a text
// drawn there, the contrast of its core (its antialiased edges count less).
inline double StrongestContrast(const engine::Image& img, Box area, Rgb background) {
  double best = 1;
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) best = std::max(best, Contrast(PixelAt(img, x, y), background));
  return best;
}

// The ink of `area`: the pixels at least `threshold` in contrast from `background`.
struct Ink {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive bounds
  int count = 0;
  std::vector<int> rows;  // per row of the area, its ink pixels
  bool any() const { return count > 0; }
  // Runs of rows with ink, separated by at least `minGap` rows without: the lines of a text
  // (a thin stroke's faint edge may leave a row or two apart within one line).
  int Bands(int minGap = 4) const {
    int bands = 0, gap = minGap;
    for (int n : rows) {
      if (n > 0 && gap >= minGap) ++bands;
      gap = n > 0 ? 0 : gap + 1;
    }
    return bands;
  }
  // The height of the tallest band, in pixels.
  int TallestBand() const {
    int tallest = 0, run = 0;
    for (int n : rows) {
      run = n > 0 ? run + 1 : 0;
      tallest = std::max(tallest, run);
    }
    return tallest;
  }
};

template <class IsInk>
Ink InkWhere(const engine::Image& img, Box area, IsInk isInk) {
  Ink ink;
  ink.rows.assign(static_cast<size_t>(std::max(0, area.y1 - area.y0)), 0);
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x)
      if (isInk(PixelAt(img, x, y))) {
        ++ink.count;
        ++ink.rows[static_cast<size_t>(y - area.y0)];
        ink.x0 = std::min(ink.x0, x);
        ink.y0 = std::min(ink.y0, y);
        ink.x1 = std::max(ink.x1, x);
        ink.y1 = std::max(ink.y1, y);
      }
  return ink;
}

inline Ink InkOf(const engine::Image& img, Box area, Rgb background, double threshold = 2) {
  return InkWhere(img, area, [&](Rgb c) { return Contrast(c, background) >= threshold; });
}

// A colour within `tolerance` of `want` on every channel.
inline bool Near(Rgb c, Rgb want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
         std::abs(c.b - want.b) <= tolerance;
}

}  // namespace e2e
