/*
 * Explores boards in order of their distance from the start, keeping each new one in a growing
 * list with the index of its parent and the step that led there. Key turns a board into text so
 * that one already met is not queued again. The first board that covers the figure ends the
 * search, and following the parents back from it yields the hints.
 */
#include "puzzles/lines/dotline/rules/DotLineSolver.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "puzzles/lines/dotline/rules/LineSet.h"

namespace DotLine {

namespace {

// A board as text: its lines (ends in order, layer), sorted, and the active layer.
std::string Key(const LineSet& set) {
  std::vector<std::tuple<int, int, int, int, bool>> lines;
  for (const LineRec& l : set.lines) {
    Point a = l.startPoint, b = l.endPoint;
    // A segment counts as the same line whichever end is its start, so the ends are put in order
    // before they enter the key.
    if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) std::swap(a, b);
    lines.emplace_back(a.x, a.y, b.x, b.y, l.isLineActive);
  }
  // Without sorting, the same lines reached by drops in another order would count as a new board.
  std::sort(lines.begin(), lines.end());
  std::string key = std::to_string(set.currentColorIndex) + ":";
  for (const auto& [ax, ay, bx, by, active] : lines)
    key += std::to_string(ax) + "," + std::to_string(ay) + "," + std::to_string(bx) + "," + std::to_string(by) +
           (active ? "+" : "-");
  return key;
}

struct Node {
  LineSet set;
  int parent = -1;
  DotLineStep step;  // the step from the parent
};

}  // namespace

std::optional<std::vector<DotLineHint>> ShortestSolution(const DotLineLevel& level, int cellSize, size_t maxBoards,
                                                         size_t* boards) {
  // Set before the early returns, so the caller reads 0 when no search took place.
  if (boards) *boards = 0;
  if (!ValidateLevel(level, cellSize).empty()) return std::nullopt;
  LineSet start(cellSize);
  start.SetGameMode(GameUtils::ParseGameMode(level.m));
  start.SetColorPairs(ColorPair{}, ColorPair{});
  start.SetGameDotLines(level.lines, level.extras);
  const std::vector<PointPair> graph = GameUtils::SplitLinePoint(start.codec.DecompressDotLinePoints(level.graphs));
  if (start.CoversExactly(graph)) return std::nullopt;

  std::vector<Node> nodes;
  std::map<std::string, int> seen;
  nodes.push_back({start, -1, {}});
  seen[Key(start)] = 0;
  int goal = -1;
  // The limit is tested between boards, not within one, so the final count can exceed maxBoards by
  // the children of the last board expanded.
  for (size_t at = 0; at < nodes.size() && goal < 0 && nodes.size() <= maxBoards; ++at) {
    auto visit = [&](LineSet&& next, DotLineStep step) {
      next.ClearDotLineStep();
      // The first arrival at a board is by a shortest path, so later arrivals can be dropped.
      if (!seen.emplace(Key(next), static_cast<int>(nodes.size())).second) return;
      const bool won = next.CoversExactly(graph);
      nodes.push_back({std::move(next), static_cast<int>(at), std::move(step)});
      // Boards are appended in order of depth, so the first winner found is already a shortest
      // solution and need not wait to be expanded.
      if (won && goal < 0) goal = static_cast<int>(nodes.size()) - 1;
    };
    // A copy, not a reference: visit appends to nodes, which may move its elements while the loops
    // below still read this board's lines.
    const LineSet current = nodes[at].set;
    if (current.gameMode == GameMode::Puzzle && current.CanSwitchLine()) {
      LineSet next = current;
      if (next.DoubleClick()) visit(std::move(next), DotLineStep{});
    }
    for (const LineRec& line : current.lines) {
      if (!line.isLineActive || goal >= 0) continue;
      for (int x = 0; x < cellSize && goal < 0; ++x)
        for (int y = 0; y < cellSize && goal < 0; ++y) {
          const Point dot(x, y);
          if (dot == line.startPoint || dot == line.endPoint) continue;
          // The drop's own refusals, read before the board is copied.
          if (current.IsPointLocked(dot) || current.QuickCheckLineCross(line.id, dot) ||
              current.QuickCheckLineOverlay(line.id, dot))
            continue;
          LineSet next = current;
          if (next.Drop(line.id, dot) != LineSet::DropResult::Split) continue;
          DotLineStep step;
          step.point = dot;
          step.pointPair = line.Pair();
          visit(std::move(next), std::move(step));
        }
    }
  }
  if (boards) *boards = nodes.size();
  if (goal < 0) return std::nullopt;
  // The hints, newest first: walk back from the goal.
  std::vector<DotLineHint> hints;
  // The start has parent -1 and no step of its own, so the walk stops before adding it.
  for (int at = goal; nodes[static_cast<size_t>(at)].parent >= 0; at = nodes[static_cast<size_t>(at)].parent)
    hints.push_back(start.codec.StepToHint(nodes[static_cast<size_t>(at)].step));
  return hints;
}

}  // namespace DotLine
