// Draws a polyline in the world as flat-coloured triangles.
//
// Contract:
// - `points` are world positions when useWorldSpace, else positions in the object's own
//   space (placed, rotated and scaled by its transform; widths stay in world units).
// - The width goes linearly from startWidth to endWidth and the colour from startColor to
//   endColor along the line's length. numCornerVertices 0 gives miter joints (bevelled when
//   sharper than a miter of 4 half widths), n > 0 round joints with n extra vertices;
//   numCapVertices 0 gives flat ends, n > 0 round caps. With `loop` the last point joins
//   the first (its closing joint takes the start width and colour). See geom::Stroke.
// - A translucent colour blends once: the triangles of one line do not overlap, except where
//   the line crosses itself and on the inner side of a joint whose segments are too short
//   for the inner edges to meet.
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/world/Geometry.h"
#include "engine/world/Renderer2D.h"

namespace engine {

class LineRenderer : public Renderer2D {
 public:
  std::vector<Vec2> points;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  int numCornerVertices = 0;
  int numCapVertices = 0;
  // The line's materials (one of its own at creation).
  std::vector<std::shared_ptr<Material>> materials{std::make_shared<Material>()};

  void SetWidth(float w) { startWidth = endWidth = w; }
  void SetColor(Color c) { startColor = endColor = c; }
  void SetPositions(std::vector<Vec2> p) { points = std::move(p); }
  size_t positionCount() const { return points.size(); }
  // The points in world space.
  std::vector<Vec2> worldPoints() const;

  // The line's triangles in world space.
  geom::Mesh2D BuildMesh() const;

  std::optional<Rect> bounds() const override;
  void Draw(const WorldView& view, DrawList& out) override;

  static void Describe(TypeBuilder<LineRenderer>& t);
};

}  // namespace engine
