/*
 * Turns a list of points into one triangle mesh. Draw emits a quad per segment, then discs over
 * the inner points and the ends. All of them go through one MeshBuilder, which is committed last
 * and samples a single sprite image, or none.
 */
#include "engine/ui/LineRenderer.h"

#include <cmath>

#include "engine/render/Shapes.h"

namespace engine::ui {

namespace {
constexpr int kFanSegments = 20;
constexpr float kPi = 3.14159265358979f;
}  // namespace

void UILineRenderer::Draw(const GraphicDrawArgs& args, DrawList& out) {
  if (points.empty() || lineWidth <= 0) return;
  static const std::shared_ptr<const Sprite> disc = Sprites::Get("builtin/circle");
  const Sprite* sp = disc && disc->image ? disc.get() : nullptr;
  MeshBuilder mb(args, sp ? sp->image : nullptr);
  const float hw = lineWidth * 0.5f;

  auto discAt = [&](Vec2 p) {
    if (sp) {
      mb.Quad({p.x - hw, p.y - hw, lineWidth, lineWidth}, SpriteUv(*sp, {0, 0}), SpriteUv(*sp, {1, 1}),
              color);
      return;
    }
    int c = mb.Vertex(p, {0, 0}, color);
    int prev = mb.Vertex({p.x + hw, p.y}, {0, 0}, color);
    for (int i = 1; i <= kFanSegments; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / kFanSegments;
      int cur = mb.Vertex({p.x + hw * std::cos(a), p.y + hw * std::sin(a)}, {0, 0}, color);
      mb.Triangle(c, prev, cur);
      prev = cur;
    }
  };

  // The sprite's middle row gives the cross-section of the disc: opaque with soft edges.
  const Vec2 uvSideA = sp ? SpriteUv(*sp, {0, 0.5f}) : Vec2{};
  const Vec2 uvSideB = sp ? SpriteUv(*sp, {1, 0.5f}) : Vec2{};
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec2 a = points[i], b = points[i + 1];
    Vec2 d = b - a;
    float len = d.Length();
    // Coinciding points have no direction, and hw / len below would divide by zero, so the segment
    // is skipped.
    if (len <= 1e-6f) continue;
    // This is d turned by 90 degrees and scaled to half the width: for d = {10, 0} and lineWidth
    // 4, hw / len is 0.2 and n is {0, 2}.
    Vec2 n = Vec2{-d.y, d.x} * (hw / len);
    int v0 = mb.Vertex(a + n, uvSideA, color);
    int v1 = mb.Vertex(b + n, uvSideA, color);
    int v2 = mb.Vertex(b - n, uvSideB, color);
    int v3 = mb.Vertex(a - n, uvSideB, color);
    mb.Triangle(v0, v1, v2);
    mb.Triangle(v0, v2, v3);
  }
  if (roundJoints)
    for (size_t i = 1; i + 1 < points.size(); ++i) discAt(points[i]);
  if (roundCaps) {
    discAt(points.front());
    // A single point gets one cap, so it shows as a dot and is not blended twice.
    if (points.size() > 1) discAt(points.back());
  }
  mb.Commit(out);
}

void UILineRenderer::Describe(TypeBuilder<UILineRenderer>& t) {
  DescribeGraphic(t);
  t.Field("points", &UILineRenderer::points)
      .Field("lineWidth", &UILineRenderer::lineWidth)
      .Field("roundJoints", &UILineRenderer::roundJoints)
      .Field("roundCaps", &UILineRenderer::roundCaps);
}

}  // namespace engine::ui
