// TangramOverlap: the drop verdict of the tangram board - whether a moved piece's place is
// free, reaches beyond the board, or overlaps another piece - over pieces given by their
// world corners and triangles.
//
// Contract:
// - Bodies are the play controller's list: movable pieces first, then obstacles; a body's
//   world corners are its vertexs times its scale plus its position (no rotation).
// - checkCollision(all, m): COLLISION_NO (-2), COLLISION_EDGE (-1) or the list position of
//   an overlapped piece, by the cascade: edge crossings and runs against placed pieces;
//   triangle crossings; sample points; corners inside; lying exactly on another piece;
//   side points inside; then the board edge. The first stage that finds a piece decides.
// - Neighbours that share edges and corners are not overlaps; pieces in the select area
//   only take part in the stages that look at every piece.
// - checkOver picks its sample triangle with `random` (an integer range [a, b)).
// Includes nothing of the engine.
#pragma once

#include <functional>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"

struct TangramBody {
  std::vector<TangramVec3> world;
  std::vector<int32_t> triangles;
  bool inSelectArea = false;

  // A piece's body at scale s and position p.
  static TangramBody Of(const TangramPieceData& piece, float s, const TangramVec3& p, bool inSelectArea);
};

class TangramOverlap {
 public:
  static constexpr int COLLISION_NO = -2;
  static constexpr int COLLISION_EDGE = -1;
  using Random = std::function<int(int a, int b)>;

  static int checkCollision(const std::vector<TangramBody>& all, int m, const TangramLayoutMath::Board& board,
                            const Random& random);
  static bool checkInside(const TangramVec3& point, const TangramBody& q);
  static bool checkOutSideEdge(const TangramBody& m, const TangramLayoutMath::Board& board);
  // The shadow rectangle (own coordinates) at scale s and the shadow's position.
  static bool checkOutRectangleOutSideEdge(const std::vector<TangramVec3>& rectangle, float s,
                                           const TangramVec3& shadowPos, const TangramLayoutMath::Board& board);
  static int checkTranglesCollision(const std::vector<TangramBody>& all, int m);
  static int checkPointInside(const std::vector<TangramBody>& all, int m);
  static int checkInside(const std::vector<TangramBody>& all, int m);
  static int checkSideInside(const std::vector<TangramBody>& all, int m);
  static bool checkOver(const TangramBody& a, const TangramBody& b, bool same, const Random& random);
};
