/*
 * Answers questions about polygons and segments, and builds triangle meshes from outlines and
 * lines. Float coordinates are mostly widened to double for products, and near-zero decisions use
 * a tolerance that grows with the input's extent. The polygon algorithms drop repeated vertices
 * first and then work on index lists, so results still refer to the caller's points. Triangulate()
 * shrinks such a list one corner at a time, while Stroke() builds the joints first and then
 * connects them. No state is kept between calls.
 */
#include "engine/world/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::geom {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Relative tolerance: distances below this fraction of the input's extent are zero.
constexpr double kRelTol = 1e-6;

// Casting one factor makes the whole product double, so large coordinates lose no digits before
// the sum.
double Dot(Vec2 a, Vec2 b) { return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y; }
double Cross2(Vec2 a, Vec2 b) { return static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x; }

double Extent(std::span<const Vec2> pts) {
  Rect r = BoundingRect(pts);
  return std::max(r.width, r.height);
}

// A tolerance for distances among these points.
double Tolerance(std::span<const Vec2> pts) {
  // An extent of 100 gives a tolerance of 1e-4. When all points coincide the small fallback keeps
  // it positive.
  double e = Extent(pts);
  return e > 0 ? e * kRelTol : 1e-12;
}

// Compares each axis on its own, so the accepted area is a square around the point, not a circle.
bool Near(Vec2 a, Vec2 b, double tol) { return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol; }

double DistanceToSegmentD(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 q = ClosestPointOnSegment(p, a, b);
  return std::hypot(static_cast<double>(p.x) - q.x, static_cast<double>(p.y) - q.y);
}

// Vertex indices of a polygon without consecutive repeats (nor a closing repeat).
std::vector<int> DistinctVertices(std::span<const Vec2> poly, double tol) {
  // Each point is compared with the last one kept, so a run of tiny steps still adds a vertex once
  // it has moved far enough. Points that repeat but aren't neighbours stay, as in an outline
  // pinched at one point.
  std::vector<int> v;
  v.reserve(poly.size());
  for (int i = 0; i < static_cast<int>(poly.size()); ++i)
    if (v.empty() || !Near(poly[i], poly[v.back()], tol)) v.push_back(i);
  while (v.size() > 1 && Near(poly[v.front()], poly[v.back()], tol)) v.pop_back();
  return v;
}

double SignedAreaOf(std::span<const Vec2> poly, const std::vector<int>& idx) {
  double s = 0;
  const size_t n = idx.size();
  // Shoelace sum: for the unit square (0,0), (1,0), (1,1), (0,1) the terms are 0, 1, 1, 0, which
  // halve to an area of 1.
  for (size_t i = 0; i < n; ++i) s += Cross2(poly[idx[i]], poly[idx[(i + 1) % n]]);
  return s / 2;
}

// Turns the vector a quarter counter-clockwise, so for a travel direction it gives the left side:
// (1, 0) becomes (0, 1).
Vec2 Perp(Vec2 d) { return {-d.y, d.x}; }

Vec2 Rotate(Vec2 v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c)};
}

}  // namespace

double Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

double SignedArea(std::span<const Vec2> polygon) {
  double s = 0;
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) s += Cross2(polygon[i], polygon[(i + 1) % n]);
  return s / 2;
}

// In a self-crossing outline, lobes of opposite orientation cancel, so a symmetric figure eight
// has area 0.
double Area(std::span<const Vec2> polygon) { return std::abs(SignedArea(polygon)); }

bool IsCounterClockwise(std::span<const Vec2> polygon) { return SignedArea(polygon) > 0; }

Vec2 Centroid(std::span<const Vec2> polygon) {
  if (polygon.empty()) return {};
  const size_t n = polygon.size();
  // Relative to the first vertex to keep precision far from the origin.
  const Vec2 o = polygon[0];
  // Each edge forms a triangle with o whose centroid is (p + q) / 3, weighted by its cross product
  // c. a2 is twice the signed area, hence the division by 3 * a2 at the end.
  double a2 = 0, cx = 0, cy = 0;
  for (size_t i = 0; i < n; ++i) {
    Vec2 p = polygon[i] - o, q = polygon[(i + 1) % n] - o;
    double c = Cross2(p, q);
    a2 += c;
    cx += (static_cast<double>(p.x) + q.x) * c;
    cy += (static_cast<double>(p.y) + q.y) * c;
  }
  double tol = Tolerance(polygon);
  // a2 is an area, so it is compared with the tolerance squared. Below that the division would
  // blow up, and the vertex mean is used instead.
  if (std::abs(a2) <= tol * tol) {
    double sx = 0, sy = 0;
    for (Vec2 p : polygon) {
      sx += p.x;
      sy += p.y;
    }
    return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
  }
  return {static_cast<float>(o.x + cx / (3 * a2)), static_cast<float>(o.y + cy / (3 * a2))};
}

Rect BoundingRect(std::span<const Vec2> points) {
  if (points.empty()) return {};
  float x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (Vec2 p : points) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool IsConvex(std::span<const Vec2> polygon) {
  const double tol = Tolerance(polygon);
  std::vector<int> v = DistinctVertices(polygon, tol);
  const size_t n = v.size();
  if (n < 3) return false;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = polygon[v[i]], b = polygon[v[(i + 1) % n]], c = polygon[v[(i + 2) % n]];
    double cr = Cross(a, b, c);
    double len = std::hypot(static_cast<double>(c.x) - a.x, static_cast<double>(c.y) - a.y);
    // cr is the length of ac times b's distance from that line, so this asks whether b lies within
    // tol of it. The lower bound on len covers a and c coinciding.
    if (std::abs(cr) <= tol * std::max(len, tol)) {
      if (Dot(b - a, c - b) < 0) return false;  // folds back on itself
      continue;
    }
    int s = cr > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  // Turning the same way everywhere still allows a star that winds twice.
  return sign != 0 && IsSimple(polygon);
}

bool IsSimple(std::span<const Vec2> polygon) {
  const double tol = Tolerance(polygon);
  std::vector<int> v = DistinctVertices(polygon, tol);
  const size_t n = v.size();
  // Distinct vertices alone aren't enough: points on one line enclose no area and are rejected
  // here.
  if (n < 3 || std::abs(SignedAreaOf(polygon, v)) <= tol * tol) return false;
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = polygon[v[i]], b = polygon[v[(i + 1) % n]];
    for (size_t j = i + 1; j < n; ++j) {
      Vec2 c = polygon[v[j]], d = polygon[v[(j + 1) % n]];
      const bool nextTo = j == i + 1;           // b == c
      // The last edge ends where the first begins, so this pair is adjacent although its indices
      // are far apart.
      const bool wrapsTo = i == 0 && j == n - 1;  // d == a
      if (nextTo || wrapsTo) {
        // Adjacent edges may only share their common vertex: they must not fold onto each
        // other. Shared vertex s, far ends p (of this edge) and q (of the other).
        Vec2 s = nextTo ? b : a, p = nextTo ? a : b, q = nextTo ? d : c;
        // The far end q lies on the first edge's line and on the same side of s as p, so the two
        // edges overlap. A straight continuation has a negative dot product and passes.
        if (std::abs(Cross(s, p, q)) <= tol * std::max(1e-30, static_cast<double>((p - s).Length())) &&
            Dot(p - s, q - s) > 0)
          return false;
        continue;
      }
      // Touching counts as meeting, so an outline that returns to one of its earlier vertices
      // isn't simple.
      if (SegmentsIntersect(a, b, c, d)) return false;
    }
  }
  return true;
}

bool PointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  const Vec2 tri[3] = {a, b, c};
  const double tol = Tolerance(tri);
  Rect r = BoundingRect(tri);
  // In a very thin triangle, points far along its line are within tolerance of all three edge
  // lines. The box rejects them first.
  if (p.x < r.xMin() - tol || p.x > r.xMax() + tol || p.y < r.yMin() - tol || p.y > r.yMax() + tol) return false;
  auto side = [&](Vec2 u, Vec2 w) {
    // Dividing by the edge length turns the cross product into a distance that can be compared
    // with tol; the lower bound avoids dividing by zero when corners coincide.
    double len = std::max(static_cast<double>((w - u).Length()), 1e-30);
    double d = Cross(u, w, p) / len;  // signed distance from the edge line
    return d > tol ? 1 : (d < -tol ? -1 : 0);
  };
  int s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  bool neg = s1 < 0 || s2 < 0 || s3 < 0;
  bool pos = s1 > 0 || s2 > 0 || s3 > 0;
  // Either orientation works: a point is outside only if it is left of one edge and right of
  // another.
  if (!(neg && pos)) {
    // A degenerate triangle is its edges: the point must lie on one.
    if (std::abs(Cross(a, b, c)) <= tol * tol)
      return DistanceToSegmentD(p, a, b) <= tol || DistanceToSegmentD(p, b, c) <= tol ||
             DistanceToSegmentD(p, c, a) <= tol;
    return true;
  }
  return false;
}

bool PointInPolygon(Vec2 p, std::span<const Vec2> polygon) {
  const size_t n = polygon.size();
  if (n == 0) return false;
  const double tol = Tolerance(polygon);
  // Edges are tested first because the crossing count below may go either way for points on them.
  // This also handles one or two vertices, treated as a point or a segment.
  for (size_t i = 0; i < n; ++i)
    if (DistanceToSegmentD(p, polygon[i], polygon[(i + 1) % n]) <= tol) return true;
  if (n < 3) return false;
  // Even-odd rule: count edges crossing the horizontal ray to the right of p.
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    Vec2 a = polygon[i], b = polygon[j];
    // The strict test on both ends counts a vertex at the ray's height once. For p.y = 1, an edge
    // from y 0 to 1 doesn't count but one from 1 to 2 does. Horizontal edges never pass, so the
    // division can't be by zero.
    if ((a.y > p.y) != (b.y > p.y)) {
      double x = a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside;
}

Vec2 ClosestPointOnSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  double len2 = Dot(ab, ab);
  // A zero-length segment is just the point a, and has no direction to project onto.
  if (len2 <= 0) return a;
  double t = std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0);
  return {static_cast<float>(a.x + ab.x * t), static_cast<float>(a.y + ab.y * t)};
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) { return static_cast<float>(DistanceToSegmentD(p, a, b)); }

std::optional<Vec2> SegmentIntersection(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
  const Vec2 pts[4] = {a, b, c, d};
  const double tol = Tolerance(pts);
  const Vec2 r = b - a, s = d - c;
  const double rl = r.Length(), sl = s.Length();
  // Segments that are really points are settled first, since the later steps divide by both
  // lengths.
  if (rl <= tol) {
    if (DistanceToSegmentD(a, c, d) <= tol) return a;
    return std::nullopt;
  }
  if (sl <= tol) {
    // c may be up to tol off ab, so the result is moved onto ab.
    if (DistanceToSegmentD(c, a, b) <= tol) return ClosestPointOnSegment(c, a, b);
    return std::nullopt;
  }
  const double denom = Cross2(r, s);
  const Vec2 ac = c - a;
  // Parallel when the sine of the angle between them is negligible.
  if (std::abs(denom) > kRelTol * rl * sl) {
    // Solves a + t * r = c + u * s. For (0,0)-(4,0) and (1,-1)-(1,1), denom is 8, t = 2 / 8 = 0.25
    // and u = 4 / 8 = 0.5, so they meet at (1, 0).
    double t = Cross2(ac, s) / denom;
    double u = Cross2(ac, r) / denom;
    // t and u are fractions of a length, so the distance tolerance is divided by each segment's
    // length. Slight overshoot is accepted and then clamped back onto ab.
    const double tt = tol / rl, tu = tol / sl;
    if (t < -tt || t > 1 + tt || u < -tu || u > 1 + tu) return std::nullopt;
    t = std::clamp(t, 0.0, 1.0);
    return Vec2{static_cast<float>(a.x + r.x * t), static_cast<float>(a.y + r.y * t)};
  }
  // Parallel: they meet only when collinear and overlapping.
  if (std::abs(Cross2(ac, r)) / rl > tol) return std::nullopt;
  const double rr = Dot(r, r);
  // Projects c and d onto ab as fractions. With ab from x 0 to 4 and cd from 6 to 2, they are 1.5
  // and 0.5; sorted and limited to 0..1 the overlap starts at 0.5, which is x = 2.
  double t0 = Dot(c - a, r) / rr, t1 = Dot(d - a, r) / rr;
  if (t0 > t1) std::swap(t0, t1);
  const double lo = std::max(0.0, t0), hi = std::min(1.0, t1);
  if (lo > hi + tol / rl) return std::nullopt;
  return Vec2{static_cast<float>(a.x + r.x * lo), static_cast<float>(a.y + r.y * lo)};
}

bool SegmentsIntersect(Vec2 a, Vec2 b, Vec2 c, Vec2 d) { return SegmentIntersection(a, b, c, d).has_value(); }

std::vector<int> Triangulate(std::span<const Vec2> polygon) {
  std::vector<int> out;
  const double tol = Tolerance(polygon);
  std::vector<int> v = DistinctVertices(polygon, tol);
  if (v.size() < 3) return out;
  const double area = SignedAreaOf(polygon, v);
  if (std::abs(area) <= tol * tol) return out;
  // Only the index list is reversed, so the output still indexes the caller's array while every
  // convex corner has a positive cross product.
  if (area < 0) std::reverse(v.begin(), v.end());  // work counter-clockwise
  out.reserve((v.size() - 2) * 3);

  const double extent = Extent(polygon);
  // A corner whose triangle is thinner than the tolerance is treated as straight.
  auto straight = [&](Vec2 p0, Vec2 p1, Vec2 p2, double cr) {
    // cr divided by the base is the corner's height. The lower bound keeps the test meaningful
    // when the two neighbours coincide.
    double base = std::max(static_cast<double>((p2 - p0).Length()), tol);
    return std::abs(cr) <= tol * base || std::abs(cr) <= 1e-12 * extent * extent;
  };
  // Only looks for vertices that block the cut; the caller has already checked that the corner is
  // convex. Vertices on the triangle's boundary block it too, since PointInTriangle() includes
  // edges.
  auto isEar = [&](size_t k) {
    const size_t m = v.size();
    const int i0 = v[(k + m - 1) % m], i1 = v[k], i2 = v[(k + 1) % m];
    const Vec2 a = polygon[i0], b = polygon[i1], c = polygon[i2];
    for (size_t j = 0; j < m; ++j) {
      const int q = v[j];
      if (q == i0 || q == i1 || q == i2) continue;
      const Vec2 p = polygon[q];
      // A vertex touching a corner of the ear (a polygon pinched at a point) does not block it.
      if (Near(p, a, tol) || Near(p, b, tol) || Near(p, c, tol)) continue;
      if (PointInTriangle(p, a, b, c)) return false;
    }
    return true;
  };

  // k is the corner to try next, and sinceClip counts corners rejected since the last removal.
  // Each removal resets it, so more than m rejections mean that a whole turn found nothing.
  size_t k = 0, sinceClip = 0;
  while (v.size() > 3) {
    const size_t m = v.size();
    k %= m;
    const int i0 = v[(k + m - 1) % m], i1 = v[k], i2 = v[(k + 1) % m];
    const double cr = Cross(polygon[i0], polygon[i1], polygon[i2]);
    bool clip = false, emit = false;
    if (straight(polygon[i0], polygon[i1], polygon[i2], cr)) {
      clip = true;  // adds no area
    } else if (cr > 0 && isEar(k)) {
      clip = emit = true;
    } else if (++sinceClip > m) {
      // No ear in a full turn: the outline crosses itself. Clip the widest convex corner so
      // the rest still gets covered.
      size_t best = m;
      double bestCross = 0;
      for (size_t j = 0; j < m; ++j) {
        double c2 = Cross(polygon[v[(j + m - 1) % m]], polygon[v[j]], polygon[v[(j + 1) % m]]);
        if (c2 > bestCross) {
          bestCross = c2;
          best = j;
        }
      }
      // With no convex corner left, no further triangle would be counter-clockwise, and stopping
      // here prevents an endless loop.
      if (best == m) break;
      k = best;
      clip = emit = true;
    }
    if (!clip) {
      ++k;
      continue;
    }
    // Must come before the erase, which shifts the indices of the corner and its neighbours.
    // Straight corners are removed without a triangle.
    if (emit) {
      const size_t mm = v.size();
      out.push_back(v[(k + mm - 1) % mm]);
      out.push_back(v[k]);
      out.push_back(v[(k + 1) % mm]);
    }
    v.erase(v.begin() + static_cast<long>(k));
    sinceClip = 0;
    // The previous corner changed: look at it again first.
    k = (k + v.size() - 1) % v.size();
  }
  // The loop stops at three vertices, so the last triangle is added here. It is checked again
  // because forced cuts on a crossing outline can leave it flipped or flat. After an early break
  // more vertices remain and this is skipped.
  if (v.size() == 3) {
    const double cr = Cross(polygon[v[0]], polygon[v[1]], polygon[v[2]]);
    if (!straight(polygon[v[0]], polygon[v[1]], polygon[v[2]], cr) && cr > 0) {
      out.push_back(v[0]);
      out.push_back(v[1]);
      out.push_back(v[2]);
    }
  }
  return out;
}

double TrianglesArea(std::span<const Vec2> points, std::span<const int> triangles) {
  double s = 0;
  // An incomplete triple at the end is ignored, and triples with an index out of range are skipped
  // below.
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= static_cast<int>(points.size()) || b >= static_cast<int>(points.size()) ||
        c >= static_cast<int>(points.size()))
      continue;
    // Each triangle counts as positive whatever its orientation, so overlapping triangles are
    // counted more than once.
    s += std::abs(Cross(points[a], points[b], points[c])) / 2;
  }
  return s;
}

// Works in two passes over the cleaned points. The first adds each point's vertices and corner
// filling, and records in a Joint where the adjoining segments attach; the second joins
// neighbouring Joints with two triangles per segment. The mesh already in out is kept and
// extended.
void Stroke(std::span<const Vec2> input, const StrokeStyle& style, Mesh2D& out) {
  const double tol = Tolerance(input);
  std::vector<Vec2> p;
  p.reserve(input.size());
  for (Vec2 q : input)
    if (std::isfinite(q.x) && std::isfinite(q.y) && (p.empty() || !Near(q, p.back(), tol))) p.push_back(q);
  bool loop = style.loop;
  while (loop && p.size() > 1 && Near(p.front(), p.back(), tol)) p.pop_back();
  if (p.size() < 2) return;
  // Two points can't enclose anything, and a closing segment would run back over the first, so
  // they are drawn as an open line.
  if (loop && p.size() < 3) loop = false;

  const int n = static_cast<int>(p.size());
  const int segs = loop ? n : n - 1;
  // Negative counts act as 0, and the upper limit bounds the vertices added per joint.
  const int corner = std::clamp(style.cornerVertices, 0, 64);
  const int cap = std::clamp(style.capVertices, 0, 64);

  std::vector<Vec2> dir(segs);
  std::vector<double> len(segs);
  double total = 0;
  for (int k = 0; k < segs; ++k) {
    Vec2 d = p[(k + 1) % n] - p[k];
    len[k] = d.Length();
    // Neighbouring points are more than tol apart after the cleaning above, so the length isn't
    // zero.
    dir[k] = d / static_cast<float>(len[k]);
    total += len[k];
  }
  std::vector<float> halfWidth(n);
  std::vector<Color> color(n);
  double run = 0;
  for (int i = 0; i < n; ++i) {
    // t follows the distance travelled, not the point's index: points at 0, 1 and 4 along a line
    // get 0, 0.25 and 1. In a loop the total includes the closing segment, so the last point of a
    // square gets 0.75.
    float t = total > 0 ? static_cast<float>(run / total) : 0.f;
    halfWidth[i] = std::max(0.f, Lerp(style.startWidth, style.endWidth, t)) / 2;
    color[i] = Color::Lerp(style.startColor, style.endColor, t);
    if (i < segs) run += len[i];
  }

  auto add = [&](Vec2 pos, Color c) {
    out.positions.push_back(pos);
    out.colors.push_back(c);
    // Counts from the start of out, so indices stay right when the mesh already holds other
    // strokes.
    return static_cast<int>(out.positions.size() - 1);
  };
  auto tri = [&](int a, int b, int c) {
    out.indices.push_back(a);
    out.indices.push_back(b);
    out.indices.push_back(c);
  };
  // A fan from `hub` over vertices placed at `center + arm` rotated in `steps` equal parts
  // of `sweep`; `first` and `last` are the fan's existing end vertices.
  auto fan = [&](int hub, Vec2 center, Vec2 arm, double sweep, int steps, int first, int last, Color c) {
    int prev = first;
    for (int j = 1; j <= steps; ++j) {
      // Dividing by steps + 1 leaves the two ends to the existing vertices: a half turn with 2
      // steps adds points at 60 and 120 degrees.
      int cur = add(center + Rotate(arm, sweep * j / (steps + 1)), c);
      tri(hub, prev, cur);
      prev = cur;
    }
    tri(hub, prev, last);
  };

  struct Joint {
    // L and R are the left and right sides seen along the line. The incoming segment attaches to
    // the entry pair and the outgoing one to the exit pair.
    int entryL = -1, entryR = -1, exitL = -1, exitR = -1;
  };
  std::vector<Joint> joints(n);
  for (int i = 0; i < n; ++i) {
    const Vec2 P = p[i];
    const float h = halfWidth[i];
    const Color c = color[i];
    Joint& J = joints[i];
    const bool hasIn = loop || i > 0, hasOut = loop || i < n - 1;
    if (!hasIn || !hasOut) {
      const Vec2 d = hasOut ? dir[0] : dir[segs - 1];
      const Vec2 nn = Perp(d) * h;
      const int L = add(P + nn, c), R = add(P - nn, c);
      J = {L, R, L, R};
      if (cap > 0 && h > 0) {
        const int hub = add(P, c);
        // Start cap sweeps from the left side back around to the right; end cap forward.
        if (!hasIn)
          fan(hub, P, nn, kPi, cap, L, R, c);
        else
          fan(hub, P, -nn, kPi, cap, R, L, c);
      }
      continue;
    }
    // Segment i leaves point i, so the incoming one is i - 1; for point 0 of a loop this wraps to
    // the closing segment.
    const int a = (i + segs - 1) % segs, b = i;
    const Vec2 da = dir[a], db = dir[b];
    const Vec2 na = Perp(da), nb = Perp(db);
    const double cr = Cross2(da, db), dt = Dot(da, db);
    // A full reversal also has a cross product near 0, so dt > 0 is needed to keep it out of this
    // shortcut.
    if (std::abs(cr) < 1e-6 && dt > 0) {
      const int L = add(P + na * h, c), R = add(P - na * h, c);
      J = {L, R, L, R};
      continue;
    }
    const float inner = cr > 0 ? 1.f : -1.f;  // the side the line turns towards
    const float outer = -inner;
    // Offset lines on the inner side meet at P + inner * h * m, |m| = 1 / cos(turn / 2).
    const double onePlusDot = 1 + dt;
    // When the line doubles back, 1 + dt approaches 0 and the offset lines no longer meet, so m
    // can't be computed.
    const bool sharp = onePlusDot < 1e-6;
    Vec2 m{};
    // For a right-angle left turn na is (0, 1), nb is (-1, 0) and the divisor is 1, so m is (-1,
    // 1) with length about 1.41.
    if (!sharp) m = (na + nb) / static_cast<float>(onePlusDot);
    // How far the inner meeting point lies back along each segment: h * tan(turn / 2).
    const double retreat = sharp ? INFINITY : h * std::abs(cr) / onePlusDot;
    // If the meeting point lies further back than the shorter segment reaches, using it would fold
    // the mesh. A right angle with h 0.5 needs 0.5 on both sides, so a segment of 0.3 gets
    // separate inner corners around the centre.
    const bool innerMeets = retreat <= std::min(len[a], len[b]);

    const int Oa = add(P + na * (outer * h), c);
    int hub, innerEntry, innerExit;
    if (innerMeets) {
      hub = innerEntry = innerExit = add(P + m * (inner * h), c);
    } else {
      hub = add(P, c);
      innerEntry = add(P + na * (inner * h), c);
      innerExit = add(P + nb * (inner * h), c);
    }
    const int Ob = add(P + nb * (outer * h), c);
    if (corner > 0) {
      // atan2 gives the signed turn, so the fan sweeps from the incoming normal to the outgoing
      // one on either side: a right-angle left turn gives +90 degrees.
      fan(hub, P, na * (outer * h), std::atan2(cr, dt), corner, Oa, Ob, c);
    } else {
      // This equals the length of m. A right angle gives 1.41 and stays pointed at the default
      // limit of 4, while a 170 degree turn gives about 11.5 and is bevelled.
      const double miterLen = sharp ? INFINITY : std::sqrt(2 / onePlusDot);
      if (miterLen <= style.miterLimit) {
        const int M = add(P + m * (outer * h), c);
        tri(hub, Oa, M);
        tri(hub, M, Ob);
      } else {
        tri(hub, Oa, Ob);  // bevel
      }
    }
    // A positive inner means a left turn, so the inner vertices belong to the left side and the
    // outer ones to the right.
    if (inner > 0)
      J = {innerEntry, Oa, innerExit, Ob};
    else
      J = {Oa, innerEntry, Ob, innerExit};
  }
  for (int k = 0; k < segs; ++k) {
    const Joint& s = joints[k];
    // The modulo brings a loop's last segment back to joint 0; an open line never reaches the
    // wrap.
    const Joint& e = joints[(k + 1) % n];
    tri(s.exitL, s.exitR, e.entryR);
    tri(s.exitL, e.entryR, e.entryL);
  }
}

Mesh2D Stroke(std::span<const Vec2> points, const StrokeStyle& style) {
  Mesh2D m;
  Stroke(points, style, m);
  return m;
}

}  // namespace engine::geom
