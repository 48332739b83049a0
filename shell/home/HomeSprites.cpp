/*
 * Defines the home screen's icons as inside tests on a 128 by 128 square and registers them as
 * code-drawn icons. Small geometry helpers answer whether a point lies in a box, rounded box,
 * triangle or stroke; each icon joins them with "or" and cuts holes with "and not". HomeIcons()
 * pairs every test with its sprite name, and RegisterHomeSprites() hands the list to
 * RegisterCodeIcons().
 */
#include "shell/home/HomeSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "shell/CodeIcons.h"

namespace {

// The shapes use literal coordinates made for this size, with 64 as the centre, so changing it
// alone would not scale them.
constexpr int kSize = 128;
constexpr float kPi = std::numbers::pi_v<float>;

bool Box(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

// Rounded box: inside when the point is within r of the inner rectangle.
bool RoundBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
  // The box must be at least 2r wide and high, since std::clamp needs its bounds in order. For the
  // box 22..106 by 14..118 with r 12, the corner (22, 14) clamps to (34, 26); the squared distance
  // 288 exceeds 144, so the corner is cut off.
  const float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return Box(x, y, x0, y0, x1, y1) && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

float Dist(float x, float y, float cx, float cy) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)); }

float SegDist(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.f, 1.f) : 0.f;
  return Dist(px, py, ax + t * dx, ay + t * dy);
}

bool Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto side = [&](float x0, float y0, float x1, float y1) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
  const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  // A point is outside when it lies to the left of one edge and to the right of another. This
  // works for either winding, and points on an edge count as inside.
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

bool Gear(float x, float y) {
  const float d = Dist(x, y, 64, 64);
  if (d < 20) return false;  // the hole
  if (d <= 40) return true;
  const float a = std::atan2(y - 64, x - 64);
  // The sum wraps to pi/8 at every multiple of 45 degrees, which is where a tooth is centred. The
  // 0.22 rad limit on each side makes a tooth about 25 degrees wide.
  const float tooth = std::fmod(std::fabs(a) + kPi / 8, kPi / 4);  // 8 teeth
  return d <= 56 && std::fabs(tooth - kPi / 8) < 0.22f;
}

bool Speaker(float x, float y) {
  return Box(x, y, 20, 48, 44, 80) || Triangle(x, y, 36, 64, 70, 22, 70, 106);
}

bool Waves(float x, float y) {
  if (x < 76) return false;
  const float d = Dist(x, y, 60, 64);
  // Two arcs around (60, 64), at radii 25 to 35 and 43 to 53. The height limit grows with the
  // radius and trims them to a wedge: at d = 30 they reach 19.5 above and below the middle.
  return (std::fabs(d - 30) < 5 || std::fabs(d - 48) < 5) && std::fabs(y - 64) < (d - 4) * 0.75f;
}

}  // namespace

std::vector<CodeIcon> HomeIcons() {
  std::vector<CodeIcon> icons;
  auto add = [&icons](const char* name, std::function<bool(float, float)> inside) {
    icons.push_back({name, kSize, std::move(inside)});
  };
  add("home/settings", Gear);
  add("home/mission", [](float x, float y) {
    const bool board = RoundBox(x, y, 22, 14, 106, 118, 12) && !RoundBox(x, y, 32, 30, 96, 108, 4);
    const bool clip = RoundBox(x, y, 44, 6, 84, 26, 6);
    bool lines = false;
    for (float ly : {48.f, 68.f, 88.f}) lines = lines || RoundBox(x, y, 58, ly - 4, 88, ly + 4, 4);
    bool ticks = false;
    for (float ly : {48.f, 68.f, 88.f}) ticks = ticks || Dist(x, y, 45, ly) < 6;
    return board || clip || lines || ticks;
  });
  add("home/daily", [](float x, float y) {
    const bool frame = RoundBox(x, y, 14, 22, 114, 116, 14) && !Box(x, y, 26, 48, 102, 104);
    const bool rings = RoundBox(x, y, 36, 8, 48, 34, 6) || RoundBox(x, y, 80, 8, 92, 34, 6);
    bool cells = false;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        // Cell centres fall at x 40, 64, 88 and y 64, 88, inside the opening cut from the frame.
        const float cx = 40 + 24 * c, cy = 64 + 24 * r;
        cells = cells || RoundBox(x, y, cx - 8, cy - 8, cx + 8, cy + 8, 3);
      }
    return frame || rings || cells;
  });
  add("home/gift", [](float x, float y) {
    const bool body = Box(x, y, 20, 56, 108, 116);
    const bool lid = RoundBox(x, y, 12, 38, 116, 58, 4);
    const bool gapV = Box(x, y, 58, 38, 70, 116);
    const bool gapH = Box(x, y, 20, 58, 108, 64);
    const bool bow = (Dist(x, y, 48, 28) < 14 && Dist(x, y, 48, 28) > 6) || (Dist(x, y, 80, 28) < 14 && Dist(x, y, 80, 28) > 6);
    // The gaps cut a cross out of box and lid, leaving empty strips; the bow is added afterwards,
    // so they do not apply to it.
    return ((body || lid) && !gapV && !gapH) || bow;
  });
  add("home/video", [](float x, float y) {
    const bool screen = RoundBox(x, y, 10, 22, 118, 106, 16) && !RoundBox(x, y, 20, 32, 108, 96, 8);
    return screen || Triangle(x, y, 50, 44, 50, 84, 84, 64);
  });
  add("home/mail", [](float x, float y) {
    const bool frame = RoundBox(x, y, 10, 26, 118, 102, 10) && !Box(x, y, 20, 36, 108, 92);
    const bool flap = SegDist(x, y, 18, 34, 64, 70) < 6 || SegDist(x, y, 110, 34, 64, 70) < 6;
    return frame || flap;
  });
  add("home/sound", [](float x, float y) { return Speaker(x, y) || Waves(x, y); });
  add("home/mute", [](float x, float y) {
    return Speaker(x, y) || SegDist(x, y, 80, 46, 112, 82) < 6 || SegDist(x, y, 80, 82, 112, 46) < 6;
  });
  add("home/page", [](float x, float y) {
    const float d = Dist(x, y, 64, 64);
    if (d > 54) return false;
    // The rim from 46 to 54 is settled first, so the lines below are drawn only within it.
    if (d > 46) return true;
    const float ex = (x - 64) / 20.f, ey = (y - 64) / 50.f;  // the meridian ellipse
    // The ellipse has half axes 20 and 50; at mid height its line runs from about 16.4 to 23.6
    // away from the centre on either side.
    const bool meridian = std::fabs(std::sqrt(ex * ex + ey * ey) - 1) < 0.18f || std::fabs(x - 64) < 4;
    const bool parallels = std::fabs(y - 64) < 4 || std::fabs(y - 42) < 3.5f || std::fabs(y - 86) < 3.5f;
    return meridian || parallels;
  });
  add("home/level", [](float x, float y) {
    const float d = Dist(x, y, 64, 64);
    return d <= 60 && d >= 48;
  });
  return icons;
}

void RegisterHomeSprites() { RegisterCodeIcons(HomeIcons()); }
