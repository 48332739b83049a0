// The unroll-ball records: cell points, tile kinds, the level record and its list.
//
// A board is n by n cells; a cell is a point (x the column from the left, y the row from the
// top) and, in records, the index x * n + y (column by column). A cell value is 0 for an
// empty cell, else the ItemType of its tile.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "data/levels/BaseLevelList.h"
#include "puzzles/lines/common/GridPoint.h"

namespace UnrollBall {

using Point = LineCommon::GridPoint;
using PointHash = LineCommon::GridPointHash;

enum class ItemType {
  PlaceHolder = 1,
  CircleLeftTop = 2,
  CircleLeftBottom = 3,
  CircleRightTop = 4,
  CircleRightBottom = 5,
  RayLeft = 6,
  RayRight = 7,
  RayTop = 8,
  RayBottom = 9,
  LineVertical = 10,
  LineHorizontal = 11,
};

enum class Direction { Left = 0, Right = 1, Up = 2, Down = 3 };
enum class GameState { Started = 0, Animing = 1, Ended = 2 };

inline bool IsTrackValue(int v) { return v >= 2 && v <= 11; }
inline bool IsRayValue(int v) { return v >= 6 && v <= 9; }

struct UnrollBallLevel {
  std::vector<int> items;
  std::vector<int> hints;
  int start = 0;
  int end = 0;
  std::vector<int> locked;

  template <class V>
  void JsonFields(V& v) {
    v.Field("items", items);
    v.Field("hints", hints);
    v.Field("start", start);
    v.Field("end", end);
    v.Field("locked", locked);
  }
};

using UnrollBallLevelList = BaseLevelList<UnrollBallLevel>;

// Index <-> point on an n by n board.
struct Codec {
  int size = 0;
  int PointToIndex(Point p) const { return p.y + p.x * size; }
  Point IndexToPoint(int index) const { return Point(index / size, index % size); }
  bool Inside(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < size && p.y < size; }
};

// Why a record cannot be played: items not a square, hints of another length, a cell value
// outside 0..11, start, end or a locked index outside the board, start equal to end, or no
// tile at start or end. Empty when the record is sound.
std::string ValidateLevel(const UnrollBallLevel& level);

// The side length of a record's board (the integer square root of the items' count); 0 when
// the count is not a square.
int BoardSizeOf(const UnrollBallLevel& level);

}  // namespace UnrollBall
