/*
 * Snaps a horizontal scroll view to pages. Awake builds the list of normalised positions that the
 * other methods index. A jump writes the position directly, while smoothPageTo and the end of a
 * drag set a target and restart the clock, leaving Update to move the view. Dragging suspends that
 * movement.
 */
#include "shell/widgets/PageView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/LogUtil.h"

void PageView::Awake() {
  rect = gameObject()->GetComponent<engine::ui::ScrollRect>();
  posList.clear();
  posList.push_back(0);
  engine::GameObject* content = rect ? rect->content.get() : nullptr;
  const int children = content ? static_cast<int>(content->childCount()) : 0;
  const float W = content ? content->transform().rect().width : 0;
  const float w = gameObject()->transform().rect().width;
  const float L = W - w;
  // Only the inner pages are computed; 0 and 1 are added around them. With w 100, W 400 and four
  // children, L is 300 and the list becomes 0, 1/3, 2/3, 1.
  for (int i = 1; i <= children - 2; ++i)
    posList.push_back(L > 0 ? w * static_cast<float>(i) / L : static_cast<float>(i) / static_cast<float>(children - 1));
  posList.push_back(1);
  // Written directly rather than through SetPageIndex, so OnPageChanged is not called for the
  // first page.
  currentPageIndex = 0;
}

float PageView::Position() const { return rect ? rect->horizontalNormalizedPosition() : 0.f; }

bool PageView::ValidPage(int index) const {
  if (index >= 0 && index < pageCount()) return true;
  LogUtil::LogWarning("页码不存在");
  return false;
}

void PageView::Update() {
  if (isDrag || stopMove || !rect) return;
  startTime += engine::Time::deltaTime();
  const float t = static_cast<float>(startTime) * smooting;
  // The lerp starts from the current position, not from where the move began, so steps compound
  // and most of the way is covered early. Once t reaches 1 the view lands exactly on the target.
  rect->SetHorizontalNormalizedPosition(engine::Lerp(Position(), targethorizontal, engine::Clamp01(t)));
  if (t >= 1) stopMove = true;
}

void PageView::pageTo(int index) {
  if (!ValidPage(index)) return;
  if (rect) rect->SetHorizontalNormalizedPosition(posList[static_cast<size_t>(index)]);
  // An easing still running continues towards this value, so it holds the new page instead of
  // pulling the view back to the old one.
  targethorizontal = posList[static_cast<size_t>(index)];
  SetPageIndex(index);
}

void PageView::smoothPageTo(int index) {
  if (!ValidPage(index)) return;
  stopMove = false;
  startTime = 0;
  targethorizontal = posList[static_cast<size_t>(index)];
  SetPageIndex(index);
}

void PageView::SetPageIndex(int index) {
  if (index == currentPageIndex) return;
  currentPageIndex = index;
  if (OnPageChanged) OnPageChanged(index);
}

void PageView::OnBeginDrag(engine::ui::PointerEventData&) {
  isDrag = true;
  startDragHorizontal = Position();
  dragStartTime = engine::Time::realtimeSinceStartup();
}

void PageView::OnEndDrag(engine::ui::PointerEventData&) {
  const double dt = engine::Time::realtimeSinceStartup() - dragStartTime;
  const float pos = Position();
  const float delta = pos - startDragHorizontal;
  // A drag that took no measurable time carries no speed (and no division by zero).
  float projected = dt > 0 ? pos + delta * std::fabs(sensitivity * delta / static_cast<float>(dt)) : pos;
  // With pages at 0, 0.5 and 1, sensitivity 3 and a drag from 0 to 0.1 in 0.1 s, the projection is
  // 0.1 + 0.1 * 3 = 0.4, which selects page 1; without the speed term page 0 would win.
  projected = engine::Clamp01(projected);
  int index = 0;
  float best = std::fabs(posList.empty() ? 0.f : posList[0] - projected);
  for (int i = 1; i < pageCount(); ++i) {
    const float d = std::fabs(posList[static_cast<size_t>(i)] - projected);
    if (d < best) {
      best = d;
      index = i;
    }
  }
  SetPageIndex(index);
  if (!posList.empty()) targethorizontal = posList[static_cast<size_t>(index)];
  isDrag = false;
  // The clock restarts even when the page is unchanged, so a short drag eases back to its page.
  startTime = 0;
  stopMove = false;
}
