/*
 * Converts between a rect's position, size and pivot and its corner offsets, and uses this to lay
 * out content around a notched screen's strips. Both adapters fetch their rect through RectOf,
 * which caches it, and then write absolute offsets or heights, so repeating a layout does not
 * accumulate.
 */
#include "shell/adapters/CutoutAdapters.h"

#include "engine/core/GameObject.h"
#include "framework/LogUtil.h"
#include "framework/cutout/ScreenCutout.h"

namespace RectOffsets {

// The anchored position is where the pivot sits, so the corner lies size times pivot below and
// left of it. Position (10, 20), size (100, 40) and pivot (0.5, 0.5) give (-40, 0) here and (60,
// 40) from offsetMax.
engine::Vec2 offsetMin(const engine::Transform& t) {
  const engine::Vec2 a = t.anchoredPosition(), s = t.sizeDelta(), p = t.pivot();
  return {a.x - s.x * p.x, a.y - s.y * p.y};
}

engine::Vec2 offsetMax(const engine::Transform& t) {
  const engine::Vec2 a = t.anchoredPosition(), s = t.sizeDelta(), p = t.pivot();
  return {a.x + s.x * (1 - p.x), a.y + s.y * (1 - p.y)};
}

// Moving the lower-left corner by d shrinks the size by d and shifts the pivot point by d * (1 -
// pivot), which holds the other corner still. In x, going from -40 to -20 with size 100, position
// 10 and pivot 0.5 gives size 80 and position 20, so the right edge stays at 60.
void SetOffsetMin(engine::Transform& t, engine::Vec2 value) {
  const engine::Vec2 cur = offsetMin(t);
  const engine::Vec2 d{value.x - cur.x, value.y - cur.y};
  const engine::Vec2 s = t.sizeDelta(), a = t.anchoredPosition(), p = t.pivot();
  t.SetSizeDelta({s.x - d.x, s.y - d.y});
  t.SetAnchoredPosition({a.x + d.x * (1 - p.x), a.y + d.y * (1 - p.y)});
}

// Mirror of SetOffsetMin: the size grows by d and the pivot point moves by d * pivot, so the
// lower-left corner stays.
void SetOffsetMax(engine::Transform& t, engine::Vec2 value) {
  const engine::Vec2 cur = offsetMax(t);
  const engine::Vec2 d{value.x - cur.x, value.y - cur.y};
  const engine::Vec2 s = t.sizeDelta(), a = t.anchoredPosition(), p = t.pivot();
  t.SetSizeDelta({s.x + d.x, s.y + d.y});
  t.SetAnchoredPosition({a.x + d.x * p.x, a.y + d.y * p.y});
}

}  // namespace RectOffsets

namespace {
// The cache is filled only on success, so an object without a rect transform is looked up and
// logged again at each call.
engine::Transform* RectOf(engine::Component* c, engine::Transform*& cache, const char* who) {
  if (!cache) {
    engine::Transform& t = c->transform();
    if (!t.isRect()) {
      LogUtil::LogError(std::string(who) + ": " + c->gameObject()->name() + " has no rect transform");
      return nullptr;
    }
    cache = &t;
  }
  return cache;
}
}  // namespace

engine::Transform* CutoutSafeArea::rectTransform() { return RectOf(this, _rectTransform, "CutoutSafeArea"); }

void CutoutSafeArea::setSaveArea() {
  engine::Transform* rt = rectTransform();
  if (!rt) return;
  if (ScreenCutout::IsCutoutScreen()) {
    // Offsets grow upwards, so the top edge takes a negative value and the bottom edge a positive
    // one. With strips of 80 and 40, a rect stretched over its parent ends up 120 shorter than it.
    RectOffsets::SetOffsetMax(*rt, {0, -ScreenCutout::GetTopHeight()});
    RectOffsets::SetOffsetMin(*rt, {0, ScreenCutout::GetBottomHeight()});
  } else {
    RectOffsets::SetOffsetMax(*rt, {0, 0});
    RectOffsets::SetOffsetMin(*rt, {0, 0});
  }
}

engine::Transform* CutoutTitleAdapter::rectTransform() {
  return RectOf(this, _rectTransform, "CutoutTitleAdapter");
}

void CutoutTitleAdapter::setSaveArea() {
  engine::Transform* rt = rectTransform();
  if (!rt) return;
  RectOffsets::SetOffsetMax(*rt, {0, 0});
  // Replaces the zero offset set above, raising the bar's top edge past its anchor by the strip's
  // height.
  if (ScreenCutout::IsCutoutScreen()) RectOffsets::SetOffsetMax(*rt, {0, ScreenCutout::GetTopHeight()});
}

void CutoutTitleAdapter::setRectHeight() {
  engine::Transform* rt = rectTransform();
  if (!rt) return;
  // Must follow setSaveArea, whose offset change also alters the height; this write has the last
  // word. A default height of 100 with a strip of 80 gives 180.
  const float height = defaultHeight + (ScreenCutout::IsCutoutScreen() ? ScreenCutout::GetTopHeight() : 0.f);
  // The width part of the size delta is kept: a bar stretched across its parent keeps
  // stretching (writing the rect's width there would widen it by the parent's width).
  rt->SetSizeDelta({rt->sizeDelta().x, height});
}
