/*
 * Keeps the state and rules of a number-link board and turns touches into bridges. Bridges are
 * stored per ordered pair of cells, and adding or deleting one also updates the side counts of
 * both numbers, which the crossing, pass-by and connectivity tests read. Searches go in steps of 2
 * from a number and in steps of 1 from a gap cell. A touch runs press, hold, release: press
 * chooses between adding and deleting, hold places a bridge, and release removes a tapped one.
 * Changes are reported to an optional listener.
 */
#include "puzzles/lines/numberlink/rules/NumberLinkBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace NumberLink {

Point RandomPoint(int cellSize, std::mt19937& random) {
  // The upper bound is held at 0 because the distribution needs a range that is not reversed;
  // sizes 0 and 1 both give (0, 0).
  std::uniform_int_distribution<int> pick(0, std::max(0, cellSize - 1));
  const int x = pick(random);
  return {x, pick(random)};
}

// Rows count downward, so Top lowers y: (3, 4) moved one step to Top is (3, 3). On-screen
// positions run the other way, with y growing upward.
Point GetPointByDirection(Point point, Direction direction, int offset) {
  switch (direction) {
    case Direction::Left:
      return {point.x - offset, point.y};
    case Direction::Top:
      return {point.x, point.y - offset};
    case Direction::Right:
      return {point.x + offset, point.y};
    default:
      return {point.x, point.y + offset};
  }
}

Board::Board() { InitPosition(0, 0, 1, 1); }

void Board::Log(const std::string& text, bool error) const {
  if (listener) listener->OnLog(text, error);
}

// ---------------------------------------------------------------------------------------
// Layout

void Board::InitPosition(float left, float top, float itemWidth, float itemHeight) {
  originX = left;
  originY = top;
  itemScaleWidth = itemWidth;
  itemScaleHeight = itemHeight;
  const size_t n = static_cast<size_t>(cellSize) * static_cast<size_t>(cellSize);
  // Both arrays restart empty at cellSize squared entries, without telling the listener. Numbers
  // still on show have to be removed beforehand, as SetLayout does through ClearItems.
  itemValueArray_.assign(n, 0);
  itemShown_.assign(n, 0);
  laidOutSize_ = cellSize;
}

// Cells are square and sized from the width alone: width 110 with padding 5 and 10 drawn cells
// gives 10 units each, a lineLockLimit of 5 and an itemSuckDistance of 4.7. The origin is the
// centre of cell (0, 0), which lies outside the rectangle when the drawn square starts at a later
// cell.
void Board::LayoutInRect() {
  const float w = (squareRect.width - 2 * bgPadding) / static_cast<float>(std::max(1, DrawnCells()));
  const float h = w;
  lineLockLimit = std::min(w, h) * 0.5f;
  // Cell (drawn.x, drawn.y) takes the top-left corner of the rectangle.
  InitPosition(bgPadding + squareRect.x + w / 2 - static_cast<float>(drawn.x) * w,
               squareRect.y - h / 2 - bgPadding + static_cast<float>(drawn.y) * h, w, h);
  itemSuckDistance = (w - 0.6f) * 0.5f;
  if (listener) listener->OnLayoutChanged();
}

void Board::SetLayout(int size, DrawnSquare square) {
  // Has to run before cellSize changes, since it walks the cells of the old size. It also runs
  // when the layout turns out to be the same, so the board is emptied either way.
  ClearItems();
  if (size == cellSize && laidOutSize_ == size && square == drawn) return;
  cellSize = size;
  drawn = square;
  LayoutInRect();
}

// Gives no cell for a position off the board or before a usable cell size exists. With originX 10
// and cells 10 wide, x = 14 falls in column 0 and x = 16 in column 1.
std::optional<Point> Board::TouchPointInRect(Vec2f position) const {
  if (itemScaleWidth <= 0 || itemScaleHeight <= 0) return std::nullopt;
  // Cells are itemScaleWidth wide around their centres, counted from cell (0, 0).
  const int x = static_cast<int>(std::floor((position.x - originX) / itemScaleWidth + 0.5f));
  const int y = static_cast<int>(std::floor((originY - position.y) / itemScaleHeight + 0.5f));
  if (!IsPointInArray(x, y)) return std::nullopt;
  return Point{x, y};
}

// ---------------------------------------------------------------------------------------
// Numbers

bool Board::HasItem(int x, int y) const { return IsPointInArray(x, y) && itemShown_[Cell(x, y)] != 0; }

void Board::AddItem(Point p) {
  if (!IsPointInArray(p.x, p.y)) return;
  // The shown flag is set before the value, because SetItemValue notifies the listener only for
  // cells that have a number.
  itemShown_[Cell(p.x, p.y)] = 1;
  if (listener) listener->OnNumberShown(p, true);
  SetItemValue(p, 1);
}

// Only hides the number; its entry in itemValueArray_ stays until it is overwritten or cleared.
void Board::RemoveItemView(Point p) {
  if (!HasItem(p)) return;
  itemShown_[Cell(p.x, p.y)] = 0;
  if (listener) listener->OnNumberShown(p, false);
}

int Board::GetItemValue(Point p) const {
  return IsPointInArray(p.x, p.y) ? itemValueArray_[Cell(p.x, p.y)] : 0;
}

void Board::SetItemValue(Point p, int value) {
  if (!IsPointInArray(p.x, p.y)) return;
  itemValueArray_[Cell(p.x, p.y)] = value;
  if (listener && HasItem(p)) listener->OnNumberValue(p, value);
}

void Board::ClearItems() {
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y) RemoveItemView({x, y});
  std::fill(itemValueArray_.begin(), itemValueArray_.end(), 0);
  ClearLines();
  ClearLockPoints();
  DisableTouchLine();
  lockPosition.reset();
}

std::vector<Point> Board::NumberPoints() const {
  std::vector<Point> out;
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y)
      if (HasItem(x, y)) out.push_back({x, y});
  return out;
}

// ---------------------------------------------------------------------------------------
// Side counts

const NumberValue* Board::FindValue(Point p) const {
  for (const auto& [point, value] : numberValueDict_)
    if (point == p) return &value;
  return nullptr;
}

// Creates the entry on first use. Deleting bridges lowers the counts but leaves the entry in
// place, so having an entry does not prove that a number still has a bridge; HasLine does.
NumberValue& Board::ValueOf(Point p) {
  for (auto& [point, value] : numberValueDict_)
    if (point == p) return value;
  NumberValue v;
  v.index = PointToIndex(p);
  numberValueDict_.emplace_back(p, v);
  return numberValueDict_.back().second;
}

bool Board::HasLine(Point p, Direction d) const {
  const NumberValue* v = FindValue(p);
  return v && v->GetValue(d) != 0;
}

void Board::OnLineAdded(Point point, Direction direction) { ValueOf(point).IncreaseValue(direction); }
void Board::OnLineDeleted(Point point, Direction direction) { ValueOf(point).DecreaseValue(direction); }

// ---------------------------------------------------------------------------------------
// Lattice search

std::optional<Point> Board::FindLeftPoint(int x, int y, int offset) const {
  // The search starts one step away, so the starting cell is never its own result. The offset must
  // be positive for the loop to advance, and an offset of 2 visits only cells an even distance
  // away.
  for (int nx = x - offset; nx >= 0 && IsPointInArray(nx, y); nx -= offset)
    if (HasItem(nx, y)) return Point{nx, y};
  return std::nullopt;
}
std::optional<Point> Board::FindRightPoint(int x, int y, int offset) const {
  for (int nx = x + offset; IsPointInArray(nx, y); nx += offset)
    if (HasItem(nx, y)) return Point{nx, y};
  return std::nullopt;
}
std::optional<Point> Board::FindTopPoint(int x, int y, int offset) const {
  for (int ny = y - offset; ny >= 0 && IsPointInArray(x, ny); ny -= offset)
    if (HasItem(x, ny)) return Point{x, ny};
  return std::nullopt;
}
std::optional<Point> Board::FindBottomPoint(int x, int y, int offset) const {
  for (int ny = y + offset; IsPointInArray(x, ny); ny += offset)
    if (HasItem(x, ny)) return Point{x, ny};
  return std::nullopt;
}
std::optional<Point> Board::FindPoint(int x, int y, Direction d) const {
  return FindPoint(Point{x, y}, d, 2);
}
std::optional<Point> Board::FindPoint(Point p, Direction d, int offset) const {
  switch (d) {
    case Direction::Left:
      return FindLeftPoint(p.x, p.y, offset);
    case Direction::Top:
      return FindTopPoint(p.x, p.y, offset);
    case Direction::Right:
      return FindRightPoint(p.x, p.y, offset);
    default:
      return FindBottomPoint(p.x, p.y, offset);
  }
}

// ---------------------------------------------------------------------------------------
// Bridges

std::pair<Point, Point> Board::ReorderPoint(Point a, Point b) {
  // Puts the upper or left end first, so (6, 2) and (2, 2) become (2, 2) and (6, 2). Points on
  // neither a common row nor a common column come back unchanged, and AddLine and DeleteLine
  // refuse them.
  if (a.x == b.x) return a.y <= b.y ? std::make_pair(a, b) : std::make_pair(b, a);
  if (a.y == b.y) return a.x <= b.x ? std::make_pair(a, b) : std::make_pair(b, a);
  return {a, b};
}

void Board::NotifyPair(const PairKey& key) {
  if (listener) listener->OnPairChanged(key);
}

const std::vector<Bridge>* Board::Bridges(const PairKey& key) const {
  auto it = pointLineDict.find(key);
  return it == pointLineDict.end() ? nullptr : &it->second;
}

int Board::BridgeCount(Point a, Point b) const {
  const auto [s, e] = ReorderPoint(a, b);
  const auto* list = Bridges(KeyOf(s, e));
  return list ? static_cast<int>(list->size()) : 0;
}

// Expects the upper or left end as start, because start is counted on its Bottom or Right side and
// end on its Top or Left. Crossings and numbers in between are not tested here; the drag handlers
// do that before calling. The result is true only when a bridge was added.
bool Board::AddLine(Point start, Point end, bool hint) {
  if (start == end || (start.x != end.x && start.y != end.y)) return false;
  const PairKey key = KeyOf(start, end);
  // Indexing creates an empty list for a new pair, and DeleteLine leaves an emptied list behind,
  // so a key in the map does not mean there is a bridge.
  auto& list = pointLineDict[key];
  if (list.size() >= 2) {
    // The third bridge of a pair clears it (only the bridges that may go).
    Log("No more lines");
    DeleteLine(start, end);
    DeleteLine(start, end);
    return false;
  }
  list.push_back(Bridge{hint});
  // The listener is called before the side counts change, so during this callback HasLine does not
  // yet include the new bridge.
  NotifyPair(key);
  if (key.vertical()) {
    OnLineAdded(start, Direction::Bottom);
    OnLineAdded(end, Direction::Top);
  } else {
    OnLineAdded(start, Direction::Right);
    OnLineAdded(end, Direction::Left);
  }
  return true;
}

// Removes at most one bridge, the oldest that CanLineBeDeleted allows. If the first of two must
// stay and the second may go, the second is erased; if neither may go, nothing changes and the
// result is false.
bool Board::DeleteLine(Point start, Point end) {
  if (start.x != end.x && start.y != end.y) return false;
  const PairKey key = KeyOf(start, end);
  auto it = pointLineDict.find(key);
  if (it == pointLineDict.end() || it->second.empty()) return false;
  auto& list = it->second;
  if (list.size() == 1) {
    if (!CanLineBeDeleted(list[0])) return false;
    list.clear();
  } else if (CanLineBeDeleted(list[0])) {
    list.erase(list.begin());
  } else if (CanLineBeDeleted(list[1])) {
    list.erase(list.begin() + 1);
  } else {
    return false;
  }
  NotifyPair(key);
  if (key.vertical()) {
    OnLineDeleted(start, Direction::Bottom);
    OnLineDeleted(end, Direction::Top);
  } else {
    OnLineDeleted(start, Direction::Right);
    OnLineDeleted(end, Direction::Left);
  }
  return true;
}

void Board::AddLineSafety(Point start, Point end, bool hint) {
  const auto [s, e] = ReorderPoint(start, end);
  AddLine(s, e, hint);
}

void Board::AddLineSafety(const PairKey& key, bool hint) { AddLine(key.first(), key.second(), hint); }

bool Board::DeleteLineSafety(Point start, Point end) {
  const auto [s, e] = ReorderPoint(start, end);
  return DeleteLine(s, e);
}

// Finds the bridge running over a gap cell from the nearest number on its left, or else above it.
// With a bridge from (0, 0) to (4, 0), cell (3, 0) finds those two ends and one bridge of that
// pair goes. A horizontal bridge is tried first, and once found the vertical case is not looked
// at.
bool Board::DeleteLineSafety(Point cell) {
  if (auto l = FindLeftPoint(cell.x, cell.y, 1); l && HasLine(*l, Direction::Right)) {
    if (auto r = FindRightPoint(cell.x, cell.y, 1)) return DeleteLine(*l, *r);
    return false;
  }
  if (auto t = FindTopPoint(cell.x, cell.y, 1); t && HasLine(*t, Direction::Bottom)) {
    if (auto b = FindBottomPoint(cell.x, cell.y, 1)) return DeleteLine(*t, *b);
  }
  return false;
}

// Only the first bridge of the pair takes the new hint flag; a second one keeps its own.
void Board::ChangeLineColor(Point start, Point end, bool hint) {
  const auto [s, e] = ReorderPoint(start, end);
  const PairKey key = KeyOf(s, e);
  auto it = pointLineDict.find(key);
  if (it == pointLineDict.end() || it->second.empty()) return;
  it->second.front().hint = hint;
  NotifyPair(key);
}

void Board::ClearLines() {
  // The affected pairs are collected first and reported last, so the listener already sees an
  // empty board when asked to update each pair. Bridges go here without consulting
  // CanLineBeDeleted.
  std::vector<PairKey> keys;
  for (const auto& [key, list] : pointLineDict)
    if (!list.empty()) keys.push_back(key);
  pointLineDict.clear();
  numberValueDict_.clear();
  for (const auto& key : keys) NotifyPair(key);
}

// ---------------------------------------------------------------------------------------
// Tests

bool Board::CheckLineCrossed(int x, int y) const {
  // Tests the bridge from (x, y) to its right neighbour. For (0, 2) linked to (6, 2), columns 2
  // and 4 are tried; a bridge from (2, 0) to (2, 4) is found at column 2, since the number above
  // has a Bottom bridge and the next one below it a Top bridge.
  const auto r = FindRightPoint(x, y, 2);
  if (!r || !HasLine(*r, Direction::Left)) return false;
  for (int cx = x + 2; cx < r->x; cx += 2) {
    const auto t = FindTopPoint(cx, y, 2);
    if (!t || !HasLine(*t, Direction::Bottom)) continue;
    const auto b = FindBottomPoint(t->x, t->y, 2);
    if (b && HasLine(*b, Direction::Top)) return true;
  }
  return false;
}

// Tells whether a bridge between the two points would cross a horizontal one; none has to exist
// between them yet. The ends are excluded: rows 0 and 4 test row 2 only, and points 2 apart have
// nothing to test.
bool Board::CheckVerticalLineCrossed(Point point, Point other) const {
  const int upper = std::min(point.y, other.y), lower = std::max(point.y, other.y);
  for (int cy = upper + 2; cy < lower; cy += 2) {
    const auto l = FindLeftPoint(point.x, cy, 2);
    if (!l || !HasLine(*l, Direction::Right)) continue;
    const auto r = FindRightPoint(l->x, l->y, 2);
    if (r && HasLine(*r, Direction::Left)) return true;
  }
  return false;
}

bool Board::CheckHorizontalLineCrossed(Point point, Point other) const {
  const int from = std::min(point.x, other.x), to = std::max(point.x, other.x);
  for (int cx = from + 2; cx < to; cx += 2) {
    const auto t = FindTopPoint(cx, point.y, 2);
    if (!t || !HasLine(*t, Direction::Bottom)) continue;
    const auto b = FindBottomPoint(t->x, t->y, 2);
    if (b && HasLine(*b, Direction::Top)) return true;
  }
  return false;
}

bool Board::CheckPointLineCrossed(Point point, Point other) const {
  if (point.x == other.x) return CheckVerticalLineCrossed(point, other);
  if (point.y == other.y) return CheckHorizontalLineCrossed(point, other);
  return false;
}

bool Board::CheckAllNumberLinked() const {
  const std::vector<Point> numbers = NumberPoints();
  // A number that never had a bridge has no side-count entry, so unequal sizes already mean that
  // not all are linked.
  if (numbers.size() != numberValueDict_.size()) return false;
  if (numbers.empty()) return true;
  std::set<Point> visited{numbers.front()};
  std::vector<Point> stack{numbers.front()};
  while (!stack.empty()) {
    const Point p = stack.back();
    stack.pop_back();
    for (Direction d : kDirections) {
      const auto n = FindPoint(p, d, 2);
      // The nearest number on a side is followed only if p has a bridge on that side. This walk
      // tests connectivity alone, not whether the values are met.
      if (!n || !HasLine(p, d) || visited.count(*n)) continue;
      visited.insert(*n);
      stack.push_back(*n);
    }
  }
  return visited.size() == numberValueDict_.size();
}

bool Board::HasLinePassBy(Point p) const {
  if (auto l = FindLeftPoint(p.x, p.y, 1); l && HasLine(*l, Direction::Right)) {
    const auto r = FindRightPoint(p.x, p.y, 1);
    return r && HasLine(*r, Direction::Left);
  }
  if (auto t = FindTopPoint(p.x, p.y, 1); t && HasLine(*t, Direction::Bottom)) {
    const auto b = FindBottomPoint(p.x, p.y, 1);
    return b && HasLine(*b, Direction::Top);
  }
  return false;
}

// True when another number lies between the two, found by checking that the nearest number toward
// other is other itself. With numbers at (0, 0), (2, 0) and (4, 0), going from the first to the
// last is a jump. A distance of 2 leaves no room for one.
bool Board::CheckPointJump(Point point, Point other) const {
  if (point.x == other.x) {
    if (std::abs(point.y - other.y) == 2) return false;
    const auto n =
        other.y > point.y ? FindBottomPoint(point.x, point.y, 2) : FindTopPoint(point.x, point.y, 2);
    return !n || *n != other;
  }
  if (point.y == other.y) {
    if (std::abs(point.x - other.x) == 2) return false;
    const auto n =
        other.x > point.x ? FindRightPoint(point.x, point.y, 2) : FindLeftPoint(point.x, point.y, 2);
    return !n || *n != other;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Touch

void Board::SetDragLine(bool visible, Vec2f start, Vec2f end) {
  dragLineVisible = visible;
  dragLineStart = start;
  dragLineEnd = end;
  if (listener) listener->OnDragLine(visible, start, end);
}

// Shrinks the line to zero length but keeps the touch mode, so the same drag can go on in another
// direction. DisableTouchLine instead ends the drag, and later holds are ignored until a new
// press.
void Board::HideTouchLine() { SetDragLine(dragLineVisible, touchStartPosition, touchStartPosition); }

void Board::DisableTouchLine() {
  SetDragLine(false, dragLineStart, dragLineEnd);
  touchMode = TouchMode::None;
}

// Moves a press near a cell's edge to the neighbour on that side. With an itemSuckDistance of 4.7,
// a press 4.8 right of the centre goes to the next column, while one within 4.7 on both axes
// stays. The larger deviation picks the axis, and a neighbour off the board is ignored.
void Board::FindAroundSuckPoint(Vec2f position, Point& cell) const {
  const Vec2f c = PointPosition(cell);
  const float dx = position.x - c.x, dy = position.y - c.y;
  if (std::fabs(dx) <= itemSuckDistance && std::fabs(dy) <= itemSuckDistance) return;
  Point n = cell;
  if (std::fabs(dx) >= std::fabs(dy))
    n.x += dx < 0 ? -1 : 1;
  else
    n.y += dy < 0 ? 1 : -1;  // below the centre is the next row down
  if (IsPointInArray(n.x, n.y)) cell = n;
}

void Board::TouchPress(Vec2f position) {
  auto hit = TouchPointInRect(position);
  if (!hit) return;
  Point cell = *hit;
  if (IsPointLocked(cell)) {
    Log("Point is locked");
    touchMode = TouchMode::None;
    return;
  }
  if (!HasItem(cell) && !HasLinePassBy(cell)) {
    FindAroundSuckPoint(position, cell);
    // A press pulled onto a locked number is refused like a press on it.
    if (IsPointLocked(cell)) {
      Log("Point is locked");
      touchMode = TouchMode::None;
      return;
    }
  }
  touchPoint = cell;
  lockPosition.reset();
  if (HasItem(cell)) {
    touchMode = TouchMode::AddLine;
    touchStartPosition = PointPosition(cell);
    SetDragLine(true, touchStartPosition, touchStartPosition);
    OnNumberTapDown();
    // The reachable number on each side is worked out once per press, and a side blocked by a
    // crossing bridge gets none. The move handlers rely on these four results for the whole drag.
    auto target = [&](Direction d) -> std::optional<Point> {
      auto t = FindPoint(cell, d, 2);
      if (t && CheckPointLineCrossed(*t, cell)) return std::nullopt;
      return t;
    };
    mLeftPoint = target(Direction::Left);
    mTopPoint = target(Direction::Top);
    mRightPoint = target(Direction::Right);
    mBottomPoint = target(Direction::Bottom);
    return;
  }
  touchMode = TouchMode::DeleteLine;
  // Keeps the raw press position rather than the cell centre, so that TouchRelease can measure how
  // far the finger moved.
  touchStartPosition = position;
}

void Board::TouchHold(Vec2f position) {
  if (touchMode != TouchMode::AddLine) return;
  auto hit = TouchPointInRect(position);
  if (!hit) {
    DisableTouchLine();
    return;
  }
  Point cell = *hit;
  if (IsPointLocked(cell)) {
    Log("Point is locked");
    DisableTouchLine();
    return;
  }
  // The larger movement picks the axis, and the cell is projected onto the pressed number's row or
  // column. A finger 30 to the right and 12 up from the start is therefore a horizontal move.
  if (std::fabs(position.x - touchStartPosition.x) >= std::fabs(position.y - touchStartPosition.y)) {
    cell.y = touchPoint.y;
    HandleHorizontalMove(position, cell);
  } else {
    cell.x = touchPoint.x;
    HandleVerticalMove(position, cell);
  }
}

void Board::HandleHorizontalMove(Vec2f position, Point cell) {
  if (position.x == touchStartPosition.x) {
    HideTouchLine();
    return;
  }
  const bool right = position.x > touchStartPosition.x;
  const std::optional<Point> target = right ? mRightPoint : mLeftPoint;
  if (!target) {
    HideTouchLine();
    return;
  }
  if (CheckHorizontalLock(position, cell, !right)) return;
  const int diff = cell.x - touchPoint.x;
  // A finger past the target is pulled back to it: from column 2 with a number at column 6, a
  // touch over column 8 becomes column 6. The limit on the finger's side is set, because the
  // target check above has passed and the start is the pressed cell's centre.
  if (std::abs(diff) > 1)
    cell.x = diff > 0 ? std::min(cell.x, mRightPoint->x) : std::max(cell.x, mLeftPoint->x);
  const Vec2f c = PointPosition(cell);
  SetDragLine(true, touchStartPosition, Vec2f{position.x, c.y});
  if (std::abs(diff) <= 1 || !HasItem(cell)) return;
  if (CheckPointLineCrossed(cell, touchPoint))
    Log("Horizontal-lineCroosed");
  else if (CheckPointJump(cell, touchPoint))
    Log("Horizontal-pointJumped");
  else
    AddLineSafety(touchPoint, cell, false);
  // Ends the drag whether or not a bridge was placed, so holding the finger over the target does
  // not add another.
  DisableTouchLine();
}

void Board::HandleVerticalMove(Vec2f position, Point cell) {
  if (position.y == touchStartPosition.y) {
    HideTouchLine();
    return;
  }
  // Position y falls as the row number rises, so a finger below the start leads to mBottomPoint
  // and a positive diff.
  const bool down = position.y < touchStartPosition.y;
  const std::optional<Point> target = down ? mBottomPoint : mTopPoint;
  if (!target) {
    HideTouchLine();
    return;
  }
  if (CheckVerticalLock(position, cell, !down)) return;
  const int diff = cell.y - touchPoint.y;
  if (std::abs(diff) > 1)
    cell.y = diff > 0 ? std::min(cell.y, mBottomPoint->y) : std::max(cell.y, mTopPoint->y);
  const Vec2f c = PointPosition(cell);
  SetDragLine(true, touchStartPosition, Vec2f{c.x, position.y});
  if (std::abs(diff) <= 1 || !HasItem(cell)) return;
  if (CheckPointLineCrossed(cell, touchPoint))
    Log("Vertical-lineCroosed");
  else if (CheckPointJump(cell, touchPoint))
    Log("Vertical-pointJumped");
  else
    AddLineSafety(touchPoint, cell, false);
  DisableTouchLine();
}

// Stops the drag line at the near edge of a cell that a vertical bridge may run through. With the
// cell centre at x = 40, a lineLockLimit of 5 and a move to the right, the line stops at 35. A
// true result tells the caller to do nothing more, so no bridge is placed while the lock lasts.
bool Board::CheckHorizontalLock(Vec2f position, Point cell, bool goingLeft) {
  if (!lockPosition) {
    if (HasItem(cell)) return false;
    const auto t = FindTopPoint(cell.x, cell.y, 2);
    if (!t || !HasLine(*t, Direction::Bottom)) return false;
    const Vec2f c = PointPosition(cell);
    lockPosition = Vec2f{goingLeft ? c.x + lineLockLimit : c.x - lineLockLimit, c.y};
    lockDirection = goingLeft ? Direction::Left : Direction::Right;
    SetDragLine(true, touchStartPosition, *lockPosition);
    return true;
  }
  // Once locked, the line follows the finger only on the near side of the stop; beyond it the last
  // drawn line remains. The lock is released by TouchRelease, the next accepted press or
  // ClearItems.
  const bool back =
      lockDirection == Direction::Left ? position.x > lockPosition->x : position.x < lockPosition->x;
  if (back) SetDragLine(true, touchStartPosition, Vec2f{position.x, lockPosition->y});
  return true;
}

bool Board::CheckVerticalLock(Vec2f position, Point cell, bool goingUp) {
  if (!lockPosition) {
    if (HasItem(cell)) return false;
    const auto l = FindLeftPoint(cell.x, cell.y, 2);
    if (!l || !HasLine(*l, Direction::Right)) return false;
    const Vec2f c = PointPosition(cell);
    // Positions grow upward, so a move up stops below the cell centre and a move down stops above
    // it.
    lockPosition = Vec2f{c.x, goingUp ? c.y - lineLockLimit : c.y + lineLockLimit};
    lockDirection = goingUp ? Direction::Top : Direction::Bottom;
    SetDragLine(true, touchStartPosition, *lockPosition);
    return true;
  }
  const bool back =
      lockDirection == Direction::Bottom ? position.y > lockPosition->y : position.y < lockPosition->y;
  if (back) SetDragLine(true, touchStartPosition, Vec2f{lockPosition->x, position.y});
  return true;
}

bool Board::HasHorizontalPoint(Vec2f position) const {
  if (position.x > touchStartPosition.x) return mRightPoint.has_value();
  if (position.x < touchStartPosition.x) return mLeftPoint.has_value();
  return false;
}

bool Board::HasVerticalPoint(Vec2f position) const {
  if (position.y < touchStartPosition.y) return mBottomPoint.has_value();
  if (position.y > touchStartPosition.y) return mTopPoint.has_value();
  return false;
}

void Board::TouchRelease(Vec2f position) {
  if (touchMode == TouchMode::DeleteLine) {
    const auto hit = TouchPointInRect(position);
    const float dx = position.x - touchStartPosition.x, dy = position.y - touchStartPosition.y;
    // Counts as a tap only if the finger lifts in the touched cell within 0.1 units of the press:
    // a shift of (0.03, 0.04) is 0.05 and passes. Added bridges were already placed during the
    // hold, so that mode needs only the cleanup below.
    if (hit && *hit == touchPoint && std::sqrt(dx * dx + dy * dy) <= 0.1f) {
      OnLineDeletedByClick();
      DeleteLineSafety(touchPoint);
    }
  }
  DisableTouchLine();
  lockPosition.reset();
}

}  // namespace NumberLink
