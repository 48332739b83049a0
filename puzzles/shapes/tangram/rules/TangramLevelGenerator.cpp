/*
 * Makes random levels by cutting a square into pieces and forcing the cuts onto the cell grid.
 * generate drives the path: split cuts the largest piece repeatedly, computeVertexs stores a piece
 * around its centre cell with triangles, and convertLevelData rounds the corners, checks them and
 * rebuilds those fields. A failed step discards the attempt and a new one starts, up to
 * maxAttempts. Random draws come from the two functions given to the constructor; counters and
 * error text are reset per request. Outlines run anticlockwise, which the concavity test relies
 * on.
 */
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "puzzles/shapes/common/ShapeRandom.h"
#include "puzzles/shapes/tangram/rules/TangramChcekCollisionUtils.h"
#include "puzzles/shapes/tangram/rules/TangramCheckCollision.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramPolygon.h"

namespace {

using CC = TangramCheckCollision;

float Side(const TangramVec3& a, const TangramVec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

int N() { return TangramLayoutMath::CELL_COUNT; }

}  // namespace

float ShapAreaUtils::computArea(const std::vector<TangramVec3>& vertexs) {
  const std::vector<int> t = tangram::Triangulate(vertexs);
  float sum = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const TangramVec3& p = vertexs[static_cast<size_t>(t[i])];
    const TangramVec3& q = vertexs[static_cast<size_t>(t[i + 1])];
    const TangramVec3& r = vertexs[static_cast<size_t>(t[i + 2])];
    const float a = Side(p, q), b = Side(q, r), c = Side(r, p);
    const float s = (a + b + c) / 2;
    // Heron's formula, summed over triangles so that concave outlines work too: sides 3, 4, 5 give
    // s = 6, v = 36 and area 6. Rounding can push v of a sliver below zero, which the next line
    // keeps out of the root.
    const float v = (s - c) * ((s - b) * (s * (s - a)));
    sum += v > 0 ? std::sqrt(v) : 0;
  }
  return sum;
}

namespace {
void Say(const std::string& line) {
  if (TangramLevelGenerator::Log) TangramLevelGenerator::Log(line);
}
std::string Point(const TangramVec3& p) { return TangramChcekCollisionUtils::PointText(p); }
}  // namespace

TangramLevelGenerator::TangramLevelGenerator(Source ints, RealSource reals)
    : ints_(std::move(ints)), reals_(std::move(reals)) {}

TangramLevelGenerator TangramLevelGenerator::Seeded(uint32_t seed) {
  // Both functions hold the same engine, so integer and real draws advance one sequence, and the
  // order of draws decides what a seed produces.
  auto rng = std::make_shared<std::mt19937>(seed);
  return TangramLevelGenerator(
      [rng](int a, int b) { return a >= b ? a : std::uniform_int_distribution<int>(a, b - 1)(*rng); },
      [rng](float a, float b) { return a >= b ? a : std::uniform_real_distribution<float>(a, b)(*rng); });
}

TangramLevelGenerator TangramLevelGenerator::Shared() {
  return TangramLevelGenerator([](int a, int b) { return ShapeRandom::Range(a, b); },
                               [](float a, float b) { return ShapeRandom::Range(a, b); });
}

TangramChapterData TangramLevelGenerator::generate(int pieceCount) {
  TangramChapterData chapter;
  error_.clear();
  attempts_ = failures_ = 0;
  if (pieceCount < 1 || pieceCount > N() * N()) {
    error_ = "a piece count of " + std::to_string(pieceCount) + " does not fit a board of " +
             std::to_string(N() * N()) + " cells";
    return chapter;
  }
  while (static_cast<int>(chapter.levels.size()) < kLevelsPerRequest) {
    if (attempts_ >= maxAttempts) {
      error_ = "stopped after " + std::to_string(attempts_) + " attempts with " +
               std::to_string(chapter.levels.size()) + " levels";
      break;
    }
    tangram::LevelData level;
    level.cellCount = TangramLayoutMath::OLD_CELL_COUNT;
    level.pieces = split(pieceCount);
    ++attempts_;
    // split stops after a bounded number of cuts and can return too few pieces; that counts as a
    // failed attempt.
    bool ok = static_cast<int>(level.pieces.size()) == pieceCount;
    for (auto& p : level.pieces)
      if (ok && !computeVertexs(p)) ok = false;
    if (ok) ok = convertLevelData(level);
    if (!ok) {
      Say("转换失败");
      ++failures_;
      continue;
    }
    Say("转换成功" + std::to_string(chapter.levels.size()));
    chapter.levels.push_back(std::move(level));
  }
  Say("结束，总共计算" + std::to_string(attempts_) + "次， 其中失败" + std::to_string(failures_) + "次");
  return chapter;
}

TangramPieceData TangramLevelGenerator::getOriSquareData() const {
  TangramPieceData p;
  const float n = static_cast<float>(N());
  p.vertexs = {{0, 0, 0}, {n, 0, 0}, {n, n, 0}, {0, n, 0}};
  p.isConcave = false;
  return p;
}

std::vector<TangramPieceData> TangramLevelGenerator::split(int pieceCount) {
  std::vector<TangramPieceData> pieces{getOriSquareData()};
  pieces[0].area = ShapAreaUtils::computArea(pieces[0].vertexs);
  int tries = 0;
  while (static_cast<int>(pieces.size()) < pieceCount && tries++ < kMaxCutsPerPiece * pieceCount) {
    // Sorting keeps the largest piece at the front. If it cannot be cut it comes back whole, uses
    // up a try and may get other draws next time.
    std::vector<TangramPieceData> cut = splitToTwo(pieces.front());
    for (auto& c : cut) c.area = ShapAreaUtils::computArea(c.vertexs);
    pieces.erase(pieces.begin());
    pieces.insert(pieces.end(), cut.begin(), cut.end());
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const TangramPieceData& a, const TangramPieceData& b) { return a.area > b.area; });
  }
  return pieces;
}

std::vector<int> TangramLevelGenerator::selectTwoNumber(int start, int end) {
  Say("normalStart: " + std::to_string(start) + " end: " + std::to_string(end));
  std::vector<int> list;
  for (int i = start; i < end; ++i) list.push_back(i);
  if (list.size() < 2) return {start, start};
  const int a = list[static_cast<size_t>(std::clamp(ints_(0, static_cast<int>(list.size())), 0,
                                                    static_cast<int>(list.size()) - 1))];
  // Removing the first number before the second draw makes the pair distinct. The smaller is
  // returned first because splitToTwo uses the two as ends of index ranges.
  list.erase(std::find(list.begin(), list.end(), a));
  const int b = list[static_cast<size_t>(std::clamp(ints_(0, static_cast<int>(list.size()) - 1), 0,
                                                    static_cast<int>(list.size()) - 1))];
  return {std::min(a, b), std::max(a, b)};
}

TangramVec3 TangramLevelGenerator::findRandomPosOnLine(const TangramVec3& d1, const TangramVec3& d2) {
  // Staying between 0.3 and 0.7 keeps cut points away from the corners: on an edge from 0 to 10
  // they fall between 3 and 7.
  const float t = reals_(0.3f, 0.7f);
  return d1 + (d2 - d1) * t;
}

int TangramLevelGenerator::selectNumberExcept(int, int end, int except) {
  // A cut to a neighbouring corner would run along an edge and leave a piece of two corners, so
  // both neighbours are left out, with wrap-round. For end = 5 and except = 0 the choices are 2
  // and 3; a triangle has none and gives -1.
  const int next = except + 1 > end - 1 ? 0 : except + 1;
  const int prev = except == 0 ? end - 1 : except - 1;
  std::vector<int> candidates;
  for (int i = 0; i < end; ++i)
    if (i != except && i != next && i != prev) candidates.push_back(i);
  if (candidates.empty()) return -1;
  return candidates[static_cast<size_t>(
      std::clamp(ints_(0, static_cast<int>(candidates.size())), 0, static_cast<int>(candidates.size()) - 1))];
}

bool TangramLevelGenerator::IsConvex(const TangramVec3& a, const TangramVec3& b, const TangramVec3& c) {
  // On an anticlockwise outline a left turn is negative here: (0,0), (10,0), (10,10) gives -100. A
  // straight corner gives 0 and so counts as not convex.
  return (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x) < 0;
}

int TangramLevelGenerator::findConcaveIndex(const std::vector<TangramVec3>& v) {
  const int n = static_cast<int>(v.size());
  if (n < 3) return -1;
  for (int k = 1; k <= n; ++k) {
    const int j = k % n;
    const TangramVec3& prev = v[static_cast<size_t>((j + n - 1) % n)];
    const TangramVec3& next = v[static_cast<size_t>((j + 1) % n)];
    if (!IsConvex(prev, v[static_cast<size_t>(j)], next)) return j;
  }
  return -1;
}

void TangramLevelGenerator::resetPieceConcave(TangramPieceData& piece) {
  const int c = findConcaveIndex(piece.vertexs);
  piece.isConcave = c >= 0;
  // Without such a corner the old index stays, so isConcave has to be read before concaveIndex.
  if (c >= 0) piece.concaveIndex = c;
}

bool TangramLevelGenerator::checkPointInPolgon(const std::vector<TangramVec3>& vertices, const TangramVec3& point) {
  const std::vector<int> t = tangram::Triangulate(vertices);
  // The triangle test is strict, so a point on a diagonal between two triangles is refused, as is
  // one on the outline.
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    if (CC::IsPointInTriangle(point, vertices[static_cast<size_t>(t[i])], vertices[static_cast<size_t>(t[i + 1])],
                              vertices[static_cast<size_t>(t[i + 2])]))
      return true;
  return false;
}

std::vector<TangramPieceData> TangramLevelGenerator::splitToTwo(const TangramPieceData& ori) {
  const auto& K = ori.vertexs;
  const int n = static_cast<int>(K.size());
  if (n < 3) return {ori};
  Say("随机找点1");
  // The numbers stop at n - 2, so a + 1 and b + 1 are valid corners and the closing edge is not
  // used. These draws come before the branch is chosen; moving them changes the levels a seed
  // gives.
  const std::vector<int> ab = selectTwoNumber(0, n - 1);
  const int a = ab[0], b = ab[1];
  const TangramVec3 P1 = findRandomPosOnLine(K[static_cast<size_t>(a)], K[static_cast<size_t>(a + 1)]);
  const TangramVec3 P2 = findRandomPosOnLine(K[static_cast<size_t>(b)], K[static_cast<size_t>(b + 1)]);
  TangramPieceData A, B;
  auto add = [&](TangramPieceData& p, int from, int to) {
    for (int i = from; i <= to; ++i) p.vertexs.push_back(K[static_cast<size_t>(i)]);
  };
  if (ori.isConcave) {
    const int c = ori.concaveIndex;
    const int l = selectNumberExcept(0, n, c);
    if (l < 0) return {ori};
    Say("v: " + std::to_string(l));
    // Both parts keep the two ends of the cut: with n = 6, c = 2 and l = 5, A gets corners 0 1 2 5
    // and B gets 2 3 4 5.
    const int i = std::min(l, c), j = std::max(l, c);
    add(A, 0, i);
    add(A, j, n - 1);
    Say("length: " + std::to_string(n) + " getConcaveIndex()" + std::to_string(c));
    for (int x = i; x <= j; ++x) Say("i: " + std::to_string(x));
    add(B, i, j);
  } else {
    // A source that excludes its upper end, as Seeded's does, gives 1 to 9: four values for the
    // cut through an inner point, three for the right-angled one and two for the straight one.
    const int k = ints_(1, 10);
    if (k <= 4) {
      const TangramVec3 pos = findRandomPosOnLine(P1, P2);
      Say("随机找点2");
      const std::vector<int> ab2 = selectTwoNumber(0, n - 1);
      const int a2 = ab2[0], b2 = ab2[1];
      add(A, 0, a2);
      A.vertexs.push_back(pos);
      add(A, b2, n - 1);
      add(B, a2, b2);
      B.vertexs.push_back(pos);
    } else if (k <= 7) {
      // The bend takes x from one point and y from the other, so both legs run parallel to the
      // axes: (4, 0) and (10, 5) bend at (4, 5). If neither bend lies inside, the piece stays
      // whole.
      TangramVec3 q{P1.x, P2.y, 0};
      if (!checkPointInPolgon(K, q)) {
        q = {P2.x, P1.y, 0};
        if (!checkPointInPolgon(K, q)) return {ori};
      }
      add(A, 0, a);
      A.vertexs.insert(A.vertexs.end(), {P1, q, P2});
      add(A, b + 1, n - 1);
      add(B, a + 1, b);
      // B walks the cut in reverse, which keeps both outlines running in the same direction.
      B.vertexs.insert(B.vertexs.end(), {P2, q, P1});
    } else {
      add(A, 0, a);
      A.vertexs.insert(A.vertexs.end(), {P1, P2});
      add(A, b + 1, n - 1);
      add(B, a + 1, b);
      B.vertexs.insert(B.vertexs.end(), {P2, P1});
    }
  }
  resetPieceConcave(A);
  resetPieceConcave(B);
  return {A, B};
}

bool TangramLevelGenerator::computeVertexs(TangramPieceData& piece) {
  const float n = static_cast<float>(N());
  // Bounds starts its minima at N and its maxima at 0, so the corners have to come in as board
  // coordinates, not relative to a centre.
  const auto [minX, minY, maxX, maxY] = TangramLayoutMath::Bounds(piece.vertexs, N());
  float cx = std::ceil((minX + maxX) / 2) + 0.5f, cy = std::ceil((minY + maxY) / 2) + 0.5f;
  // Bounds of 9 to 10 on a board of 10 give 10.5, which moves back to 9.5 so that the centre cell
  // stays on the board.
  if (cx > n) cx -= 1;
  if (cy > n) cy -= 1;
  for (auto& v : piece.vertexs) v = {v.x - cx, v.y - cy, 0};
  piece.centerIndex = static_cast<int32_t>(std::floor(cx)) + static_cast<int32_t>(std::floor(cy)) * N();
  // On failure the corners and centre cell have already been changed; convertLevelData restores
  // them from its copies.
  if (tangram::Triangulate(piece.vertexs).empty()) return false;
  const std::vector<int> t = tangram::Triangulate(piece.vertexs);
  piece.triangles.assign(t.begin(), t.end());
  return true;
}

bool TangramLevelGenerator::convertLevelData(tangram::LevelData& level) {
  const int n = N();
  // The pieces as they came in: a failure anywhere, the final vertex step included, gives
  // each its corners, centre cell and triangles back together.
  const std::vector<TangramPieceData> copies = level.pieces;
  for (auto& p : level.pieces) {
    const float ox = static_cast<float>(p.centerIndex % n) + 0.5f, oy = static_cast<float>(p.centerIndex / n) + 0.5f;
    for (auto& v : p.vertexs) v = {v.x + ox, v.y + oy, 0};
  }
  // Corners of one piece inside a neighbour's edge become corners of the neighbour too.
  for (size_t pi = 0; pi < level.pieces.size(); ++pi) {
    for (size_t vi = 0; vi < level.pieces[pi].vertexs.size(); ++vi) {
      const TangramVec3 p = level.pieces[pi].vertexs[vi];
      for (size_t qi = 0; qi < level.pieces.size(); ++qi) {
        if (qi == pi) continue;
        auto& q = level.pieces[qi].vertexs;
        for (size_t e = 1; e <= q.size(); ++e) {
          const TangramVec3 e0 = q[e - 1];
          const TangramVec3 e1 = q[e % q.size()];
          // Without the added corner, rounding would bend one side alone: (5, 2.5) on an edge from
          // (0, 0) to (10, 5) rounds to (5, 2), off that edge. The end tests keep out a second
          // copy of a corner already there.
          if (CC::IsPointOnLine(p, e0, e1) && !CC::IsPointEqual(p, e0) && !CC::IsPointEqual(p, e1)) {
            q.insert(q.begin() + static_cast<std::ptrdiff_t>(e % q.size() == 0 ? q.size() : e), p);
            // The loop goes on with the edge that starts at the inserted corner.
          }
        }
      }
    }
  }
  bool failed = false;
  for (size_t pi = 0; pi < level.pieces.size(); ++pi) {
    if (failed) break;
    auto& piece = level.pieces[pi];
    Say("===========pieces " + std::to_string(pi));
    for (size_t vi = 0; vi < piece.vertexs.size(); ++vi) {
      TangramVec3& v = piece.vertexs[vi];
      const TangramVec3 old = v;
      // Equal corners of neighbouring pieces round down to the same grid point. A small piece can
      // collapse or cross itself by this, which the checks below reject.
      v = {std::floor(v.x), std::floor(v.y), 0};
      Say("===========vertexs " + std::to_string(vi) + "原始:" + Point(old) + " 最终" + Point(v));
    }
    const auto& V = piece.vertexs;
    const size_t m = V.size();
    for (size_t i = 0; i < m && !failed; ++i)
      for (size_t j = 0; j < m && !failed; ++j) {
        if (i == j) continue;
        if (CC::IsIntersectingAlternative(V[i], V[(i + 1) % m], V[j], V[(j + 1) % m])) failed = true;
      }
    // Corners added above, or flattened by rounding, can lie on a straight run and are removed
    // before the triangles are rebuilt.
    if (!failed && !deleteUnNeededPos(piece.vertexs)) failed = true;
  }
  if (!failed) {
    for (auto& piece : level.pieces)
      if (!computeVertexs(piece)) failed = true;
    if (!failed) return true;
  }
  for (size_t i = 0; i < level.pieces.size(); ++i) {
    level.pieces[i].vertexs = copies[i].vertexs;
    level.pieces[i].centerIndex = copies[i].centerIndex;
    level.pieces[i].triangles = copies[i].triangles;
  }
  return false;
}

void TangramLevelGenerator::setPieceOutRectangle(TangramPieceData& piece) {
  const auto [minX, minY, maxX, maxY] = TangramLayoutMath::Bounds(piece.vertexs, N());
  // For minX = -1.2 and maxX = 1.2 the box widens to the half-cell lines -1.5 and 1.5, while
  // horCells below counts whole cells inside and gives 1.
  const float l = std::floor(minX + 0.5f) - 0.5f, r = std::ceil(maxX + 0.5f) - 0.5f;
  const float bt = std::floor(minY + 0.5f) - 0.5f, t = std::ceil(maxY + 0.5f) - 0.5f;
  piece.outRectangleVertexs = {{l, bt, 0}, {r, bt, 0}, {r, t, 0}, {l, t, 0}};
  const std::vector<int> tri = tangram::Triangulate(piece.outRectangleVertexs);
  piece.outRectangletriangles.assign(tri.begin(), tri.end());
  piece.horCells = static_cast<int32_t>(std::floor(maxX + 0.5f) - std::ceil(minX + 0.5f));
  piece.verCells = static_cast<int32_t>(std::floor(maxY + 0.5f) - std::ceil(minY + 0.5f));
}

bool TangramLevelGenerator::deleteUnNeededPos(std::vector<TangramVec3>& v) {
  for (;;) {
    const size_t n = v.size();
    if (n < 3) return false;
    bool removed = false;
    for (size_t i = 0; i < n; ++i) {
      const TangramVec3& A = v[i];
      const TangramVec3& B = v[(i + 1) % n];
      const TangramVec3& C = v[(i + 2) % n];
      // The three orders also catch repeated corners and a path that doubles back. The middle
      // corner B is the one removed, and the scan then restarts because the indices have shifted.
      if (CC::IsPointOnLine(A, B, C) || CC::IsPointOnLine(B, A, C) || CC::IsPointOnLine(C, A, B)) {
        if (n == 3) {
          Say("================error" + std::to_string(n));
          return false;
        }
        v.erase(v.begin() + static_cast<std::ptrdiff_t>((i + 1) % n));
        removed = true;
        break;
      }
    }
    if (!removed) return true;
  }
}
