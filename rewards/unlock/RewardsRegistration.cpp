/*
 * Describes the reward icons as yes/no tests of a point on a 128 by 128 canvas, x to the right and
 * y downward, and registers them with the components of the reward screens. Small tests such as
 * Triangle, Star and Coin are combined with and, or and not into whole pictures. RewardIcons pairs
 * each picture with its icon name, and the registration hands that list over under the set name.
 */
#include "rewards/unlock/RewardsRegistration.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "rewards/honor/HonorManager.h"
#include "rewards/honor/HonorView.h"
#include "rewards/newplayer/NewPlayerRewardsView.h"
#include "rewards/slot/SlotComponent.h"
#include "rewards/slot/SlotContext.h"
#include "rewards/unlock/UnLockViews.h"
#include "shell/CodeIcons.h"

namespace {

float Dist(float x, float y, float cx, float cy) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)); }

// Each side value tells by its sign on which side of an edge the point lies. The point is outside
// only when both signs occur, so the corners may be given in either turning order and points on an
// edge count as inside. For riseUp's corners the point (64, 70) gives -2592, -2880 and -2592:
// inside.
bool Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto side = [&](float x0, float y0, float x1, float y1) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); };
  const float d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// A five-pointed star of outer radius r around (cx, cy).
bool Star(float x, float y, float cx, float cy, float r) {
  const float pi = 3.14159265f;
  const float a = std::atan2(y - cy, x - cx) + pi / 2;
  const float d = Dist(x, y, cx, cy);
  // The ten added turns keep the dividend positive, because fmod takes its sign and the angle can
  // be as low as -90 degrees. Folding by 72 degrees lets one edge test serve all five arms.
  const float sector = std::fmod(a + 2 * pi * 10, 2 * pi / 5) - pi / 5;  // -36..36 degrees
  const float inner = r * 0.45f;
  // Linear edge between the tip (angle 0, radius r) and the notch (36 degrees, inner).
  const float t = std::fabs(sector) / (pi / 5);
  // With r 56 the limit is 56 at a tip, 40.6 halfway (18 degrees) and 25.2 at a notch.
  return d <= r * (1 - t) + inner * t;
}

// A coin: a disc with a ring cut into it.
bool Coin(float x, float y, float cx, float cy, float r) {
  const float d = Dist(x, y, cx, cy);
  // For r 46 the cut ring runs from about 29.4 to 36.8, leaving a solid middle and a rim.
  return d <= r && std::fabs(d - r * 0.72f) > r * 0.08f;
}

// Counts other than 1 and 2 draw three coins. The coins overlap and are joined by or, so one
// coin's body can fill part of its neighbour's ring.
bool Coins(float x, float y, int n) {
  if (n == 1) return Coin(x, y, 64, 64, 46);
  if (n == 2) return Coin(x, y, 48, 72, 36) || Coin(x, y, 80, 56, 36);
  return Coin(x, y, 40, 82, 30) || Coin(x, y, 88, 82, 30) || Coin(x, y, 64, 42, 30);
}

bool HalfOff(float x, float y) {
  // The triangle reaches x 40 and the rectangle starts at 38, so the two parts join without a
  // seam.
  const bool tag = Triangle(x, y, 10, 64, 40, 22, 40, 106) || (x >= 38 && x <= 118 && y >= 22 && y <= 106);
  const bool hole = Dist(x, y, 32, 64) < 8;
  // Two dots and a slanted bar. The factors 0.8 and 0.6 form a unit normal, so the 4.5 is a true
  // distance and the bar is 9 wide. And binds tighter than or here: the y limits cut only the bar,
  // not the dots.
  const bool percent = Dist(x, y, 62, 46) < 10 || Dist(x, y, 94, 82) < 10 ||
                       std::fabs((x - 60) * 0.8f - (100 - y) * 0.6f + 6) < 4.5f && y > 34 && y < 96;
  return tag && !hole && !percent;
}

bool Shield(float x, float y) {
  const bool top = x >= 18 && x <= 110 && y >= 12 && y <= 66;
  // Starts at y 64, two above the lower end of the top part, again to avoid a seam.
  const bool point = Triangle(x, y, 18, 64, 110, 64, 64, 120);
  return top || point;
}

// The part of a shape within 7 px of its edge.
bool Outline(const std::function<bool(float, float)>& inside, float x, float y) {
  constexpr float w = 7;
  if (!inside(x, y)) return false;
  // A point belongs to the outline when a step of 7 left, right, up or down leaves the shape.
  // Cut-outs such as stars therefore get an outline too.
  return !(inside(x - w, y) && inside(x + w, y) && inside(x, y - w) && inside(x, y + w));
}

// The tier splits into a crest group and a star count: tier 7 gives group 2 and two stars, so a
// crown, the band and two stars. Group 3 keeps the crown and band and adds wings.
bool HonorTier(float x, float y, int tier) {
  const int group = tier / 3;
  const int stars = tier % 3 + 1;
  const bool crown = group >= 2 && y >= 0 && y < 14 &&
                     (Triangle(x, y, 24, 14, 44, 14, 30, 0) || Triangle(x, y, 54, 14, 74, 14, 64, 0) ||
                      Triangle(x, y, 84, 14, 104, 14, 98, 0));
  // The wings sit just outside the shield's 18 to 110 width. Their upper edge drops from y 20 at
  // the shield to 44 at the tips.
  const bool wings = group == 3 && ((x < 18 && x >= 2 && y >= 20 && y <= 60 && y >= 20 + (18 - x) * 1.5f) ||
                                    (x > 110 && x <= 126 && y >= 20 && y <= 60 && y >= 20 + (x - 110) * 1.5f));
  // Must come before the shield test, which would reject the wings and most of the crown.
  if (crown || wings) return true;
  if (!Shield(x, y)) return false;
  if (group >= 1 && y >= 88 && y <= 96) return false;  // the band
  // Stars are holes in the shield, and they get smaller as their number grows so that they fit
  // side by side.
  if (stars == 1) return !Star(x, y, 64, 50, 28);
  if (stars == 2) return !Star(x, y, 44, 50, 19) && !Star(x, y, 84, 50, 19);
  return !Star(x, y, 64, 34, 16) && !Star(x, y, 40, 64, 16) && !Star(x, y, 88, 64, 16);
}

// The pole is common to all groups; only the cloth to its right changes.
bool HonorFlag(float x, float y, int group) {
  const bool pole = x >= 22 && x <= 32 && y >= 10 && y <= 120;
  if (pole) return true;
  switch (group) {
    case 0: return Triangle(x, y, 32, 14, 32, 70, 112, 42);  // pennant
    case 1: return x > 32 && x <= 112 && y >= 14 && y <= 70 && !Triangle(x, y, 112, 14, 112, 70, 84, 42);  // swallowtail
    case 2: return x > 32 && x <= 112 && y >= 14 && y <= 70;  // banner
    default: return x > 32 && x <= 112 && y >= 14 && y <= 70 && !Star(x, y, 72, 42, 20);  // banner with a star
  }
}
}  // namespace

std::vector<CodeIcon> RewardIcons() {
  std::vector<CodeIcon> icons;
  // Wraps a test as an icon of size 128, the canvas all coordinates above assume.
  auto add = [&icons](std::string name, std::function<bool(float, float)> inside) {
    icons.push_back({std::move(name), 128, std::move(inside)});
  };
  add("gift-coins-1", [](float x, float y) { return Coins(x, y, 1); });
  add("gift-coins-2", [](float x, float y) { return Coins(x, y, 2); });
  add("gift-coins-3", [](float x, float y) { return Coins(x, y, 3); });
  add("commodity3", [](float x, float y) { return Coins(x, y, 3); });
  add("gift-big-coins-1", [](float x, float y) { return Coins(x, y, 1); });
  add("gift-big-coins-2", [](float x, float y) { return Coins(x, y, 2); });
  add("gift-big-coins-3", [](float x, float y) { return Coins(x, y, 3); });
  add("gift-xp", [](float x, float y) { return Star(x, y, 64, 66, 56); });
  add("gift-big-xp", [](float x, float y) { return Star(x, y, 64, 66, 56); });
  add("gift-free50", HalfOff);
  add("gift-big-free50", HalfOff);
  auto again = [](float x, float y) {
    const float d = Dist(x, y, 64, 64);
    // The ring lacks the eighth between straight up and 45 degrees to the right; the arrowhead
    // below sits at the start of that gap.
    const bool ring = d < 56 && d > 44 && !(x > 64 && y < 64 && x - 64 < 64 - y);
    return ring || Triangle(x, y, 64, 2, 64, 34, 90, 18) || Coin(x, y, 64, 64, 28);
  };
  add("gift-palyagain-coins", again);
  add("gift-big-palyagain-coins", again);
  for (int day = 0; day < 7; ++day)
    for (const char* state : {"-normal", "-gray"}) {
      // Integer division gives one coin for days 0 and 1, two for days 2 and 3, and three from day
      // 4 on. Day 6 would reach 4 without the cap.
      const int n = std::min(3, 1 + day / 2);
      // Captures n by value, since the test runs after this loop has ended. Both states get the
      // same shape.
      add("coin-day" + std::to_string(day) + state, [n](float x, float y) { return Coins(x, y, n); });
    }
  add("halfOff-normal", HalfOff);
  add("halfOff-gray", HalfOff);
  // Twelve tier icons: one to three stars on a shield, each group of three tiers with its
  // own crest (plain, a band, a crown, a crown and wings); the unreached ones are outlines.
  for (int tier = 0; tier < HonorManager::kTierCount; ++tier) {
    // The tier is captured by value and the whole test is copied into the outline's lambda, so
    // neither depends on the loop.
    auto shape = [tier](float x, float y) { return HonorTier(x, y, tier); };
    add(HonorManager::IconName(tier), shape);
    add(HonorManager::GrayIconName(tier), [shape](float x, float y) { return Outline(shape, x, y); });
  }
  // Four group flags, likewise with their outlines.
  for (int group = 0; group < HonorManager::kFlagCount; ++group) {
    auto shape = [group](float x, float y) { return HonorFlag(x, y, group); };
    // The name functions take a tier, so the group's first tier is passed: group 2 asks with tier
    // 6.
    add(HonorManager::FlagName(group * 3), shape);
    add(HonorManager::FlagGrayName(group * 3), [shape](float x, float y) { return Outline(shape, x, y); });
  }
  add("unlock/lock", [](float x, float y) {
    const float d = Dist(x, y, 64, 56);
    const bool shackle = y <= 60 && d <= 34 && d >= 22;
    // The legs carry on the shackle's ring, whose radii 22 to 34 around x 64 end at 30 to 42 and
    // 86 to 98. They run down to y 66, past the body's top at 62, so the parts meet.
    const bool legs = (x >= 30 && x <= 42 && y >= 56 && y <= 66) || (x >= 86 && x <= 98 && y >= 56 && y <= 66);
    const bool body = x >= 20 && x <= 108 && y >= 62 && y <= 118;
    const bool hole = Dist(x, y, 64, 84) < 9 || (x >= 60 && x <= 68 && y >= 84 && y <= 104);
    return shackle || legs || (body && !hole);
  });
  add("honor/riseUp", [](float x, float y) { return Triangle(x, y, 64, 16, 16, 100, 112, 100); });
  add("honor/riseDown", [](float x, float y) { return Triangle(x, y, 64, 112, 16, 28, 112, 28); });
  return icons;
}

// Each type is registered under a name written out as a string, so renaming a class does not
// change its key.
void RegisterUnlockRewardComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<UnLockGameView>("UnLockGameView");
  ComponentRegistry::Register<UnLockSectionView>("UnLockSectionView");
  ComponentRegistry::Register<UnLockNewGameView>("UnLockNewGameView");
  ComponentRegistry::Register<SlotView>("SlotView");
  ComponentRegistry::Register<SlotComponent>("SlotComponent");
  ComponentRegistry::Register<HonorView>("HonorView");
  ComponentRegistry::Register<HonorItem>("HonorItem");
  ComponentRegistry::Register<HonorScrollerView>("HonorScrollerView");
  ComponentRegistry::Register<HonorButton>("HonorButton");
  ComponentRegistry::Register<NewPlayerRewardsView>("NewPlayerRewardsView");
  ComponentRegistry::Register<NewPlayerDayItem>("NewPlayerDayItem");
  RegisterCodeIcons(RewardIcons(), kRewardIconsSet);
}
