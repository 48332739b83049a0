/*
 * Holds the track rules as functions without shared state, on a grid where x grows to the right
 * and y grows downward. FindConnectedPath walks from the start by asking FindNextPointByType where
 * the ball leaves a tile, then asks DetermineItemType which tile would join the two neighbours and
 * compares it with the one on the board. The generator uses the same DetermineItemType to lay its
 * tracks, so both sides agree on every shape. BoardSizeOf and ValidateLevel check a record before
 * it is used.
 */
#include "puzzles/lines/unroll/rules/GameUtils.h"

#include <cmath>
#include <stdexcept>

namespace UnrollBall {

// For n of 1 or less nothing is drawn, so the generator's sequence does not advance.
int Pick(Rng& rng, int n) {
  if (n <= 1) return 0;
  // Rejection sampling over the generator's raw output: uniform and platform independent.
  const uint32_t range = static_cast<uint32_t>(n);
  // The highest raw value that leaves a whole number of groups of n. For n = 6, 2^32 leaves a
  // remainder of 4, so the limit is 4294967291 and the top 4 values are drawn again. The outer
  // remainder handles powers of two: for n = 4 the inner sum is 4, which becomes 0, and nothing is
  // rejected.
  const uint32_t limit = static_cast<uint32_t>(0xFFFFFFFFu - (0xFFFFFFFFu % range + 1) % range);
  uint32_t v = 0;
  do {
    v = static_cast<uint32_t>(rng());
  } while (v > limit);
  return static_cast<int>(v % range);
}

// RandomItemType picks by index, so a new order or length changes the tiles a given seed produces.
const std::vector<ItemType> GameUtils::itemTypeArray = {
    ItemType::CircleLeftBottom, ItemType::CircleLeftTop, ItemType::CircleRightBottom,
    ItemType::CircleRightTop,   ItemType::LineVertical,  ItemType::LineHorizontal};

Point GameUtils::FindNextPoint(Point p, Direction d) {
  switch (d) {
    case Direction::Up:
      return Point(p.x, p.y - 1);
    case Direction::Down:
      return Point(p.x, p.y + 1);
    case Direction::Right:
      return Point(p.x + 1, p.y);
    case Direction::Left:
      return Point(p.x - 1, p.y);
  }
  return p;
}

std::optional<Point> GameUtils::FindNextPointByType(Point p, ItemType type) {
  switch (type) {
    case ItemType::RayLeft:
      return Point(p.x - 1, p.y);
    case ItemType::RayRight:
      return Point(p.x + 1, p.y);
    case ItemType::RayTop:
      return Point(p.x, p.y - 1);
    case ItemType::RayBottom:
      return Point(p.x, p.y + 1);
    default:
      return std::nullopt;
  }
}

// A curve has one horizontal and one vertical opening, so coming in along one axis means leaving
// along the other: CircleLeftTop at (2,2) sends a ball from (1,2) to (2,1), and one from (2,1) to
// (1,2). Whether the tile is open on the side of entry is not checked here. A ball from (3,2) also
// gets (2,1), and FindConnectedPath rejects that step because those neighbours call for
// CircleRightTop.
std::optional<Point> GameUtils::FindNextPointByType(Point p, std::optional<Point> prev, int value) {
  if (!IsTrackValue(value)) return std::nullopt;
  const ItemType type = static_cast<ItemType>(value);
  if (!prev) return FindNextPointByType(p, type);
  const bool horizontal = prev->x != p.x;
  switch (type) {
    case ItemType::CircleLeftTop:
      return horizontal ? Point(p.x, p.y - 1) : Point(p.x - 1, p.y);
    case ItemType::CircleRightTop:
      return horizontal ? Point(p.x, p.y - 1) : Point(p.x + 1, p.y);
    case ItemType::CircleLeftBottom:
      return horizontal ? Point(p.x, p.y + 1) : Point(p.x - 1, p.y);
    case ItemType::CircleRightBottom:
      return horizontal ? Point(p.x, p.y + 1) : Point(p.x + 1, p.y);
    case ItemType::LineVertical:
      return prev->y >= p.y ? Point(p.x, p.y - 1) : Point(p.x, p.y + 1);
    case ItemType::LineHorizontal:
      return prev->x >= p.x ? Point(p.x - 1, p.y) : Point(p.x + 1, p.y);
    default:
      return std::nullopt;  // end pieces reached from a previous cell
  }
}

// Expects a neighbouring cell. The column is compared first, and the same cell given twice yields
// RayBottom.
ItemType GameUtils::DetermineItemType(Point p, Point next) {
  if (next.x < p.x) return ItemType::RayLeft;
  if (next.x > p.x) return ItemType::RayRight;
  return next.y >= p.y ? ItemType::RayBottom : ItemType::RayTop;
}

ItemType GameUtils::DetermineItemType(Point p, std::optional<Point> prev, std::optional<Point> next) {
  if (prev && next) {
    if (prev->x == next->x) return ItemType::LineVertical;
    if (prev->y == next->y) return ItemType::LineHorizontal;
    // One neighbour lies beside p and the other above or below it, so testing both finds each
    // opening whatever the direction of travel. With p (2,2), prev (1,2) and next (2,3), left is
    // true and top is false, giving CircleLeftBottom.
    const bool left = prev->x < p.x || next->x < p.x;
    const bool top = prev->y < p.y || next->y < p.y;
    if (left) return top ? ItemType::CircleLeftTop : ItemType::CircleLeftBottom;
    return top ? ItemType::CircleRightTop : ItemType::CircleRightBottom;
  }
  if (prev) return DetermineItemType(p, *prev);
  if (next) return DetermineItemType(p, *next);
  throw std::invalid_argument("Bad argument!");
}

// Decides from the two kinds alone, so the caller must pass the cell the end piece points at. Two
// end pieces facing each other do not count as connected.
bool GameUtils::IsStartPointConnected(Point, ItemType type, Point, ItemType next) {
  switch (type) {
    case ItemType::RayLeft:
      return next == ItemType::CircleRightTop || next == ItemType::CircleRightBottom ||
             next == ItemType::LineHorizontal;
    case ItemType::RayRight:
      return next == ItemType::CircleLeftTop || next == ItemType::CircleLeftBottom ||
             next == ItemType::LineHorizontal;
    case ItemType::RayTop:
      return next == ItemType::CircleLeftBottom || next == ItemType::CircleRightBottom ||
             next == ItemType::LineVertical;
    case ItemType::RayBottom:
      return next == ItemType::CircleLeftTop || next == ItemType::CircleRightTop ||
             next == ItemType::LineVertical;
    default:
      return false;
  }
}

ItemType GameUtils::GenerateItemTypeForStart(Point p, int size, Rng& rng) {
  std::vector<ItemType> allowed;
  if (p.x > 0) allowed.push_back(ItemType::RayLeft);
  if (p.x < size - 1) allowed.push_back(ItemType::RayRight);
  if (p.y > 0) allowed.push_back(ItemType::RayTop);
  if (p.y < size - 1) allowed.push_back(ItemType::RayBottom);
  // Reached on a board of one cell, where no direction has a neighbour.
  if (allowed.empty()) return ItemType::RayBottom;
  return allowed[static_cast<size_t>(Pick(rng, static_cast<int>(allowed.size())))];
}

bool GameUtils::IsPointNext(Point a, Point b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

ItemType GameUtils::RandomItemType(Rng& rng) {
  return itemTypeArray[static_cast<size_t>(Pick(rng, static_cast<int>(itemTypeArray.size())))];
}

bool GameUtils::IsSameLevel(const UnrollBallLevel* a, const UnrollBallLevel* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  // The locked cells are compared in order, so the same cells listed differently make two levels
  // unequal.
  return a->start == b->start && a->end == b->end && a->items == b->items && a->locked == b->locked;
}

std::optional<std::vector<Point>> GameUtils::FindConnectedPath(int size,
                                                               const std::function<int(Point)>& valueAt,
                                                               Point start, Point end) {
  const Codec codec{size};
  // Everything after this relies on valueAt being asked only about cells inside the board, which
  // is why each next cell is tested before its value is read.
  if (!codec.Inside(start) || !codec.Inside(end)) return std::nullopt;
  std::vector<Point> path{start};
  Point current = start;
  std::optional<Point> previous;
  int type = valueAt(start);
  // A consistent track visits each cell once, so a longer walk means a broken board.
  for (int guard = 0; guard <= size * size; ++guard) {
    const std::optional<Point> next = FindNextPointByType(current, previous, type);
    if (!next || !codec.Inside(*next)) return std::nullopt;
    const int nextValue = valueAt(*next);
    // Values below 2 cannot carry the track; 0 is an empty cell.
    if (nextValue < 2) return std::nullopt;
    // Catches a tile entered through a closed side. On the first step there is no previous cell,
    // so the start must be an end piece opening toward next.
    if (static_cast<int>(DetermineItemType(current, previous, next)) != type) return std::nullopt;
    path.push_back(*next);
    if (*next == end) {
      // The end piece must open back toward the cell the ball comes from. For a row of (0,0)
      // RayRight, (1,0) LineHorizontal and (2,0) RayLeft, the result is (0,0), (1,0), (2,0),
      // (2,0), one entry more than the track has cells.
      if (nextValue != static_cast<int>(DetermineItemType(end, current, std::nullopt))) return std::nullopt;
      path.push_back(end);
      return path;
    }
    previous = current;
    current = *next;
    type = nextValue;
  }
  return std::nullopt;
}

std::optional<std::vector<Point>> GameUtils::FindConnectedPath(int size, const std::vector<int>& values,
                                                               int start, int end) {
  if (size <= 0 || values.size() != static_cast<size_t>(size * size)) return std::nullopt;
  const Codec codec{size};
  if (start < 0 || end < 0 || start >= size * size || end >= size * size) return std::nullopt;
  return FindConnectedPath(
      size, [&](Point p) { return values[static_cast<size_t>(codec.PointToIndex(p))]; },
      codec.IndexToPoint(start), codec.IndexToPoint(end));
}

// ---- records

int BoardSizeOf(const UnrollBallLevel& level) {
  const int count = static_cast<int>(level.items.size());
  // The rounded root is only a first guess, which the two loops correct in integers. 16 items give
  // 4; 15 items settle at 3, and since 9 is not 15 the result is 0. An empty list gives 0 as well.
  int n = static_cast<int>(std::sqrt(static_cast<double>(count)));
  while (n * n > count) --n;
  while ((n + 1) * (n + 1) <= count) ++n;
  return n * n == count ? n : 0;
}

// Returns the first problem found, or an empty string for a valid record. The range tests for
// start and end must stay ahead of the last two checks, which use them as indexes. Whether a track
// can be completed is not examined.
std::string ValidateLevel(const UnrollBallLevel& level) {
  const int n = BoardSizeOf(level);
  if (n == 0) return "Wrong items";
  const int cells = n * n;
  if (!level.hints.empty() && static_cast<int>(level.hints.size()) != cells)
    return "hints hold " + std::to_string(level.hints.size()) + " cells, the board " + std::to_string(cells);
  for (int v : level.items)
    if (v < 0 || v > 11) return "a cell value " + std::to_string(v) + " is not a tile kind";
  for (int v : level.hints)
    if (v < 0 || v > 11) return "a hint value " + std::to_string(v) + " is not a tile kind";
  auto inside = [cells](int i) { return i >= 0 && i < cells; };
  if (!inside(level.start)) return "start " + std::to_string(level.start) + " is outside the board";
  if (!inside(level.end)) return "end " + std::to_string(level.end) + " is outside the board";
  if (level.start == level.end) return "start and end are the same cell";
  for (int i : level.locked)
    if (!inside(i)) return "locked cell " + std::to_string(i) + " is outside the board";
  if (level.items[static_cast<size_t>(level.start)] == 0) return "the start cell holds no tile";
  if (level.items[static_cast<size_t>(level.end)] == 0) return "the end cell holds no tile";
  return {};
}

}  // namespace UnrollBall
