// Position, rotation and scale of an object relative to its parent, with the optional
// rectangle layout of UI objects.
//
// Plain transform: localPosition, localRotation (degrees about z; x and y kept for
// completeness), localScale. Rect transform (isRect): the object also has a rectangle
// placed by anchors inside the parent's rectangle:
//   size       = parentSize * (anchorMax - anchorMin) + sizeDelta
//   pivot spot = parentRect.min + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
//   rect       = (-pivot * size, size) in the object's own space.
// For a rect transform anchoredPosition is the stored value; localPosition.xy is derived
// from it (so a resized parent keeps anchored offsets), and setting localPosition updates
// anchoredPosition. A parent that is not a rect counts as a rectangle of size zero.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  // Local values.
  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) { localEuler_ = e; }
  float localRotationZ() const { return localEuler_.z; }
  void SetLocalRotationZ(float degrees) { localEuler_.z = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  // World values (2D: x, y; z carried along without affecting the plane).
  Vec3 position() const;
  void SetPosition(Vec3 p);
  float rotationZ() const;
  Vec3 lossyScale() const;
  Affine2D localToWorld() const;
  Affine2D worldToLocal() const { return localToWorld().Inverse(); }
  Vec2 TransformPoint(Vec2 local) const { return localToWorld().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return worldToLocal().Apply(world); }

  // Rect transform.
  bool isRect() const { return isRect_; }
  void SetIsRect(bool r) { isRect_ = r; }
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
  void SetAnchors(Vec2 mn, Vec2 mx) { anchorMin_ = mn; anchorMax_ = mx; }
  void SetPivot(Vec2 v) { pivot_ = v; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
  // Sets the size along an axis (0 x, 1 y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // The object's rectangle in its own space.
  Rect rect() const;
  Vec2 size() const { return rect().size(); }
  // The four corners of rect() in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec2 out[4]) const;
  // Axis-aligned bounds of the world corners.
  Rect worldRect() const;

  // Copies every value (local and rect) from another transform.
  void CopyFrom(const Transform& o);

 private:
  Rect ParentRect() const;
  Vec2 AnchorReference() const;

  GameObject* owner_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  bool isRect_ = false;
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  Vec2 anchoredPosition_{};
};

}  // namespace engine
