// Colour distance as a player sees it: the CIE76 difference (Euclidean distance in CIE L*a*b*,
// D65 white) of two sRGB colours with channels from 0 to 1. About 2.3 is the smallest step
// the eye notices side by side; colours a player must tell apart at a glance want far more.
#pragma once

#include <array>
#include <cmath>

namespace puzzles {

inline std::array<double, 3> SrgbToLab(double r, double g, double b) {
  auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const double lr = linear(r), lg = linear(g), lb = linear(b);
  const double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047;
  const double y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
  const double z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline double Cie76(double r1, double g1, double b1, double r2, double g2, double b2) {
  const auto a = SrgbToLab(r1, g1, b1), b = SrgbToLab(r2, g2, b2);
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The same for colours written as 0xRRGGBB.
inline double Cie76(unsigned rgb1, unsigned rgb2) {
  auto ch = [](unsigned rgb, int shift) { return ((rgb >> shift) & 0xFF) / 255.0; };
  return Cie76(ch(rgb1, 16), ch(rgb1, 8), ch(rgb1, 0), ch(rgb2, 16), ch(rgb2, 8), ch(rgb2, 0));
}

}  // namespace puzzles
