// NumberLink::GeneratorBoard: the authoring board. It places numbers on one of the four
// lattices of step 2 (anchored at the corners (0,0), (0,1), (1,0), (1,1) in turn), links
// every neighbouring pair with a double bridge, lets the designer thin the bridges out and
// add numbers, checks the result and builds the level record. A cell's value here is the
// number's current bridge total (1 for a number without bridges).
#pragma once

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "puzzles/lines/numberlink/rules/NumberLinkBoard.h"

namespace NumberLink {

class GeneratorBoard : public Board {
 public:
  bool isPointFinding = false;
  int pointCount = 0;  // numbers wanted; 0: every place of the lattice
  std::function<void(const std::string&)> toastAction;
  std::vector<Point> pointArray{{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  int pointIndex = 0;
  std::mt19937 random{std::random_device{}()};

  // Places the numbers (no bridges yet); false when pointCount is over the lattice size
  // (toast "点数超出最大值:" + the maximum).
  bool GeneratePoint();
  void SetPointCount(int count) {
    pointCount = count;
    GeneratePoint();
  }
  // Places of a corner's lattice inside the board, column by column.
  std::vector<Point> LatticePlaces(Point corner) const;
  int MaxPointCount() const { return ((cellSize + 1) / 2) * ((cellSize + 1) / 2); }
  // Double bridges between every pair of neighbours.
  void LinkNumbers();
  void LinkPointNumber() { LinkNumbers(); }
  // The record of the board, or empty after a toast saying why not.
  std::optional<NumberLinkLevel> GetLevelData();
  // Secondary press on a cell: a cell without a value is ignored; a hidden number shows
  // again (value 1); a shown number is hidden (its value stays).
  void AddOrRemoveItem(Point point);
  void ShowToast(const std::string& text) const {
    if (toastAction) toastAction(text);
  }

  void OnLineAdded(Point point, Direction direction) override;
  void OnLineDeleted(Point point, Direction direction) override;

 private:
  void ShowTotal(Point point);
};

}  // namespace NumberLink
