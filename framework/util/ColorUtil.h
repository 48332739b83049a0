// ColorUtil: colours to and from "RRGGBBAA" hex text.
//
// HexToColor reads the first eight characters as four hex byte pairs (either case); a text
// shorter than eight characters or a pair that is not hexadecimal throws
// std::invalid_argument. ColorToHex writes each channel times 255 rounded half to even as
// upper-case hex of at least two digits (a channel above 1 gives more digits).
//
// Contrast is the ratio of relative luminances, (lighter + 0.05) / (darker + 0.05), from 1 to
// 21. ReadableOn gives `ink` as it stands when it reaches `ratio` against `ground`; else `ink`
// mixed towards black on a light ground (towards white on a dark one) in steps of 1/64, the
// first mix that reaches `ratio` (black or white at the end). Alpha is kept.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

class ColorUtil {
 public:
  static engine::Color HexToColor(std::string_view hex);
  static std::string ColorToHex(const engine::Color& color);
  static double Contrast(const engine::Color& a, const engine::Color& b);
  static engine::Color ReadableOn(const engine::Color& ink, const engine::Color& ground, double ratio = 4.5);
};
