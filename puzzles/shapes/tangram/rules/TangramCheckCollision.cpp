/*
 * Decides how points, segments and triangles lie to one another in x and y, keeping no state. One
 * relative tolerance, Approx, sits under the point-equality and point-on-segment tests. The
 * crossing test works in scaled integers, and its stricter variant then uses the tolerance tests
 * to drop mere contact. The triangle test follows the same pattern: weights first, then border
 * points are taken out.
 */
#include "puzzles/shapes/tangram/rules/TangramCheckCollision.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The product is formed in float before it is cut toward zero, so low digits of larger coordinates
// are already rounded; 4.5 becomes exactly 45000000.
int64_t Fixed(float v) {
  return static_cast<int64_t>(v * static_cast<float>(TangramCheckCollision::kFixedScale));
}

float Dist(const TangramVec3& a, const TangramVec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

TangramCheckCollision::FixedVector3::FixedVector3(const TangramVec3& p, int64_t multiplier) {
  const float m = static_cast<float>(multiplier);
  x = static_cast<int64_t>(p.x * m);
  y = static_cast<int64_t>(p.y * m);
  z = static_cast<int64_t>(p.z * m);
}

// The tolerance shrinks with the values, so near zero it is tight: 0 and 1e-7 differ, while 0 and
// 0 are equal thanks to the second bound.
bool TangramCheckCollision::Approx(float a, float b) {
  const float tol = std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                             std::numeric_limits<float>::denorm_min() * 8.f);
  return std::abs(b - a) < tol;
}

bool TangramCheckCollision::IsPointEqual(const TangramVec3& p1, const TangramVec3& p2) {
  return Approx(p1.x, p2.x) && Approx(p1.y, p2.y);
}

// A small sideways shift hardly lengthens the sum, so a point 0.005 off the middle of a segment 10
// long still counts as on it.
bool TangramCheckCollision::IsPointOnLine(const TangramVec3& p, const TangramVec3& p1, const TangramVec3& p2) {
  return Approx(Dist(p, p1) + Dist(p, p2), Dist(p1, p2));
}

bool TangramCheckCollision::IsIntersecting(const TangramVec3& a, const TangramVec3& b, const TangramVec3& c,
                                           const TangramVec3& d) {
  const int64_t xa = Fixed(a.x), ya = Fixed(a.y), xb = Fixed(b.x), yb = Fixed(b.y);
  const int64_t xc = Fixed(c.x), yc = Fixed(c.y), xd = Fixed(d.x), yd = Fixed(d.y);
  const int64_t dx1 = xb - xa, dy1 = yb - ya, dx2 = xd - xc, dy2 = yd - yc;
  // Products of coordinates up to 1e9 (board sizes of 100 units) stay within 64 bits.
  const int64_t den = dx1 * dy2 - dx2 * dy1;
  if (den == 0) return false;
  // s is the position along a-b, t along c-d. For (0,0)-(2,2) and (0,2)-(2,0), in unscaled units,
  // den is -8 and both numerators are -4, so s = t = 0.5.
  const float s = static_cast<float>(dx2 * (ya - yc) - dy2 * (xa - xc)) / static_cast<float>(den);
  const float t = static_cast<float>(dx1 * (ya - yc) - dy1 * (xa - xc)) / static_cast<float>(den);
  return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

bool TangramCheckCollision::IsIntersectingAlternative(const TangramVec3& a, const TangramVec3& b,
                                                      const TangramVec3& c, const TangramVec3& d) {
  if (!IsIntersecting(a, b, c, d)) return false;
  if (IsPointEqual(a, c) || IsPointEqual(a, d) || IsPointEqual(b, c) || IsPointEqual(b, d)) return false;
  if (IsPointOnLine(a, c, d) || IsPointOnLine(b, c, d) || IsPointOnLine(c, a, b) || IsPointOnLine(d, a, b))
    return false;
  return true;
}

bool TangramCheckCollision::IsPointInTriangle(const TangramVec3& p, const TangramVec3& p1, const TangramVec3& p2,
                                              const TangramVec3& p3) {
  const float den = (p2.y - p3.y) * (p1.x - p3.x) + (p3.x - p2.x) * (p1.y - p3.y);
  if (den == 0) return false;  // collinear corners: the weights would not be numbers
  const float a = ((p2.y - p3.y) * (p.x - p3.x) + (p3.x - p2.x) * (p.y - p3.y)) / den;
  const float b = ((p3.y - p1.y) * (p.x - p3.x) + (p1.x - p3.x) * (p.y - p3.y)) / den;
  const float c = 1 - a - b;
  // A comparison with NaN fails, so a degenerate triangle holds no point.
  if (!(a >= 0 && a <= 1 && b >= 0 && b <= 1 && c >= 0 && c <= 1)) return false;
  if (IsPointEqual(p, p1) || IsPointEqual(p, p2) || IsPointEqual(p, p3)) return false;
  if (IsPointOnLine(p, p1, p2) || IsPointOnLine(p, p2, p3) || IsPointOnLine(p, p3, p1)) return false;
  return true;
}
