/*
 * Decides whether a moved tangram body can rest where it was dropped, by running increasingly
 * indirect geometric tests and stopping at the first hit. World corners and triangle indices are
 * built once per body, and every later test reads only those, so no state is kept between calls.
 * Outline tests walk the corners in ring order, while area tests go through the triangles, so a
 * body without triangles has no interior here. The board edge is looked at only after all piece
 * tests have passed. The shadow rectangle has a separate, looser edge test outside that cascade.
 */
#include "puzzles/shapes/tangram/rules/TangramOverlap.h"

#include <cstddef>

#include "puzzles/shapes/tangram/rules/TangramCheckCollision.h"

namespace {

using CC = TangramCheckCollision;

TangramVec3 Lerp(const TangramVec3& a, const TangramVec3& b, float t) { return a + (b - a) * t; }

// Calls f on each triangle until f returns true, and returns whether that happened, so callers use
// true both as "found" and as "stop". One or two leftover indices at the end are ignored.
template <class F>
bool EachTriangle(const TangramBody& b, F&& f) {
  const auto& t = b.triangles;
  const size_t n = b.world.size();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const auto i0 = static_cast<size_t>(t[i]), i1 = static_cast<size_t>(t[i + 1]), i2 = static_cast<size_t>(t[i + 2]);
    // A negative index becomes a huge size_t in the cast, so this one comparison rejects it too.
    if (i0 >= n || i1 >= n || i2 >= n) continue;
    if (f(b.world[i0], b.world[i1], b.world[i2])) return true;
  }
  return false;
}

}  // namespace

// Corner order is kept, because the copied triangle indices point into it. Depth comes from p
// alone. A corner (2, 1) at scale 0.5 and position (3, 4) lands on (4, 4.5).
TangramBody TangramBody::Of(const TangramPieceData& piece, float s, const TangramVec3& p, bool inSelectArea) {
  TangramBody b;
  b.world.reserve(piece.vertexs.size());
  for (const auto& v : piece.vertexs) b.world.push_back({v.x * s + p.x, v.y * s + p.y, p.z});
  b.triangles = piece.triangles;
  b.inSelectArea = inSelectArea;
  return b;
}

bool TangramOverlap::checkInside(const TangramVec3& point, const TangramBody& q) {
  return EachTriangle(q, [&](const TangramVec3& a, const TangramVec3& b, const TangramVec3& c) {
    return CC::IsPointInTriangle(point, a, b, c);
  });
}

int TangramOverlap::checkCollision(const std::vector<TangramBody>& all, int m, const TangramLayoutMath::Board& board,
                                   const Random& random) {
  if (m < 0 || m >= static_cast<int>(all.size())) return COLLISION_NO;
  const TangramBody& M = all[static_cast<size_t>(m)];
  const size_t n = M.world.size();
  // 1. Edge crossings, and edges running along another piece's edges.
  for (size_t e = 0; e < n; ++e) {
    const TangramVec3& e1 = M.world[e];
    const TangramVec3& e2 = M.world[(e + 1) % n];
    for (size_t qi = 0; qi < all.size(); ++qi) {
      if (static_cast<int>(qi) == m || all[qi].inSelectArea) continue;
      const TangramBody& Q = all[qi];
      const size_t qn = Q.world.size();
      int touches = 0;
      for (size_t f = 0; f < qn; ++f) {
        const TangramVec3& f1 = Q.world[f];
        const TangramVec3& f2 = Q.world[(f + 1) % qn];
        if (!CC::IsIntersecting(e1, e2, f1, f2)) continue;
        // Neighbours that meet corner to corner intersect there legitimately, so such a pair is
        // neither a crossing nor a touch.
        if (CC::IsPointEqual(e1, f1) || CC::IsPointEqual(e1, f2) || CC::IsPointEqual(e2, f1) ||
            CC::IsPointEqual(e2, f2))
          continue;
        // The segments meet although no end of either lies on the other, so they cross in their
        // interiors and the outlines overlap.
        if (!CC::IsPointOnLine(e1, f1, f2) && !CC::IsPointOnLine(e2, f1, f2) && !CC::IsPointOnLine(f1, e1, e2) &&
            !CC::IsPointOnLine(f2, e1, e2))
          return static_cast<int>(qi);
        // What remains is a T-shaped contact or a run along the other edge, which does not prove
        // an overlap by itself.
        ++touches;
      }
      // An edge touching Q's outline twice may pass through Q or only lie against it. A point 30%
      // along the edge tells the two apart.
      if (touches >= 2 && checkInside(Lerp(e1, e2, 0.3f), Q)) return static_cast<int>(qi);
    }
  }
  if (int r = checkTranglesCollision(all, m); r != COLLISION_NO) return r;
  if (int r = checkPointInside(all, m); r != COLLISION_NO) return r;
  if (int r = checkInside(all, m); r != COLLISION_NO) return r;
  // Both directions are needed: each call tests only the first body's corners against the second's
  // outline, so a small piece lying on a large one shows up in one direction only.
  for (size_t i = 0; i < all.size(); ++i) {
    const bool same = static_cast<int>(i) == m;
    if (checkOver(M, all[i], same, random) || checkOver(all[i], M, same, random)) return static_cast<int>(i);
  }
  if (int r = checkSideInside(all, m); r != COLLISION_NO) return r;
  // Coming last, the edge verdict never hides an overlap: a piece that sticks out and also covers
  // another reports the other piece.
  return checkOutSideEdge(M, board) ? COLLISION_EDGE : COLLISION_NO;
}

// Compares all nine side pairs of two triangles, inner diagonals included. M's triangles form the
// outer loop, so the result belongs to the first of them that hits, which need not be the lowest
// list position.
int TangramOverlap::checkTranglesCollision(const std::vector<TangramBody>& all, int m) {
  const TangramBody& M = all[static_cast<size_t>(m)];
  int hit = COLLISION_NO;
  EachTriangle(M, [&](const TangramVec3& a, const TangramVec3& b, const TangramVec3& c) {
    const TangramVec3 t[3] = {a, b, c};
    for (size_t qi = 0; qi < all.size(); ++qi) {
      // Only the moved body is skipped; bodies in the select area are compared as well.
      if (static_cast<int>(qi) == m) continue;
      const bool found = EachTriangle(all[qi], [&](const TangramVec3& d, const TangramVec3& e, const TangramVec3& f) {
        const TangramVec3 u[3] = {d, e, f};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            if (CC::IsIntersectingAlternative(t[i], t[(i + 1) % 3], u[j], u[(j + 1) % 3])) return true;
        return false;
      });
      if (found) {
        hit = static_cast<int>(qi);
        return true;
      }
    }
    return false;
  });
  return hit;
}

int TangramOverlap::checkPointInside(const std::vector<TangramBody>& all, int m) {
  const TangramBody& M = all[static_cast<size_t>(m)];
  int hit = COLLISION_NO;
  EachTriangle(M, [&](const TangramVec3& t0, const TangramVec3& t1, const TangramVec3& t2) {
    // The sample weighs the corners 0.195, 0.7175 and 0.0875, so it is strictly inside the
    // triangle. For (0, 0), (10, 0), (0, 10) it is (7.175, 0.875).
    const TangramVec3 sample = Lerp(Lerp(t0, t1, 0.7f), Lerp(t1, t2, 0.25f), 0.35f);
    for (size_t qi = 0; qi < all.size(); ++qi) {
      if (static_cast<int>(qi) == m) continue;
      if (checkInside(sample, all[qi])) {
        hit = static_cast<int>(qi);
        return true;
      }
    }
    return false;
  });
  return hit;
}

// Tests M's corners in the others, not the others' corners in M.
int TangramOverlap::checkInside(const std::vector<TangramBody>& all, int m) {
  const TangramBody& M = all[static_cast<size_t>(m)];
  for (const TangramVec3& v : M.world)
    for (size_t qi = 0; qi < all.size(); ++qi) {
      if (static_cast<int>(qi) == m) continue;
      if (checkInside(v, all[qi])) return static_cast<int>(qi);
    }
  return COLLISION_NO;
}

// True when every corner of a lies on b's outline and a sample point of a is inside b. The sample
// is needed because a piece filling a notch of b also has all its corners on that outline, yet
// covers nothing.
bool TangramOverlap::checkOver(const TangramBody& a, const TangramBody& b, bool same, const Random& random) {
  if (same || b.inSelectArea) return false;
  const size_t bn = b.world.size();
  for (const TangramVec3& v : a.world) {
    bool on = false;
    for (size_t f = 0; f < bn && !on; ++f) on = CC::IsPointOnLine(v, b.world[f], b.world[(f + 1) % bn]);
    if (!on) return false;
  }
  const int k = static_cast<int>(a.triangles.size() / 3);
  if (k == 0) return false;
  int pick = 0;
  // A draw is made only here, after the corners have passed and with several triangles to choose
  // from, so the number of draws depends on the layout.
  if (k > 1) pick = random ? random(0, k - 1) : 0;
  if (pick < 0 || pick >= k) pick = 0;
  const auto i0 = static_cast<size_t>(a.triangles[static_cast<size_t>(pick * 3)]);
  const auto i1 = static_cast<size_t>(a.triangles[static_cast<size_t>(pick * 3 + 1)]);
  const auto i2 = static_cast<size_t>(a.triangles[static_cast<size_t>(pick * 3 + 2)]);
  if (i0 >= a.world.size() || i1 >= a.world.size() || i2 >= a.world.size()) return false;
  const TangramVec3 sample =
      Lerp(Lerp(a.world[i0], a.world[i1], 0.6f), Lerp(a.world[i1], a.world[i2], 0.6f), 0.6f);
  return checkInside(sample, b);
}

int TangramOverlap::checkSideInside(const std::vector<TangramBody>& all, int m) {
  const TangramBody& M = all[static_cast<size_t>(m)];
  int hit = COLLISION_NO;
  EachTriangle(M, [&](const TangramVec3& a, const TangramVec3& b, const TangramVec3& c) {
    for (size_t qi = 0; qi < all.size(); ++qi) {
      if (static_cast<int>(qi) == m) continue;
      const bool found = EachTriangle(all[qi], [&](const TangramVec3& d, const TangramVec3& e, const TangramVec3& f) {
        // Sides are sampled in both directions, since a large triangle's sides can all run outside
        // a small one it covers. A side from (0, 0) to (10, 0) is sampled at (3.5, 0).
        return CC::IsPointInTriangle(Lerp(a, b, 0.35f), d, e, f) || CC::IsPointInTriangle(Lerp(b, c, 0.35f), d, e, f) ||
               CC::IsPointInTriangle(Lerp(c, a, 0.35f), d, e, f) || CC::IsPointInTriangle(Lerp(d, e, 0.35f), a, b, c) ||
               CC::IsPointInTriangle(Lerp(e, f, 0.35f), a, b, c) || CC::IsPointInTriangle(Lerp(f, d, 0.35f), a, b, c);
      });
      if (found) {
        hit = static_cast<int>(qi);
        return true;
      }
    }
    return false;
  });
  return hit;
}

bool TangramOverlap::checkOutSideEdge(const TangramBody& m, const TangramLayoutMath::Board& board) {
  const float lo = board.sx, hi = board.sx + board.W, loY = board.sy, hiY = board.sy + board.W;
  for (const TangramVec3& v : m.world) {
    // Approx lets a corner that rounding pushed slightly past the border still count as on the
    // board.
    if (v.x < lo && !CC::Approx(v.x, lo)) return true;
    if (v.x > hi && !CC::Approx(v.x, hi)) return true;
    if (v.y < loY && !CC::Approx(v.y, loY)) return true;
    if (v.y > hiY && !CC::Approx(v.y, hiY)) return true;
  }
  return false;
}

bool TangramOverlap::checkOutRectangleOutSideEdge(const std::vector<TangramVec3>& rectangle, float s,
                                                  const TangramVec3& shadowPos,
                                                  const TangramLayoutMath::Board& board) {
  // Half a cell of slack on each side: with W = 10 and N = 10, h is 0.5, and a board starting at 0
  // accepts -0.5 to 10.5. A board without cells gets no slack.
  const float h = board.N > 0 ? board.W * 0.5f / static_cast<float>(board.N) : 0;
  for (const TangramVec3& r : rectangle) {
    const float x = r.x * s + shadowPos.x, y = r.y * s + shadowPos.y;
    if (y > board.sy + board.W + h || y < board.sy - h || x < board.sx - h || x > board.sx + board.W + h)
      return true;
  }
  return false;
}
