#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"

#include <cmath>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramCheckCollision.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramOverlap.h"
#include "puzzles/shapes/tangram/rules/TangramPolygon.h"

namespace tangram {

namespace {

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
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

}  // namespace

std::string ValidateLevel(const LevelData& level) {
  const int N = CellsOf(level);
  TangramLayoutMath::Board board;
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
    placed.push_back(body.world);
    bodies.push_back(std::move(body));
    total += area;
  }
  if (std::abs(total - static_cast<double>(N) * N) > 1e-3)
    return "the pieces' areas sum to " + std::to_string(total) + ", not " + std::to_string(N * N);
  // Sample points off every lattice line and diagonal: each covered by exactly one piece.
  constexpr int kPerCell = 4;
  for (int i = 0; i < N * kPerCell; ++i)
    for (int j = 0; j < N * kPerCell; ++j) {
      const double x = (i + 0.5 + 0.0123) / kPerCell, y = (j + 0.5 + 0.0371) / kPerCell;
      int cover = 0;
      for (const auto& poly : placed) cover += InPolygon(x, y, poly) ? 1 : 0;
      if (cover != 1)
        return "the point (" + std::to_string(x) + ", " + std::to_string(y) + ") is covered " + std::to_string(cover) +
               " times";
    }
  for (size_t i = 0; i < bodies.size(); ++i) {
    const int verdict = TangramOverlap::checkCollision(bodies, static_cast<int>(i), board, [](int a, int) { return a; });
    if (verdict != TangramOverlap::COLLISION_NO)
      return "piece " + std::to_string(i) + " is refused at its place (" + std::to_string(verdict) + ")";
  }
  return "";
}

}  // namespace tangram
