// OneStrokeLayout: where the 81 nodes of the one-stroke board stand in the board panel's
// parent space, how wide a node is, and where the parallel strokes of a line run.
//
// Contract: W = min(panel width, height); node width = W / 13 (nine nodes and eight half-node
// gaps); node scale = node width / 100; largest stroke offset = node width / 8; node 0 (bottom
// left) at panel centre - W/2 + node width/2 on both axes; neighbours 1.5 node widths apart.
// Stroke points: 2 x count points in (start, end) pairs; odd counts centre first then +-k s,
// even counts from +d down to -d. Includes nothing of the engine.
#pragma once

#include <vector>

struct OneStrokePoint {
  float x = 0, y = 0;
  bool operator==(const OneStrokePoint&) const = default;
};

class OneStrokeLayout {
 public:
  static constexpr int NODE_COUNT = 9;
  static constexpr float CELL_ORI_WIDTH_PIXEL = 100;
  static constexpr float NODE_PADDING = 0.5f;

  OneStrokeLayout() = default;
  OneStrokeLayout(float panelWidth, float panelHeight, float panelX, float panelY);

  float getGameAreaWidth() const { return width_; }
  float getNodeWidth() const { return nodeWidth_; }
  float getNodeScale() const { return nodeWidth_ / CELL_ORI_WIDTH_PIXEL; }
  float getMaxLineRenderPointDeta() const { return nodeWidth_ * 0.5f * 0.25f; }
  OneStrokePoint getGameAreaStartPos() const { return start_; }
  OneStrokePoint getNodePosition(int nodeIndex) const;
  std::vector<OneStrokePoint> getLinePointsForTwoNodes(int nodeIndex1, int nodeIndex2, int lineCount) const;
  // The node whose drawn circle holds the point, or -1.
  int nodeAt(OneStrokePoint p) const;

 private:
  float width_ = 0, nodeWidth_ = 0;
  OneStrokePoint start_;
};
