/*
 * Tests a level in stages and returns the first failure as text, or an empty text when it passes.
 * Checks on single pieces come first, since the area sum, the point sampling and the drop verdict
 * use what that loop gathers. The shipped-level check runs this sequence before it measures
 * thickness. Separately, a level is reduced to a comparable key by writing its outlines in a
 * canonical form under eight turns and mirrors and keeping the least text.
 */
#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramCheckCollision.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramOverlap.h"
#include "puzzles/shapes/tangram/rules/TangramPolygon.h"

namespace tangram {

namespace {

// Accepts odd multiples of one half: 1.5 doubles to 3 and passes, 2.0 doubles to 4 and fails.
// Corners are stored around a cell centre, which itself lies on a half, so such offsets land on
// whole grid points of the board.
bool HalfLattice(float v) {
  const float twice = v * 2;
  return std::abs(twice - std::round(twice)) < 1e-5f && std::abs(std::fmod(std::abs(std::round(twice)), 2.f) - 1) < 1e-5f;
}

bool Crosses(const std::vector<TangramVec3>& v) {
  const size_t m = v.size();
  for (size_t i = 0; i < m; ++i)
    for (size_t j = i + 1; j < m; ++j)
      if (TangramCheckCollision::IsIntersectingAlternative(v[i], v[(i + 1) % m], v[j], v[(j + 1) % m])) return true;
  return false;
}

bool InPolygon(double x, double y, const std::vector<TangramVec3>& v) {
  bool in = false;
  const size_t n = v.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = v[i].x, yi = v[i].y, xj = v[j].x, yj = v[j].y;
    // An edge crossed to the right of the point flips the flag, so an odd count means inside. The
    // first test holds only when the end heights differ, which also keeps the divisor from being
    // zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

}  // namespace

std::string ValidateLevel(const LevelData& level, BoardCover cover) {
  const int N = CellsOf(level);
  TangramLayoutMath::Board board;
  // A side of N makes a cell one unit long, so corners, areas and the limit N share one unit.
  board.N = N;
  board.W = static_cast<float>(N);
  std::vector<const TangramPieceData*> all;
  for (const auto& p : level.pieces) all.push_back(&p);
  for (const auto& p : level.obstaclePieces) all.push_back(&p);
  if (level.pieces.empty()) return "no movable piece";
  std::vector<std::vector<TangramVec3>> placed;
  std::vector<TangramBody> bodies;
  double total = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const TangramPieceData& p = *all[i];
    const std::string who = "piece " + std::to_string(i);
    if (p.vertexs.size() < 3) return who + " has fewer than three corners";
    for (const auto& v : p.vertexs)
      if (!HalfLattice(v.x) || !HalfLattice(v.y)) return who + " has a corner off the lattice";
    if (p.centerIndex < 0 || p.centerIndex >= N * N) return who + " has its centre cell off the board";
    const double area = std::abs(SignedArea(p.vertexs));
    if (area <= 0) return who + " has no area";
    if (Crosses(p.vertexs)) return who + " crosses itself";
    const std::vector<int> tri(p.triangles.begin(), p.triangles.end());
    if (tri.size() % 3 != 0 || std::abs(TrianglesArea(p.vertexs, tri) - area) > 1e-4)
      return who + " has a triangulation that does not cover it";
    const TangramVec3 at = TangramLayoutMath::getCorrectPosition(board, p);
    TangramBody body = TangramBody::Of(p, 1, at, false);
    for (const auto& v : body.world)
      if (v.x < -1e-4f || v.y < -1e-4f || v.x > N + 1e-4f || v.y > N + 1e-4f) return who + " reaches beyond the board";
    // The corners are copied before the next line moves the body away; in the other order they
    // could be gone.
    placed.push_back(body.world);
    bodies.push_back(std::move(body));
    total += area;
  }
  const double boardArea = static_cast<double>(N) * N;
  if (cover == BoardCover::Whole ? std::abs(total - boardArea) > 1e-3 : total > boardArea + 1e-3)
    return "the pieces' areas sum to " + std::to_string(total) + ", not " + std::to_string(N * N);
  // Sample points off every lattice line and diagonal: each covered by exactly one piece.
  constexpr int kPerCell = 4;
  // An overlap and an equally large gap cancel out in the area sum, so points are sampled as well:
  // 16 per cell, or 1600 on a board of 10 cells a side.
  for (int i = 0; i < N * kPerCell; ++i)
    for (int j = 0; j < N * kPerCell; ++j) {
      const double x = (i + 0.5 + 0.0123) / kPerCell, y = (j + 0.5 + 0.0371) / kPerCell;
      int covered = 0;
      for (const auto& poly : placed) covered += InPolygon(x, y, poly) ? 1 : 0;
      if (covered > 1 || (covered == 0 && cover == BoardCover::Whole))
        return "the point (" + std::to_string(x) + ", " + std::to_string(y) + ") is covered " + std::to_string(covered) +
               " times";
    }
  for (size_t i = 0; i < bodies.size(); ++i) {
    // The function passed in returns its first argument, so it brings no randomness into the
    // verdict.
    const int verdict = TangramOverlap::checkCollision(bodies, static_cast<int>(i), board, [](int a, int) { return a; });
    if (verdict != TangramOverlap::COLLISION_NO)
      return "piece " + std::to_string(i) + " is refused at its place (" + std::to_string(verdict) + ")";
  }
  return "";
}

namespace {

double SegmentDistance(const TangramVec3& p, const TangramVec3& a, const TangramVec3& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  // The clamp keeps the nearest point on the segment: for (3, 1) against (0, 0)-(2, 0), t falls
  // from 1.5 to 1 and the distance is that to the end, about 1.414.
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

using Corner = std::pair<int, int>;  // doubled lattice coordinates

// The piece's outline turned or mirrored (t: bit 0 swaps x and y, bit 1 negates x, bit 2
// negates y), moved to start at 0, 0, read from the corner and in the direction that give the
// least sequence.
std::vector<Corner> CanonicalOutline(const TangramPieceData& piece, int t) {
  std::vector<Corner> v;
  for (const TangramVec3& c : piece.vertexs) {
    // Doubling turns half-cell values into integers, so outlines compare exactly; 1.5 becomes 3.
    int x = static_cast<int>(std::lround(c.x * 2)), y = static_cast<int>(std::lround(c.y * 2));
    if (t & 1) std::swap(x, y);
    if (t & 2) x = -x;
    if (t & 4) y = -y;
    v.push_back({x, y});
  }
  if (v.empty()) return v;
  const Corner low = *std::min_element(v.begin(), v.end());
  for (Corner& c : v) c = {c.first - low.first, c.second - low.second};
  std::vector<Corner> best;
  for (int dir = 0; dir < 2; ++dir) {
    for (size_t start = 0; start < v.size(); ++start) {
      std::vector<Corner> seq;
      for (size_t k = 0; k < v.size(); ++k) seq.push_back(v[(start + k) % v.size()]);
      if (best.empty() || seq < best) best = seq;
    }
    // The second pass reads the corners in the opposite direction; it is needed because a mirrored
    // outline has its winding flipped.
    std::reverse(v.begin(), v.end());
  }
  return best;
}

}  // namespace

float PieceThickness(const TangramPieceData& piece) {
  const auto& v = piece.vertexs;
  const size_t m = v.size();
  double thinnest = 1e9;
  for (size_t i = 0; i < m; ++i)
    for (size_t e = 0; e < m; ++e) {
      const size_t f = (e + 1) % m;
      // Edges that end at the corner would give a distance of zero. With fewer than three corners
      // nothing is measured and 1e9 comes back.
      if (e == i || f == i) continue;
      thinnest = std::min(thinnest, SegmentDistance(v[i], v[e], v[f]));
    }
  return static_cast<float>(thinnest);
}

std::string LevelShapeKey(const LevelData& level) {
  std::string best;
  // One t applies to the whole level in a pass, and sorting removes the piece order. A one-cell
  // square alone on a board of 10 gives "10:0,0 0,2 2,2 2,0 |".
  for (int t = 0; t < 8; ++t) {
    std::vector<std::vector<Corner>> shapes;
    for (const auto& p : level.pieces) shapes.push_back(CanonicalOutline(p, t));
    for (const auto& p : level.obstaclePieces) shapes.push_back(CanonicalOutline(p, t));
    std::sort(shapes.begin(), shapes.end());
    std::string key = std::to_string(CellsOf(level)) + ":";
    for (const auto& shape : shapes) {
      for (const Corner& c : shape) key += std::to_string(c.first) + "," + std::to_string(c.second) + " ";
      key += "|";
    }
    if (best.empty() || key < best) best = key;
  }
  return best;
}

std::string ValidateShippedLevel(const LevelData& level) {
  std::string reason = ValidateLevel(level);
  if (!reason.empty()) return reason;
  // The slack of 1e-4 lets a piece of exactly half a cell pass despite rounding. Obstacle pieces
  // are not measured.
  for (size_t i = 0; i < level.pieces.size(); ++i)
    if (PieceThickness(level.pieces[i]) < 0.5f - 1e-4f) return "piece " + std::to_string(i) + " is thinner than half a cell";
  return "";
}

}  // namespace tangram
