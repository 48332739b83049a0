/*
 * Finds the fewest slides by growing sets of boards layer by layer, each layer holding the boards
 * first met after that many slides. ShortestSolution drives the search and Slides lists the
 * neighbours of one board. The kept layers are then used a second time, to trace the goal back to
 * the given board.
 */
#include "puzzles/lines/unroll/rules/UnrollSolver.h"

#include <set>
#include <string>
#include <unordered_set>

#include "puzzles/lines/unroll/rules/GameUtils.h"

namespace UnrollBall {

namespace {

using Board = std::string;  // one value per cell, record order

std::vector<int> Values(const Board& b) { return std::vector<int>(b.begin(), b.end()); }

// Every board one slide away, with its slide.
template <class Visit>
void Slides(const Board& b, int n, const std::set<int>& locked, Visit&& visit) {
  for (int to = 0; to < n * n; ++to) {
    if (b[static_cast<size_t>(to)] != 0) continue;
    const int x = to / n, y = to % n;
    // For n = 4 and to = 5 the sources are 1, 9, 4 and 6. The y checks stop a wrap into the next
    // column: for to = 4, to - 1 = 3 is the bottom of the column before.
    const int from[4] = {x > 0 ? to - n : -1, x + 1 < n ? to + n : -1, y > 0 ? to - 1 : -1, y + 1 < n ? to + 1 : -1};
    for (int f : from) {
      if (f < 0 || b[static_cast<size_t>(f)] == 0 || locked.count(f)) continue;
      Board next = b;
      std::swap(next[static_cast<size_t>(f)], next[static_cast<size_t>(to)]);
      visit(next, f, to);
    }
  }
}

}  // namespace

std::optional<std::vector<std::pair<int, int>>> ShortestSolution(const UnrollBallLevel& level, size_t maxBoards,
                                                                 size_t* states) {
  if (states) *states = 0;
  if (!ValidateLevel(level).empty()) return std::nullopt;
  const int n = BoardSizeOf(level);
  const std::set<int> locked(level.locked.begin(), level.locked.end());
  auto solved = [&](const Board& b) {
    return GameUtils::FindConnectedPath(n, Values(b), level.start, level.end).has_value();
  };
  Board first;
  for (int v : level.items) first.push_back(static_cast<char>(v));
  std::vector<std::unordered_set<Board>> layers{{first}};
  size_t seen = 1;
  std::optional<Board> goal;
  if (solved(first)) goal = first;
  // The budget is tested between layers only, so `seen` can end above maxBoards.
  while (!goal && !layers.back().empty() && seen <= maxBoards) {
    std::unordered_set<Board> next;
    const std::unordered_set<Board>* before = layers.size() >= 2 ? &layers[layers.size() - 2] : nullptr;
    for (const Board& b : layers.back()) {
      Slides(b, n, locked, [&](const Board& c, int, int) {
        // While locked cells hold tiles, slides are reversible, so a known board can only reappear
        // in the layer before, this one or the next; older layers need no lookup.
        if ((before && before->count(c)) || layers.back().count(c) || !next.insert(c).second) return;
        if (!goal && solved(c)) goal = c;
      });
      if (goal) break;
    }
    seen += next.size();
    layers.push_back(std::move(next));
  }
  if (states) *states = seen;
  if (!goal) return std::nullopt;
  // Walk back: a slide is undone by a slide, so each board has a predecessor one layer up.
  std::vector<std::pair<int, int>> moves;
  Board at = *goal;
  for (size_t d = layers.size() - 1; d > 0; --d) {
    if (!layers[d].count(at)) continue;  // the goal was met before its layer was complete
    bool stepped = false;
    Slides(at, n, locked, [&](const Board& c, int f, int to) {
      if (stepped || !layers[d - 1].count(c)) return;
      moves.push_back({to, f});  // forward: the tile at `to` in c slid into `f`
      // Slides is still reading `at` by reference here; `stepped` makes it ignore the remaining
      // visits.
      at = c;
      stepped = true;
    });
    if (!stepped) return std::nullopt;
  }
  return std::vector<std::pair<int, int>>(moves.rbegin(), moves.rend());
}

}  // namespace UnrollBall
