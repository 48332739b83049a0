// The fill level record and its text form.
//
// A record names a board of length x length cells (cell = row x length + column, row 0
// at the top), its start cell, its blocked (`unfill`), crossing (`cross`) and portal
// (`hole`, partners in consecutive pairs) cells and an optional stored path (`answer`).
//
// Text form: one JSON object with the members length, start, unfill, cross, hole, answer
// in that order, integers in decimal, lists as arrays, no white space, e.g.
//   {"length":3,"start":0,"unfill":[],"cross":[],"hole":[],"answer":[0,1,2,5,4,3,6,7,8]}
// Reading takes the members in any order; an absent member keeps its default (0, or an
// empty list), unknown members are ignored. Text that is not a JSON object, or a known
// member of the wrong type (a non-integer, a number outside 32 bits, a list holding a
// non-integer), is rejected: FromText gives nothing and Build(text) an empty graph, each
// with the reason in the optional error string. Nothing here throws.
//
// Building: a cell takes the first kind whose list holds it (blocked, crossing, portal),
// else plain. Numbers outside the board are ignored in every list. Portals pair as hole
// entries 0-1, 2-3, ...; a pair naming a cell that is not a portal, the same cell twice,
// or a portal already paired is skipped, and an odd count leaves the last portal unpaired:
// such portals can never be entered, so their board cannot be completed. A length outside
// 1..kMaxLength builds an empty graph.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzles/fill/rules/FillGraph.h"

class FillGraphBuilder {
 public:
  static constexpr int32_t kMaxLength = 64;

  int32_t length = 0;
  int32_t start = 0;
  std::vector<int32_t> unfill;
  std::vector<int32_t> cross;
  std::vector<int32_t> hole;
  std::vector<int32_t> answer;

  // Reads a record from its text and builds it; an empty graph for rejected text or a
  // length outside 1..kMaxLength (the reason goes to *error when given).
  static FillGraph Build(std::string_view text, std::string* error = nullptr);
  // The board graph of this record.
  FillGraph Build() const;
  // The record text of a graph: lists in row-major order, each portal pair once with its
  // lower cell first (an unpaired portal after the pairs), the graph's answer as cells.
  // A graph without a start cell writes start -1.
  static std::string toString(const FillGraph& graph);
  // Empties the record: length and start become -1, the lists are cleared.
  void Dispose();

  // The text form of this record.
  std::string ToText() const;
  // Reads a record from text; nothing when the text is rejected.
  static std::optional<FillGraphBuilder> FromText(std::string_view text, std::string* error = nullptr);
  // The record of a graph, as toString writes it.
  static FillGraphBuilder FromGraph(const FillGraph& graph);

  bool operator==(const FillGraphBuilder&) const = default;
};
