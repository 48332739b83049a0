// GridPoint: a cell of a line puzzle's board (x the column, y the row), ordered by x then y,
// written as "[Point:x:X,y:Y]"; GridPointHash hashes it for unordered containers.
#pragma once

#include <cstddef>
#include <string>

namespace LineCommon {

struct GridPoint {
  int x = 0;
  int y = 0;
  GridPoint() = default;
  GridPoint(int px, int py) : x(px), y(py) {}
  bool operator==(const GridPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const GridPoint& o) const { return !(*this == o); }
  bool operator<(const GridPoint& o) const { return x != o.x ? x < o.x : y < o.y; }
  std::string ToString() const { return "[Point:x:" + std::to_string(x) + ",y:" + std::to_string(y) + "]"; }
};

struct GridPointHash {
  size_t operator()(const GridPoint& p) const { return static_cast<size_t>(p.x ^ p.y); }
};

}  // namespace LineCommon
