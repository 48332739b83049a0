#include "framework/util/ColorUtil.h"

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

float Pair(std::string_view hex, size_t at) {
  int hi = HexDigit(hex[at]), lo = HexDigit(hex[at + 1]);
  if (hi < 0 || lo < 0) throw std::invalid_argument("not a hex colour: " + std::string(hex));
  return static_cast<float>(hi * 16 + lo) / 255.f;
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
