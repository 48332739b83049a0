// ColorUtil: colours to and from "RRGGBBAA" hex text.
//
// HexToColor reads the first eight characters as four hex byte pairs (either case); a text
// shorter than eight characters or a pair that is not hexadecimal throws
// std::invalid_argument. ColorToHex writes each channel times 255 rounded half to even as
// upper-case hex of at least two digits (a channel above 1 gives more digits).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

class ColorUtil {
 public:
  static engine::Color HexToColor(std::string_view hex);
  static std::string ColorToHex(const engine::Color& color);
};
