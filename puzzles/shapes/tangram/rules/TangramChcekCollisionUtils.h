// TangramChcekCollisionUtils: the older overlap test of the tangram board, kept beside the
// play controller's cascade (TangramOverlap) and not used by the play flow. It compares the
// triangles of two pieces in world corners that include each piece's rotation.
//
// Contract:
// - A piece's world corner is its vertex times its scale, turned by its rotation (degrees,
//   anticlockwise about z) and moved by its position.
// - checkTrangleCollision(A, B): for every triangle pair (A's in order, then B's), both
//   triangles' corners go to the error log ("============" index " rotation:" rotation
//   " A1:" " A2:" " A3:" / " B1:" " B2:" " B3:"); a corner of A's triangle strictly inside
//   B's ("============== A顶点" with the corner's number 1..3) or a proper crossing of their
//   edges ("============== 相交：" edge " : " edge, numbered 1..3) is an overlap.
// - checkCollision(m, all): the list position of the first other piece overlapped, else
//   COLLISION_EDGE when a corner lies beyond the board (checkOutSideEdge), else COLLISION_NO.
// - ErrorLog receives the log lines (unset: nothing).
// Includes nothing of the engine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"

class TangramChcekCollisionUtils {
 public:
  static constexpr int COLLISION_NO = -2;
  static constexpr int COLLISION_EDGE = -1;

  struct Piece {
    int index = 0;
    float rotation = 0;  // degrees about z
    float scale = 1;
    TangramVec3 position;
    std::vector<TangramVec3> vertexs;
    std::vector<int32_t> triangles;
    std::vector<TangramVec3> World() const;
  };

  static int checkCollision(const Piece& controller, const std::vector<Piece>& controllers,
                            const TangramLayoutMath::Board& board);
  static bool checkTrangleCollision(const Piece& a, const Piece& b);
  static bool checkOutSideEdge(const Piece& controller, const TangramLayoutMath::Board& board);
  // A corner as the log writes it: "(x, y, z)" with two decimals.
  static std::string PointText(const TangramVec3& p);

  static inline std::function<void(const std::string&)> ErrorLog;
};
