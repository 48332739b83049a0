/*
 * Counts solutions with a table that moves over the grid one cell at a time. layer holds the
 * frontiers reachable before the current cell, with the number of ways to reach each; the cell's
 * legal line choices are written to next, and the two are swapped. No line may leave the grid, so
 * after the last cell the empty frontier holds the complete answers. Merging relies on Canonical()
 * giving equal situations the same key.
 */
#include "puzzles/flow_onestroke/flow/rules/FlowCounter.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace flow {

namespace {

// A frontier: n column slots and the slot of the line entering from the left. 0 is no line,
// 1 .. P a colour, above P a loose piece.
using Frontier = std::string;

// Renumbers loose pieces in order of first appearance so equal frontiers compare equal.
void Canonical(Frontier& f, int colours) {
  unsigned char map[256] = {};
  // With 2 colours the slots 9 0 1 9 become 3 0 1 3; empty slots and colours keep their values.
  unsigned char next = static_cast<unsigned char>(colours + 1);
  for (char& ch : f) {
    const auto v = static_cast<unsigned char>(ch);
    if (v <= colours) continue;
    if (!map[v]) map[v] = next++;
    ch = static_cast<char>(map[v]);
  }
}

// The other slot holding loose piece v, other than the two slots being replaced.
int OtherEnd(const Frontier& f, unsigned char v, size_t skipA, size_t skipB) {
  for (size_t i = 0; i < f.size(); ++i)
    if (i != skipA && i != skipB && static_cast<unsigned char>(f[i]) == v) return static_cast<int>(i);
  return -1;
}

}  // namespace

// A cell out of range or used twice, or more than 100 pairs, gives 0. For n = 2 and the pair (0,
// 1), cell 0 sends colour 1 right or down. Going right it ends at cell 1, but then cell 2 has no
// line and no row below to open one into, so that branch is dropped. Going down it meets the line
// from cell 1 in cell 3, and the count is 1.
int FlowCounter::countAnswers(int n, const std::vector<std::pair<int, int>>& pairs, int limit, size_t* states) {
  if (n <= 0 || limit < 1 || pairs.size() > 100) return 0;
  const int colours = static_cast<int>(pairs.size());
  std::vector<int> colourOf(static_cast<size_t>(n * n), 0);
  for (size_t k = 0; k < pairs.size(); ++k) {
    for (int cell : {pairs[k].first, pairs[k].second}) {
      if (cell < 0 || cell >= n * n || colourOf[static_cast<size_t>(cell)]) return 0;
      colourOf[static_cast<size_t>(cell)] = static_cast<int>(k) + 1;
    }
  }
  const size_t left = static_cast<size_t>(n);
  std::unordered_map<Frontier, int> layer{{Frontier(left + 1, '\0'), 1}}, next;
  size_t largest = 1;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const int colour = colourOf[static_cast<size_t>(r * n + c)];
      const bool canDown = r + 1 < n, canRight = c + 1 < n;
      const size_t col = static_cast<size_t>(c);
      next.clear();
      auto add = [&](Frontier f, int count) {
        Canonical(f, colours);
        int& slot = next[f];
        // Capping at every step still gives min(count, limit), since counts are only ever added.
        slot = std::min(limit, slot + count);
      };
      for (const auto& [f, count] : layer) {
        const auto up = static_cast<unsigned char>(f[col]);
        const auto from = static_cast<unsigned char>(f[left]);
        const int in = (up ? 1 : 0) + (from ? 1 : 0);
        Frontier g = f;
        g[col] = g[left] = 0;
        auto out = [&](unsigned char token) {
          if (canDown) {
            Frontier h = g;
            h[col] = static_cast<char>(token);
            add(h, count);
          }
          // Not leaving the last column also keeps the left slot empty at the start of the next
          // row.
          if (canRight) {
            Frontier h = g;
            h[left] = static_cast<char>(token);
            add(h, count);
          }
        };
        if (colour) {
          const auto k = static_cast<unsigned char>(colour);
          // An endpoint has exactly one line, so it either starts one or takes one in.
          if (in == 2) continue;
          if (in == 0) {
            out(k);
            continue;
          }
          const unsigned char t = up ? up : from;
          if (t <= colours) {
            if (t == k) add(g, count);
            continue;
          }
          const int other = OtherEnd(f, t, col, left);
          if (other < 0) continue;
          g[static_cast<size_t>(other)] = static_cast<char>(k);
          add(g, count);
          continue;
        }
        if (in == 0) {
          if (!canDown || !canRight) continue;
          // A new piece opens down and right. Its number, colours + n + 2, cannot clash:
          // Canonical() numbers upwards from colours + 1 over n + 1 slots, so it never passes
          // colours + n + 1.
          g[col] = g[left] = static_cast<char>(colours + 1 + static_cast<int>(left) + 1);
          add(g, count);
          continue;
        }
        if (in == 1) {
          out(up ? up : from);
          continue;
        }
        // Two lines meet here and the cell is full.
        if (up <= colours && from <= colours) {
          if (up == from) add(g, count);
          continue;
        }
        if (up == from) continue;  // a closed loop
        if (up <= colours || from <= colours) {
          const unsigned char loose = up <= colours ? from : up;
          const unsigned char paint = up <= colours ? up : from;
          const int other = OtherEnd(f, loose, col, left);
          if (other < 0) continue;
          g[static_cast<size_t>(other)] = static_cast<char>(paint);
          add(g, count);
          continue;
        }
        const int otherUp = OtherEnd(f, up, col, left);
        const int otherFrom = OtherEnd(f, from, col, left);
        if (otherUp < 0 || otherFrom < 0) continue;
        // Two loose pieces become one, so both far ends must now carry the number of up.
        g[static_cast<size_t>(otherFrom)] = static_cast<char>(up);
        add(g, count);
      }
      layer.swap(next);
      largest = std::max(largest, layer.size());
      if (layer.empty()) break;
    }
  }
  if (states) *states = largest;
  const auto done = layer.find(Frontier(left + 1, '\0'));
  return done == layer.end() ? 0 : done->second;
}

int FlowCounter::countAnswers(const Graph& graph, int limit, size_t* states) {
  std::vector<std::pair<int, int>> pairs;
  for (const Graph::Path& p : graph.answer) {
    if (p.path.empty()) return 0;
    // A path of one cell names that cell twice, which the other overload counts as 0.
    pairs.push_back({p.path.front()->index, p.path.back()->index});
  }
  return countAnswers(graph.side(), pairs, limit, states);
}

}  // namespace flow
