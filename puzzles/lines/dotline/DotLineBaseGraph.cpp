/*
 * Lays the board out and keeps the line views drawn on it. CalculateSize measures the square,
 * derives the cell, dot and line sizes from it, fills the table of dot positions and then builds
 * the dot objects; each step reads what the one before it stored. Touch tests and line drawing use
 * those stored values, so they need a finished layout. Lines in use sit in lineItemList and unused
 * ones wait in pool_. The target figure reuses all of this, but is laid out only when it is given
 * a position.
 */
#include "puzzles/lines/dotline/DotLineBaseGraph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/world/Camera.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/skin/SkinManager.h"

namespace DotLine {

namespace {
constexpr float kItemSpriteSize = 1.28f;  // the dot sprite's bounds, world units (square)
// Works in double and rounds to the given number of decimals, halves away from zero: 1.86404 with
// 4 decimals becomes 1.864.
float Round(float v, int decimals) {
  const double k = std::pow(10.0, decimals);
  return static_cast<float>(std::round(static_cast<double>(v) * k) / k);
}
}  // namespace

void DotLineBaseGraph::Describe(engine::TypeBuilder<DotLineBaseGraph>& t) {
  t.Field("squareBg", &DotLineBaseGraph::squareBg)
      .Field("squarePercentOfScreen", &DotLineBaseGraph::squarePercentOfScreen)
      .Field("squarePadding", &DotLineBaseGraph::squarePadding)
      .Field("dotPercentOfItem", &DotLineBaseGraph::dotPercentOfItem)
      .Field("linePercentOfDot", &DotLineBaseGraph::linePercentOfDot)
      .Field("cellSize", &DotLineBaseGraph::cellSize);
}

// A board whose IsAutoMeaure is false stays without dots until SetSquarePosition or CalculateSize
// is called on it.
void DotLineBaseGraph::StartHook() {
  if (IsAutoMeaure()) CalculateSize();
}

void DotLineBaseGraph::CalculateSquareRect() {
  const float bw = kItemSpriteSize, bh = kItemSpriteSize;
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, engine::Screen::height()));
  const float p = squarePercentOfScreen;
  float q = p;
  // Above 9:16 the share shrinks as the screen widens, softened by a fifth of the difference. At
  // aspect 0.75 and p = 0.9, c = (1 - 0.3333) * 0.9 = 0.6 and q = 0.6 + 0.3 * 0.2 = 0.66.
  if (aspect > 0.5625f) {
    const float c = (1 - (aspect - 0.5625f) / 0.5625f) * p;
    q = c + (p - c) * 0.2f;
  }
  const float share = std::min(q, p);
  // Used when there is no main camera; otherwise half the visible width is measured from the
  // camera's centre to the screen's right edge.
  float halfWidth = 5.4f;
  if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Vec3 corner = cam->ScreenToWorldPoint(engine::Vec3{static_cast<float>(engine::Screen::width()),
                                                                     static_cast<float>(engine::Screen::height()), 0});
    halfWidth = corner.x - cam->transform().position().x;
  }
  const float width = share * halfWidth * 2;
  const float height = (bh / bw) * width;
  const engine::Vec3 pos = transform().position();
  // World y points up, so the top edge is the centre plus half the height, and rows are later
  // counted downwards from it.
  squareRect = {pos.x - width / 2, pos.y + height / 2, width, height};
  if (squareBg) {
    if (auto* r = squareBg->GetComponent<engine::SpriteRenderer>()) {
      r->size = {width, height};
      // The board's panel takes the screens' panel colour, by night too.
      r->color = SkinManager::isNightMode() ? engine::Color{0x44 / 255.f, 0x50 / 255.f, 0x6F / 255.f, 1} : engine::Color::White();
    }
  }
}

void DotLineBaseGraph::CalculateSize() {
  CalculateSquareRect();
  const float bw = kItemSpriteSize, bh = kItemSpriteSize;
  itemWidth = Round((squareRect.width - 2 * squarePadding) / static_cast<float>(cellSize), 4);
  itemHeight = Round((bh / bw) * itemWidth, 4);
  dotItemWidth = itemWidth * dotPercentOfItem;
  dotItemHeight = (bh / bw) * dotItemWidth;
  itemScale = itemWidth / bw;
  dotItemScale = dotItemWidth / bw;
  lineWidth = dotItemWidth * linePercentOfDot;
  InitItemPosition(squareRect.x + squarePadding + itemWidth / 2, squareRect.y - itemHeight / 2 - squarePadding, itemWidth,
                   itemHeight);
  InitDotItems();
}

// Stores world positions, not local ones, so moving the board object calls for a new layout.
void DotLineBaseGraph::InitItemPosition(float left, float top, float w, float h) {
  itemPositionArray.assign(static_cast<size_t>(cellSize), std::vector<engine::Vec3>(static_cast<size_t>(cellSize)));
  for (int i = 0; i < cellSize; ++i)
    for (int j = 0; j < cellSize; ++j)
      itemPositionArray[static_cast<size_t>(i)][static_cast<size_t>(j)] =
          engine::Vec3{Round(static_cast<float>(i) * w + left, 5), Round(top - static_cast<float>(j) * h, 5), 0};
}

void DotLineBaseGraph::InitDotItems() {
  // A new layout replaces the earlier dot items.
  if (dotsRoot_) engine::GameObject::Destroy(dotsRoot_);
  dotsRoot_ = engine::GameObject::Create("dots", gameObject());
  dotsRoot_->SetLayer(gameObject()->layer());
  dotIemArray.assign(static_cast<size_t>(cellSize), std::vector<DotItem*>(static_cast<size_t>(cellSize), nullptr));
  for (int i = 0; i < cellSize; ++i)
    for (int j = 0; j < cellSize; ++j)
      dotIemArray[static_cast<size_t>(i)][static_cast<size_t>(j)] =
          AddDotItem(itemPositionArray[static_cast<size_t>(i)][static_cast<size_t>(j)], i, j);
}

// An all-zero rect means nothing has been measured yet; only the square is computed then, and no
// dots are built.
engine::Vec2 DotLineBaseGraph::GetSquareSize() {
  if (squareRect.IsZero()) CalculateSquareRect();
  return {squareRect.width, squareRect.height};
}

// Drops z and runs the whole layout again, which replaces the dot objects; DotItem pointers kept
// from before must not be used afterwards.
void DotLineBaseGraph::SetSquarePosition(engine::Vec3 position) {
  transform().SetPosition(engine::Vec3{position.x, position.y, 0});
  CalculateSize();
}

DotItem* DotLineBaseGraph::AddDotItem(engine::Vec3 position, int x, int y) {
  DotItem* item = DotItem::Make(dotsRoot_, "dot_" + std::to_string(x) + "_" + std::to_string(y));
  item->transform().SetPosition(position);
  item->transform().SetLocalScale(engine::Vec3{dotItemScale, dotItemScale, 1});
  // The hook runs before InitDotItems stores the item, so GetDotItem does not find this dot from
  // inside it.
  OnDotItemAdded(item);
  return item;
}

void DotLineBaseGraph::ResetAllDotItem() {
  for (auto& col : dotIemArray)
    for (DotItem* d : col)
      if (d) d->ResetDot();
}

DotItem* DotLineBaseGraph::GetDotItem(int x, int y) const {
  // The size test covers calls made before the dots exist or after cellSize was changed without a
  // new layout.
  if (!IsPointInArray(x, y) || dotIemArray.size() != static_cast<size_t>(cellSize)) return nullptr;
  return dotIemArray[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

bool DotLineBaseGraph::TouchPointInRect(engine::Vec3 position, Point* point) const {
  // Until a layout has run the cell size is zero and the divisions below would be meaningless.
  if (itemWidth <= 0 || itemHeight <= 0) return false;
  // floor, not a plain cast: 0.3 of a cell left of the first column must give -1 and be rejected,
  // while a cast would give 0.
  const int column = static_cast<int>(std::floor((position.x - (squareRect.x + squarePadding)) / itemWidth));
  const int row = static_cast<int>(std::floor((squareRect.y - squarePadding - position.y) / itemHeight));
  if (!IsPointInArray(column, row)) return false;
  if (point) *point = Point(column, row);
  return true;
}

// The zero vector returned for a bad point can also be a real dot's position, so callers cannot
// use it as an error sign.
engine::Vec3 DotLineBaseGraph::PointToPosition(Point p) const {
  if (!IsPointInArray(p.x, p.y) || itemPositionArray.size() != static_cast<size_t>(cellSize)) return {};
  return itemPositionArray[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)];
}

// The item is not entered in lineItemList; the caller does that once it is set up.
DotLineItem* DotLineBaseGraph::AddLineItem() {
  DotLineItem* item = nullptr;
  if (!pool_.empty()) {
    item = pool_.back();
    pool_.pop_back();
    item->gameObject()->SetActive(true);
  } else {
    item = DotLineItem::Make(gameObject(), "line");
  }
  item->gameObject()->SetName("line_" + std::to_string(++lineSerial_));
  item->lineRenderer->SetEnabled(true);
  return item;
}

// Does not touch lineItemList. An item handed back twice would sit in the pool twice and be given
// out for two lines.
void DotLineBaseGraph::DestroyLineItem(DotLineItem* item) {
  if (!item) return;
  item->gameObject()->SetActive(false);
  pool_.push_back(item);
}

DotLineItem* DotLineBaseGraph::DrawLine(Point startPoint, Point endPoint, const ColorPair& colorPair, bool isActive) {
  DotLineItem* line = AddLineItem();
  line->SetLineWith(lineWidth);
  line->SetupSimpleLine(PointToPosition(startPoint), PointToPosition(endPoint), colorPair, isActive);
  line->SetLinePoints(startPoint, endPoint);
  lineItemList.push_back(line);
  return line;
}

void DotLineBaseGraph::ClearLines() {
  for (DotLineItem* l : lineItemList) DestroyLineItem(l);
  lineItemList.clear();
}

// The order of the two points does not matter, but the active state has to match.
DotLineItem* DotLineBaseGraph::FindLineByPoints(Point point, Point other, bool isActive) const {
  for (DotLineItem* l : lineItemList) {
    const bool joins = (l->startPoint == point && l->endPoint == other) || (l->startPoint == other && l->endPoint == point);
    if (joins && l->isLineActive == isActive) return l;
  }
  return nullptr;
}

bool DotLineBaseGraph::HasLine(Point point, Point other) const {
  return FindLineByPoints(point, other, true) || FindLineByPoints(point, other, false);
}

// ---- DotLineTopGraph

void DotLineTopGraph::Describe(engine::TypeBuilder<DotLineTopGraph>& t) {
  t.Inherit<DotLineBaseGraph>().Field("lineColor", &DotLineTopGraph::lineColor).Field("dotItemColor", &DotLineTopGraph::dotItemColor);
}

void DotLineTopGraph::StartHook() {
  if (SkinManager::isNightMode()) {
    // By night the figure is drawn light on the dark panel.
    lineColor = dotItemColor = engine::Color{0.86f, 0.88f, 0.92f, 1};
  }
  defaultColorPair = ColorPair{FromColor(lineColor), FromColor(lineColor)};
}

void DotLineTopGraph::OnDotItemAdded(DotItem* dotItem) {
  // Night mode is tested here too, so dots built before StartHook has changed dotItemColor still
  // get the light colour.
  dotItem->SetItemColor(SkinManager::isNightMode() ? engine::Color{0.86f, 0.88f, 0.92f, 1} : dotItemColor);
}

// Replaces the whole figure; null leaves it empty.
void DotLineTopGraph::SetGraphPoints(const std::vector<int>* linePoints) {
  ClearLines();
  if (!linePoints) return;
  // A pair still at its default is filled here, so the figure can be drawn before StartHook has
  // run.
  if (defaultColorPair == ColorPair{}) defaultColorPair = ColorPair{FromColor(lineColor), FromColor(lineColor)};
  for (const PointPair& p : codec().DecompressDotLinePoints(*linePoints)) {
    if (!codec().ValidSegment(codec().SegmentCode(p))) continue;
    DrawLine(p.start, p.end, defaultColorPair, false);
  }
}

}  // namespace DotLine
