/*
 * Turns pointer input into one-cell slides on a square grid and keeps the board's layout, values,
 * tile objects and locks in step. CaclulateSize must run before tiles are added to cells, since it
 * sets the scale and, through InitItemPosition, sizes the arrays that the accessors read. From
 * then on Update passes the pointer to HandleTouch, which arms a tile and hands the drag to
 * TrySwapItems; SwapPointValue changes the grid first and lets a tween carry the view after it.
 * gameState gates the loop: Animing shuts input out until OnItemMoveEnded sets it back to Started.
 */
#include "puzzles/lines/unroll/UnrollBallBaseGame.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/world/Camera.h"
#include "framework/LogUtil.h"
#include "framework/skin/SkinManager.h"

namespace UnrollBall {

void UnrollBallBaseGame::Describe(engine::TypeBuilder<UnrollBallBaseGame>& t) {
  t.Field("squareBg", &UnrollBallBaseGame::squareBg)
      .Field("squarePercentOfScreen", &UnrollBallBaseGame::squarePercentOfScreen)
      .Field("squarePadding", &UnrollBallBaseGame::squarePadding)
      .Field("itemMargin", &UnrollBallBaseGame::itemMargin)
      .Field("cellSize", &UnrollBallBaseGame::cellSize);
}

void UnrollBallBaseGame::Awake() { RegisterUnrollBallSprites(); }

void UnrollBallBaseGame::Start() { gameState = GameState::Started; }

// Works out the board rect only while squareRect is still all zero. A later call with another
// cellSize cuts the same rect into new cells, so the board keeps its place and size between
// levels. squareRect.x and y are the left and top edges, and y falls towards the bottom of the
// board.
void UnrollBallBaseGame::CaclulateSize() {
  const float sw = kTileSpriteSize, sh = kTileSpriteSize;
  const float f = sh / sw;
  if (squareRect.IsZero()) {
    const float r = static_cast<float>(engine::Screen::width()) /
                    static_cast<float>(std::max(1, engine::Screen::height()));
    const float p = squarePercentOfScreen;
    float q = p;
    // Past 9:16 the share of the width shrinks as the screen widens, but only a fifth of the way
    // back to p is restored. With p = 0.9 and r = 0.75, a = 0.9 * (1 - 0.1875 / 0.5625) = 0.6 and
    // q = 0.6 + 0.3 * 0.2 = 0.66.
    if (r > 0.5625f) {
      const float a = p * (1 - (r - 0.5625f) / 0.5625f);
      q = a + (p - a) * 0.2f;
    }
    // This half width stands when there is no main camera; otherwise it is the distance from the
    // camera's x to the world position of the screen's right edge.
    float halfWidth = 5.4f;
    if (engine::Camera* cam = engine::Camera::main()) {
      const engine::Vec3 corner = cam->ScreenToWorldPoint(engine::Vec3{
          static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 0});
      halfWidth = corner.x - cam->transform().position().x;
    }
    const float width = std::min(q, p) * halfWidth * 2;
    const float height = f * width;
    const engine::Vec3 pos = transform().position();
    squareRect = {pos.x - width / 2, pos.y + height / 2, width, height};
    if (squareBg) {
      if (auto* bg = squareBg->GetComponent<engine::SpriteRenderer>()) {
        bg->size = {width, height};
        // The board's panel takes the screens' panel colour, by night too.
        bg->color = SkinManager::isNightMode() ? engine::Color{0x44 / 255.f, 0x50 / 255.f, 0x6F / 255.f, 1} : engine::Color::White();
      }
    }
  }
  const float n = static_cast<float>(std::max(1, cellSize));
  // For a rect 9.72 wide with n = 4, padding 0.2 and margin 0.08, w = (9.72 - 0.4 - 0.24) / 4 =
  // 2.27. itemScale is then about 1.77 and itemSuckDistance (2.27 - 0.6) / 2 = 0.835.
  const float w = (squareRect.width - 2 * squarePadding - itemMargin * (n - 1)) / n;
  itemScale = w / sw;
  itemWidth = w;
  itemHeight = f * w;
  itemSuckDistance = (w - 0.6f) * 0.5f;
  InitItemPosition(cellSize, squarePadding + squareRect.x + w / 2,
                   squareRect.y - itemHeight / 2 - squarePadding, w, itemHeight);
}

// left and top are the centre of cell (0, 0), not its corner. The arrays are refilled with nulls
// and zeros without destroying the tiles they pointed to, so ClearItems has to run before a new
// layout or the old views stay under itemsRoot_.
void UnrollBallBaseGame::InitItemPosition(int size, float left, float top, float w, float h) {
  const size_t n = static_cast<size_t>(std::max(0, size));
  itemPositionArray.assign(n, std::vector<engine::Vec3>(n));
  itemObjectArray.assign(n, std::vector<SquareItem*>(n, nullptr));
  itemValueArray.assign(n, std::vector<int>(n, 0));
  for (size_t x = 0; x < n; ++x)
    for (size_t y = 0; y < n; ++y)
      itemPositionArray[x][y] = engine::Vec3{left + (itemMargin + w) * static_cast<float>(x),
                                             top - (itemMargin + h) * static_cast<float>(y), 0};
  if (!itemsRoot_) {
    itemsRoot_ = engine::GameObject::Create("items", gameObject());
    itemsRoot_->SetLayer(gameObject()->layer());
  }
  // The markers are rebuilt because their number and places depend on the size, while the tiles'
  // root is kept for the next level.
  if (cellsRoot_) engine::GameObject::Destroy(cellsRoot_);
  cellsRoot_ = engine::GameObject::Create("cells", gameObject());
  cellsRoot_->SetLayer(gameObject()->layer());
  for (size_t x = 0; x < n; ++x)
    for (size_t y = 0; y < n; ++y) {
      engine::GameObject* c =
          engine::GameObject::Create("cell_" + std::to_string(x) + "_" + std::to_string(y), cellsRoot_);
      c->transform().SetPosition(itemPositionArray[x][y]);
    }
}

// Gives a default vector for a cell off the board, and also while cellSize has been changed but
// the arrays still have the old size.
engine::Vec3 UnrollBallBaseGame::PointPosition(int x, int y) const {
  if (!IsPointInArray(x, y) || !laidOut()) return {};
  return itemPositionArray[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

// The size test guards the time between a change of cellSize and the next layout, when a valid
// point could index past the old array. The 0 returned then reads the same as an empty cell.
int UnrollBallBaseGame::Value(Point p) const {
  if (!IsPointInArray(p) || itemValueArray.size() != static_cast<size_t>(cellSize)) return 0;
  return itemValueArray[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)];
}

void UnrollBallBaseGame::SetValue(Point p, int v) {
  if (!IsPointInArray(p) || itemValueArray.size() != static_cast<size_t>(cellSize)) return;
  itemValueArray[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)] = v;
}

SquareItem* UnrollBallBaseGame::Item(Point p) const {
  if (!IsPointInArray(p) || itemObjectArray.size() != static_cast<size_t>(cellSize)) return nullptr;
  return itemObjectArray[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)];
}

void UnrollBallBaseGame::SetItem(Point p, SquareItem* item) {
  if (!IsPointInArray(p) || itemObjectArray.size() != static_cast<size_t>(cellSize)) return;
  itemObjectArray[static_cast<size_t>(p.x)][static_cast<size_t>(p.y)] = item;
}

// Makes a tile that the grid does not know: it has no value, cannot be pressed, and ClearItems
// will not destroy it. The caller has to keep the pointer and remove the tile itself, as the hint
// pieces do.
SquareItem* UnrollBallBaseGame::AddItem(engine::Vec3 position) {
  if (!itemsRoot_) {
    itemsRoot_ = engine::GameObject::Create("items", gameObject());
    itemsRoot_->SetLayer(gameObject()->layer());
  }
  SquareItem* item = SquareItem::Make(itemsRoot_, "item");
  item->transform().SetPosition(position);
  item->transform().SetLocalScale(engine::Vec3{itemScale, itemScale, itemScale});
  return item;
}

// Replaces whatever tile the cell held, destroying the old view. The value 1 only marks the cell
// as filled, so a caller with a real track value must call SetValue afterwards. Returns null off
// the board or before layout.
SquareItem* UnrollBallBaseGame::AddItem(Point p) {
  if (!IsPointInArray(p) || !laidOut()) return nullptr;
  SquareItem* item = AddItem(PointPosition(p));
  item->gameObject()->SetName("item_" + std::to_string(p.x) + "_" + std::to_string(p.y));
  if (SquareItem* old = Item(p)) engine::GameObject::Destroy(old->gameObject());
  SetItem(p, item);
  SetValue(p, 1);
  return item;
}

// Drops both kinds of lock along with the tiles, so a level's locks have to be inserted after this
// call. The array sizes stay as they are.
void UnrollBallBaseGame::ClearItems() {
  lockPoints.clear();
  invisibleLockPoints.clear();
  for (auto& column : itemObjectArray)
    for (SquareItem*& item : column) {
      if (item) engine::GameObject::Destroy(item->gameObject());
      item = nullptr;
    }
  for (auto& column : itemValueArray) std::fill(column.begin(), column.end(), 0);
  isTouchingBall = false;
  touchStartPoint.reset();
}

bool UnrollBallBaseGame::TouchPointInRect(engine::Vec3 position, Point* point) const {
  if (itemWidth <= 0 || itemHeight <= 0) return false;
  // Counts whole steps of tile plus margin from the rect's left edge: with 2.27 and 0.08, a touch
  // 5 units in gives floor(5 / 2.35) = 2. floor matters left of the board, where a cast alone
  // would turn -0.2 into column 0 instead of -1.
  const int x = static_cast<int>(std::floor((position.x - squareRect.x) / (itemWidth + itemMargin)));
  const int y = static_cast<int>(std::floor((squareRect.y - position.y) / (itemHeight + itemMargin)));
  if (!IsPointInArray(x, y)) return false;
  if (point) *point = Point(x, y);
  return true;
}

// Picks the neighbour on the side where the touch lies, along the larger offset only, so a
// diagonal cell is not chosen. With itemSuckDistance 0.835, an offset of (1.0, -0.3) gives the
// cell to the right. Near the centre the same point comes back, and HandleTouch then finds no tile
// there.
std::optional<Point> UnrollBallBaseGame::FindAroundSuckPoint(engine::Vec3 position, Point point) const {
  const engine::Vec3 centre = PointPosition(point);
  const float dx = position.x - centre.x, dy = position.y - centre.y;
  if (std::fabs(dx) <= itemSuckDistance && std::fabs(dy) <= itemSuckDistance) return point;
  Point around = point;
  if (std::fabs(dx) >= std::fabs(dy))
    around.x += dx > 0 ? 1 : -1;
  else
    around.y += dy < 0 ? 1 : -1;  // rows grow downward; below the centre is the next row
  if (!IsPointInArray(around)) return std::nullopt;
  return around;
}

void UnrollBallBaseGame::TrySwapItems(Point start, engine::Vec3 startPosition, engine::Vec3 endPosition) {
  const float dx = std::fabs(startPosition.x - endPosition.x),
              dy = std::fabs(startPosition.y - endPosition.y);
  // Accept the threshold itself despite float noise in the screen-to-world conversion.
  const float limit = itemMoveLimit - 1e-4f;
  if (dx < limit && dy < limit) return;
  Point target = start;
  if (dx >= dy)
    target.x += endPosition.x < startPosition.x ? -1 : 1;
  else
    target.y += endPosition.y < startPosition.y ? 1 : -1;
  // Leaving here keeps the press armed, so a finger that pushed towards the edge can still turn
  // and slide the tile another way.
  if (!IsPointInArray(target)) return;
  isTouchingBall = false;  // one attempt per press
  const bool inLine = target.x == start.x || target.y == start.y;
  // Only the target's lock is tested, because HandleTouch refuses a locked tile at the press. The
  // empty cell is the first argument.
  if (inLine && !IsItemLocked(target) && Value(target) == 0) SwapPointValue(target, start, 0.1f);
}

// Values and tile pointers trade places at once, before the tween runs, so code called from
// OnItemMoveEnded reads the finished grid. Input stays blocked until that hook sets gameState
// again, and an override has to do so itself or call the base.
void UnrollBallBaseGame::SwapPointValue(Point emptyPoint, Point other, float duration) {
  gameState = GameState::Animing;
  const int v = Value(emptyPoint);
  SetValue(emptyPoint, Value(other));
  SetValue(other, v);
  SquareItem* moved = Item(other);
  SquareItem* displaced = Item(emptyPoint);
  SetItem(other, displaced);
  SetItem(emptyPoint, moved);
  if (moved)
    moved->gameObject()->SetName("item_" + std::to_string(emptyPoint.x) + "_" + std::to_string(emptyPoint.y));
  if (!moved) {
    // Nothing to move on screen: the slide is over at once.
    OnItemMoveEnded();
    return;
  }
  MoveItemToPosition(moved, PointPosition(emptyPoint), duration);
}

// A null tile returns without either callback. SwapPointValue therefore ends such a move itself,
// or gameState would stay Animing.
void UnrollBallBaseGame::MoveItemToPosition(SquareItem* obj, engine::Vec3 position, float duration) {
  if (!obj) return;
  engine::Tween::Move(obj->gameObject(), position, duration)
      ->SetTarget(obj->gameObject())
      ->OnStart([this] { OnItemMoveStarted(); })
      ->OnComplete([this] { OnItemMoveEnded(); });
}

// Fills the set that shows no lock mark. It is separate from lockPoints, so ClearLockPoints lifts
// this lock and leaves the level's own locks in place.
void UnrollBallBaseGame::LockAllPoints() {
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y) invisibleLockPoints.insert(Point(x, y));
}

void UnrollBallBaseGame::OnItemCanNotBeMoved() { LogUtil::Log("Item can not be moved"); }

bool UnrollBallBaseGame::PointerOverUi() const {
  engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  return es && es->IsPointerOverGameObject();
}

// A press chooses and arms a tile, and later held frames try the slide. A press made during a
// slide is ignored and not remembered. A locked tile calls OnItemCanNotBeMoved and arms nothing.
void UnrollBallBaseGame::HandleTouch(bool down, bool held, engine::Vec3 touch) {
  touch.z = 0;
  if (gameState != GameState::Started) return;
  if (down) {
    Point cell;
    if (!TouchPointInRect(touch, &cell)) return;
    std::optional<Point> target = cell;
    if (!HasItem(cell)) target = FindAroundSuckPoint(touch, cell);
    if (target && HasItem(*target)) {
      if (!IsItemLocked(*target)) {
        isTouchingBall = true;
        touchStartPotision = touch;
        touchStartPoint = *target;
        return;
      }
      OnItemCanNotBeMoved();
    }
    isTouchingBall = false;
    return;
  }
  // The start position stays that of the press, so slow drags add up over frames until they reach
  // itemMoveLimit.
  if (held && isTouchingBall && touchStartPoint && TouchPointInRect(touch, nullptr))
    TrySwapItems(*touchStartPoint, touchStartPotision, touch);
}

void UnrollBallBaseGame::Update() {
  if (PointerOverUi()) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const engine::Vec2 sp = engine::Input::pointerPosition();
  const engine::Vec3 world = cam->ScreenToWorldPoint(engine::Vec3{sp.x, sp.y, 0});
  HandleTouch(engine::Input::pointerDown(), engine::Input::pointerHeld(), world);
}

}  // namespace UnrollBall
