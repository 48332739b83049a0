/*
 * Derives rectangles, local positions and world values from the stored transform fields. Nothing
 * is cached: each world query walks up the parent chain through the owning GameObject, so a change
 * to an ancestor shows in the next read and the cost grows with depth. For rects, AnchorReference
 * and rect both start from the parent's rectangle, which is itself computed recursively up to the
 * first ancestor that is missing or not a rect.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Rect Transform::ParentRect() const {
  Transform* p = parent();
  if (!p || !p->isRect_) return {};
  return p->rect();
}

// The point in the parent's space from which anchoredPosition is measured. With x anchors 0 and 1,
// pivot 0.5 and a parent rect starting at -100 with width 200, it is -100 + 200 * 0.5 = 0.
Vec2 Transform::AnchorReference() const {
  Rect pr = ParentRect();
  Vec2 a{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return pr.min() + pr.size().Scale(a);
}

Rect Transform::rect() const {
  if (!isRect_) return {};
  Rect pr = ParentRect();
  // Parent width 200, anchors 0 to 1 and sizeDelta -20 give 200 * 1 - 20 = 180; with pivot 0.5 the
  // rect then runs from -90 to 90.
  Vec2 size = pr.size().Scale(anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Solves the size formula of rect() for sizeDelta: a width of 180 in a 200-wide parent with
// anchors 0 to 1 stores 180 - 200 = -20. Any axis other than 0 sets the height.
void Transform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = ParentRect();
  if (axis == 0)
    sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
}

Vec3 Transform::localPosition() const {
  if (!isRect_) return localPosition_;
  Vec2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, localPosition_.z};
}

void Transform::SetLocalPosition(Vec3 p) {
  if (isRect_) {
    // Subtracts the same reference that localPosition() adds, so a value set here reads back
    // unchanged until the anchors, pivot or parent rect change.
    anchoredPosition_ = Vec2{p.x, p.y} - AnchorReference();
    localPosition_.z = p.z;
  } else {
    localPosition_ = p;
  }
}

Affine2D Transform::localToWorld() const {
  Vec3 lp = localPosition();
  Affine2D local = Affine2D::TRS({lp.x, lp.y}, localEuler_.z, {localScale_.x, localScale_.y});
  Transform* p = parent();
  // The parent's matrix goes on the left so that a point passes through the local transform first
  // and then through each ancestor.
  return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const {
  Vec2 w = localToWorld().Apply({0, 0});
  float z = localPosition().z;
  for (Transform* p = parent(); p; p = p->parent()) z += p->localPosition().z;
  return {w.x, w.y, z};
}

void Transform::SetPosition(Vec3 p) {
  Transform* par = parent();
  Vec2 local = par ? par->worldToLocal().Apply({p.x, p.y}) : Vec2{p.x, p.y};
  float z = p.z;
  // The affine matrix covers only x and y, so depth is handled apart: removing the ancestors' z
  // here mirrors the sum in position().
  for (Transform* q = par; q; q = q->parent()) z -= q->localPosition().z;
  SetLocalPosition({local.x, local.y, z});
}

float Transform::rotationZ() const {
  float r = localEuler_.z;
  for (Transform* p = parent(); p; p = p->parent()) r += p->localEuler_.z;
  return r;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s = s.Scale(p->localScale_);
  return s;
}

void Transform::GetWorldCorners(Vec2 out[4]) const {
  Rect r = rect();
  Affine2D m = localToWorld();
  out[0] = m.Apply({r.xMin(), r.yMin()});
  out[1] = m.Apply({r.xMin(), r.yMax()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMax(), r.yMin()});
}

Rect Transform::worldRect() const {
  Vec2 c[4];
  GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // All four corners are compared because under rotation or negative scale any of them can be the
  // extreme one.
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// owner_ is left out, so this transform stays attached to its own object and parent; a copied rect
// may therefore land elsewhere under a different parent.
void Transform::CopyFrom(const Transform& o) {
  localPosition_ = o.localPosition_;
  localEuler_ = o.localEuler_;
  localScale_ = o.localScale_;
  isRect_ = o.isRect_;
  anchorMin_ = o.anchorMin_;
  anchorMax_ = o.anchorMax_;
  pivot_ = o.pivot_;
  sizeDelta_ = o.sizeDelta_;
  anchoredPosition_ = o.anchoredPosition_;
}

}  // namespace engine
