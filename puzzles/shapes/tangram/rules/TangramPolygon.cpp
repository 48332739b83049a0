/*
 * Splits a simple polygon outline into triangles by ear clipping, and measures outlines and
 * triangle lists. The work is done on x and y in double precision, with one tolerance scaled to
 * the outline's size. Triangles are index triples into the caller's own point list, wound the same
 * way as the input. An empty result means the outline could not be triangulated.
 */
#include "puzzles/shapes/tangram/rules/TangramPolygon.h"

#include <algorithm>
#include <cmath>

namespace tangram {

namespace {

// Twice the signed area of o, a, b: positive for a left turn, near zero when collinear. Widening
// before subtracting avoids float rounding. (0, 0), (2, 0), (0, 3) gives 6.
double Cross(const TangramVec3& o, const TangramVec3& a, const TangramVec3& b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

bool Same(const TangramVec3& a, const TangramVec3& b) { return a.x == b.x && a.y == b.y; }

// p inside or on the triangle a, b, c (counter-clockwise).
bool InOrOn(const TangramVec3& p, const TangramVec3& a, const TangramVec3& b, const TangramVec3& c, double eps) {
  return Cross(a, b, p) >= -eps && Cross(b, c, p) >= -eps && Cross(c, a, p) >= -eps;
}

// Each segment's ends must lie clearly on opposite sides of the other. Shared ends and mere
// touches give false, so neighbouring sides need no special case.
bool ProperCross(const TangramVec3& a, const TangramVec3& b, const TangramVec3& c, const TangramVec3& d,
                 double eps) {
  const double d1 = Cross(a, b, c), d2 = Cross(a, b, d), d3 = Cross(c, d, a), d4 = Cross(c, d, b);
  return ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) && ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
}

}  // namespace

// Shoelace sum, positive for counter-clockwise outlines and 0 for fewer than three points. (0, 0),
// (2, 0), (2, 3), (0, 3) gives 6, and the reverse order gives -6.
double SignedArea(const std::vector<TangramVec3>& points) {
  double sum = 0;
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const TangramVec3& a = points[i];
    const TangramVec3& b = points[(i + 1) % n];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return sum / 2;
}

// Winding does not matter, but overlapping triangles are counted twice. One index out of range
// makes the whole result 0.
double TrianglesArea(const std::vector<TangramVec3>& points, const std::vector<int>& triangles) {
  double sum = 0;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    const int n = static_cast<int>(points.size());
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) return 0;
    sum += std::abs(Cross(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)],
                          points[static_cast<size_t>(c)])) / 2;
  }
  return sum;
}

std::vector<int> Triangulate(const std::vector<TangramVec3>& input) {
  // Work counter-clockwise over the indices of the distinct, non-collinear corners.
  double extent = 0;
  for (const auto& p : input) extent = std::max({extent, std::abs(static_cast<double>(p.x)), std::abs(static_cast<double>(p.y))});
  // Cross products are areas, so the tolerance grows with the square of the extent: 100 gives
  // 1e-5, and anything up to 1 keeps 1e-9.
  const double eps = 1e-9 * std::max(1.0, extent * extent);
  std::vector<int> idx;
  for (int i = 0; i < static_cast<int>(input.size()); ++i)
    if (idx.empty() || !Same(input[static_cast<size_t>(idx.back())], input[static_cast<size_t>(i)])) idx.push_back(i);
  // Removes a closing corner that repeats the first one.
  while (idx.size() > 1 && Same(input[static_cast<size_t>(idx.front())], input[static_cast<size_t>(idx.back())]))
    idx.pop_back();
  if (idx.size() < 3) return {};
  std::vector<TangramVec3> poly;
  for (int i : idx) poly.push_back(input[static_cast<size_t>(i)]);
  const double area = SignedArea(poly);
  if (std::abs(area) <= eps) return {};
  const bool reversed = area < 0;
  // With one fixed winding, a positive cross product means a convex corner in all the tests below.
  if (reversed) std::reverse(idx.begin(), idx.end());
  auto P = [&](int i) -> const TangramVec3& { return input[static_cast<size_t>(i)]; };
  // A self-crossing outline has no triangulation.
  const size_t n0 = idx.size();
  for (size_t i = 0; i < n0; ++i)
    for (size_t j = i + 1; j < n0; ++j)
      if (ProperCross(P(idx[i]), P(idx[(i + 1) % n0]), P(idx[j]), P(idx[(j + 1) % n0]), eps)) return {};
  // Collinear corners leave the working ring; they lie on the remaining sides.
  auto dropCollinear = [&](std::vector<int>& ring) {
    bool changed = true;
    while (changed && ring.size() >= 3) {
      changed = false;
      for (size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
        const size_t n = ring.size();
        const TangramVec3& a = P(ring[(i + n - 1) % n]);
        const TangramVec3& b = P(ring[i]);
        const TangramVec3& c = P(ring[(i + 1) % n]);
        if (std::abs(Cross(a, b, c)) <= eps || Same(a, b) || Same(b, c)) {
          ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
          changed = true;
          // Removing a corner changes its neighbours' angles, so the scan starts again.
          break;
        }
      }
    }
  };
  std::vector<int> ring = idx;
  std::vector<int> out;
  dropCollinear(ring);
  size_t guard = 0;
  while (ring.size() > 3) {
    // Each pass removes a corner or returns, so this limit is only a backstop.
    if (++guard > input.size() * input.size() + 16) return {};
    bool clipped = false;
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
      const int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
      if (Cross(P(ia), P(ib), P(ic)) <= eps) continue;  // reflex
      bool blocked = false;
      // Any other corner of the original outline inside or on the ear blocks it, unless it
      // sits on one of the ear's own corners.
      for (int k : idx) {
        if (k == ia || k == ib || k == ic) continue;
        const TangramVec3& q = P(k);
        // Equal corners that are not adjacent survive the earlier clean-up and have different
        // indices, hence the comparison by position.
        if (Same(q, P(ia)) || Same(q, P(ib)) || Same(q, P(ic))) continue;
        if (InOrOn(q, P(ia), P(ib), P(ic), eps)) {
          // A corner lying on the ear's outline sides (a - b or b - c) is fine.
          const bool onAB = std::abs(Cross(P(ia), P(ib), q)) <= eps;
          const bool onBC = std::abs(Cross(P(ib), P(ic), q)) <= eps;
          // A corner on the c - a side still blocks, because that side is the new cut and would
          // run through it.
          if ((onAB || onBC) && !(std::abs(Cross(P(ic), P(ia), q)) <= eps)) {
            // on an outline side of the ear, but only if it is on the side itself
            continue;
          }
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      // For a counter-clockwise square 0, 1, 2, 3 the first ear is {3, 0, 1}, which leaves {1, 2,
      // 3} as the last triangle.
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      dropCollinear(ring);
      clipped = true;
      break;
    }
    // No ear was found, so the triangles collected so far are discarded rather than returned as a
    // partial cover.
    if (!clipped) return {};
  }
  if (ring.size() == 3) {
    if (Cross(P(ring[0]), P(ring[1]), P(ring[2])) <= eps) return {};
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
  }
  if (reversed)
    for (size_t i = 0; i + 2 < out.size(); i += 3) std::swap(out[i], out[i + 2]);
  return out;
}

}  // namespace tangram
