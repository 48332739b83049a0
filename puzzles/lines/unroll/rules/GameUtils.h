// Track geometry shared by the unroll-ball board, its generator and its tools: where a ball
// leaves a tile, which tile joins two neighbours, and the connection walk from the start
// tile to the end tile.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "puzzles/lines/unroll/rules/UnrollTypes.h"

namespace UnrollBall {

using Rng = std::mt19937;

// A uniform pick in [0, n) (n > 0), the same on every platform for one seed.
int Pick(Rng& rng, int n);

class GameUtils {
 public:
  // The kinds used for distracting tiles.
  static const std::vector<ItemType> itemTypeArray;

  static Point FindNextPoint(Point position, Direction direction);
  // The cell an end piece points at; none for other kinds.
  static std::optional<Point> FindNextPointByType(Point point, ItemType type);
  // Where the ball leaves a tile of `type` after coming from prevPoint; the end-piece form
  // without prevPoint. None for kinds outside the track kinds and for end pieces reached from
  // a previous cell.
  static std::optional<Point> FindNextPointByType(Point point, std::optional<Point> prevPoint, int type);
  // The tile that joins prevPoint and nextPoint through point; an end piece with one of them;
  // throws std::invalid_argument("Bad argument!") with neither.
  static ItemType DetermineItemType(Point point, std::optional<Point> prevPoint,
                                    std::optional<Point> nextPoint);
  // The end piece at point opening toward nextPoint.
  static ItemType DetermineItemType(Point point, Point nextPoint);
  static bool IsStartPointConnected(Point point, ItemType type, Point nextPoint, ItemType nextType);
  static ItemType GenerateItemTypeForStart(Point point, int size, Rng& rng);
  static bool IsPointNext(Point point, Point other);
  static ItemType RandomItemType(Rng& rng);
  static ItemType GetTypeByValue(int value) { return static_cast<ItemType>(value); }
  // The same object, or both present with equal start, end, items and locked (hints ignored).
  static bool IsSameLevel(const UnrollBallLevel* level, const UnrollBallLevel* other);

  // The connection walk over a board of `size` cells a side whose values `valueAt` answers:
  // the start, every track cell in order and the end cell twice when an unbroken track runs
  // from the start tile into the end tile's opening; none otherwise.
  static std::optional<std::vector<Point>> FindConnectedPath(int size,
                                                             const std::function<int(Point)>& valueAt,
                                                             Point start, Point end);
  // The same over record-ordered values (index x * size + y).
  static std::optional<std::vector<Point>> FindConnectedPath(int size, const std::vector<int>& values,
                                                             int start, int end);
};

}  // namespace UnrollBall
