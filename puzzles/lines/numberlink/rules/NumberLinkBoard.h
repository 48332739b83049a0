// NumberLink::Board: the number-link grid without any drawing: the numbers, the bridges of
// each facing pair (at most two, the third attempt clears the pair), the per-side bridge
// counts, the crossing and connection tests, the cell layout in world units and the touch
// rules that turn a press, a hold and a release into bridge edits.
//
// Views follow the model through BoardListener: a pair's bridges changed, a number was
// shown, hidden or given a new value, the drag line moved, the layout changed.
//
// Conventions: x is the column from the left, y the row from the top; world y grows upward,
// so the centre of cell (x, y) is (left + x * W, top - y * H). A hint bridge carries the
// `hint` flag and is the one kind of bridge a play board refuses to delete.
// Main thread only (single-threaded model).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "puzzles/lines/numberlink/rules/NumberLinkTypes.h"

namespace NumberLink {

struct Vec2f {
  float x = 0;
  float y = 0;
};

// Pair key: the upper or left end first.
struct PairKey {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator<(const PairKey& o) const {
    if (x1 != o.x1) return x1 < o.x1;
    if (y1 != o.y1) return y1 < o.y1;
    if (x2 != o.x2) return x2 < o.x2;
    return y2 < o.y2;
  }
  bool operator==(const PairKey& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
  Point first() const { return {x1, y1}; }
  Point second() const { return {x2, y2}; }
  bool vertical() const { return x1 == x2; }
};

struct Bridge {
  bool hint = false;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // top-left corner, size
  bool IsZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
};

// A uniformly random cell of a board of cellSize cells a side.
Point RandomPoint(int cellSize, std::mt19937& random);
// The cell `offset` cells away from a point on a side (Top is the row above).
Point GetPointByDirection(Point point, Direction direction, int offset);

class BoardListener {
 public:
  virtual ~BoardListener() = default;
  virtual void OnLayoutChanged() {}
  virtual void OnPairChanged(const PairKey&) {}
  virtual void OnNumberShown(Point, bool /*shown*/) {}
  virtual void OnNumberValue(Point, int /*value*/) {}
  virtual void OnDragLine(bool /*visible*/, Vec2f /*start*/, Vec2f /*end*/) {}
  virtual void OnSound(int /*audioId*/) {}
  virtual void OnLog(const std::string&, bool /*error*/) {}
};

class Board {
 public:
  Board();
  virtual ~Board() = default;

  BoardListener* listener = nullptr;

  // Grid.
  int cellSize = 5;
  float bgPadding = 0.15f;
  Rect squareRect;
  float itemScaleWidth = 0, itemScaleHeight = 0;
  float lineLockLimit = 0;
  float itemSuckDistance = 0.5f;
  float originX = 0, originY = 0;  // centre of cell (0, 0)
  // The square of cells laid out in squareRect (and given cell dots): `cells` a side from
  // cell (x, y); 0 cells lays out the whole board. A level's numbers take only part of its
  // board (their lattice misses the last row and column of an even board), so the play
  // board lays out the square around them.
  struct DrawnSquare {
    int x = 0, y = 0, cells = 0;
    bool operator==(const DrawnSquare&) const = default;
  };
  DrawnSquare drawn;
  int DrawnCells() const { return drawn.cells > 0 ? drawn.cells : cellSize; }

  std::map<PairKey, std::vector<Bridge>> pointLineDict;
  std::set<Point> lockPoints;

  // --- Layout ---
  // Allocates the grids for cellSize and places the centres.
  void InitPosition(float left, float top, float itemWidth, float itemHeight);
  // Cell sizes and centres inside squareRect (already set): the drawn square fills it.
  void LayoutInRect();
  // Clears the board; lays it out again (the whole board drawn) when the size changed.
  void SetCellSize(int size) { SetLayout(size, {}); }
  // Clears the board; lays it out again when the size or the drawn square changed.
  void SetLayout(int size, DrawnSquare square);
  Vec2f PointPosition(Point p) const {
    return {originX + static_cast<float>(p.x) * itemScaleWidth,
            originY - static_cast<float>(p.y) * itemScaleHeight};
  }
  std::optional<Point> TouchPointInRect(Vec2f position) const;
  bool IsPointInArray(int x, int y) const { return x >= 0 && y >= 0 && x < cellSize && y < cellSize; }
  Point IndexToPoint(int index) const { return {index / cellSize, index % cellSize}; }
  int PointToIndex(Point p) const { return p.x * cellSize + p.y; }

  // --- Numbers ---
  bool HasItem(int x, int y) const;
  bool HasItem(Point p) const { return HasItem(p.x, p.y); }
  // Shows a number at a cell, value 1.
  void AddItem(Point p);
  // Hides the number of a cell (its value stays).
  void RemoveItemView(Point p);
  int GetItemValue(Point p) const;
  void SetItemValue(Point p, int value);
  // Every number, bridge, side count and lock gone.
  void ClearItems();
  // Points of the cells holding a number: columns from the left, each from the top.
  std::vector<Point> NumberPoints() const;

  // --- Side counts ---
  const NumberValue* FindValue(Point p) const;
  NumberValue& ValueOf(Point p);  // created at zero when missing
  const std::vector<std::pair<Point, NumberValue>>& NumberValues() const { return numberValueDict_; }
  size_t NumberValueCount() const { return numberValueDict_.size(); }
  bool HasLine(Point p, Direction d) const;

  // --- Lattice search ---
  std::optional<Point> FindLeftPoint(int x, int y, int offset) const;
  std::optional<Point> FindRightPoint(int x, int y, int offset) const;
  std::optional<Point> FindTopPoint(int x, int y, int offset) const;
  std::optional<Point> FindBottomPoint(int x, int y, int offset) const;
  std::optional<Point> FindPoint(int x, int y, Direction d) const;
  std::optional<Point> FindPoint(Point p, Direction d, int offset) const;

  // --- Bridges ---
  static std::pair<Point, Point> ReorderPoint(Point a, Point b);
  static PairKey KeyOf(Point a, Point b) { return {a.x, a.y, b.x, b.y}; }
  void AddLineSafety(Point start, Point end, bool hint = false);
  void AddLineSafety(const PairKey& key, bool hint);
  bool DeleteLineSafety(Point start, Point end);
  // Removes one bridge through a cell (a tap on it); true when one went.
  bool DeleteLineSafety(Point cell);
  void ChangeLineColor(Point start, Point end, bool hint);
  void ClearLines();
  int BridgeCount(Point a, Point b) const;
  const std::vector<Bridge>* Bridges(const PairKey& key) const;

  // --- Tests ---
  bool CheckLineCrossed(int x, int y) const;
  bool CheckPointLineCrossed(Point point, Point other) const;
  bool CheckVerticalLineCrossed(Point point, Point other) const;
  bool CheckHorizontalLineCrossed(Point point, Point other) const;
  bool CheckAllNumberLinked() const;
  bool HasLinePassBy(Point p) const;
  bool CheckPointJump(Point point, Point other) const;

  // --- Locks ---
  void AddLockPoint(Point p) { lockPoints.insert(p); }
  void RemoveLockPoint(Point p) { lockPoints.erase(p); }
  bool IsPointLocked(Point p) const { return lockPoints.count(p) > 0; }
  void ClearLockPoints() { lockPoints.clear(); }

  // --- Touch ---
  TouchMode touchMode = TouchMode::None;
  Point touchPoint;
  Vec2f touchStartPosition;
  std::optional<Vec2f> lockPosition;
  Direction lockDirection = Direction::Left;
  std::optional<Point> mLeftPoint, mRightPoint, mTopPoint, mBottomPoint;
  bool dragLineVisible = false;
  Vec2f dragLineStart, dragLineEnd;

  void TouchPress(Vec2f position);
  void TouchHold(Vec2f position);
  void TouchRelease(Vec2f position);
  // Whether the pressed number has a link target on the side the finger moved to.
  bool HasHorizontalPoint(Vec2f position) const;
  bool HasVerticalPoint(Vec2f position) const;
  void HideTouchLine();
  void DisableTouchLine();

  // --- Hooks ---
  virtual void OnLineAdded(Point point, Direction direction);
  virtual void OnLineDeleted(Point point, Direction direction);
  virtual bool CanLineBeDeleted(const Bridge&) const { return true; }
  virtual void OnLineDeletedByClick() {}
  virtual void OnNumberTapDown() {}

  void Log(const std::string& text, bool error = false) const;

 protected:
  bool AddLine(Point start, Point end, bool hint);
  bool DeleteLine(Point start, Point end);
  void NotifyPair(const PairKey& key);
  void SetDragLine(bool visible, Vec2f start, Vec2f end);

 private:
  void FindAroundSuckPoint(Vec2f position, Point& cell) const;
  void HandleHorizontalMove(Vec2f position, Point cell);
  void HandleVerticalMove(Vec2f position, Point cell);
  bool CheckHorizontalLock(Vec2f position, Point cell, bool goingLeft);
  bool CheckVerticalLock(Vec2f position, Point cell, bool goingUp);
  size_t Cell(int x, int y) const {
    return static_cast<size_t>(x) * static_cast<size_t>(cellSize) + static_cast<size_t>(y);
  }

  std::vector<int> itemValueArray_;
  std::vector<char> itemShown_;
  std::vector<std::pair<Point, NumberValue>> numberValueDict_;
  int laidOutSize_ = 0;
};

}  // namespace NumberLink
