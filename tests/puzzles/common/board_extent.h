// How a board's drawn extent sits on its panel, for the layout checks of the puzzle boards:
// the extent is the union of the screen rectangles of the pieces drawn (numbers, cell dots,
// node pictures), measured against the panel's screen rectangle as a player sees them.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"

namespace puzzletest {

struct ExtentFit {
  float offset = 0;  // distance of the extent's centre from the panel's, on the worse axis
  float margin = 0;  // the narrowest gap between the extent and the panel's edge
  float fill = 0;    // the extent's longer side
  // All three as shares of the panel's shorter side.
};

inline ExtentFit FitOnPanel(engine::Rect panel, const std::vector<engine::Rect>& drawn) {
  ExtentFit fit;
  if (drawn.empty()) return fit;
  float x0 = drawn[0].xMin(), y0 = drawn[0].yMin(), x1 = drawn[0].xMax(), y1 = drawn[0].yMax();
  for (const engine::Rect& r : drawn) {
    x0 = std::min(x0, r.xMin()), y0 = std::min(y0, r.yMin());
    x1 = std::max(x1, r.xMax()), y1 = std::max(y1, r.yMax());
  }
  const float side = std::max(1.f, std::min(panel.width, panel.height));
  const engine::Vec2 c = panel.center();
  fit.offset = std::max(std::fabs((x0 + x1) / 2 - c.x), std::fabs((y0 + y1) / 2 - c.y)) / side;
  fit.margin = std::min({x0 - panel.xMin(), panel.xMax() - x1, y0 - panel.yMin(), panel.yMax() - y1}) / side;
  fit.fill = std::max(x1 - x0, y1 - y0) / side;
  return fit;
}

}  // namespace puzzletest
