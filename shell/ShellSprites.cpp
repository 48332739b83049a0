/*
 * Describes the shell's two icons as inside tests on a 128 x 128 square with y pointing down, and
 * registers them as code icons. The star is tested as a polygon, the fill mark by its distance to
 * a path plus a grid of square frames. Each test holds its own copy of its points, so the returned
 * list stays valid after ShellIcons ends.
 */
#include "shell/ShellSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Resources.h"

namespace {

using engine::Vec2;

// Even-odd test: a ray from the point towards larger x flips the result at each edge it crosses.
// Starting j at the last point includes the closing edge. For an empty polygon that index wraps
// round, but the loop never runs and the answer is false.
bool InPolygon(const std::vector<Vec2>& poly, float x, float y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 a = poly[i], b = poly[j];
    // An edge counts only when its ends lie on different sides of y. This skips horizontal edges,
    // so the division is never by zero, and a corner shared by two edges is not counted wrongly.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  // Position of the nearest point along the segment, 0 at a and 1 at b; a segment of no length
  // uses a itself. The clamp below gives rounded ends: for p (10, 24) on the segment (24, 24) to
  // (104, 24), t is -0.175, becomes 0, and the distance is 14.
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.f, 1.f);
  const float cx = a.x + t * dx - p.x, cy = a.y + t * dy - p.y;
  return std::sqrt(cx * cx + cy * cy);
}

}  // namespace

std::vector<CodeIcon> ShellIcons() {
  constexpr int kSize = 128;
  std::vector<CodeIcon> icons;
  // Five-pointed star, point up (image rows go top to bottom).
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    const float r = (i % 2 == 0) ? 62.f : 26.f;
    // Starts straight up and turns 36 degrees a step, alternating tips and notches. Point 0 lands
    // at (64, 6). The centre is at y 68 rather than 64 because the lower tips reach only to about
    // y 118, so the star sits more evenly in the square.
    const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
    star.push_back(Vec2{64 + r * std::cos(a), 68 + r * std::sin(a)});
  }
  icons.push_back({"shell/star", kSize, [star](float x, float y) { return InPolygon(star, x, y); }});
  // The fill mark: nine rounded cells, three per row, joined by one snaking path.
  const std::vector<Vec2> path = {{24, 24}, {104, 24}, {104, 64}, {24, 64}, {24, 104}, {104, 104}};
  icons.push_back({"shell/fillicon", kSize, [path](float x, float y) {
                     const Vec2 p{x, y};
                     for (size_t i = 0; i + 1 < path.size(); ++i)
                       if (SegmentDistance(p, path[i], path[i + 1]) <= 9.f) return true;
                     for (int cy = 0; cy < 3; ++cy)
                       for (int cx = 0; cx < 3; ++cx) {
                         const float ox = 24.f + 40.f * cx, oy = 24.f + 40.f * cy;
                         if (std::fabs(x - ox) <= 15.f && std::fabs(y - oy) <= 15.f) {
                           // The larger of the two axis distances makes a square frame, filled
                           // from 11 to 15 px off the cell's centre. At (24, 37) the distance is
                           // 13 and the point is filled; at (24, 34) it is 10, beyond the line's 9
                           // but short of the frame, so a thin gap separates them.
                           const float ring = std::max(std::fabs(x - ox), std::fabs(y - oy));
                           if (ring >= 11.f) return true;
                         }
                       }
                     return false;
                   }});
  return icons;
}

void RegisterShellSprites() { RegisterCodeIcons(ShellIcons()); }

bool ShellSpriteAvailable(const std::string& name) {
  if (name.empty()) return false;
  // Names with these prefixes are accepted on the prefix alone, whether or not such a sprite is
  // registered.
  if (name.rfind("builtin/", 0) == 0 || name.rfind("shell/", 0) == 0) return true;
  return engine::Resources::FindFile(name, {".png"}).has_value();
}
