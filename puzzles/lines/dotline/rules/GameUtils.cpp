/*
 * Holds the geometry and the encoding that the dot-line rules rest on. The first part tests how
 * segments meet, cross or overlap, and cuts lines into unit pieces or joins them again so that
 * different cuts of one figure can be compared. The later part packs dots and segments into
 * integers, turns steps into hints and back, and checks a stored level. Decoding does no range
 * checks of its own, so a record should pass ValidateLevel before its codes are used as board
 * positions.
 */
#include "puzzles/lines/dotline/rules/GameUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>

namespace DotLine {

namespace {
// Cross products of dot coordinates are whole numbers, so there this tolerance cleanly parts 0
// from 1; for distances and angles it absorbs rounding.
constexpr float kEps = 0.001f;

float Cross(Vec2f a, Vec2f b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2f a, Vec2f b) { return a.x * b.x + a.y * b.y; }
Vec2f Middle(Vec2f a, Vec2f b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }
}  // namespace

std::string Point::ToString() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "[Point:x:%d,y:%d]", x, y);
  return buf;
}

std::string PointPair::ToString() const { return "[PointPair:start:" + start.ToString() + ",end:" + end.ToString() + "]"; }

float GameUtils::Distance(Vec2f a, Vec2f b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Projects the point on the segment and clamps to its ends. For (0,0)-(4,0) and the point (6,0), t
// is 1.5, clamped to 1, and the distance is 2. A segment of no length gives the distance to p1.
float GameUtils::DistanceToSegment(Vec2f p1, Vec2f p2, Vec2f point) {
  const Vec2f d = p2 - p1;
  const float length2 = Dot(d, d);
  const float t = length2 <= 0 ? 0 : std::clamp(Dot(point - p1, d) / length2, 0.f, 1.f);
  return Distance(point, p1 + d * t);
}

// Answers 0 to 360 degrees, with y growing as in the board's rows. From (0,0) to (-1,1) theta is
// 45 and the result 135; straight towards smaller y it is 270.
float GameUtils::CalculateDegree(Vec2f start, Vec2f end) {
  const float dx = end.x - start.x, dy = end.y - start.y;
  const float theta = std::atan2(std::fabs(dy), std::fabs(dx)) * 57.29578f;
  if (std::fabs(dx) <= kEps) return dy < 0 ? theta + 180 : theta;
  if (dx > 0) return dy < 0 ? 360 - theta : theta;
  return dy > 0 ? 180 - theta : theta + 180;
}

// A point lies on the segment when its distances to both ends add up to the length; the ends
// themselves count. For (0,0)-(2,0), the point (1,1) gives about 2.83 against 2 and is off.
bool GameUtils::IsPointOnLine(Vec2f p1, Vec2f p2, Vec2f point) {
  return std::fabs(Distance(p1, p2) - (Distance(p1, point) + Distance(p2, point))) <= kEps;
}

// Like IsPointOnLine, but points nearer than distance to either end are refused, and the caller
// sets the tolerance.
bool GameUtils::IsPointOnLineInner(Vec2f p1, Vec2f p2, Vec2f point, float distance, float threshold) {
  if (Distance(p1, point) < distance || Distance(p2, point) < distance) return false;
  return std::fabs(Distance(p1, p2) - Distance(p1, point) - Distance(p2, point)) <= threshold;
}

bool GameUtils::IsLineCrossed(Vec2f p1, Vec2f p2, Vec2f q1, Vec2f q2, Vec2f& crossedPosition) {
  crossedPosition = {0, 0};
  // Boxes that do not overlap, or only share an edge, cannot hold a true crossing, so the exact
  // test is skipped.
  if (std::max(p1.x, p2.x) <= std::min(q1.x, q2.x) || std::min(p1.x, p2.x) >= std::max(q1.x, q2.x) ||
      std::max(p1.y, p2.y) <= std::min(q1.y, q2.y) || std::min(p1.y, p2.y) >= std::max(q1.y, q2.y))
    return false;
  return IsLineCrossedPerfer(p1, p2, q1, q2, crossedPosition);
}

// Tests on which side of one segment the other's ends lie: a1 and a2 place c and d against ab, a3
// and a4 place a and b against cd. Both pairs need opposite signs, so a touch at an end is no
// crossing. For (0,0)-(2,2) and (0,2)-(2,0) they are 4, -4, -4 and 4, t is 0.5 and the crossing is
// (1,1).
bool GameUtils::IsLineCrossedPerfer(Vec2f a, Vec2f b, Vec2f c, Vec2f d, Vec2f& crossedPosition) {
  crossedPosition = {0, 0};
  const float a1 = (a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x);
  const float a2 = (a.x - d.x) * (b.y - d.y) - (a.y - d.y) * (b.x - d.x);
  const float a3 = (c.x - a.x) * (d.y - a.y) - (c.y - a.y) * (d.x - a.x);
  const float a4 = a3 + a1 - a2;
  if (std::fabs(a1) <= kEps || std::fabs(a2) <= kEps || a1 * a2 >= 0 || std::fabs(a1 * a2) <= kEps) return false;
  if (std::fabs(a3) <= kEps || std::fabs(a4) <= kEps || a3 * a4 >= 0 || std::fabs(a3 * a4) <= kEps) return false;
  // a1 and a2 have opposite signs here, so the divisor cannot be zero.
  const float t = a3 / (a2 - a1);
  crossedPosition = a + (b - a) * t;
  return true;
}

// True when parallel segments share more than one point; position is then the middle of the shared
// part. (0,0)-(2,0) and (1,0)-(3,0) share 1 to 2 and answer (1.5,0).
bool GameUtils::IsLineOverLay(Vec2f a, Vec2f b, Vec2f c, Vec2f d, Vec2f& position) {
  position = {0, 0};
  if (std::fabs(Cross(a - b, c - d)) > kEps) return false;
  const bool cOn = IsPointOnLine(a, b, c), dOn = IsPointOnLine(a, b, d);
  auto hit = [&](Vec2f u, Vec2f v) {
    position = Middle(u, v);
    return true;
  };
  if (cOn && dOn && !Approximately(c, d)) return hit(c, d);
  // Both a and b are tried because c may coincide with one of them, and a shared end alone is no
  // overlap.
  if (cOn) {
    if (IsPointOnLine(c, d, a) && !Approximately(a, c)) return hit(a, c);
    if (IsPointOnLine(c, d, b) && !Approximately(b, c)) return hit(b, c);
    return false;
  }
  if (dOn) {
    if (IsPointOnLine(c, d, a) && !Approximately(a, d)) return hit(a, d);
    if (IsPointOnLine(c, d, b) && !Approximately(b, d)) return hit(b, d);
    return false;
  }
  if (IsPointOnLine(c, d, a) && IsPointOnLine(c, d, b) && !Approximately(a, b)) return hit(a, b);
  return false;
}

// Cuts a segment at each dot it passes through. From (0,0) to (4,2) the gcd is 2 and the step
// (2,1), giving (0,0)-(2,1) and (2,1)-(4,2). The gcd is never negative, so the step keeps the
// signs of dx and dy.
void GameUtils::SplitLineToList(std::vector<PointPair>& lineList, const PointPair& pointPair) {
  const int dx = pointPair.end.x - pointPair.start.x, dy = pointPair.end.y - pointPair.start.y;
  const int g = std::gcd(dx, dy);
  if (g == 0) return;  // both ends on one dot: no step
  const Point step(dx / g, dy / g);
  Point current = pointPair.start;
  for (int i = 0; i < g; ++i) {
    const Point next(current.x + step.x, current.y + step.y);
    const PointPair unit(current, next);
    if (std::find(lineList.begin(), lineList.end(), unit) == lineList.end()) lineList.push_back(unit);
    current = next;
  }
}

// The result is sorted and free of duplicates, so two figures cover the same ground exactly when
// their lists are equal.
std::vector<PointPair> GameUtils::SplitLinePoint(const std::vector<PointPair>& pointPairs) {
  std::vector<PointPair> out;
  std::set<PointPair> seen;
  for (const PointPair& p : pointPairs) {
    std::vector<PointPair> units;
    SplitLineToList(units, p);
    for (const PointPair& u : units)
      if (seen.insert(u).second) out.push_back(u);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Joins pieces of one direction into longer lines, working from the last piece back. The pieces
// 0-1, 1-2 and 2-3 of a row become 0-1 and 1-3, then 0-3.
std::vector<PointPair> GameUtils::CombindLinePoint(const std::vector<PointPair>& points) {
  std::vector<PointPair> sorted = points;
  std::sort(sorted.begin(), sorted.end());
  std::vector<float> keys;
  std::vector<std::vector<PointPair>> groups;
  for (const PointPair& p : sorted) {
    // Rounded so that tiny float differences do not split one direction into two groups. Pairs are
    // stored with start before end, so a line and its reverse share an angle.
    const float key = std::round(CalculateDegree(p.start.ToVec2(), p.end.ToVec2()) * 10000.f) / 10000.f;
    size_t g = 0;
    while (g < keys.size() && keys[g] != key) ++g;
    if (g == keys.size()) {
      keys.push_back(key);
      groups.emplace_back();
    }
    auto& group = groups[g];
    if (std::find(group.begin(), group.end(), p) == group.end()) group.push_back(p);
  }
  std::vector<PointPair> out;
  for (auto& g : groups) {
    for (int a = static_cast<int>(g.size()) - 1; a >= 1; --a) {
      const PointPair pa = g[static_cast<size_t>(a)];
      for (int i = a - 1; i >= 0; --i) {
        PointPair& pi = g[static_cast<size_t>(i)];
        bool removed = false;
        // Equal directions and a shared dot put both on one line, so they can be joined end to
        // end.
        if (pa.start == pi.end) {
          pi = PointPair(pi.start, pa.end);
          removed = true;
        } else if (pi.end == pa.end) {
          if (!IsPointOnLine(pi.start.ToVec2(), pi.end.ToVec2(), pa.start.ToVec2())) continue;
          removed = true;
        } else if (pi.start == pa.start) {
          if (!IsPointOnLine(pa.start.ToVec2(), pa.end.ToVec2(), pi.end.ToVec2())) continue;
          pi = pa;
          removed = true;
        } else {
          if (!IsPointOnLine(pi.start.ToVec2(), pi.end.ToVec2(), pa.start.ToVec2()) ||
              !IsPointOnLine(pi.start.ToVec2(), pi.end.ToVec2(), pa.end.ToVec2()))
            continue;
          removed = true;
        }
        if (removed) {
          // The merged line sits at a lower index, so the outer loop reaches it later and can join
          // it further.
          g.erase(g.begin() + a);
          break;
        }
      }
    }
    for (auto it = g.rbegin(); it != g.rend(); ++it)
      if (std::find(out.begin(), out.end(), *it) == out.end()) out.push_back(*it);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Point> GameUtils::GetLinePoints(const std::vector<int>& linePoints) {
  std::vector<Point> out;
  out.reserve(linePoints.size());
  for (int v : linePoints) out.push_back(SplitIntToPoint(v));
  return out;
}

bool GameUtils::Approximately(Vec2f point, Vec2f other) {
  return std::fabs(point.x - other.x) <= kEps && std::fabs(point.y - other.y) <= kEps;
}
bool GameUtils::Approximately(float a, float b, float threshold) { return std::fabs(a - b) <= threshold; }
bool GameUtils::ApproximatelyZero(float a, float threshold) { return std::fabs(a) <= threshold; }

// Rounds to five decimals, so that nearly equal results for one crossing can compare equal. The
// scaling is done in double because a float has only about seven significant digits.
Vec2f GameUtils::FixCrossPosition(Vec2f position) {
  auto r = [](float v) { return static_cast<float>(std::round(static_cast<double>(v) * 100000.0) / 100000.0); };
  return {r(position.x), r(position.y)};
}

// Assumes that c is on the line through a and b and checks only its place along it: a itself is
// excluded, b is included.
bool GameUtils::IsBetween(Vec2f a, Vec2f b, Vec2f c) {
  const Vec2f ab = b - a, ac = c - a;
  return Dot(ab, ac) > 0 && Dot(ab, ab) >= Dot(ac, ac);
}

// Writes each line as a unit normal and an offset, then solves the two equations. When the lines
// meet outside the segments the answer is false, but intersectPoint still holds the meeting point.
bool GameUtils::IsIntersecting(Vec2f l1_start, Vec2f l1_end, Vec2f l2_start, Vec2f l2_end, Vec2f& intersectPoint) {
  intersectPoint = {0, 0};
  auto normal = [](Vec2f s, Vec2f e) {
    const Vec2f d = e - s;
    const float len = std::hypot(d.x, d.y);
    return len > 0 ? Vec2f(-d.y / len, d.x / len) : Vec2f(0, 0);
  };
  const Vec2f n1 = normal(l1_start, l1_end), n2 = normal(l2_start, l2_end);
  const float c1 = Dot(n1, l1_start), c2 = Dot(n2, l2_start);
  const float det = n1.x * n2.y - n1.y * n2.x;
  // With unit normals this is the sine of the angle between the lines, so it vanishes for parallel
  // ones, and also for a segment of no length.
  if (std::fabs(det) <= 1e-6f) return false;
  intersectPoint = {(c1 * n2.y - c2 * n1.y) / det, (n1.x * c2 - n2.x * c1) / det};
  return IsBetween(l1_start, l1_end, intersectPoint) && IsBetween(l2_start, l2_end, intersectPoint);
}

// Slides the touch to the nearest place on the line. With start (0,0), end (4,0) and touch (2,3)
// the projection is 2, t is 0.5 and the result is (2,0).
Vec2f GameUtils::CaclulateEndPosition(Vec2f startPosition, Vec2f endPosition, Vec2f touchPosition) {
  const Vec2f u = startPosition - endPosition, w = startPosition - touchPosition;
  const float lu = std::hypot(u.x, u.y), lw = std::hypot(w.x, w.y);
  // A touch on the start itself, or a line of no length, rests at the start.
  if (lu <= 0 || lw <= 0) return startPosition;
  const float projected = Dot(u, w) / (lu * lw) * Distance(startPosition, touchPosition);
  const float t = std::clamp(projected / lu, 0.f, 1.f);
  return startPosition + (endPosition - startPosition) * t;
}

Vec2f BezierUtils::CalculateCubicBezierPoint(float t, Vec2f p0, Vec2f p1, Vec2f p2) {
  const float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

// segmentNum counts points, not the stretches between them: 5 gives t = 0, 0.25, 0.5, 0.75 and 1.
// A single point is handled apart, as it would divide by zero.
std::vector<Vec2f> BezierUtils::GetBeizerList(Vec2f startPoint, Vec2f controlPoint, Vec2f endPoint, int segmentNum) {
  std::vector<Vec2f> out;
  if (segmentNum <= 0) return out;
  if (segmentNum == 1) return {startPoint};
  for (int i = 0; i < segmentNum; ++i)
    out.push_back(CalculateCubicBezierPoint(static_cast<float>(i) / static_cast<float>(segmentNum - 1), startPoint,
                                            controlPoint, endPoint));
  return out;
}

// The result is no dot but two dot indexes, the smaller in x, so a segment gets the same code from
// either end.
Point Codec::CombinePoint(Point point, Point other) const {
  const int a = PointToIndex(point), b = PointToIndex(other);
  return Point(std::min(a, b), std::max(a, b));
}

int Codec::SegmentCode(const PointPair& pair) const {
  const Point c = CombinePoint(pair.start, pair.end);
  return ((c.x << GameUtils::COMBINE_SHIFT) & 0xFFFF) | (c.y & GameUtils::COMBINE_MASK);
}

std::vector<PointPair> Codec::DecompressDotLinePoints(const std::vector<int>& linePoints) const {
  std::vector<PointPair> out;
  out.reserve(linePoints.size());
  for (int code : linePoints) out.push_back(DecodeSegment(code));
  return out;
}

// Further splits in subStepList are not stored. A step that lacks its dot or its pair comes out as
// {0, 0}, the code of a double tap.
DotLineHint Codec::StepToHint(const DotLineStep& step) const {
  if (step.IsDoubleClick() || !step.point || !step.pointPair) return {};
  return DotLineHint{GameUtils::CombinePointToInt(step.point->x, step.point->y), SegmentCode(*step.pointPair)};
}

DotLineStep Codec::HintToStep(const DotLineHint& hint) const {
  DotLineStep step;
  // Both must be zero for a double tap; p alone may be 0 in a real drop.
  if (hint.p != 0 || hint.k != 0) {
    step.point = GameUtils::SplitIntToPoint(hint.p);
    step.pointPair = DecodeSegment(hint.k);
  }
  return step;
}

// The high byte is one dot index, the low byte the other. On a board of size 5, 775 is 3 * 256 + 7
// and names dots 3 and 7, both below 25.
bool Codec::ValidSegment(int code) const {
  if (code < 0 || code > 0xFFFF) return false;
  const int a = (code >> 8) & 0xFF, b = code & 0xFF;
  const int n = cellSize * cellSize;
  return a < n && b < n && a != b;
}

// Answers an empty string for a valid record, otherwise the first problem found. Empty extras are
// accepted, but a figure and starting lines are required.
std::string ValidateLevel(const DotLineLevel& level, int cellSize) {
  // A dot index must fit in one byte: size 16 has 256 dots, indexes 0 to 255, while 17 would need
  // 289.
  if (cellSize < 2 || cellSize > 16) return "board size " + std::to_string(cellSize) + " cannot be encoded";
  if (level.m < 0 || level.m > 2) return "unknown mode " + std::to_string(level.m);
  const Codec codec{cellSize};
  auto check = [&](const std::vector<int>& codes, const char* what) -> std::string {
    for (int c : codes)
      if (!codec.ValidSegment(c)) return std::string(what) + " holds the code " + std::to_string(c) + " outside the board";
    return {};
  };
  if (level.graphs.empty()) return "no target figure";
  if (level.lines.empty()) return "no starting lines";
  if (auto e = check(level.graphs, "graphs"); !e.empty()) return e;
  if (auto e = check(level.lines, "lines"); !e.empty()) return e;
  if (auto e = check(level.extras, "extras"); !e.empty()) return e;
  for (const DotLineHint& h : level.hints) {
    // Double taps are passed over first, since ValidSegment refuses a k of 0, whose two ends are
    // the same dot.
    if (h.p == 0 && h.k == 0) continue;
    const Point p = GameUtils::SplitIntToPoint(h.p);
    if (h.p < 0 || h.p > 0xFFFF || !codec.Inside(p)) return "a hint drops on a dot outside the board";
    if (!codec.ValidSegment(h.k)) return "a hint names the code " + std::to_string(h.k) + " outside the board";
  }
  return {};
}

}  // namespace DotLine
