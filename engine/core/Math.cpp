/*
 * Converts colours to and from hex text, two digits per channel in the order r, g, b, a.
 */
#include "engine/core/Math.h"

#include <cstdio>

namespace engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 1, so six digits, which fill three channels, give an opaque colour.
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "80" is 8 * 16 + 0 = 128, which becomes about 0.502.
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return Color{ch[0], ch[1], ch[2], ch[3]};
}

uint32_t Color::ToRGBA8() const {
  // Clamping keeps each channel within its own byte: 1.2 gives 255, and 0.5 gives 127.5, rounded
  // to 128.
  auto q = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.f)); };
  return (q(r) << 24) | (q(g) << 16) | (q(b) << 8) | q(a);
}

std::string Color::ToHex() const {
  // Eight digits and the terminating null.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", ToRGBA8());
  return buf;
}

}  // namespace engine
