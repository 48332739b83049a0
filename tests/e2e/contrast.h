// The contrast of two colours as the accessibility guidelines define it: relative luminance
// of sRGB channels in 0..1, and (lighter + 0.05) / (darker + 0.05), from 1 to 21. Any colour
// type with r, g and b members serves.
#pragma once

#include <algorithm>
#include <cmath>

namespace e2e {

template <class C>
double RelativeLuminance(const C& c) {
  auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
}

template <class C>
double ContrastRatio(const C& a, const C& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace e2e
