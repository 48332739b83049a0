// UILineRenderer: a polyline drawn in a UI rect (paths on boards).
//
// Contract: `points` are in the object's local rect space; each segment is a quad of
// lineWidth; with roundJoints a disc of that diameter covers each inner point, with
// roundCaps at both ends. Discs come from the builtin circle sprite and segments use its
// middle row, so edges are anti-aliased and one draw command holds the whole line (flat
// triangle fans are used when the sprite is not available). The line is not clipped to its
// rect, and it is not a raycast target unless raycastTarget is set (the rect is then tested).
// A translucent colour overlaps where discs and segments meet.
#pragma once

#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class UILineRenderer : public Graphic {
 public:
  UILineRenderer() { raycastTarget = false; }

  std::vector<Vec2> points;
  float lineWidth = 10;
  bool roundJoints = true;
  bool roundCaps = true;

  bool drawsOutsideRect() const override { return true; }
  void Draw(const GraphicDrawArgs& args, DrawList& out) override;

  static void Describe(TypeBuilder<UILineRenderer>& t);
};

}  // namespace engine::ui
