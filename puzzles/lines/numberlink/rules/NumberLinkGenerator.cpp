/*
 * Fills a board with numbers, bridges them and turns the result into a level record. GeneratePoint
 * clears the board and places numbers on one lattice, LinkNumbers joins the facing ones, and
 * GetLevelData checks the board before copying its side counts. The line hooks keep each cell's
 * displayed value equal to its bridge total as bridges come and go.
 */
#include "puzzles/lines/numberlink/rules/NumberLinkGenerator.h"

#include <algorithm>

namespace NumberLink {

std::vector<Point> GeneratorBoard::LatticePlaces(Point corner) const {
  std::vector<Point> out;
  for (int x = corner.x; x < cellSize; x += 2)
    for (int y = corner.y; y < cellSize; y += 2) out.push_back({x, y});
  return out;
}

bool GeneratorBoard::GeneratePoint() {
  if (isPointFinding) return false;
  // Checked before anything is cleared, so a refused request leaves the board as it was. Size 5
  // gives 3 * 3 = 9 places at most.
  const int max = MaxPointCount();
  if (max < pointCount) {
    ShowToast("点数超出最大值:" + std::to_string(max));
    return false;
  }
  // The corner (0, 0) always holds max places, so one round of the four corners finds one.
  for (int attempt = 0; attempt < 4; ++attempt) {
    isPointFinding = true;
    ClearItems();
    const Point corner = pointArray[static_cast<size_t>(pointIndex % 4)];
    // The index lives on between calls, so the next call starts from the next corner.
    ++pointIndex;
    std::vector<Point> places = LatticePlaces(corner);
    isPointFinding = false;
    // Smaller lattices are passed over: at size 5 corner (1, 1) has 4 places, too few for 6
    // numbers. A count of 0 keeps every place.
    if (pointCount > 0 && static_cast<int>(places.size()) < pointCount) continue;
    while (pointCount > 0 && static_cast<int>(places.size()) > pointCount) {
      std::uniform_int_distribution<size_t> pick(0, places.size() - 1);
      places.erase(places.begin() + static_cast<std::ptrdiff_t>(pick(random)));
    }
    for (const Point& p : places) AddItem(p);
    return true;
  }
  return false;
}

void GeneratorBoard::LinkNumbers() {
  ClearLines();
  std::vector<Point> stored;
  for (const Point& p : NumberPoints()) {
    NumberValue& v = ValueOf(p);
    for (Direction d : kDirections) v.SetValue(d, FindPoint(p, d, 2) ? 2 : 0);
    stored.push_back(p);
  }
  // The stored sides are the wanted bridges; the counts are rebuilt as the bridges go in.
  std::vector<NumberValue> wanted;
  for (const Point& p : stored) wanted.push_back(*FindValue(p));
  for (const Point& p : stored) {
    NumberValue& v = ValueOf(p);
    v.values = {0, 0, 0, 0};
  }
  // Left and top are enough, as one number's right or bottom side is its neighbour's left or top.
  // Going over all four sides would ask for each pair's bridges twice.
  for (size_t i = 0; i < stored.size(); ++i) {
    const Point p = stored[i];
    ShowTotal(p);
    if (auto l = FindPoint(p, Direction::Left, 2))
      for (int k = 0; k < wanted[i].GetValue(Direction::Left); ++k) AddLineSafety(p, *l, false);
    if (auto t = FindPoint(p, Direction::Top, 2))
      for (int k = 0; k < wanted[i].GetValue(Direction::Top); ++k) AddLineSafety(p, *t, false);
  }
}

void GeneratorBoard::ShowTotal(Point point) {
  const NumberValue* v = FindValue(point);
  const int total = v ? v->TotalValue() : 0;
  SetItemValue(point, total);
}

// The total is read after the base hook, so it includes any count that hook changes.
void GeneratorBoard::OnLineAdded(Point point, Direction direction) {
  Board::OnLineAdded(point, direction);
  ShowTotal(point);
}

void GeneratorBoard::OnLineDeleted(Point point, Direction direction) {
  Board::OnLineDeleted(point, direction);
  ShowTotal(point);
}

void GeneratorBoard::AddOrRemoveItem(Point point) {
  if (!IsPointInArray(point.x, point.y) || GetItemValue(point) == 0) return;
  if (HasItem(point)) {
    RemoveItemView(point);
  } else {
    AddItem(point);
  }
}

std::optional<NumberLinkLevel> GeneratorBoard::GetLevelData() {
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y)
      if (GetItemValue({x, y}) != 0 && HasItem(x, y) && CheckLineCrossed(x, y)) {
        ShowToast("不能有交叉的线");
        return std::nullopt;
      }
  // Runs before the connection test so that a number without bridges gets its own message.
  for (const auto& [p, v] : NumberValues())
    if (HasItem(p) && v.TotalValue() == 0) {
      ShowToast("不能有单独的点");
      return std::nullopt;
    }
  if (!CheckAllNumberLinked()) {
    ShowToast("所有的点必须相连");
    return std::nullopt;
  }
  NumberLinkLevel level;
  level.size = cellSize;
  for (const auto& [p, v] : NumberValues()) {
    if (!HasItem(p)) continue;
    NumberValue copy = v;
    // The index runs column by column: at size 5, point (2, 4) becomes 2 * 5 + 4 = 14. Working on
    // a copy leaves the board's own entry alone.
    copy.index = PointToIndex(p);
    level.hints.push_back(copy);
  }
  return level;
}

}  // namespace NumberLink
