/*
 * Moves a content rect behind a viewport by rewriting its anchored position. The drag handlers
 * place it straight from the pointer, while LateUpdate runs the spring and inertia when nothing is
 * dragged, samples velocity during a drag and raises onValueChanged. Both paths ask
 * CalculateOffset, built on ContentBounds, how far a position breaks the bounds. Velocity, the
 * drag flag and the previous position carry over between frames.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far a drag past the bounds moves the content: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float a = std::fabs(overStretching);
  // With a view of 400, a pull of 100 past the edge gives (1 - 1 / 1.1375) * 400, about 48. The
  // result stays below viewSize however long the pull, and keeps the sign of the input.
  return (1 - 1 / (a * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // A rational approximation of exp(-x). Its cubic term dominates for large x, so a very long
  // frame lands near the target.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  if ((target - current > 0) == (output > target)) {  // overshot
    output = target;
    velocity = 0;
  }
  return output;
}

GameObject* ScrollRect::viewObject() const { return viewport ? viewport.get() : gameObject(); }

Rect ScrollRect::ViewRect() const { return viewObject()->transform().rect(); }

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  Rect vr = ViewRect();
  GameObject* c = content.get();
  if (!c) return {vr.min(), vr.max()};
  Affine2D m = viewObject()->transform().worldToLocal() * c->transform().localToWorld();
  Rect r = c->transform().rect();
  Vec2 pts[4] = {m.Apply(r.min()), m.Apply({r.xMin(), r.yMax()}), m.Apply(r.max()),
                 m.Apply({r.xMax(), r.yMin()})};
  Bounds b{pts[0], pts[0]};
  for (Vec2 p : pts) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Vec2 pivot = c->transform().pivot();
  // A view 400 wide and content 300 wide leave an excess of 100: pivot 0.5 adds 50 on both sides,
  // pivot 0 adds all of it on the max side. CalculateOffset relies on the bounds being at least
  // view-sized.
  for (int axis = 0; axis < 2; ++axis) {
    float excess = At(vr.size(), axis) - At(b.size(), axis);
    if (excess > 0) {
      At(b.min, axis) -= excess * At(pivot, axis);
      At(b.max, axis) += excess * (1 - At(pivot, axis));
    }
  }
  return b;
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 off;
  if (movementType == MovementType::Unrestricted) return off;
  Bounds cb = ContentBounds();
  Rect vr = ViewRect();
  // Tests the bounds as if the content had already moved by delta. Since they are at least
  // view-sized, a gap can open on only one side of an axis, and the returned offset closes it.
  Vec2 mn = cb.min + delta, mx = cb.max + delta;
  if (horizontal) {
    if (mn.x > vr.xMin())
      off.x = vr.xMin() - mn.x;
    else if (mx.x < vr.xMax())
      off.x = vr.xMax() - mx.x;
  }
  if (vertical) {
    if (mx.y < vr.yMax())
      off.y = vr.yMax() - mx.y;
    else if (mn.y > vr.yMin())
      off.y = vr.yMin() - mn.y;
  }
  return off;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  GameObject* c = content.get();
  if (!c) return;
  Vec2 cur = c->transform().anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->transform().SetAnchoredPosition(p);
}

Vec2 ScrollRect::normalizedPosition() const {
  Bounds cb = ContentBounds();
  Rect vr = ViewRect();
  Vec2 out;
  for (int axis = 0; axis < 2; ++axis) {
    // Content 1000 wide in a view 400 wide hides 600. With its left edge 150 left of the view's,
    // the result is 150 / 600 = 0.25. An elastic pull can take it outside 0..1.
    float hidden = At(cb.size(), axis) - At(vr.size(), axis);
    float viewMin = At(vr.min(), axis), contentMin = At(cb.min, axis);
    if (std::fabs(hidden) < 1e-3f)
      At(out, axis) = viewMin > contentMin + 1e-3f ? 1.f : 0.f;
    else
      At(out, axis) = (viewMin - contentMin) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedAxis(float v, int axis) {
  GameObject* c = content.get();
  if (!c) return;
  Bounds cb = ContentBounds();
  Rect vr = ViewRect();
  float hidden = At(cb.size(), axis) - At(vr.size(), axis);
  // Inverse of normalizedPosition: v tells where the content's min edge belongs, and the anchored
  // position shifts by the distance from where that edge is now.
  float targetMin = At(vr.min(), axis) - v * hidden;
  Vec2 ap = c->transform().anchoredPosition();
  float next = At(ap, axis) + targetMin - At(cb.min, axis);
  if (std::fabs(At(ap, axis) - next) > 0.01f) {
    At(ap, axis) = next;
    c->transform().SetAnchoredPosition(ap);
  }
  At(velocity_, axis) = 0;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(viewObject(), e.position, &local)) return;
  // Both start values stay fixed for the whole drag. OnDrag measures from them, so a correction
  // made in one event does not build up in the next.
  pointerStartLocal_ = local;
  contentStartPosition_ = content->transform().anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(viewObject(), e.position, &local)) return;
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  // CalculateOffset reads the content's current bounds, so it needs the move relative to the
  // current position, not to the drag start.
  Vec2 offset = CalculateOffset(position - content->transform().anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect vr = ViewRect();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, vr.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, vr.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

// Without a previous position, the first frame after enabling raises no event and takes no
// velocity sample.
void ScrollRect::OnEnable() { hasPrev_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  GameObject* c = content.get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  Transform& ct = c->transform();
  if (dt > 0) {
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vec2{} || velocity_ != Vec2{})) {
      Vec2 pos = ct.anchoredPosition();
      for (int axis = 0; axis < 2; ++axis) {
        if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
          float speed = At(velocity_, axis);
          At(pos, axis) = SmoothDamp(At(pos, axis), At(pos, axis) + At(offset, axis), speed, elasticity, dt);
          if (std::fabs(speed) < 1) speed = 0;
          At(velocity_, axis) = speed;
        } else if (inertia) {
          // pow makes the decay independent of frame rate: at 0.135, a speed of 1000 falls to 135
          // after one second.
          At(velocity_, axis) *= std::pow(decelerationRate, dt);
          if (std::fabs(At(velocity_, axis)) < 1) At(velocity_, axis) = 0;
          At(pos, axis) += At(velocity_, axis) * dt;
        } else {
          At(velocity_, axis) = 0;
        }
      }
      if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - ct.anchoredPosition());
      SetContentAnchoredPosition(pos);
    }
    if (dragging_ && inertia && hasPrev_) {
      Vec2 newVelocity = (ct.anchoredPosition() - prevPosition_) / dt;
      // Blends towards the latest drag speed: at dt 0.02 the new sample weighs 20%, and from 0.1 s
      // on it replaces the old value.
      velocity_ = Vec2::Lerp(velocity_, newVelocity, std::min(1.f, dt * 10));
    }
  }
  Vec2 now = ct.anchoredPosition();
  if (hasPrev_ && now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
  prevPosition_ = now;
  hasPrev_ = true;
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

}  // namespace engine::ui
