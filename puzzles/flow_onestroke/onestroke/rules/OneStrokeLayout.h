// OneStrokeLayout: where the 81 nodes of the one-stroke board stand in the board panel's
// parent space, how wide a node is, and where the parallel strokes of a line run.
//
// Contract: W = min(panel width, height); node width = W / 13 (nine nodes and eight half-node
// gaps); node scale = node width / 100; largest stroke offset = node width / 8; node 0 (bottom
// left) at panel centre - W/2 + node width/2 on both axes; neighbours 1.5 node widths apart.
// Stroke points: 2 x count points in (start, end) pairs; odd counts centre first then +-k s,
// even counts from +d down to -d. fittedTo spreads the same panel over one level's nodes: the
// square around them, less a margin, fills the board at its centre. Includes nothing of the
// engine.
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

  // The same board laid out for a level that uses only these nodes: the square around them
  // sits at the panel's centre and spans the board less `margin` (a share of its side) on
  // each edge; a node grows to at most `maxGrowth` times the full grid's node width, the
  // nodes spreading further apart instead. Without a node on the grid, the layout itself.
  OneStrokeLayout fittedTo(const std::vector<int>& nodes, float margin = 0.05f, float maxGrowth = 2.f) const;

  float getGameAreaWidth() const { return width_; }
  float getNodeWidth() const { return nodeWidth_; }
  float getNodeScale() const { return nodeWidth_ / CELL_ORI_WIDTH_PIXEL; }
  float getMaxLineRenderPointDeta() const { return nodeWidth_ * 0.5f * 0.25f; }
  // Centre distance of two neighbouring nodes: 1.5 node widths on the full grid.
  float getNodeStep() const { return step_; }
  // Node width over the full grid's: the factor line widths are drawn at.
  float getLineScale() const { return lineScale_; }
  OneStrokePoint getGameAreaStartPos() const { return start_; }
  OneStrokePoint getNodePosition(int nodeIndex) const;
  std::vector<OneStrokePoint> getLinePointsForTwoNodes(int nodeIndex1, int nodeIndex2, int lineCount) const;
  // The node whose drawn circle holds the point, or -1.
  int nodeAt(OneStrokePoint p) const;

 private:
  float width_ = 0, nodeWidth_ = 0, step_ = 0, lineScale_ = 1;
  OneStrokePoint centre_, start_;
};
