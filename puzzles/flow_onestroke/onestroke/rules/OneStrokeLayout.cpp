/*
 * Turns node numbers into positions on a square grid and points back into node numbers. The
 * constructor lays out the full grid, and fittedTo derives an enlarged or shrunk copy around the
 * nodes in use. Line points and hit tests both go through getNodePosition, so they follow either
 * layout.
 */
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeLayout.h"

#include <algorithm>
#include <cmath>

OneStrokeLayout::OneStrokeLayout(float w, float h, float x, float y) {
  width_ = std::min(w, h);
  // The side holds NODE_COUNT nodes and one gap fewer. With 9 nodes and gaps of half a node that
  // is 13 node widths: a side of 650 gives nodes of 50 and steps of 75.
  nodeWidth_ = width_ / (NODE_PADDING * NODE_COUNT + NODE_COUNT - NODE_PADDING);
  step_ = nodeWidth_ + nodeWidth_ * NODE_PADDING;
  centre_ = {x, y};
  start_ = {x - width_ * 0.5f + nodeWidth_ * 0.5f, y - width_ * 0.5f + nodeWidth_ * 0.5f};
}

OneStrokeLayout OneStrokeLayout::fittedTo(const std::vector<int>& nodes, float margin, float maxGrowth) const {
  int c0 = NODE_COUNT, c1 = -1, r0 = NODE_COUNT, r1 = -1;
  for (int n : nodes) {
    if (n < 0 || n >= NODE_COUNT * NODE_COUNT) continue;
    c0 = std::min(c0, n % NODE_COUNT), c1 = std::max(c1, n % NODE_COUNT);
    r0 = std::min(r0, n / NODE_COUNT), r1 = std::max(r1, n / NODE_COUNT);
  }
  // No valid node, or no area, returns the layout unchanged.
  if (c1 < 0 || width_ <= 0) return *this;
  const int span = std::max(c1 - c0, r1 - r0);  // in node steps
  const float inner = width_ * (1 - 2 * std::clamp(margin, 0.f, 0.45f));
  OneStrokeLayout out = *this;
  // span steps of 1.5 node widths and one node width fill the inner side at most.
  out.nodeWidth_ = std::min(nodeWidth_ * std::max(maxGrowth, 0.f),
                            inner / ((1 + NODE_PADDING) * static_cast<float>(span) + 1));
  // Spreads the longer side from edge to edge. For an inner side of 650, nodes capped at 100 and a
  // span of 2, the step is 275, and 2 * 275 + 100 = 650. A single node has no span to divide by
  // and keeps the usual ratio.
  out.step_ = span > 0 ? (inner - out.nodeWidth_) / static_cast<float>(span) : out.nodeWidth_ * (1 + NODE_PADDING);
  out.lineScale_ = out.nodeWidth_ / nodeWidth_;
  const float cx = static_cast<float>(c0 + c1) * 0.5f, cy = static_cast<float>(r0 + r1) * 0.5f;
  // Puts the middle of the used box on the centre; start_ remains the position of node 0, even if
  // that falls outside.
  out.start_ = {centre_.x - cx * out.step_, centre_.y - cy * out.step_};
  return out;
}

OneStrokePoint OneStrokeLayout::getNodePosition(int nodeIndex) const {
  const int i = nodeIndex / NODE_COUNT, j = nodeIndex % NODE_COUNT;
  return {start_.x + step_ * static_cast<float>(j), start_.y + step_ * static_cast<float>(i)};
}

// Returns two points per line, shifted sideways by at most d. Three lines lie at 0, d and -d; four
// at d, d/3, -d/3 and -d.
std::vector<OneStrokePoint> OneStrokeLayout::getLinePointsForTwoNodes(int a, int b, int count) const {
  std::vector<OneStrokePoint> out;
  if (count <= 0) return out;
  const OneStrokePoint p = getNodePosition(a), q = getNodePosition(b);
  // (q - p) x (0, 0, 1) = (dy, -dx, 0).
  float ux = q.y - p.y, uy = -(q.x - p.x);
  const float len = std::sqrt(ux * ux + uy * uy);
  // Equal ends have no direction; the offset stays zero instead of dividing by zero.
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

// A hit lies within 0.6 node widths of the centre, 0.36 being its square; -1 means none.
int OneStrokeLayout::nodeAt(OneStrokePoint p) const {
  for (int n = 0; n < NODE_COUNT * NODE_COUNT; ++n) {
    const OneStrokePoint c = getNodePosition(n);
    const float dx = p.x - c.x, dy = p.y - c.y;
    if (dx * dx + dy * dy <= nodeWidth_ * nodeWidth_ * 0.36f) return n;
  }
  return -1;
}
