/*
 * Cuts triangles to a rectangle, one edge after another, and appends what remains as a plain
 * triangle list with position, uv and color interpolated at the cuts.
 */
#include "engine/render/Clip.h"

#include <cmath>

namespace engine {

namespace {

Vertex Mix(const Vertex& p, const Vertex& q, float t) {
  return {Vec2::Lerp(p.pos, q.pos, t), Vec2::Lerp(p.uv, q.uv, t), Color::Lerp(p.color, q.color, t)};
}

// One Sutherland-Hodgman pass: keeps the part of the polygon where side(v) >= 0.
template <class Side>
void ClipPass(const std::vector<Vertex>& in, std::vector<Vertex>& out, Side side) {
  // The input and output must be different vectors, since the output is emptied before the input
  // is read.
  out.clear();
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const Vertex& p = in[i];
    const Vertex& q = in[(i + 1) % n];
    const float sp = side(p), sq = side(q);
    if (sp >= 0) out.push_back(p);
    // The signs differ here, so the divisor is not zero: distances 3 and -1 cut at t = 0.75.
    if ((sp >= 0) != (sq >= 0)) out.push_back(Mix(p, q, sp / (sp - sq)));
  }
}

}  // namespace

bool OutsideBounds(const Vertex& v, const Rect& bounds) {
  const float x = v.pos.x, y = v.pos.y;
  // Written as a negation so that a NaN coordinate counts as outside; points on the edge are
  // inside.
  return !(x >= bounds.xMin() && x <= bounds.xMax() && y >= bounds.yMin() && y <= bounds.yMax());
}

void ClipTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Rect& bounds, std::vector<Vertex>& out) {
  for (const Vertex* v : {&a, &b, &c})
    if (!std::isfinite(v->pos.x) || !std::isfinite(v->pos.y)) return;
  std::vector<Vertex> poly{a, b, c}, next;
  // Each of the four passes adds at most one corner to a convex polygon, so 3 + 4 = 7 fit.
  poly.reserve(8);
  next.reserve(8);
  const float x0 = bounds.xMin(), x1 = bounds.xMax(), y0 = bounds.yMin(), y1 = bounds.yMax();
  ClipPass(poly, next, [x0](const Vertex& v) { return v.pos.x - x0; });
  ClipPass(next, poly, [x1](const Vertex& v) { return x1 - v.pos.x; });
  ClipPass(poly, next, [y0](const Vertex& v) { return v.pos.y - y0; });
  // After an even number of passes the result is back in poly.
  ClipPass(next, poly, [y1](const Vertex& v) { return y1 - v.pos.y; });
  // A fan from the first corner: five corners give three triangles, fewer than three give none.
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    out.push_back(poly[0]);
    out.push_back(poly[i]);
    out.push_back(poly[i + 1]);
  }
}

}  // namespace engine
