/*
 * Builds a level backwards from its solution: a start is chosen, FindPath lays a finished track,
 * FillEmptyCell fills spare cells, and ShufflePointsOnPath slides tiles away from their places.
 * GenerateLevelData then exports the present board as the items and the track saved by FindPath as
 * the hints. The steps share values, the end points, the locks and a few flags, and a step called
 * too early is refused with a text, where an empty text means success. Because shuffling uses only
 * legal slides, UndoSlides can replay its moves in reverse to reach the solved board again.
 */
#include "puzzles/lines/unroll/rules/LevelGeneratorModel.h"

#include <algorithm>
#include <functional>

namespace UnrollBall {

namespace {

// Both the track search and the shuffle list their choices in this order before picking by index,
// so reordering it changes what a seed produces.
constexpr Direction kDirections[] = {Direction::Left, Direction::Right, Direction::Up, Direction::Down};

// Cells reachable from `from` through free cells (from itself not counted).
int Reachable(int size, const std::vector<char>& used, Point from) {
  const Codec c{size};
  std::vector<char> seen(used.size(), 0);
  std::vector<Point> stack{from};
  seen[static_cast<size_t>(c.PointToIndex(from))] = 1;
  int count = 0;
  while (!stack.empty()) {
    const Point p = stack.back();
    stack.pop_back();
    for (Direction d : kDirections) {
      const Point n = GameUtils::FindNextPoint(p, d);
      if (!c.Inside(n)) continue;
      const size_t i = static_cast<size_t>(c.PointToIndex(n));
      if (used[i] || seen[i]) continue;
      // Marked when pushed and not when popped, so a cell bordering several visited cells is
      // counted once.
      seen[i] = 1;
      ++count;
      stack.push_back(n);
    }
  }
  return count;
}

}  // namespace

// Searches depth first in random order, stepping back from dead ends, for a track of exactly
// `length` cells that includes the start. The reachable count only rules out hopeless positions:
// enough free cells may still lie in branches that one track cannot join. On failure path stays
// empty and error says why.
TrackSearch FindTrack(int size, Point start, int length, Rng& rng, long budget,
                      const std::set<Point>& blocked) {
  TrackSearch out;
  const Codec c{size};
  if (size <= 0 || !c.Inside(start)) {
    out.error = "start outside the board";
    return out;
  }
  if (length < 2) {
    out.error = "a track needs at least 2 cells, asked " + std::to_string(length);
    return out;
  }
  if (length > size * size - static_cast<int>(blocked.size())) {
    out.error = "a track of " + std::to_string(length) + " cells does not fit " + std::to_string(size) + "x" +
                std::to_string(size);
    return out;
  }
  std::vector<char> used(static_cast<size_t>(size * size), 0);
  for (const Point& b : blocked)
    if (c.Inside(b)) used[static_cast<size_t>(c.PointToIndex(b))] = 1;
  used[static_cast<size_t>(c.PointToIndex(start))] = 1;
  std::vector<Point> path{start};
  bool exhausted = false;
  std::function<bool()> grow = [&]() -> bool {
    if (static_cast<int>(path.size()) == length) return true;
    // Counts each attempt to extend an unfinished track, so the budget limits the work across all
    // branches together.
    if (++out.expanded > budget) {
      exhausted = true;
      return false;
    }
    const Point last = path.back();
    // Too few free cells left within reach: no way to finish from here.
    if (Reachable(size, used, last) < length - static_cast<int>(path.size())) return false;
    std::vector<Point> options;
    for (Direction d : kDirections) {
      const Point n = GameUtils::FindNextPoint(last, d);
      if (c.Inside(n) && !used[static_cast<size_t>(c.PointToIndex(n))]) options.push_back(n);
    }
    while (!options.empty()) {
      const size_t k = static_cast<size_t>(Pick(rng, static_cast<int>(options.size())));
      const Point n = options[k];
      // Removed once picked, so each neighbour is tried at most once from this position.
      options.erase(options.begin() + static_cast<long>(k));
      used[static_cast<size_t>(c.PointToIndex(n))] = 1;
      path.push_back(n);
      if (grow()) return true;
      // The path and the used mark must be undone together, or later branches would find the cell
      // occupied without it being on the track.
      path.pop_back();
      used[static_cast<size_t>(c.PointToIndex(n))] = 0;
      // Leaves every level of the recursion without trying the remaining options.
      if (exhausted) return false;
    }
    return false;
  };
  if (grow()) {
    out.path = std::move(path);
    return out;
  }
  // Without exhaustion every branch was tried or ruled out, so no such track exists from this
  // start; after exhaustion another seed or a larger budget may still find one.
  out.error = exhausted ? "no track of " + std::to_string(length) + " cells found within " +
                              std::to_string(budget) + " steps"
                        : "no track of " + std::to_string(length) + " cells from " + start.ToString();
  return out;
}

// ---- LevelGeneratorModel

void LevelGeneratorModel::SetCellSize(int size) {
  // Clamped to at least 1, so codec and Pick have a cell to work with. A resize drops the whole
  // board, the start included.
  cellSize = std::max(1, size);
  values.assign(static_cast<size_t>(cellSize * cellSize), 0);
  ClearData();
}

void LevelGeneratorModel::ClearData() {
  std::fill(values.begin(), values.end(), 0);
  startPoint.reset();
  endPoint.reset();
  lockPoints.clear();
  pathHints.clear();
  tempFillPoints.clear();
  path.clear();
  hasShuffed = false;
}

Point LevelGeneratorModel::GeneratePoint(Rng& rng) {
  ClearData();
  const Point p = codec().IndexToPoint(Pick(rng, cellSize * cellSize));
  SetupStartPoint(p);
  return p;
}

void LevelGeneratorModel::SetupStartPoint(Point p) {
  if (!Inside(p)) return;
  startPoint = p;
  // Makes the start cell count as occupied until FindPath replaces it with an end piece.
  SetValue(p, static_cast<int>(ItemType::PlaceHolder));
  hasShuffed = false;
}

std::string LevelGeneratorModel::FindPath(Rng& rng) {
  if (isPathFinding) return gentext::kPathFinding;
  if (!startPoint) return gentext::kNeedPoint;
  isPathFinding = true;
  hasShuffed = false;
  lockPoints.clear();
  tempFillPoints.clear();
  pathHints.clear();
  path.clear();
  endPoint.reset();
  std::fill(values.begin(), values.end(), 0);
  SetValue(*startPoint, static_cast<int>(ItemType::PlaceHolder));
  TrackSearch search = FindTrack(cellSize, *startPoint, pathPointCount, rng, trackBudget);
  isPathFinding = false;
  // A failed search leaves only the start's placeholder on the board and no end point, so filling,
  // shuffling and exporting all stay refused.
  if (!search.ok()) return std::string(gentext::kPathFailed) + search.error;
  path = search.path;
  endPoint = path.back();
  // Show the track: start and end locked, every cell the tile joining its neighbours.
  lockPoints.insert(*startPoint);
  lockPoints.insert(*endPoint);
  // The first and last cells have one neighbour and become end pieces. FindTrack returns at least
  // 2 cells, so DetermineItemType is never called without a neighbour, which would throw.
  for (size_t i = 0; i < path.size(); ++i) {
    std::optional<Point> prev, next;
    if (i > 0) prev = path[i - 1];
    if (i + 1 < path.size()) next = path[i + 1];
    SetValue(path[i], static_cast<int>(GameUtils::DetermineItemType(path[i], prev, next)));
  }
  // Saved before any filling, so cells off the track are 0 in the hints.
  pathHints = values;
  return {};
}

std::vector<Point> LevelGeneratorModel::EmptyCells() const {
  std::vector<Point> out;
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y)
      if (Value(Point(x, y)) == 0) out.emplace_back(x, y);
  return out;
}

std::string LevelGeneratorModel::FillEmptyCell(Rng& rng) {
  if (!startPoint) return gentext::kNeedPoint;
  if (!endPoint || pathHints.empty()) return gentext::kNeedPath;
  if (isPathFinding) return gentext::kWaitPath;
  if (hasShuffed) return gentext::kNoFillAfterShuffle;
  // Takes back the previous fill first, which lets the step be repeated with other settings
  // without touching the track.
  for (const Point& p : tempFillPoints) SetValue(p, 0);
  tempFillPoints.clear();
  std::vector<Point> empty = EmptyCells();
  const int count = static_cast<int>(empty.size());
  if (emptyCellCount <= 0 || emptyCellCount >= count) return {};
  // With 8 empty cells, emptyCellCount 2 and distractionCount 3, six cells are filled: the first
  // three picks get random track tiles and the other three get placeholders.
  for (int i = 0; i < count - emptyCellCount; ++i) {
    const size_t k = static_cast<size_t>(Pick(rng, static_cast<int>(empty.size())));
    const Point p = empty[k];
    empty.erase(empty.begin() + static_cast<long>(k));
    const ItemType type = i < distractionCount ? GameUtils::RandomItemType(rng) : ItemType::PlaceHolder;
    SetValue(p, static_cast<int>(type));
    tempFillPoints.push_back(p);
  }
  return {};
}

std::string LevelGeneratorModel::CanShuffle() const {
  if (!startPoint) return gentext::kNeedPoint;
  if (!endPoint || pathHints.empty()) return gentext::kNeedPath;
  if (isPathFinding) return gentext::kWaitPath;
  if (isShuffling) return gentext::kShuffling;
  // More holes than configured means that filling has not been done or no longer matches the
  // setting.
  if (static_cast<int>(EmptyCells().size()) > emptyCellCount) return gentext::kNeedFill;
  return {};
}

// The previous hole now holds the tile that just moved, so leaving it out keeps the next slide
// from simply reversing the last one.
std::vector<Point> LevelGeneratorModel::ShuffleCandidates(Point hole, std::optional<Point> previous) const {
  std::vector<Point> out;
  for (Direction d : kDirections) {
    const Point n = GameUtils::FindNextPoint(hole, d);
    if (!Inside(n) || Value(n) == 0 || (previous && *previous == n) || IsLocked(n)) continue;
    out.push_back(n);
  }
  return out;
}

void LevelGeneratorModel::Slide(Point from, Point to) {
  SetValue(to, Value(from));
  SetValue(from, 0);
}

std::vector<SlideMove> LevelGeneratorModel::ShufflePointsOnPath(Rng& rng, std::string* error) {
  std::vector<SlideMove> moves;
  const std::string refusal = CanShuffle();
  if (!refusal.empty()) {
    if (error) *error = refusal;
    return moves;
  }
  isShuffling = true;
  // Works from a list taken before the first slide. It stays valid for the later holes because
  // ShuffleCandidates skips empty cells, so one hole never moves through another.
  for (Point hole : EmptyCells()) {
    std::optional<Point> previous;
    // Gives 20 to 29 slides per hole, fewer when the hole has no movable neighbour left.
    int steps = 20 + Pick(rng, 10);
    while (steps > 0) {
      const std::vector<Point> options = ShuffleCandidates(hole, previous);
      if (options.empty()) break;
      const Point tile = options[static_cast<size_t>(Pick(rng, static_cast<int>(options.size())))];
      Slide(tile, hole);
      moves.push_back({tile, hole});
      // The hole moves against the tile: when the tile at (0,1) slides into (1,1), the hole
      // becomes (0,1) and (1,1) is barred for the next step.
      previous = hole;
      hole = tile;
      --steps;
    }
  }
  isShuffling = false;
  hasShuffed = true;
  return moves;
}

std::optional<UnrollBallLevel> LevelGeneratorModel::GenerateLevelData() const {
  const bool allEmpty = std::all_of(values.begin(), values.end(), [](int v) { return v == 0; });
  // Every part of the record must be present, since start and end are dereferenced below.
  if (allEmpty || pathHints.empty() || lockPoints.empty() || !startPoint || !endPoint) return std::nullopt;
  UnrollBallLevel level;
  level.items = values;
  level.hints = pathHints;
  level.start = codec().PointToIndex(*startPoint);
  level.end = codec().PointToIndex(*endPoint);
  for (const Point& p : lockPoints) level.locked.push_back(codec().PointToIndex(p));
  return level;
}

// Returns false with nothing changed for empty cells and for the track's two ends, whose locks
// must hold so that shuffling cannot move them.
bool LevelGeneratorModel::AddOrRemoveLock(Point p) {
  if (!Inside(p) || Value(p) == 0) return false;
  if ((startPoint && *startPoint == p) || (endPoint && *endPoint == p)) return false;
  if (IsLocked(p))
    lockPoints.erase(p);
  else
    lockPoints.insert(p);
  return true;
}

// Works on items in place, so after a false result the slides already undone remain undone.
bool UndoSlides(int size, std::vector<int>& items, const std::vector<int>& locked,
                const std::vector<SlideMove>& moves) {
  const Codec c{size};
  if (items.size() != static_cast<size_t>(size * size)) return false;
  std::set<int> lockedSet(locked.begin(), locked.end());
  for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
    // The tile now at `to` slides back into `from`.
    if (!c.Inside(it->from) || !c.Inside(it->to) || !GameUtils::IsPointNext(it->from, it->to)) return false;
    // The names follow the reverse slide. For a move from (0,1) to (1,1) on a board 4 cells a
    // side, the tile goes back from index 5 to index 1.
    const int from = c.PointToIndex(it->to), to = c.PointToIndex(it->from);
    // The reverse slide needs a tile to move and an empty cell to receive it; anything else means
    // the moves do not belong to this board.
    if (items[static_cast<size_t>(from)] == 0 || items[static_cast<size_t>(to)] != 0) return false;
    if (lockedSet.count(from)) return false;
    items[static_cast<size_t>(to)] = items[static_cast<size_t>(from)];
    items[static_cast<size_t>(from)] = 0;
  }
  return true;
}

}  // namespace UnrollBall
