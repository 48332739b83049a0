// DotLineBaseGraph: a square board of cellSize by cellSize dots laid out from the screen
// size, with one dot item per cell and the line items drawn between dots. The playing
// board, the target figure and the tools' boards derive from it.
//
// Layout (CalculateSize): the square takes squarePercentOfScreen of the visible world width
// (less on screens wider than 9:16), centred on the board object; cells are
// (width - 2 * squarePadding) / cellSize wide; dot (x, y) sits at the centre of column x,
// row y (row 0 at the top). squareRect is (left, top, width, height) in world units.
// Line items come from a free list of the board's own objects and go back to it.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "puzzles/lines/dotline/DotLineViews.h"
#include "puzzles/lines/dotline/rules/GameUtils.h"

namespace DotLine {

struct SquareRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool IsZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }
};

class DotLineBaseGraph : public engine::Component {
 public:
  engine::Ref<engine::GameObject> squareBg;
  float squarePercentOfScreen = 0.9f;
  float squarePadding = 0.2f;
  float dotPercentOfItem = 0.36f;
  float linePercentOfDot = 0.6f;
  int cellSize = 5;
  SquareRect squareRect;
  float itemScale = 1, dotItemScale = 1;
  float itemWidth = 0, itemHeight = 0, dotItemWidth = 0, dotItemHeight = 0;
  std::vector<std::vector<engine::Vec3>> itemPositionArray;  // [x][y]
  std::vector<std::vector<DotItem*>> dotIemArray;            // [x][y]
  std::vector<DotLineItem*> lineItemList;
  float lineWidth = 0.2f;

  static void Describe(engine::TypeBuilder<DotLineBaseGraph>& t);

  // Layout.
  void CalculateSquareRect();
  void CalculateSize();
  void InitItemPosition(float left, float top, float w, float h);
  void InitDotItems();
  engine::Vec2 GetSquareSize();
  void SetSquarePosition(engine::Vec3 position);
  DotItem* AddDotItem(engine::Vec3 position, int x, int y);
  void ResetAllDotItem();
  DotItem* GetDotItem(int x, int y) const;
  DotItem* GetDotItem(Point p) const { return GetDotItem(p.x, p.y); }
  bool TouchPointInRect(engine::Vec3 position, Point* point) const;
  bool TouchPointInRect(engine::Vec3 position) const { return TouchPointInRect(position, nullptr); }
  bool IsPointInArray(int x, int y) const { return x >= 0 && y >= 0 && x < cellSize && y < cellSize; }
  engine::Vec3 PointToPosition(Point p) const;
  engine::Vec3 IndexToPosition(int index) const { return PointToPosition(codec().IndexToPoint(index)); }
  Codec codec() const { return Codec{cellSize}; }

  // Lines.
  DotLineItem* AddLineItem();
  void DestroyLineItem(DotLineItem* item);
  // The drawn line between two dots (no bookkeeping; the editable board adds its own).
  DotLineItem* DrawLine(Point startPoint, Point endPoint, const ColorPair& colorPair, bool isActive);
  void ClearLines();
  DotLineItem* FindLineByPoints(Point point, Point other, bool isActive) const;
  bool HasLine(Point point, Point other) const;

 protected:
  void Start() override { StartHook(); }
  virtual void StartHook();
  virtual void OnDotItemAdded(DotItem* dotItem) {}
  virtual bool IsAutoMeaure() { return true; }

 private:
  std::vector<DotLineItem*> pool_;
  engine::GameObject* dotsRoot_ = nullptr;
  int lineSerial_ = 0;
};

// The target figure shown above the board: every line inactive in one colour.
class DotLineTopGraph : public DotLineBaseGraph {
 public:
  engine::Color lineColor{0.28f, 0.29f, 0.31f, 1};
  engine::Color dotItemColor{0.28f, 0.29f, 0.31f, 1};
  ColorPair defaultColorPair;

  static void Describe(engine::TypeBuilder<DotLineTopGraph>& t);
  void SetGraphPoints(const std::vector<int>* linePoints);

 protected:
  void StartHook() override;
  void OnDotItemAdded(DotItem* dotItem) override;
  bool IsAutoMeaure() override { return false; }
};

}  // namespace DotLine
