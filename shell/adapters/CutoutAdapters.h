// Layout adapters that keep a view's content clear of a notched screen's strips.
//
// Contract:
// - CutoutSafeArea, each time its object is enabled (setSaveArea): on a screen that is not
//   notched offsetMax = (0, 0) and offsetMin = (0, 0); on a notched one offsetMax =
//   (0, -top height) and offsetMin = (0, bottom height) (ScreenCutout's strip heights).
// - CutoutTitleAdapter, each time its object is enabled: setSaveArea (offsetMax = (0, 0),
//   or (0, top height) when notched), then setRectHeight (height = defaultHeight, plus the
//   top height when notched; the size delta's width part is kept). The values are set,
//   never added, so enabling again gives the same layout.
// - RectOffsets reads and writes a rect transform's offsets: offsetMin is the lower-left
//   corner of its rectangle relative to the lower-left anchor, offsetMax the upper-right
//   corner relative to the upper-right anchor; setting one keeps the other.
// Objects without a rect transform are logged and left as they are. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace RectOffsets {
engine::Vec2 offsetMin(const engine::Transform& t);
engine::Vec2 offsetMax(const engine::Transform& t);
void SetOffsetMin(engine::Transform& t, engine::Vec2 value);
void SetOffsetMax(engine::Transform& t, engine::Vec2 value);
}  // namespace RectOffsets

class CutoutSafeArea : public engine::Component {
 public:
  // The object's rect transform (null, logged, when it has none).
  engine::Transform* rectTransform();
  void setSaveArea();

  static void Describe(engine::TypeBuilder<CutoutSafeArea>&) {}

 protected:
  void OnEnable() override { setSaveArea(); }

 private:
  engine::Transform* _rectTransform = nullptr;
};

class CutoutTitleAdapter : public engine::Component {
 public:
  float defaultHeight = 0;

  engine::Transform* rectTransform();
  void setSaveArea();
  void setRectHeight();

  static void Describe(engine::TypeBuilder<CutoutTitleAdapter>& t) {
    t.Field("defaultHeight", &CutoutTitleAdapter::defaultHeight);
  }

 protected:
  void OnEnable() override {
    setSaveArea();
    setRectHeight();
  }

 private:
  engine::Transform* _rectTransform = nullptr;
};
