// The number-link records and small value types: cells, sides, the per-side bridge counts of
// a number (NumberValue), one level (NumberLinkLevel) and the level list of a section file
// ({"list":[{"size":7,"hints":[{"index":0,"values":[0,0,2,1]}, ...]}, ...]}).
//
// A cell index is x * size + y (columns from the left, each column from the top). A level's
// hints are its numbers with their solution bridges per side; the number shown is the sum.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "data/levels/BaseLevelList.h"
#include "puzzles/lines/common/GridPoint.h"

namespace NumberLink {

enum class Direction { Left = 0, Top = 1, Right = 2, Bottom = 3 };
inline constexpr Direction kDirections[4] = {Direction::Left, Direction::Top, Direction::Right,
                                             Direction::Bottom};

// The side of the far end of a bridge leaving on `d`.
inline Direction Opposite(Direction d) {
  switch (d) {
    case Direction::Left:
      return Direction::Right;
    case Direction::Top:
      return Direction::Bottom;
    case Direction::Right:
      return Direction::Left;
    default:
      return Direction::Top;
  }
}

using Point = LineCommon::GridPoint;
using PointHash = LineCommon::GridPointHash;

struct NumberValue {
  static constexpr int MAX_VALUE = 2;
  static constexpr int MIN_VALUE = 0;

  int index = 0;
  std::vector<int> values{0, 0, 0, 0};

  int GetValue(Direction d) const { return values[static_cast<size_t>(d)]; }
  void SetValue(Direction d, int v) { values[static_cast<size_t>(d)] = v; }
  void IncreaseValue(Direction d) {
    int& v = values[static_cast<size_t>(d)];
    v = v + 1 > MAX_VALUE ? MAX_VALUE : v + 1;
  }
  void DecreaseValue(Direction d) {
    int& v = values[static_cast<size_t>(d)];
    v = v - 1 < MIN_VALUE ? MIN_VALUE : v - 1;
  }
  int TotalValue() const {
    int t = 0;
    for (int v : values) t += v;
    return t;
  }
  bool operator==(const NumberValue& o) const { return index == o.index && values == o.values; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("index", index);
    v.Field("values", values);
  }
};

struct NumberLinkLevel {
  int size = 0;
  std::vector<NumberValue> hints;

  template <class V>
  void JsonFields(V& v) {
    v.Field("size", size);
    v.Field("hints", hints);
  }
};

using NumberLinkLevelList = BaseLevelList<NumberLinkLevel>;

enum class GameMessage { None = 0, LineCrossed = 1, NumberNotAllLinked = 2, LineLimitExceeded = 3 };
enum class GameState { Started = 0, Animing = 1, Ended = 2 };
enum class TouchMode { None = 0, AddLine = 1, DeleteLine = 2 };

// Largest board side a record may ask for.
inline constexpr int kMaxCellSize = 20;

// Why a record cannot be loaded: empty when it can. Checks the size (1 .. kMaxCellSize),
// every hint index inside the board and not repeated, four sides per hint, each 0 to 2.
std::string ValidateLevel(const NumberLinkLevel& level);

// Both present and either the same object or equal size and equal hints in order.
bool IsSameLevel(const NumberLinkLevel* level, const NumberLinkLevel* other);

}  // namespace NumberLink
