/*
 * Strokes a point list into a triangle mesh and passes it to the draw list as one command. Draw
 * and bounds both start from worldPoints, so the rectangle used for culling and the triangles
 * follow the same transform. Nothing is cached: a change to the points, widths or colours shows at
 * the next Draw.
 */
#include "engine/world/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Shared by the stroke style and the padding in bounds, so the two change together; a larger limit
// in the style alone could let sharp joints reach outside the reported rectangle.
constexpr float kMiterLimit = 4.f;

// Appends a world-space mesh as one flat-colour command.
void AddMesh(const geom::Mesh2D& mesh, const Affine2D& toOutput, DrawList& out) {
  if (mesh.empty()) return;
  DrawCmd cmd;
  cmd.vertices.reserve(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    cmd.vertices.push_back({toOutput.Apply(mesh.positions[i]), {0, 0}, mesh.colors[i]});
  cmd.indices = mesh.indices;
  out.Add(std::move(cmd));
}

}  // namespace

std::vector<Vec2> LineRenderer::worldPoints() const {
  if (useWorldSpace) return points;
  const Affine2D m = transform().localToWorld();
  std::vector<Vec2> w;
  w.reserve(points.size());
  for (Vec2 p : points) w.push_back(m.Apply(p));
  return w;
}

geom::Mesh2D LineRenderer::BuildMesh() const {
  geom::StrokeStyle style;
  style.startWidth = startWidth;
  style.endWidth = endWidth;
  style.startColor = startColor;
  style.endColor = endColor;
  style.cornerVertices = numCornerVertices;
  style.capVertices = numCapVertices;
  style.loop = loop;
  style.miterLimit = kMiterLimit;
  return geom::Stroke(worldPoints(), style);
}

std::optional<Rect> LineRenderer::bounds() const {
  if (points.size() < 2) return std::nullopt;
  const std::vector<Vec2> w = worldPoints();
  Rect r = geom::BoundingRect(w);
  // No vertex lies farther from the points than a full miter.
  const float pad = std::max({startWidth, endWidth, 0.f}) / 2 * kMiterLimit;
  // The pad goes on both sides: widths 0.1 and 0.3 give 0.3 / 2 * 4 = 0.6, so the rectangle grows
  // by 1.2 each way.
  return Rect{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
}

void LineRenderer::Draw(const WorldView& view, DrawList& out) {
  // Both ends must be transparent to skip the line, since one fading from opaque to clear still
  // shows.
  if (startColor.a <= 0 && endColor.a <= 0) return;
  AddMesh(BuildMesh(), view.worldToOutput, out);
}

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
  DescribeBase(t);
  // "width" and "color" set both ends; they come first so explicit ends override them.
  t.Custom(
       "width", [](LineRenderer& l, const Json& j, LoadContext&) { if (j.is_number()) l.SetWidth(j.get<float>()); },
       [](const LineRenderer& l, SaveContext&) { return Json(l.startWidth); })
      .Custom(
          "color",
          [](LineRenderer& l, const Json& j, LoadContext& ctx) {
            // Starts as the current start colour, which both ends receive if Load leaves c
            // unchanged.
            Color c = l.startColor;
            Codec<Color>::Load(j, c, ctx);
            l.SetColor(c);
          },
          [](const LineRenderer& l, SaveContext& ctx) { return Codec<Color>::Save(l.startColor, ctx); })
      .Field("points", &LineRenderer::points)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("numCornerVertices", &LineRenderer::numCornerVertices)
      .Field("numCapVertices", &LineRenderer::numCapVertices);
}

}  // namespace engine
