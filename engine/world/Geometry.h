// Plane geometry on plain points: polygons, segments, triangulation and stroking of
// polylines. No scene objects; usable by any module (world renderers, shape puzzles).
//
// Contract:
// - A polygon is its vertices in order, either orientation, not repeating the first vertex
//   at the end (a repeated closing vertex is tolerated). Signed area is positive for
//   counter-clockwise order (y up).
// - Tolerances scale with the size of the input: points within about 1e-6 of its extent
//   from an edge count as on it. Boundary points count as inside (PointInPolygon,
//   PointInTriangle) and touching segments as intersecting.
// - Triangulate() is ear clipping for simple polygons, concave allowed: it returns index
//   triples into the input, every triangle counter-clockwise, and the triangles' areas sum
//   to the polygon's area. Repeated and collinear vertices are skipped. Fewer than three
//   distinct vertices or a zero area give no triangles. A self-intersecting outline gives a
//   best-effort cover (IsSimple() tells such input apart).
// - Stroke() turns a polyline into triangles of a given width (linear from startWidth to
//   endWidth and startColor to endColor along its length): miter joints (bevelled past
//   miterLimit times the half width) when cornerVertices is 0, else round joints with that
//   many extra vertices per joint; flat ends when capVertices is 0, else half-disc caps.
//   Consecutive repeated points are skipped; fewer than two distinct points give nothing.
//   A loop needs three distinct points; its closing joint uses the start width and colour.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine::geom {

// z of (a - o) x (b - o): positive when o, a, b turn counter-clockwise.
double Cross(Vec2 o, Vec2 a, Vec2 b);
double SignedArea(std::span<const Vec2> polygon);
double Area(std::span<const Vec2> polygon);
bool IsCounterClockwise(std::span<const Vec2> polygon);
// Area centroid; the mean of the vertices when the area is zero; (0, 0) for no vertices.
Vec2 Centroid(std::span<const Vec2> polygon);
// Smallest axis-aligned rectangle holding the points (empty at the origin for none).
Rect BoundingRect(std::span<const Vec2> points);
// Every turn goes the same way (collinear vertices allowed); false below three vertices.
bool IsConvex(std::span<const Vec2> polygon);
// No two edges meet except adjacent edges at their shared vertex; false below three
// distinct vertices or for a zero area.
bool IsSimple(std::span<const Vec2> polygon);

bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
bool PointInPolygon(Vec2 p, std::span<const Vec2> polygon);

Vec2 ClosestPointOnSegment(Vec2 p, Vec2 a, Vec2 b);
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b);
bool SegmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d);
// The point where segments ab and cd meet; for collinear overlapping segments, the point of
// the overlap nearest to a. Empty when they do not meet.
std::optional<Vec2> SegmentIntersection(Vec2 a, Vec2 b, Vec2 c, Vec2 d);

// Ear clipping (see the header comment). Index triples into `polygon`.
std::vector<int> Triangulate(std::span<const Vec2> polygon);
// Sum of the absolute areas of the indexed triangles.
double TrianglesArea(std::span<const Vec2> points, std::span<const int> triangles);

// Triangles with a colour per vertex.
struct Mesh2D {
  std::vector<Vec2> positions;
  std::vector<Color> colors;
  std::vector<int> indices;  // triples
  bool empty() const { return indices.empty(); }
  void Clear() {
    positions.clear();
    colors.clear();
    indices.clear();
  }
};

struct StrokeStyle {
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  int cornerVertices = 0;  // 0: miter joints; n > 0: round joints with n extra vertices
  int capVertices = 0;     // 0: flat ends; n > 0: round caps with n extra vertices
  bool loop = false;
  float miterLimit = 4.f;  // miter length over half width beyond which joints are bevelled
};

// Appends the stroke of `points` to `out` (see the header comment).
void Stroke(std::span<const Vec2> points, const StrokeStyle& style, Mesh2D& out);
Mesh2D Stroke(std::span<const Vec2> points, const StrokeStyle& style);

}  // namespace engine::geom
