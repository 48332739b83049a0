// Draws a filled polygon in the world, with an optional outline.
//
// Contract:
// - `points` is a simple polygon (concave allowed, either orientation) in the object's own
//   space. It is triangulated by ear clipping (geom::Triangulate) when first drawn and again
//   whenever the points change.
// - The fill is `color` (when `fill`); the outline (when `outline`) is a closed stroke of
//   outlineWidth world units centred on the edges, in outlineColor, with miter joints,
//   drawn over the fill.
// - Overlay (when `overlaySprite` names a sprite): the sprite's image drawn over the fill and
//   under the outline, on the polygon's own triangles, tinted by overlayColor. A point p of
//   the object's space takes texture coordinate p * overlayScale + overlayOffset, one unit
//   being the whole sprite region, repeating both ways (v grows upwards: the image stands
//   upright). The polygon is cut along the repeat lines, so every vertex's UV lies within the
//   region. A polygon spanning more than kMaxOverlayTiles repeats draws no overlay. No
//   overlay (the default) draws exactly what it drew before one existed.
#pragma once

#include <string>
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
  std::string overlaySprite;  // empty: no overlay
  Vec2 overlayScale{1, 1};
  Vec2 overlayOffset{0, 0};
  Color overlayColor = Color::White();

  static constexpr int kMaxOverlayTiles = 4096;

  // Index triples into `points` (recomputed when the points changed).
  const std::vector<int>& triangles() const;
  // Fill and outline triangles in world space.
  geom::Mesh2D BuildMesh() const;
  // The overlay's vertices in world space (positions; UVs in image coordinates) as triangles
  // in order, with its image; empty without an overlay or when the sprite is missing.
  DrawCmd BuildOverlay() const;

  std::optional<Rect> bounds() const override;
  void Draw(const WorldView& view, DrawList& out) override;

  static void Describe(TypeBuilder<MeshRenderer2D>& t);

 private:
  mutable std::vector<Vec2> triangulated_;
  mutable std::vector<int> triangles_;
  mutable bool triangulatedOnce_ = false;
  geom::Mesh2D fillMesh(const std::vector<Vec2>& world) const;
  geom::Mesh2D outlineMesh(const std::vector<Vec2>& world) const;
  std::vector<Vec2> worldPoints() const;
};

}  // namespace engine
