// Draws a filled polygon in the world, with an optional outline.
//
// Contract:
// - `points` is a simple polygon (concave allowed, either orientation) in the object's own
//   space. It is triangulated by ear clipping (geom::Triangulate) when first drawn and again
//   whenever the points change.
// - The fill is `color` (when `fill`); the outline (when `outline`) is a closed stroke of
//   outlineWidth world units centred on the edges, in outlineColor, with miter joints,
//   drawn over the fill.
#pragma once

#include <vector>

#include "engine/world/Geometry.h"
#include "engine/world/Renderer2D.h"

namespace engine {

class MeshRenderer2D : public Renderer2D {
 public:
  std::vector<Vec2> points;
  Color color = Color::White();
  bool fill = true;
  bool outline = false;
  float outlineWidth = 0.05f;
  Color outlineColor = Color::Black();

  // Index triples into `points` (recomputed when the points changed).
  const std::vector<int>& triangles() const;
  // Fill and outline triangles in world space.
  geom::Mesh2D BuildMesh() const;

  std::optional<Rect> bounds() const override;
  void Draw(const WorldView& view, DrawList& out) override;

  static void Describe(TypeBuilder<MeshRenderer2D>& t);

 private:
  mutable std::vector<Vec2> triangulated_;
  mutable std::vector<int> triangles_;
  mutable bool triangulatedOnce_ = false;
};

}  // namespace engine
