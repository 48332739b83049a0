/*
 * Builds a polygon's fill, textured overlay and outline from one point list and emits them in that
 * order. The triangulation is cached in local space and shared by fill and overlay, while world
 * positions are computed afresh for each build. Draw asks for the overlay first: an empty one lets
 * fill and outline share a single command, otherwise the three go out separately.
 */
#include "engine/world/MeshRenderer2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Clip.h"
#include "engine/render/Shapes.h"

namespace engine {

// The cache is checked by comparing the whole point list, so code may edit the public points
// directly without telling the renderer. Moving the object costs no new triangulation, because the
// points are local. The returned reference is to the cache itself, so its contents change on a
// later call after an edit.
const std::vector<int>& MeshRenderer2D::triangles() const {
  if (!triangulatedOnce_ || triangulated_ != points) {
    triangulated_ = points;
    triangles_ = geom::Triangulate(points);
    triangulatedOnce_ = true;
  }
  return triangles_;
}

std::vector<Vec2> MeshRenderer2D::worldPoints() const {
  const Affine2D m = transform().localToWorld();
  std::vector<Vec2> world;
  world.reserve(points.size());
  for (Vec2 p : points) world.push_back(m.Apply(p));
  return world;
}

// The cached indices refer to points, and fit world because worldPoints keeps their order and
// count.
geom::Mesh2D MeshRenderer2D::fillMesh(const std::vector<Vec2>& world) const {
  geom::Mesh2D mesh;
  if (fill && points.size() >= 3) {
    const std::vector<int>& tris = triangles();
    // Without triangles no vertices are added either, so the mesh counts as empty.
    if (!tris.empty()) {
      mesh.positions = world;
      mesh.colors.assign(world.size(), color);
      mesh.indices = tris;
    }
  }
  return mesh;
}

geom::Mesh2D MeshRenderer2D::outlineMesh(const std::vector<Vec2>& world) const {
  if (!outline || outlineWidth <= 0) return {};
  geom::StrokeStyle style;
  style.startWidth = style.endWidth = outlineWidth;
  style.startColor = style.endColor = outlineColor;
  // Two points have no area to enclose, so they are stroked as an open segment.
  style.loop = points.size() >= 3;
  return geom::Stroke(world, style);
}

geom::Mesh2D MeshRenderer2D::BuildMesh() const {
  geom::Mesh2D mesh;
  if (points.size() < 2) return mesh;
  const std::vector<Vec2> world = worldPoints();
  mesh = fillMesh(world);
  const geom::Mesh2D stroke = outlineMesh(world);
  // Stroke indices count from its own first vertex, so they shift past the fill: after 4 fill
  // vertices, stroke index 0 becomes 4. Appending the outline last puts it over the fill.
  const int base = static_cast<int>(mesh.positions.size());
  mesh.positions.insert(mesh.positions.end(), stroke.positions.begin(), stroke.positions.end());
  mesh.colors.insert(mesh.colors.end(), stroke.colors.begin(), stroke.colors.end());
  for (int i : stroke.indices) mesh.indices.push_back(base + i);
  return mesh;
}

// Maps the polygon to repeat space, cuts each triangle along the unit cells, then turns each
// piece's place in its cell into image UVs. Every early return gives a command without vertices,
// which Draw takes as "no overlay". The fill flag is not consulted, so an overlay shows even with
// the fill off.
DrawCmd MeshRenderer2D::BuildOverlay() const {
  DrawCmd cmd;
  if (overlaySprite.empty() || points.size() < 3) return cmd;
  const std::vector<int>& tris = triangles();
  if (tris.empty()) return cmd;
  std::shared_ptr<const Sprite> sp = Sprites::Get(overlaySprite);
  if (!sp || !sp->image || sp->image->width() <= 0 || sp->image->height() <= 0) return cmd;
  const std::vector<Vec2> world = worldPoints();
  // Each vertex in repeat space (one unit a repeat), carrying its world position as UV so
  // that clipping interpolates it along the cut edges.
  std::vector<Vertex> rep;
  rep.reserve(points.size());
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec2 t{points[i].x * overlayScale.x + overlayOffset.x, points[i].y * overlayScale.y + overlayOffset.y};
    // Must come before the floor and integer conversions below, which have no meaning for
    // infinities or NaN.
    if (!std::isfinite(t.x) || !std::isfinite(t.y)) return cmd;
    // The first vertex replaces the zeros, so the origin does not stretch the range.
    minX = i ? std::min(minX, t.x) : t.x;
    maxX = i ? std::max(maxX, t.x) : t.x;
    minY = i ? std::min(minY, t.y) : t.y;
    maxY = i ? std::max(maxY, t.y) : t.y;
    rep.push_back({t, world[i], overlayColor});
  }
  // Counts the cells of the whole bounding box, which limits the cell loops of each triangle
  // below. A range of 0.2 to 2.5 by 0 to 0.9 gives 3 * 1 = 3; one ending exactly on 1.0 also
  // counts the cell starting there.
  const double tiles = (std::floor(maxX) - std::floor(minX) + 1.0) * (std::floor(maxY) - std::floor(minY) + 1.0);
  if (tiles > kMaxOverlayTiles) return cmd;
  const float imgW = static_cast<float>(sp->image->width()), imgH = static_cast<float>(sp->image->height());
  const Rect region = sp->region.width > 0 && sp->region.height > 0 ? sp->region : Rect{0, 0, imgW, imgH};
  std::vector<Vertex> piece;
  for (size_t k = 0; k + 2 < tris.size(); k += 3) {
    const Vertex& a = rep[tris[k]];
    const Vertex& b = rep[tris[k + 1]];
    const Vertex& c = rep[tris[k + 2]];
    const int x0 = static_cast<int>(std::floor(std::min({a.pos.x, b.pos.x, c.pos.x})));
    const int x1 = static_cast<int>(std::floor(std::max({a.pos.x, b.pos.x, c.pos.x})));
    const int y0 = static_cast<int>(std::floor(std::min({a.pos.y, b.pos.y, c.pos.y})));
    const int y1 = static_cast<int>(std::floor(std::max({a.pos.y, b.pos.y, c.pos.y})));
    for (int ty = y0; ty <= y1; ++ty)
      for (int tx = x0; tx <= x1; ++tx) {
        piece.clear();
        ClipTriangle(a, b, c, Rect{static_cast<float>(tx), static_cast<float>(ty), 1, 1}, piece);
        for (const Vertex& v : piece) {
          // Rounding in the clip can leave a vertex slightly outside its cell; the clamp keeps its
          // UV from reaching past the sprite's region into neighbouring pixels.
          const float fx = std::clamp(v.pos.x - tx, 0.f, 1.f), fy = std::clamp(v.pos.y - ty, 0.f, 1.f);
          // The uv slot carried the world position through the clip and now becomes the position.
          // Image rows grow downwards, hence 1 - fy: with region y 32, height 16 and image height
          // 64, fy 0.25 gives (32 + 12) / 64 = 0.6875.
          cmd.vertices.push_back({v.uv,
                                  {(region.x + fx * region.width) / imgW, (region.y + (1 - fy) * region.height) / imgH},
                                  v.color});
        }
      }
  }
  if (!cmd.vertices.empty()) cmd.image = sp->image;
  return cmd;
}

std::optional<Rect> MeshRenderer2D::bounds() const {
  if (points.size() < 2) return std::nullopt;
  Rect r = TransformedBounds(transform().localToWorld(), geom::BoundingRect(points));
  if (outline) {
    // Added after the transform because the outline width is in world units and does not scale
    // with the object. Width 0.05 pads by 0.1.
    const float pad = std::max(0.f, outlineWidth) / 2 * 4;  // a full miter
    r = {r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
  }
  return r;
}

namespace {

void AddMeshCommand(const WorldView& view, geom::Mesh2D mesh, DrawList& out) {
  if (mesh.empty()) return;
  DrawCmd cmd;
  cmd.vertices.reserve(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    cmd.vertices.push_back({view.worldToOutput.Apply(mesh.positions[i]), {0, 0}, mesh.colors[i]});
  cmd.indices = std::move(mesh.indices);
  out.Add(std::move(cmd));
}

}  // namespace

void MeshRenderer2D::Draw(const WorldView& view, DrawList& out) {
  DrawCmd overlay = BuildOverlay();
  if (overlay.vertices.empty()) {
    AddMeshCommand(view, BuildMesh(), out);
    return;
  }
  const std::vector<Vec2> world = worldPoints();
  AddMeshCommand(view, fillMesh(world), out);
  // BuildOverlay works in world units, so its vertices become output pixels only here.
  for (Vertex& v : overlay.vertices) v.pos = view.worldToOutput.Apply(v.pos);
  out.Add(std::move(overlay));
  AddMeshCommand(view, outlineMesh(world), out);
}

void MeshRenderer2D::Describe(TypeBuilder<MeshRenderer2D>& t) {
  DescribeBase(t);
  t.Field("points", &MeshRenderer2D::points)
      .Field("color", &MeshRenderer2D::color)
      .Field("fill", &MeshRenderer2D::fill)
      .Field("outline", &MeshRenderer2D::outline)
      .Field("outlineWidth", &MeshRenderer2D::outlineWidth)
      .Field("outlineColor", &MeshRenderer2D::outlineColor)
      .Field("overlaySprite", &MeshRenderer2D::overlaySprite)
      .Field("overlayScale", &MeshRenderer2D::overlayScale)
      .Field("overlayOffset", &MeshRenderer2D::overlayOffset)
      .Field("overlayColor", &MeshRenderer2D::overlayColor);
}

}  // namespace engine
