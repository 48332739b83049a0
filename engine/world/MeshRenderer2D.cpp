#include "engine/world/MeshRenderer2D.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

const std::vector<int>& MeshRenderer2D::triangles() const {
  if (!triangulatedOnce_ || triangulated_ != points) {
    triangulated_ = points;
    triangles_ = geom::Triangulate(points);
    triangulatedOnce_ = true;
  }
  return triangles_;
}

geom::Mesh2D MeshRenderer2D::BuildMesh() const {
  geom::Mesh2D mesh;
  if (points.size() < 2) return mesh;
  const Affine2D m = transform().localToWorld();
  std::vector<Vec2> world;
  world.reserve(points.size());
  for (Vec2 p : points) world.push_back(m.Apply(p));
  if (fill && points.size() >= 3) {
    const std::vector<int>& tris = triangles();
    if (!tris.empty()) {
      mesh.positions = world;
      mesh.colors.assign(world.size(), color);
      mesh.indices = tris;
    }
  }
  if (outline && outlineWidth > 0) {
    geom::StrokeStyle style;
    style.startWidth = style.endWidth = outlineWidth;
    style.startColor = style.endColor = outlineColor;
    style.loop = points.size() >= 3;
    const int base = static_cast<int>(mesh.positions.size());
    geom::Mesh2D stroke = geom::Stroke(world, style);
    mesh.positions.insert(mesh.positions.end(), stroke.positions.begin(), stroke.positions.end());
    mesh.colors.insert(mesh.colors.end(), stroke.colors.begin(), stroke.colors.end());
    for (int i : stroke.indices) mesh.indices.push_back(base + i);
  }
  return mesh;
}

std::optional<Rect> MeshRenderer2D::bounds() const {
  if (points.size() < 2) return std::nullopt;
  Rect r = TransformedBounds(transform().localToWorld(), geom::BoundingRect(points));
  if (outline) {
    const float pad = std::max(0.f, outlineWidth) / 2 * 4;  // a full miter
    r = {r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
  }
  return r;
}

void MeshRenderer2D::Draw(const WorldView& view, DrawList& out) {
  geom::Mesh2D mesh = BuildMesh();
  if (mesh.empty()) return;
  DrawCmd cmd;
  cmd.vertices.reserve(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    cmd.vertices.push_back({view.worldToOutput.Apply(mesh.positions[i]), {0, 0}, mesh.colors[i]});
  cmd.indices = std::move(mesh.indices);
  out.Add(std::move(cmd));
}

void MeshRenderer2D::Describe(TypeBuilder<MeshRenderer2D>& t) {
  DescribeBase(t);
  t.Field("points", &MeshRenderer2D::points)
      .Field("color", &MeshRenderer2D::color)
      .Field("fill", &MeshRenderer2D::fill)
      .Field("outline", &MeshRenderer2D::outline)
      .Field("outlineWidth", &MeshRenderer2D::outlineWidth)
      .Field("outlineColor", &MeshRenderer2D::outlineColor);
}

}  // namespace engine
