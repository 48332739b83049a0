// The unroll-ball level generator's steps on a plain board, shared by the in-app generator
// scene and the command-line level tool:
//   start (GeneratePoint) -> track (FindPath) -> fill (FillEmptyCell) -> shuffle -> record.
//
// Each step answers an empty text on success, else the message the designer is shown (the
// refusal naming the missing step, or why the track search failed).
//
// The track search is a randomised depth-first search with backtracking from the start
// cell, bounded by a number of expanded cells: a length below 2 or above the board's cell
// count is refused at once, and a search that runs out of its budget reports a failure
// instead of trying again without end.
//
// The shuffle walks each empty cell 20 to 29 steps through its neighbouring tiles (never a
// locked tile, never straight back) and records every slide, so undoing the slides in
// reverse order restores the solved track.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "puzzles/lines/unroll/rules/GameUtils.h"

namespace UnrollBall {

// The tile at `from` slid into the empty neighbouring cell `to`.
struct SlideMove {
  Point from;
  Point to;
  bool operator==(const SlideMove& o) const { return from == o.from && to == o.to; }
};

struct TrackSearch {
  std::vector<Point> path;  // start first, end last; empty on failure
  std::string error;        // why no track was found
  long expanded = 0;        // cells the search expanded
  bool ok() const { return !path.empty(); }
};

inline constexpr long kDefaultTrackBudget = 200000;

// A self-avoiding track of exactly `length` cells from `start` on a size x size board,
// cells chosen at random; the cells in `blocked` are never used.
TrackSearch FindTrack(int size, Point start, int length, Rng& rng, long budget = kDefaultTrackBudget,
                      const std::set<Point>& blocked = {});

namespace gentext {
inline constexpr const char* kPathFinding = "正在寻路...";
inline constexpr const char* kNeedPoint = "请先生成点";
inline constexpr const char* kNeedPath = "请先寻路";
inline constexpr const char* kWaitPath = "请等待寻路结束";
inline constexpr const char* kNoFillAfterShuffle = "打乱之后不能填充";
inline constexpr const char* kShuffling = "正在打乱...";
inline constexpr const char* kNeedFill = "请先填充";
inline constexpr const char* kInvalidLevel = "无效关卡数据";
inline constexpr const char* kSameLevel = "关卡数据重复";
inline constexpr const char* kSaved = "保存成功";
inline constexpr const char* kPathFailed = "寻路失败:";
}  // namespace gentext

class LevelGeneratorModel {
 public:
  int cellSize = 4;
  int emptyCellCount = 2;
  int pathPointCount = 6;
  int distractionCount = 0;
  long trackBudget = kDefaultTrackBudget;

  std::vector<int> values;  // index x * n + y
  std::optional<Point> startPoint, endPoint;
  std::set<Point> lockPoints;
  std::vector<int> pathHints;
  std::vector<Point> tempFillPoints;
  std::vector<Point> path;  // the last track, start to end
  bool isPathFinding = false;
  bool isShuffling = false;
  bool hasShuffed = false;

  LevelGeneratorModel() { SetCellSize(cellSize); }

  Codec codec() const { return Codec{cellSize}; }
  int Value(Point p) const { return values[static_cast<size_t>(codec().PointToIndex(p))]; }
  void SetValue(Point p, int v) { values[static_cast<size_t>(codec().PointToIndex(p))] = v; }
  bool Inside(Point p) const { return codec().Inside(p); }

  // Clears the board (and resizes it).
  void SetCellSize(int size);
  void ClearData();
  // A new start at a random cell (a blank tile), everything else cleared.
  Point GeneratePoint(Rng& rng);
  void SetupStartPoint(Point point);
  std::string FindPath(Rng& rng);
  std::string FillEmptyCell(Rng& rng);
  // The refusal of a shuffle now, or empty.
  std::string CanShuffle() const;
  // Shuffles at once; the slides made, in order (empty with `error` set when refused).
  std::vector<SlideMove> ShufflePointsOnPath(Rng& rng, std::string* error = nullptr);
  // The slides one empty cell's walk may take next.
  std::vector<Point> ShuffleCandidates(Point hole, std::optional<Point> previous) const;
  // Slides the tile at `from` into the empty cell `to`.
  void Slide(Point from, Point to);
  // The record of the board now; none when the board is empty, has no track or no lock.
  std::optional<UnrollBallLevel> GenerateLevelData() const;
  // Toggles a designer's lock on a tile (not the start or end, not an empty cell); true when
  // something changed.
  bool AddOrRemoveLock(Point point);
  std::vector<Point> EmptyCells() const;
  bool IsLocked(Point p) const { return lockPoints.count(p) > 0; }
};

// Undoes `moves` on a record's items (latest first); false when a move is not a legal
// slide on the way (its tile missing, its target not empty, or a locked tile).
bool UndoSlides(int size, std::vector<int>& items, const std::vector<int>& locked,
                const std::vector<SlideMove>& moves);

}  // namespace UnrollBall
