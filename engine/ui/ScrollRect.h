// ScrollRect: drags a content rect inside a viewport.
//
// Contract: content is moved through its anchoredPosition along the enabled axes (horizontal,
// vertical). Bounds: the content rect's bounds in viewport space (the viewport is this object
// when `viewport` is empty), grown to the viewport size around the content pivot when
// smaller. movementType Unrestricted moves freely; Clamped keeps the content covering the
// viewport (top/left aligned when smaller); Elastic lets a drag pull past the bounds with
// growing resistance and springs back over `elasticity` seconds after release. With
// inertia, the content keeps the release velocity and slows by decelerationRate per second;
// velocity stops below 1 unit/s. Movement runs in LateUpdate on real time. A press stops
// the motion. normalizedPosition is 0..1 per axis (0 left/bottom, 1 right/top);
// SetNormalizedPosition moves the content there and stops the velocity on that axis.
// onValueChanged gets normalizedPosition whenever the content moved in a frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Event.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  Ref<GameObject> content;
  Ref<GameObject> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  Event<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  bool isDragging() const { return dragging_; }
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }
  void StopMovement() { velocity_ = {}; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override {}

  static void Describe(TypeBuilder<ScrollRect>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  GameObject* viewObject() const;
  Rect ViewRect() const;
  Bounds ContentBounds() const;  // in viewport space, grown to the viewport
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  void SetNormalizedAxis(float v, int axis);

  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStartLocal_;
  Vec2 contentStartPosition_;
  Vec2 prevPosition_;
  bool hasPrev_ = false;
};

// Critically damped spring towards target (the usual smooth-damp); updates velocity.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace engine::ui
