// Masks: rectangular clipping of a UI subtree without a stencil.
//
// Contract: an enabled Mask or RectMask2D clips the graphics of its object's descendants to
// its rect, for drawing and for pointer raycasts; nested masks intersect. Drawing clips to
// the screen-aligned bounds of the rect (exact while the mask is not rotated); raycasts test
// the exact rect. The Mask's own graphic is drawn only with showMaskGraphic (it is hit by
// raycasts either way). Nested canvases with overrideSorting are not clipped by masks above
// them.
#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"

namespace engine::ui {

class Mask : public Component {
 public:
  bool showMaskGraphic = true;
  static void Describe(TypeBuilder<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic); }
};

class RectMask2D : public Component {
 public:
  static void Describe(TypeBuilder<RectMask2D>&) {}
};

}  // namespace engine::ui
