/*
 * Tests one placed piece against the other pieces and then against the board. checkCollision
 * compares world-space triangles pair by pair and returns the index of the first piece hit; only
 * when none is hit does it look at the board edge and return COLLISION_EDGE or COLLISION_NO. The
 * steps are traced through the ErrorLog hook when one is set.
 */
#include "puzzles/shapes/tangram/rules/TangramChcekCollisionUtils.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "puzzles/shapes/tangram/rules/TangramCheckCollision.h"

namespace {

using CC = TangramCheckCollision;

void Log(const std::string& line) {
  if (TangramChcekCollisionUtils::ErrorLog) TangramChcekCollisionUtils::ErrorLog(line);
}

std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// The triangles of a piece as corner triples in world coordinates; bad indices are skipped.
std::vector<std::array<TangramVec3, 3>> Triangles(const TangramChcekCollisionUtils::Piece& p) {
  const std::vector<TangramVec3> world = p.World();
  std::vector<std::array<TangramVec3, 3>> out;
  const auto& t = p.triangles;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const auto i0 = static_cast<size_t>(t[i]), i1 = static_cast<size_t>(t[i + 1]), i2 = static_cast<size_t>(t[i + 2]);
    // A negative index becomes a very large size_t in the cast, so this one comparison catches
    // both ends of the range.
    if (i0 >= world.size() || i1 >= world.size() || i2 >= world.size()) continue;
    out.push_back({world[i0], world[i1], world[i2]});
  }
  return out;
}

void LogTriangle(const TangramChcekCollisionUtils::Piece& p, const std::array<TangramVec3, 3>& t, const char* name) {
  const std::string n(name);
  Log("============" + std::to_string(p.index) + " rotation:" + Number(p.rotation) + " " + n + "1:" +
      TangramChcekCollisionUtils::PointText(t[0]) + " " + n + "2:" + TangramChcekCollisionUtils::PointText(t[1]) + " " + n +
      "3:" + TangramChcekCollisionUtils::PointText(t[2]));
}

}  // namespace

// Scales, then turns counter-clockwise about the piece's origin, then moves. With scale 2,
// rotation 90 and position (5, 1), vertex (1, 0) becomes (2, 0), then (0, 2), then (5, 3). The z
// comes from the position alone.
std::vector<TangramVec3> TangramChcekCollisionUtils::Piece::World() const {
  const double rad = static_cast<double>(rotation) * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(rad)), s = static_cast<float>(std::sin(rad));
  std::vector<TangramVec3> out;
  out.reserve(vertexs.size());
  for (const TangramVec3& v : vertexs) {
    const float x = v.x * scale, y = v.y * scale;
    out.push_back({x * c - y * s + position.x, x * s + y * c + position.y, position.z});
  }
  return out;
}

std::string TangramChcekCollisionUtils::PointText(const TangramVec3& p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
  return buf;
}

bool TangramChcekCollisionUtils::checkTrangleCollision(const Piece& a, const Piece& b) {
  const auto ta = Triangles(a), tb = Triangles(b);
  for (const auto& A : ta)
    for (const auto& B : tb) {
      // Logged before the tests, so after a hit the last pair in the log is the one that collided.
      LogTriangle(a, A, "A");
      LogTriangle(b, B, "B");
      for (int k = 0; k < 3; ++k)
        if (CC::IsPointInTriangle(A[k], B[0], B[1], B[2])) {
          Log("============== A顶点" + std::to_string(k + 1));
          return true;
        }
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          if (CC::IsIntersectingAlternative(A[i], A[(i + 1) % 3], B[j], B[(j + 1) % 3])) {
            Log("============== 相交：" + std::to_string(i + 1) + " : " + std::to_string(j + 1));
            return true;
          }
    }
  return false;
}

bool TangramChcekCollisionUtils::checkOutSideEdge(const Piece& controller, const TangramLayoutMath::Board& board) {
  const float lo = board.sx, hi = board.sx + board.W, loY = board.sy, hiY = board.sy + board.W;
  for (const TangramVec3& v : controller.World()) {
    // A vertex approximately on the border counts as inside, so rounding in World does not reject
    // a piece lying flush with the edge.
    if (v.x < lo && !CC::Approx(v.x, lo)) return true;
    if (v.x > hi && !CC::Approx(v.x, hi)) return true;
    if (v.y < loY && !CC::Approx(v.y, loY)) return true;
    if (v.y > hiY && !CC::Approx(v.y, hiY)) return true;
  }
  return false;
}

int TangramChcekCollisionUtils::checkCollision(const Piece& controller, const std::vector<Piece>& controllers,
                                               const TangramLayoutMath::Board& board) {
  for (size_t i = 0; i < controllers.size(); ++i) {
    // The piece is recognised by address, so the controller must be an element of this vector; an
    // equal copy would be tested like any other piece.
    if (&controllers[i] == &controller) continue;
    if (checkTrangleCollision(controller, controllers[i])) return static_cast<int>(i);
  }
  // Overlap takes precedence: a piece that hits another and also sticks out reports the other's
  // index.
  return checkOutSideEdge(controller, board) ? COLLISION_EDGE : COLLISION_NO;
}
