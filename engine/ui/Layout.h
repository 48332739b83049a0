// Automatic layout: layout groups, layout elements, content size fitters and the rebuild.
//
// Contract:
// - Every object with a rect has, per axis, a minimum, preferred and flexible size: from an
//   enabled LayoutElement (values >= 0 win), else the largest among its layout group and its
//   graphics (Text from MeasureText, Image from the sprite's size); 0 when none. The
//   preferred size is never below the minimum. Objects with ignoreLayout, inactive objects
//   and objects without a rect are left out of their parent's group.
// - The layout pass runs once per frame in the AfterLateUpdate phase (after animation,
//   before rendering), over every tree with an enabled group or fitter, and on demand with
//   LayoutRebuilder::ForceRebuildLayoutImmediate. It does widths first (sizes, then
//   positions, top-down) and heights second, so wrapped text heights see final widths.
// - Groups place their children by anchoring them to the group's top-left along each
//   axis they lay out (anchorMin and anchorMax of that axis), setting the size along it when
//   they control it, else keeping the child's size and aligning it in its cell.
// - Horizontal/Vertical groups: padding, spacing between children, childAlignment for
//   leftover space (along the main axis only when no child is flexible), childControl*
//   (sizes from the children's min/preferred/flexible, between min and preferred by how much
//   space there is, then leftover space shared by flexible size), childForceExpand* (every
//   child at least flexible 1), childScale* (the children's scale counts), and
//   reverseArrangement.
// - Grid: fixed cellSize and spacing; startCorner and startAxis set the fill order;
//   constraint Flexible fits as many columns (or rows, with startAxis Vertical) as the width
//   allows, FixedColumnCount / FixedRowCount use constraintCount; the block of cells is
//   aligned by childAlignment.
// - ContentSizeFitter sets its own rect size along an axis to its min or preferred size.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Text.h"
#include "engine/scene/Registry.h"

namespace engine::ui {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

}  // namespace engine::ui

namespace engine {
template <>
struct Codec<ui::RectOffset> {
  static void Load(const Json& j, ui::RectOffset& out, LoadContext&) {
    if (j.is_array() && j.size() == 4)
      out = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
    else if (j.is_object())
      out = {j.value("left", 0), j.value("right", 0), j.value("top", 0), j.value("bottom", 0)};
  }
  static Json Save(const ui::RectOffset& v, SaveContext&) {
    return Json::array({v.left, v.right, v.top, v.bottom});
  }
};
}  // namespace engine

namespace engine::ui {

struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  static void Describe(TypeBuilder<LayoutElement>& t);
};

class LayoutCalc;

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Children that take part: active, with a rect, not ignoring layout.
  std::vector<GameObject*> RectChildren() const;
  // The group's own sizes along an axis.
  virtual LayoutSizes Calculate(int axis, LayoutCalc& calc) = 0;
  // Places the children along an axis.
  virtual void SetLayout(int axis, LayoutCalc& calc) = 0;

  template <class C>
  static void DescribeGroup(TypeBuilder<C>& t) {
    t.template Field<RectOffset>("padding", &LayoutGroup::padding);
    t.template Field<TextAnchor>("childAlignment", &LayoutGroup::childAlignment);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Alignment along an axis: 0, 0.5 or 1 (x left to right, y top to bottom).
  float AlignmentOnAxis(int axis) const;
  // Where a block of `requiredSpaceWithoutPadding` starts along an axis (from the top-left).
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  static void SetChildAlongAxis(Transform& child, int axis, float pos, float size, float scale);
  static void SetChildAlongAxisKeepSize(Transform& child, int axis, float pos, float scale);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childScaleWidth = false;
  bool childScaleHeight = false;
  bool reverseArrangement = false;

  LayoutSizes Calculate(int axis, LayoutCalc& calc) override;
  void SetLayout(int axis, LayoutCalc& calc) override;

  template <class C>
  static void DescribeHV(TypeBuilder<C>& t) {
    DescribeGroup(t);
    using H = HorizontalOrVerticalLayoutGroup;
    t.template Field<float>("spacing", &H::spacing);
    t.template Field<bool>("childForceExpandWidth", &H::childForceExpandWidth);
    t.template Field<bool>("childForceExpandHeight", &H::childForceExpandHeight);
    t.template Field<bool>("childControlWidth", &H::childControlWidth);
    t.template Field<bool>("childControlHeight", &H::childControlHeight);
    t.template Field<bool>("childScaleWidth", &H::childScaleWidth);
    t.template Field<bool>("childScaleHeight", &H::childScaleHeight);
    t.template Field<bool>("reverseArrangement", &H::reverseArrangement);
  }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  LayoutSizes ChildSizes(GameObject* child, int axis, LayoutCalc& calc, bool control, bool expand) const;
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  static void Describe(TypeBuilder<HorizontalLayoutGroup>& t) { DescribeHV(t); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  static void Describe(TypeBuilder<VerticalLayoutGroup>& t) { DescribeHV(t); }
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  LayoutSizes Calculate(int axis, LayoutCalc& calc) override;
  void SetLayout(int axis, LayoutCalc& calc) override;
  static void Describe(TypeBuilder<GridLayoutGroup>& t);
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  static void Describe(TypeBuilder<ContentSizeFitter>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Sizes of objects during one layout rebuild (memoised per axis).
class LayoutCalc {
 public:
  LayoutSizes Get(GameObject* obj, int axis);
  void Clear() {
    memo_[0].clear();
    memo_[1].clear();
  }

 private:
  std::unordered_map<const GameObject*, LayoutSizes> memo_[2];
};

class LayoutUtility {
 public:
  static float GetMinSize(GameObject* obj, int axis);
  static float GetPreferredSize(GameObject* obj, int axis);
  static float GetFlexibleSize(GameObject* obj, int axis);
};

class LayoutRebuilder {
 public:
  // Lays out the subtree of this rect now (widths, then heights).
  static void ForceRebuildLayoutImmediate(GameObject* rect);
  static void ForceRebuildLayoutImmediate(Transform& rect) { ForceRebuildLayoutImmediate(rect.gameObject()); }
  // The per-frame pass: every tree with an enabled group or fitter.
  static void RebuildAll();
};

}  // namespace engine::ui
