// The search behind FillGraph::sovle, over flat arrays.
//
// FillSearch copies a graph's layout (kinds, edges, portal partners, start flags) into
// arrays of cell numbers and runs the same depth-first search as the vertex rules do: the
// same next-step rule, tried lists, links and pruning test after every step (checkStatus:
// its dead-end count and its region test), so it finds the same path, the first in that
// search order. On top it prunes partial paths that provably cannot be completed, which
// never changes the path found, only how soon a dead branch is left:
// - colours: cells alternate colour (row + column parity) along the path except across a
//   portal pair whose two cells share a colour, so the visits still to make (a crossing
//   counts once per pass left) must balance within one plus the number of unused such pairs;
// - degrees: a free plain cell with one possible neighbour left (a free cell, an open
//   crossing or the path end) can only be the last cell, and there is one last cell.
// Free cells, visits by colour and open same-colour pairs are counted at every link change,
// portal exits are worked out once, the dead-end count looks only at the cells it can count
// (crossings, portals, cells with fewer than two edges), and a step allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "puzzles/fill/rules/FillGraph.h"

class FillSearch {
 public:
  explicit FillSearch(const FillGraph& graph);
  // The path as cell numbers from the start, or empty (no path, or the bound was reached:
  // counts.aborted). maxSteps 0 means no bound. Same counters as FillGraph::sovle.
  std::vector<int32_t> Run(uint64_t maxSteps, FillSolveStats& counts);

 private:
  struct Candidates {
    int32_t cell[5];
    uint8_t slot[5];
    int n = 0;
  };

  bool Filled(int32_t c) const;
  int32_t HeadOf(int32_t c) const;
  void SetHead(int32_t c, int32_t v);
  void SetNext(int32_t c, int32_t v);
  void Link(int32_t c, int32_t& first, int32_t& second, int32_t v);
  void Recount(int32_t c);
  bool InEdges(int32_t c, int32_t v) const;
  bool InConnected(int32_t c, int32_t v) const;
  bool ReachableFrom(int32_t c, int32_t v);
  bool HoleReachable(int32_t hole, int32_t v);
  int32_t ExitOf(int32_t hole, int32_t v) const;
  uint8_t& TriedForConnect(int32_t c);
  uint8_t TriedForList(int32_t c) const;
  void Reachable(int32_t u, bool ignoreTried, Candidates& out);
  int CountReachable(int32_t u, bool ignoreTried);
  int NextStep(int32_t v);  // index into scratch_, or -1
  int32_t Connect(int32_t v, int32_t other, uint8_t slot);
  int32_t EnterFrom(int32_t hole, int32_t v);
  int32_t ExitFrom(int32_t hole, int32_t v);
  int32_t UnlinkHead(int32_t c);
  int32_t FallBack(int32_t c);
  bool OldCheck(int32_t end);
  bool Colours(int32_t end) const;
  bool RegionAndDegrees(int32_t end);
  bool Check(int32_t end);

  int32_t n_ = 0;
  int32_t start_ = -1;
  std::vector<uint8_t> kind_;  // FillVertexKind
  std::vector<uint8_t> isStart_;
  std::vector<uint8_t> colour_;
  std::vector<int32_t> row_, col_;
  std::vector<int32_t> edges_;  // 4 per cell, in edge order
  std::vector<uint8_t> edgeCount_;
  std::vector<int32_t> target_;   // portal partner or -1
  std::vector<int32_t> exitDir_;  // 4 per portal: exit cell by direction up, right, down, left
  std::vector<int32_t> deadEndCandidates_;  // cells the dead-end count can ever count
  // Links and tried lists.
  std::vector<int32_t> head_, next_, head1_, next1_;
  std::vector<int32_t> conn_;  // 4 per crossing
  std::vector<uint8_t> connN_;
  std::vector<uint8_t> tried_, tried1_;  // bit k: edge slot k (4: the partner)
  // Counts kept at every link change.
  std::vector<uint8_t> filled_;
  std::vector<uint8_t> visits_;   // visits still needed by a cell (its own colour)
  std::vector<uint8_t> pairOpen_;  // by the lower cell of a same-colour pair: both free
  int32_t freeCount_ = 0;
  int32_t visitsByColour_[2] = {0, 0};
  int32_t openSameColourPairs_ = 0;
  // Scratch.
  std::vector<int32_t> chain_;
  std::vector<uint32_t> mark_;
  uint32_t stamp_ = 0;
  std::vector<int32_t> stack_;
  Candidates scratch_;
};
