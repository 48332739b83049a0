#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeLayout.h"

#include <algorithm>
#include <cmath>

OneStrokeLayout::OneStrokeLayout(float w, float h, float x, float y) {
  width_ = std::min(w, h);
  nodeWidth_ = width_ / (NODE_PADDING * NODE_COUNT + NODE_COUNT - NODE_PADDING);
  start_ = {x - width_ * 0.5f + nodeWidth_ * 0.5f, y - width_ * 0.5f + nodeWidth_ * 0.5f};
}

OneStrokePoint OneStrokeLayout::getNodePosition(int nodeIndex) const {
  const int i = nodeIndex / NODE_COUNT, j = nodeIndex % NODE_COUNT;
  const float step = nodeWidth_ + nodeWidth_ * NODE_PADDING;
  return {start_.x + step * static_cast<float>(j), start_.y + step * static_cast<float>(i)};
}

std::vector<OneStrokePoint> OneStrokeLayout::getLinePointsForTwoNodes(int a, int b, int count) const {
  std::vector<OneStrokePoint> out;
  if (count <= 0) return out;
  const OneStrokePoint p = getNodePosition(a), q = getNodePosition(b);
  // (q - p) x (0, 0, 1) = (dy, -dx, 0).
  float ux = q.y - p.y, uy = -(q.x - p.x);
  const float len = std::sqrt(ux * ux + uy * uy);
  if (len > 0) ux /= len, uy /= len;
  const float d = getMaxLineRenderPointDeta();
  auto add = [&](float off) {
    out.push_back({p.x + off * ux, p.y + off * uy});
    out.push_back({q.x + off * ux, q.y + off * uy});
  };
  if (count % 2 == 1) {
    const float s = count / 2 == 0 ? 0 : d / static_cast<float>(count / 2);
    add(0);
    for (int k = 1; k <= count / 2; ++k) {
      add(static_cast<float>(k) * s);
      add(-static_cast<float>(k) * s);
    }
  } else {
    const float t = 2 * d / static_cast<float>(count - 1);
    for (int i = 0; i < count; ++i) add(d - static_cast<float>(i) * t);
  }
  return out;
}

int OneStrokeLayout::nodeAt(OneStrokePoint p) const {
  for (int n = 0; n < NODE_COUNT * NODE_COUNT; ++n) {
    const OneStrokePoint c = getNodePosition(n);
    const float dx = p.x - c.x, dy = p.y - c.y;
    if (dx * dx + dy * dy <= nodeWidth_ * nodeWidth_ * 0.36f) return n;
  }
  return -1;
}
