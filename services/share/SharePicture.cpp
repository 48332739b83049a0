#include "services/share/SharePicture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"

namespace {

struct Rgba {
  float r, g, b, a;
};

// Distance from p to a rounded rectangle centred at c with half sides h and corner radius r
// (negative inside).
float RoundedBox(float px, float py, float cx, float cy, float h, float r) {
  const float qx = std::fabs(px - cx) - (h - r);
  const float qy = std::fabs(py - cy) - (h - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Segment(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The board: 4 by 4 cells, and the line through their centres that covers every cell once
// (rows in turn, left to right then back), starting at the top-left cell.
constexpr int kCells = 4;
constexpr std::array<int, 16> kPath = {0, 1, 2, 3, 7, 6, 5, 4, 8, 9, 10, 11, 15, 14, 13, 12};

Rgba Sample(float x, float y) {
  const float size = static_cast<float>(kSharePictureSize);
  const float mid = size / 2;
  if (RoundedBox(x, y, mid, mid, mid, 64) > 0) return {0, 0, 0, 0};
  // The fill game's card colour F165A0.
  Rgba c{0xF1 / 255.0f, 0x65 / 255.0f, 0xA0 / 255.0f, 1};
  const float board = size * 0.72f, cell = board / kCells, left = mid - board / 2;
  const auto centre = [&](int i, float& cx, float& cy) {
    cx = left + (static_cast<float>(i % kCells) + 0.5f) * cell;
    cy = left + (static_cast<float>(i / kCells) + 0.5f) * cell;
  };
  for (int i = 0; i < kCells * kCells; ++i) {
    float cx, cy;
    centre(i, cx, cy);
    if (RoundedBox(x, y, cx, cy, cell * 0.47f, cell * 0.16f) <= 0) {
      // A cell: white at 22 % over the card.
      const float k = 0.22f;
      c = {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1};
      break;
    }
  }
  float line = 1e9f;
  for (size_t i = 0; i + 1 < kPath.size(); ++i) {
    float ax, ay, bx, by;
    centre(kPath[i], ax, ay);
    centre(kPath[i + 1], bx, by);
    line = std::min(line, Segment(x, y, ax, ay, bx, by));
  }
  float sx, sy;
  centre(kPath.front(), sx, sy);
  if (line <= cell * 0.2f || std::hypot(x - sx, y - sy) <= cell * 0.3f) c = {1, 1, 1, 1};
  return c;
}

}  // namespace

std::shared_ptr<engine::Image> DrawSharePicture() {
  auto image = std::make_shared<engine::Image>(kSharePictureSize, kSharePictureSize);
  uint8_t* out = image->pixels();
  for (int y = 0; y < kSharePictureSize; ++y)
    for (int x = 0; x < kSharePictureSize; ++x) {
      // 4 by 4 samples a pixel, averaged with their coverage.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const Rgba s = Sample(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4,
                                static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4);
          r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
        }
      uint8_t* p = out + (static_cast<size_t>(y) * kSharePictureSize + x) * 4;
      const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      p[0] = byte(a > 0 ? r / a : 0);
      p[1] = byte(a > 0 ? g / a : 0);
      p[2] = byte(a > 0 ? b / a : 0);
      p[3] = byte(a / 16);
    }
  image->Touch();
  return image;
}

bool WriteSharePicture(const std::string& root) {
  const std::string path = root + "/share.png";
  if (DrawSharePicture()->SavePng(path)) return true;
  engine::Log::Error("share picture: cannot write " + path);
  return false;
}
