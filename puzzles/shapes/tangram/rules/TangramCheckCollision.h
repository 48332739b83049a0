// TangramCheckCollision: plane tests on points (z ignored) for the tangram overlap test, the
// level generator and the hand-drawing editor.
//
// Contract:
// - Approx(a, b): |b - a| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float).
// - IsPointEqual: both coordinates Approx. IsPointOnLine(p, p1, p2): d(p, p1) + d(p, p2) is
//   Approx d(p1, p2) (plane distances), so a point beyond an end is not on the segment.
// - IsIntersecting: in fixed point (each coordinate times 10,000,000 as a float, truncated to
//   64 bits), the segments meet with 0 <= s, t <= 1, ends included; parallel or collinear
//   segments never intersect.
// - IsIntersectingAlternative: a proper crossing - they intersect, share no end and no end
//   lies on the other segment.
// - IsPointInTriangle: strictly inside (barycentric weights in [0, 1], not on a corner, not
//   on an edge); a degenerate triangle contains no point.
// Includes nothing of the engine.
#pragma once

#include <cstdint>

#include "puzzles/shapes/tangram/rules/TangramRecords.h"

class TangramCheckCollision {
 public:
  struct FixedVector3 {
    int64_t x = 0, y = 0, z = 0;
    FixedVector3(const TangramVec3& p, int64_t multiplier);
  };
  static constexpr int64_t kFixedScale = 10000000;

  static bool Approx(float a, float b);
  static bool IsPointEqual(const TangramVec3& p1, const TangramVec3& p2);
  static bool IsPointOnLine(const TangramVec3& p, const TangramVec3& p1, const TangramVec3& p2);
  static bool IsIntersecting(const TangramVec3& a, const TangramVec3& b, const TangramVec3& c,
                             const TangramVec3& d);
  static bool IsIntersectingAlternative(const TangramVec3& a, const TangramVec3& b, const TangramVec3& c,
                                        const TangramVec3& d);
  static bool IsPointInTriangle(const TangramVec3& p, const TangramVec3& p1, const TangramVec3& p2,
                                const TangramVec3& p3);
};
