/*
 * Describes the icons as functions that answer whether a point of a 128-unit square is painted.
 * DailyIcons builds the list from circles, boxes and bands, and RegisterDailySprites hands it on
 * under the set's name. The functions keep no changing state, so a point's answer depends on its
 * coordinates and, for the mode icons, on the captured mode.
 */
#include "rewards/daily/DailySprites.h"

#include <cmath>
#include <numbers>

namespace {

// Compares squares, which spares the root; a point exactly on the edge counts as inside.
bool InCircle(float x, float y, float cx, float cy, float r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

// A coin: a disc with a ring cut into it.
bool Coin(float x, float y, float cx, float cy, float r) {
  if (!InCircle(x, y, cx, cy, r)) return false;
  const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  // For radius 48 the unpainted ring runs from 31.68 to 37.44.
  return d > r * 0.78f || d < r * 0.66f;
}

}  // namespace

std::vector<CodeIcon> DailyIcons() {
  constexpr int kSize = 128;
  std::vector<CodeIcon> icons;
  // Mode icons: one to four dots over a rounded board, more for the harder modes.
  for (int mode = 0; mode < 4; ++mode) {
    // The mode is captured by value because the function is used after the loop variable is gone.
    icons.push_back({"daily/mode" + std::to_string(mode), kSize, [mode](float x, float y) {
                       // A frame 12 units wide: outer edges at 14 and 114, inner edges at 26 and
                       // 102.
                       const bool board = x > 14 && x < 114 && y > 14 && y < 114 &&
                                          !(std::fabs(x - 64) < 38 && std::fabs(y - 64) < 38);
                       if (board) return true;
                       const int n = mode + 1;
                       for (int i = 0; i < n; ++i) {
                         // Centres the row on 64. Four dots land at 37, 55, 73 and 91, a single
                         // one at 64; with radius 7.5 they stay 3 units apart.
                         const float cx = 64 + (static_cast<float>(i) - (n - 1) / 2.f) * 18.f;
                         if (InCircle(x, y, cx, 64, 7.5f)) return true;
                       }
                       return false;
                     }});
  }
  icons.push_back({"daily/lock", kSize, [](float x, float y) {
                     const bool body = x > 26 && x < 102 && y > 56 && y < 114;
                     const bool hole = InCircle(x, y, 64, 80, 8) || (std::fabs(x - 64) < 4 && y > 80 && y < 100);
                     const float d = std::sqrt((x - 64) * (x - 64) + (y - 56) * (y - 56));
                     const bool shackle = y <= 56 && d > 22 && d < 34;
                     // The legs span the same 22 to 34 units from the middle as the shackle's
                     // ring, and overlap the body from y 56 to 58 so no seam shows.
                     const bool legs = y > 50 && y <= 58 && ((x > 30 && x < 42) || (x > 86 && x < 98));
                     return (body && !hole) || shackle || legs;
                   }});
  icons.push_back({"mission/gift-mis-coin1", kSize, [](float x, float y) { return Coin(x, y, 64, 64, 48); }});
  icons.push_back({"mission/gift-mis-coin2", kSize, [](float x, float y) {
                     // The rear coin is cut back to radius 40 around the front one, whose radius
                     // is 36, which leaves a gap of 4 between them.
                     return Coin(x, y, 48, 72, 36) || (Coin(x, y, 82, 52, 36) && !InCircle(x, y, 48, 72, 40));
                   }});
  icons.push_back({"mission/gift-mis-coin4", kSize, [](float x, float y) {
                     for (int i = 0; i < 4; ++i) {
                       // Bars centred at 104, 84, 64 and 44, each 16 high, with gaps of 4.
                       const float cy = 104 - 20.f * static_cast<float>(i);
                       if (std::fabs(x - 64) < 46 && std::fabs(y - cy) < 8) return true;
                     }
                     return false;
                   }});
  auto tag = [](float x, float y) {
    // The last term cuts the left end to a point: at x 20 only 5.6 units either side of the middle
    // remain, at x 40 nearly the full height.
    const bool body = x > 16 && x < 112 && y > 30 && y < 98 && !(x < 40 && std::fabs(y - 64) > (x - 16) * 1.4f);
    const bool hole = InCircle(x, y, 34, 64, 7);
    const bool slash = std::fabs((x - 72) + (y - 64) * 0.6f) < 4 && std::fabs(y - 64) < 24;
    const bool dots = InCircle(x, y, 60, 50, 7) || InCircle(x, y, 86, 78, 7);
    return body && !hole && !slash && !dots;
  };
  icons.push_back({"mission/gift-mis-free50", kSize, tag});
  icons.push_back({"gift-big-free50", kSize, tag});
  icons.push_back({"mission/glow", kSize, [](float x, float y) {
                     // Eight rays: each eighth of a turn is painted in its first half. Adding four
                     // pi keeps the angle positive, since fmod would otherwise return negative
                     // remainders.
                     const float a = std::atan2(y - 64, x - 64);
                     const float d = std::sqrt((x - 64) * (x - 64) + (y - 64) * (y - 64));
                     return d < 62 && std::fmod(a + 4 * std::numbers::pi_v<float>, std::numbers::pi_v<float> / 4) <
                                          std::numbers::pi_v<float> / 8;
                   }});
  // A slanted band 28 units wide, its middle moving from x 38.4 at the top to 89.6 at the bottom.
  icons.push_back({"mission/sweep", kSize, [](float x, float y) { return std::fabs((x - 64) - (y - 64) * 0.4f) < 14; }});
  return icons;
}

void RegisterDailySprites() { RegisterCodeIcons(DailyIcons(), kDailyIconsSet); }
