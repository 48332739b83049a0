// UnrollBallBaseGame: the unroll-ball grid. It lays the board out from the screen, creates
// and moves the tile views, and turns a drag on a tile into a slide into the neighbouring
// empty cell. The play board (UnrollBallGame) and the level generator derive from it.
//
// Layout: the board takes squarePercentOfScreen of the visible width (blended toward less on
// screens wider than 9:16), centred on the board object; cells are
// (width - 2 * squarePadding - itemMargin * (n - 1)) / n wide; cell (x, y) sits at column
// x, row y (row 0 at the top). Each layout also places one empty marker object per cell,
// "cells/cell_X_Y", at the cell's centre (what scripts aim at).
//
// Touch: a press on a movable tile (or, on an empty cell, on the neighbouring tile toward
// the finger when the finger is off the cell's centre) arms one slide; once the finger has
// moved itemMoveLimit (0.25) along either axis, the neighbour along the larger axis (ties
// horizontal) is the target: an empty, unlocked cell inside the board takes the tile in
// 0.1 s. Input waits while a slide plays (Animing) and after the level ended.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "puzzles/lines/unroll/SquareItem.h"
#include "puzzles/lines/unroll/rules/GameUtils.h"

namespace UnrollBall {

struct SquareRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool IsZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
};

class UnrollBallBaseGame : public engine::Component {
 public:
  engine::Ref<engine::GameObject> squareBg;
  float squarePercentOfScreen = 0.9f;
  float squarePadding = 0.2f;
  float itemMargin = 0.08f;
  int cellSize = 4;
  SquareRect squareRect;
  float itemScale = 1;
  float itemWidth = 0, itemHeight = 0;
  std::vector<std::vector<engine::Vec3>> itemPositionArray;  // [x][y]
  Point startPoint, endPoint;
  std::set<Point> lockPoints;
  std::vector<std::vector<SquareItem*>> itemObjectArray;  // [x][y]
  std::vector<std::vector<int>> itemValueArray;           // [x][y]
  std::optional<Point> touchStartPoint;
  GameState gameState = GameState::Started;
  std::set<Point> invisibleLockPoints;
  bool isTouchingBall = false;
  float itemMoveLimit = 0.25f;
  engine::Vec3 touchStartPotision;
  float itemSuckDistance = 0.5f;

  static void Describe(engine::TypeBuilder<UnrollBallBaseGame>& t);

  // Layout.
  void CaclulateSize();
  void InitItemPosition(int size, float left, float top, float w, float h);
  bool laidOut() const { return itemPositionArray.size() == static_cast<size_t>(cellSize) && cellSize > 0; }

  // Tiles.
  SquareItem* AddItem(engine::Vec3 position);
  SquareItem* AddItem(Point point);
  void ClearItems();
  Point IndexToPoint(int index) const { return Codec{cellSize}.IndexToPoint(index); }
  int PointToIndex(Point p) const { return Codec{cellSize}.PointToIndex(p); }
  engine::Vec3 PointPosition(Point p) const { return PointPosition(p.x, p.y); }
  engine::Vec3 PointPosition(int x, int y) const;
  bool IsPointInArray(int x, int y) const { return x >= 0 && y >= 0 && x < cellSize && y < cellSize; }
  bool IsPointInArray(Point p) const { return IsPointInArray(p.x, p.y); }
  bool HasItem(Point p) const { return Item(p) != nullptr; }
  bool HasValue(Point p) const { return Value(p) != 0; }
  int Value(Point p) const;
  void SetValue(Point p, int v);
  SquareItem* Item(Point p) const;
  void SetItem(Point p, SquareItem* item);

  // Touch.
  bool TouchPointInRect(engine::Vec3 position, Point* point) const;
  std::optional<Point> FindAroundSuckPoint(engine::Vec3 position, Point point) const;
  void TrySwapItems(Point startPoint, engine::Vec3 startPosition, engine::Vec3 endPosition);
  void SwapPointValue(Point emptyPoint, Point other, float duration);
  void MoveItemToPosition(SquareItem* obj, engine::Vec3 position, float duration);
  void EndTouchEvent() { isTouchingBall = false; }
  // One frame of touch handling with the pointer state given (what Update does).
  void HandleTouch(bool down, bool held, engine::Vec3 worldTouch);

  // Locks.
  bool IsItemLocked(Point p) const { return lockPoints.count(p) > 0 || invisibleLockPoints.count(p) > 0; }
  void LockAllPoints();
  void RemoveInvisibleLockPoint(Point p) { invisibleLockPoints.erase(p); }
  void ClearLockPoints() { invisibleLockPoints.clear(); }

  // Hooks.
  virtual void ClearHintItems() {}
  virtual void OnItemMoveStarted() { ClearHintItems(); }
  virtual void OnItemMoveEnded() { gameState = GameState::Started; }
  virtual void OnItemCanNotBeMoved();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  bool PointerOverUi() const;

 private:
  engine::GameObject* itemsRoot_ = nullptr;
  engine::GameObject* cellsRoot_ = nullptr;
};

}  // namespace UnrollBall
