/*
 * Keeps a canvas picture of the number-link board in step with its model and turns pointer input
 * into model touches. StartHook prepares the panels and the drag line, registers as the model's
 * listener and then starts the layout. From there the model's callbacks create, restyle or destroy
 * the views, which are kept in maps by cell and by cell pair. Touch stays off until a first layout
 * has been reported.
 */
#include "puzzles/lines/numberlink/NumberLinkBaseGameLevel.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/skin/SkinManager.h"

namespace NumberLink {

// Creates the panel on first use if none was assigned, so a number or bridge reported before
// StartHook still finds a parent.
engine::GameObject* BaseGameLevel::Panel(engine::Ref<engine::GameObject>& ref, const char* name) {
  if (!ref) {
    engine::GameObject* go = engine::ui::CreateUiObject(name, gameObject());
    go->transform().SetSizeDelta({0, 0});
    ref = engine::Ref<engine::GameObject>(go);
  }
  return ref.get();
}

void BaseGameLevel::Start() { StartHook(); }

void BaseGameLevel::StartHook() {
  Panel(linePanel, "linePanel");
  Panel(numberPanel, "numberPanel");
  if (!touchLine) {
    touchLineItem_ = LineItem::Make(gameObject(), "touchLine");
    touchLine = engine::Ref<engine::GameObject>(touchLineItem_->gameObject());
  } else {
    touchLineItem_ = touchLine->GetComponent<LineItem>();
    if (!touchLineItem_) touchLineItem_ = touchLine->AddComponent<LineItem>();
    if (!touchLineItem_->line)
      touchLineItem_->line = touchLine->GetOrAddComponent<engine::ui::UILineRenderer>();
  }
  touchLineItem_->SetPositions({{0, 0}, {0, 0}}, touchLineColor);
  touchLine->SetActive(false);
  // Listener and size go in before CalculateSize, so that a layout reported by the model reaches
  // this object with the right grid. A cellSize of 0 or less becomes 1.
  board().listener = this;
  board().cellSize = std::max(1, cellSize);
  CalculateSize();
}

void BaseGameLevel::OnDestroy() {
  // If another listener has taken over the model by now, its registration must stay.
  if (board().listener == this) board().listener = nullptr;
}

void BaseGameLevel::CalculateSize() {
  Board& b = board();
  const float f = 1;  // the number template is square
  // The rectangle is worked out only while it is still zero; a later call keeps it and just
  // repeats the padding and the layout.
  if (b.squareRect.IsZero()) {
    float bgWidth = 972, bgCentreX = 0, bgCentreY = 0;
    if (bg) {
      bgWidth = bg->transform().sizeDelta().x;
      bgCentreX = bg->transform().anchoredPosition().x;
      bgCentreY = bg->transform().anchoredPosition().y;
    }
    float w = bgWidth / 1080.f;
    const float aspect = static_cast<float>(engine::Screen::width()) /
                         static_cast<float>(std::max(1, engine::Screen::height()));
    // With the default width of 972, w is 0.9. A 9:16 screen gives g = 1 and keeps it; a 3:4
    // screen gives g = 0.75, so w becomes (0.75 + 0.675) / 2 = 0.7125 and the width 769.5.
    const float g = 0.5625f / std::max(0.01f, aspect);
    if (g < w) w = (g + w * g) * 0.5f;
    const float width = w * 1080.f, height = f * w * 1080.f;
    if (bg) bg->transform().SetSizeDelta({width, height});
    b.squareRect = Rect{(bgCentreX - width / 2) / kUnit, (bgCentreY + height / 2) / kUnit, width / kUnit,
                        height / kUnit};
  }
  b.bgPadding = bgPadding;
  b.LayoutInRect();
}

void BaseGameLevel::OnLayoutChanged() {
  const Board& b = board();
  // In board units: a 9.72 square with padding 0.15 and 5 drawn cells gives 9.42 / 5 * 0.72, about
  // 1.36.
  itemScale =
      (b.squareRect.width - 2 * bgPadding) / static_cast<float>(std::max(1, b.DrawnCells())) * itemPercent;
  if (touchLineItem_) touchLineItem_->SetLineWidth(b.itemScaleWidth * touchLinePercent * kUnit);
  DrawCellDots();
  laidOut_ = true;
}

void BaseGameLevel::DrawCellDots() {
  // Under the bridges: children of the background (centred on this object), else first.
  if (cellDots_) engine::GameObject::Destroy(cellDots_);
  cellDots_ = engine::ui::CreateUiObject("cellDots", bg ? bg.get() : gameObject());
  cellDots_->transform().SetSizeDelta({0, 0});
  const Board& b = board();
  // A cell 1.5 board units wide gets a dot of 21 canvas units; below about 0.57 the minimum of 8
  // applies.
  const float d = std::max(8.f, b.itemScaleWidth * kUnit * 0.14f);
  // The cells of the drawn square that lie on the board.
  const int x0 = std::max(0, b.drawn.x), y0 = std::max(0, b.drawn.y);
  // Where the drawn square reaches past the board, the overhang is cut off: with cellSize 5,
  // drawn.x = -1 and 5 drawn cells, x runs from 0 to 3.
  const int x1 = std::min(b.cellSize, b.drawn.x + b.DrawnCells()), y1 = std::min(b.cellSize, b.drawn.y + b.DrawnCells());
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y) {
      engine::GameObject* dot = engine::ui::CreateUiObject("dot", cellDots_);
      dot->transform().SetSizeDelta({d, d});
      dot->transform().SetAnchoredPosition(PointLocalPosition({x, y}));
      auto* img = dot->AddComponent<engine::ui::Image>();
      img->SetSpriteName("builtin/circle");
      img->color = cellDotColor;
      // Keeps the dots out of pointer hits; otherwise PointerOverUi could report one and Update
      // would drop the touch.
      img->raycastTarget = false;
    }
}

engine::Vec2 BaseGameLevel::PointLocalPosition(Point p) const {
  const Vec2f v = board().PointPosition(p);
  return {v.x * kUnit, v.y * kUnit};
}

engine::Vec3 BaseGameLevel::PointWorldPosition(Point p) const {
  const engine::Vec2 w = transform().TransformPoint(PointLocalPosition(p));
  return {w.x, w.y, 0};
}

engine::Vec2 BaseGameLevel::PointScreenPosition(Point p) const {
  return engine::ui::LocalToScreen(gameObject()).Apply(PointLocalPosition(p));
}

engine::GameObject* BaseGameLevel::NumberView(Point p) const {
  auto it = numberViews_.find(p);
  return it == numberViews_.end() ? nullptr : it->second;
}

const std::vector<LineItem*>* BaseGameLevel::BridgeViews(const PairKey& key) const {
  auto it = bridgeViews_.find(key);
  return it == bridgeViews_.end() ? nullptr : &it->second;
}

// The old view of the cell goes first, so showing a number twice replaces its disc instead of
// stacking two.
void BaseGameLevel::OnNumberShown(Point p, bool shown) {
  auto it = numberViews_.find(p);
  if (it != numberViews_.end()) {
    engine::GameObject::Destroy(it->second);
    numberViews_.erase(it);
  }
  if (!shown) return;
  const float diameter = board().itemScaleWidth * itemPercent * kUnit;
  NumberItem* item = NumberItem::Make(Panel(numberPanel, "numberPanel"),
                                      "number_" + std::to_string(p.x) + "_" + std::to_string(p.y), diameter);
  item->transform().SetAnchoredPosition(PointLocalPosition(p));
  numberViews_[p] = item->gameObject();
}

void BaseGameLevel::OnNumberValue(Point p, int value) { NumberItem::SetNumberValue(NumberView(p), value); }

engine::Color BaseGameLevel::BridgeColor(const Bridge& bridge) const {
  if (SkinManager::isNightMode()) return bridge.hint ? lineHintNightColor : lineNightColor;
  return bridge.hint ? lineHintColor : lineNormalColor;
}

void BaseGameLevel::ResetBridgeView(LineItem* item, const PairKey& key, size_t index, size_t count,
                                    const Bridge& bridge) {
  const float width = board().itemScaleWidth * numberLinePercent * kUnit;
  item->SetLineWidth(width);
  item->SetPositions({PointLocalPosition(key.first()), PointLocalPosition(key.second())},
                     BridgeColor(bridge));
  if (count == 2) {
    // Two bridges of a pair are drawn apart by their width.
    if (key.vertical())
      item->AdjustLinePosition(index == 0 ? Direction::Left : Direction::Right);
    else
      item->AdjustLinePosition(index == 0 ? Direction::Top : Direction::Bottom);
  }
}

// Brings the views of one pair to the model's bridge count, reusing existing lines. All of them
// are laid out again because the sideways shift depends on the count: when two bridges become one,
// the line that is left must return to the centre.
void BaseGameLevel::OnPairChanged(const PairKey& key) {
  const std::vector<Bridge>* bridges = board().Bridges(key);
  const size_t count = bridges ? bridges->size() : 0;
  // Indexing adds an empty entry for an unknown pair; the erase at the end removes it if no bridge
  // is left, so BridgeViews returns null rather than an empty list.
  auto& views = bridgeViews_[key];
  while (views.size() > count) {
    engine::GameObject::Destroy(views.back()->gameObject());
    views.pop_back();
  }
  while (views.size() < count)
    views.push_back(LineItem::Make(Panel(linePanel, "linePanel"),
                                   "line_" + std::to_string(key.x1) + "_" + std::to_string(key.y1) + "_" +
                                       std::to_string(key.x2) + "_" + std::to_string(key.y2)));
  for (size_t i = 0; i < count; ++i) ResetBridgeView(views[i], key, i, count, (*bridges)[i]);
  if (views.empty()) bridgeViews_.erase(key);
}

void BaseGameLevel::OnDragLine(bool visible, Vec2f start, Vec2f end) {
  if (!touchLineItem_) return;
  touchLineItem_->SetPositions({{start.x * kUnit, start.y * kUnit}, {end.x * kUnit, end.y * kUnit}});
  touchLine->SetActive(visible);
}

void BaseGameLevel::OnSound(int audioId) { AudioManager::PlayOneShot(static_cast<eAudioId>(audioId)); }

void BaseGameLevel::OnLog(const std::string& text, bool error) {
  if (error)
    LogUtil::LogError(text, this);
  else
    LogUtil::Log(text, this);
}

bool BaseGameLevel::PointerOverUi() const {
  engine::ui::EventSystem* es = engine::ui::EventSystem::current();
  // Without an event system nothing counts as UI, and the touch goes to the board.
  return es && es->IsPointerOverGameObject();
}

// Converts the pixel to board units, so a local x of 250 becomes 2.5. A press and release in the
// same frame are both passed on, so a very quick tap is not lost.
void BaseGameLevel::HandleTouch(bool down, bool held, bool up, engine::Vec2 screen) {
  engine::Vec2 local;
  if (!engine::ui::ScreenPointToLocalPointInRectangle(gameObject(), screen, &local)) return;
  const Vec2f pos{local.x / kUnit, local.y / kUnit};
  Board& b = board();
  if (down) {
    b.TouchPress(pos);
    if (up) b.TouchRelease(pos);
  } else if (held) {
    b.TouchHold(pos);
  } else if (up) {
    b.TouchRelease(pos);
  }
}

void BaseGameLevel::Update() {
  if (!TouchEnabled() || !laidOut_) return;
  if (!engine::Input::pointerDown() && !engine::Input::pointerHeld() && !engine::Input::pointerUp()) return;
  if (PointerOverUi()) return;
  HandleTouch(engine::Input::pointerDown(), engine::Input::pointerHeld(), engine::Input::pointerUp(),
              engine::Input::pointerPosition());
}

}  // namespace NumberLink
