/*
 * Sizes and places UI rectangles from the needs of their contents. Enabled groups and fitters
 * register in one shared list, from which RebuildAll finds the topmost object of each affected
 * tree. Each tree is walked twice, first for widths and then for heights: LayoutCalc measures from
 * the children up, while SetPass applies sizes and positions from the parent down. The order
 * matters, because a group reads its own rect, which its parent or fitter must have set already,
 * and because heights may depend on finished widths.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// Holds raw pointers without owning them, so a component has to leave the list in OnDisable before
// it goes away.
std::vector<Component*>& Controllers() {
  static std::vector<Component*> all;
  return all;
}

void AddController(Component* c) {
  EnsureInstalled();
  auto& all = Controllers();
  if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
}

void RemoveController(Component* c) {
  auto& all = Controllers();
  all.erase(std::remove(all.begin(), all.end(), c), all.end());
}

bool Alive(const Object* o) { return o && !o->IsDestroyed() && !o->IsDestroyPending(); }

float AxisOf(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

bool HasEnabledGroup(const GameObject* g) {
  for (auto* grp : g->GetComponents<LayoutGroup>())
    if (grp->enabled()) return true;
  return false;
}

void ApplyFitter(ContentSizeFitter& f, int axis, LayoutCalc& calc) {
  FitMode mode = axis == 0 ? f.horizontalFit : f.verticalFit;
  if (mode == FitMode::Unconstrained) return;
  LayoutSizes s = calc.Get(f.gameObject(), axis);
  f.transform().SetSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? s.min : s.preferred);
}

// Fitters run before groups on the same object, so a group divides the fitted size. Children come
// last, so their own groups see the rect just given to them. An inactive object ends the walk for
// its whole subtree.
void SetPass(GameObject* g, int axis, LayoutCalc& calc) {
  if (!Alive(g) || !g->activeSelf()) return;
  for (auto* f : g->GetComponents<ContentSizeFitter>())
    if (f->enabled() && g->transform().isRect()) ApplyFitter(*f, axis, calc);
  for (auto* grp : g->GetComponents<LayoutGroup>())
    if (grp->enabled() && g->transform().isRect()) grp->SetLayout(axis, calc);
  for (size_t i = 0, n = g->childCount(); i < n; ++i) SetPass(g->GetChild(i), axis, calc);
}

void RebuildSubtree(GameObject* root) {
  LayoutCalc calc;
  for (int axis = 0; axis < 2; ++axis) {
    // Sizes measured in the previous pass are dropped. Widths are finished for the whole tree
    // before a height is measured, since a Flexible grid, for one, counts its rows from the rect's
    // width.
    calc.Clear();
    SetPass(root, axis, calc);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Sizes

LayoutSizes LayoutCalc::Get(GameObject* obj, int axis) {
  auto& memo = memo_[axis];
  if (auto it = memo.find(obj); it != memo.end()) return it->second;
  // -1 stands for "no value yet", and negative results are ignored by take, so a component without
  // an opinion does not affect the maximum.
  float mn = -1, pref = -1, flex = -1;
  auto take = [](float& slot, float v) {
    if (v >= 0) slot = std::max(slot, v);
  };
  for (auto& up : obj->components()) {
    Component* c = up.get();
    if (!Alive(c) || !c->enabled()) continue;
    if (auto* grp = dynamic_cast<LayoutGroup*>(c)) {
      // This recurses through the children and can add their entries to the memo, which is why the
      // entry for obj is stored only once its result is complete.
      LayoutSizes s = grp->Calculate(axis, *this);
      take(mn, s.min);
      take(pref, s.preferred);
      take(flex, s.flexible);
    } else if (auto* gr = dynamic_cast<Graphic*>(c)) {
      take(mn, gr->LayoutMinSize(axis));
      take(pref, gr->LayoutPreferredSize(axis));
    }
  }
  // A layout element's values (when set) take precedence.
  for (auto* le : obj->GetComponents<LayoutElement>()) {
    if (!le->enabled()) continue;
    float m = axis == 0 ? le->minWidth : le->minHeight;
    float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
    float f = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    // Overrides the measured value even when smaller: a measured minimum of 50 with minWidth 20
    // gives 20. With several enabled elements, the last one that sets a value wins.
    if (m >= 0) mn = m;
    if (p >= 0) pref = p;
    if (f >= 0) flex = f;
  }
  LayoutSizes s{std::max(0.f, mn), std::max(0.f, pref), std::max(0.f, flex)};
  // Keeps preferred at or above min, which the clamping and interpolation in SetLayout rely on:
  // min 80 with preferred 50 becomes 80 and 80.
  s.preferred = std::max(s.min, s.preferred);
  memo.emplace(obj, s);
  return s;
}

// Each call measures with a fresh LayoutCalc, so it sees the current state but repeats the work
// for the subtree; nothing is shared between calls.
float LayoutUtility::GetMinSize(GameObject* obj, int axis) { return LayoutCalc().Get(obj, axis).min; }
float LayoutUtility::GetPreferredSize(GameObject* obj, int axis) {
  return LayoutCalc().Get(obj, axis).preferred;
}
float LayoutUtility::GetFlexibleSize(GameObject* obj, int axis) {
  return LayoutCalc().Get(obj, axis).flexible;
}

void LayoutElement::Describe(TypeBuilder<LayoutElement>& t) {
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

// ---------------------------------------------------------------------------------------
// LayoutGroup

void LayoutGroup::OnEnable() { AddController(this); }
void LayoutGroup::OnDisable() { RemoveController(this); }

// Keeps the sibling order, which the groups use as their placement order.
std::vector<GameObject*> LayoutGroup::RectChildren() const {
  std::vector<GameObject*> out;
  GameObject* g = gameObject();
  for (size_t i = 0, n = g->childCount(); i < n; ++i) {
    GameObject* c = g->GetChild(i);
    if (!Alive(c) || !c->activeSelf() || !c->transform().isRect()) continue;
    bool ignore = false;
    for (auto* le : c->GetComponents<LayoutElement>())
      if (le->enabled() && le->ignoreLayout) ignore = true;
    if (!ignore) out.push_back(c);
  }
  return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  // Reads the anchor as a cell in rows of three: value 5 gives 5 % 3 = 2, so 1 on x, and 5 / 3 =
  // 1, so 0.5 on y.
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  float available = AxisOf(transform().rect().size(), axis);
  // With width 200, padding 10 on both sides and a block of 100, the surplus is 80 and a centred
  // block starts at 10 + 40 = 50. The surplus may be negative: a block of 220 leaves -40 and
  // starts at -10, overflowing on both sides.
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(Transform& t, int axis, float pos, float size, float scale) {
  // Both axes are copied, but only the requested one is changed, so the width pass leaves the
  // vertical placement alone.
  Vec2 mn = t.anchorMin(), mx = t.anchorMax(), sd = t.sizeDelta(), ap = t.anchoredPosition();
  if (axis == 0) {
    mn.x = mx.x = 0;
    sd.x = size;
    ap.x = pos + size * t.pivot().x * scale;
  } else {
    mn.y = mx.y = 1;
    sd.y = size;
    // pos counts down from the top while y grows upwards, hence the signs and 1 - pivot. For pos
    // 10, size 50, pivot 0.5 and scale 1 this gives -35, where the x axis gives 35.
    ap.y = -pos - size * (1 - t.pivot().y) * scale;
  }
  t.SetAnchors(mn, mx);
  t.SetSizeDelta(sd);
  t.SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxisKeepSize(Transform& t, int axis, float pos, float scale) {
  // The size is read as an argument, before the anchors change, because moving the anchors of a
  // stretched child would alter its rect.
  SetChildAlongAxis(t, axis, pos, AxisOf(t.rect().size(), axis), scale);
}

// ---------------------------------------------------------------------------------------
// Horizontal / vertical

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(GameObject* child, int axis, LayoutCalc& calc,
                                                        bool control, bool expand) const {
  LayoutSizes s;
  // An uncontrolled child reports its current size as both min and preferred, so the group neither
  // squeezes it nor asks for more room on its behalf.
  if (!control) {
    float size = AxisOf(child->transform().rect().size(), axis);
    s = {size, size, 0};
  } else {
    s = calc.Get(child, axis);
  }
  // Raises flexible to at least 1, so the child gets a share of leftover space; larger values are
  // kept.
  if (expand) s.flexible = std::max(s.flexible, 1.f);
  return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Calculate(int axis, LayoutCalc& calc) {
  // True when the axis runs across the stacking direction, such as the width of a vertical group.
  // There the largest child decides; along the stack the children add up.
  const bool cross = (vertical_ ? 0 : 1) == axis;
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  LayoutSizes total{pad, pad, 0};
  auto children = RectChildren();
  for (GameObject* child : children) {
    LayoutSizes cs = ChildSizes(child, axis, calc, control, expand);
    float scale = useScale ? AxisOf(child->transform().localScale().xy(), axis) : 1.f;
    if (cross) {
      total.min = std::max(total.min, cs.min * scale + pad);
      total.preferred = std::max(total.preferred, cs.preferred * scale + pad);
      total.flexible = std::max(total.flexible, cs.flexible);
    } else {
      // Spacing is added after each child and the surplus one removed below: three children of 50
      // with spacing 10 and padding 20 give 20 + 180 - 10 = 190.
      total.min += cs.min * scale + spacing;
      total.preferred += cs.preferred * scale + spacing;
      total.flexible += cs.flexible;
    }
  }
  if (!cross && !children.empty()) {
    total.min -= spacing;
    total.preferred -= spacing;
  }
  total.preferred = std::max(total.min, total.preferred);
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis, LayoutCalc& calc) {
  const bool cross = (vertical_ ? 0 : 1) == axis;
  const float size = AxisOf(transform().rect().size(), axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float align = AlignmentOnAxis(axis);
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  auto children = RectChildren();
  // Reversal affects placement only; the totals come from Calculate, which reads the children in
  // their own order.
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  auto scaleOf = [&](GameObject* c) {
    return useScale ? AxisOf(c->transform().localScale().xy(), axis) : 1.f;
  };

  if (cross) {
    const float inner = size - pad;
    for (GameObject* child : children) {
      LayoutSizes cs = ChildSizes(child, axis, calc, control, expand);
      float scale = scaleOf(child);
      // With size 200 and inner 180, a child of min 50 and preferred 100 gets 100, or 180 if
      // flexible. If inner is only 30 it still gets 50 and overflows. The inner max keeps the
      // upper bound from falling below the lower one, as std::clamp requires.
      float required = std::clamp(inner, cs.min, std::max(cs.min, cs.flexible > 0 ? size : cs.preferred));
      float start = StartOffset(axis, required * scale);
      Transform& t = child->transform();
      if (control) {
        SetChildAlongAxis(t, axis, start, required, scale);
      } else {
        // Aligns a child of fixed size within its cell: a child of 100 in a cell of 180, centred,
        // moves by 40.
        float offsetInCell = (required - AxisOf(t.rect().size(), axis)) * align;
        SetChildAlongAxisKeepSize(t, axis, start + offsetInCell, scale);
      }
    }
    return;
  }

  LayoutSizes total = Calculate(axis, calc);
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0;
  const float surplus = size - total.preferred;
  // Without flexible children the whole block is aligned; pad is subtracted because StartOffset
  // adds it back. Otherwise the surplus is shared by weight: 100 left over with flexible sizes 1
  // and 3 gives 25 per unit, so 25 and 75.
  if (surplus > 0) {
    if (total.flexible == 0)
      pos = StartOffset(axis, total.preferred - pad);
    else
      flexMultiplier = surplus / total.flexible;
  }
  float minMaxLerp = 0;
  // Tells how far the group is between its minimum and preferred totals: with 100 and 300, a size
  // of 200 gives 0.5, so a child of min 20 and preferred 60 gets 40. Equal totals are skipped to
  // avoid dividing by zero.
  if (total.min != total.preferred) minMaxLerp = Clamp01((size - total.min) / (total.preferred - total.min));
  for (GameObject* child : children) {
    LayoutSizes cs = ChildSizes(child, axis, calc, control, expand);
    float scale = scaleOf(child);
    float childSize = Lerp(cs.min, cs.preferred, minMaxLerp) + cs.flexible * flexMultiplier;
    Transform& t = child->transform();
    if (control) {
      SetChildAlongAxis(t, axis, pos, childSize, scale);
    } else {
      float offsetInCell = (childSize - AxisOf(t.rect().size(), axis)) * align;
      SetChildAlongAxisKeepSize(t, axis, pos + offsetInCell, scale);
    }
    // Advances by the whole scaled cell, not by the child's own size, so an uncontrolled child
    // does not shift the cells after it.
    pos += childSize * scale + spacing;
  }
}

// ---------------------------------------------------------------------------------------
// Grid

LayoutSizes GridLayoutGroup::Calculate(int axis, LayoutCalc&) {
  const int n = static_cast<int>(RectChildren().size());
  const int count = std::max(1, constraintCount);
  if (axis == 0) {
    int minCols = 1, prefCols = 1;
    if (constraint == GridConstraint::FixedColumnCount) {
      minCols = prefCols = count;
    } else if (constraint == GridConstraint::FixedRowCount) {
      // Rounds up so a partly filled column counts: 7 children in 3 rows need 3 columns. The small
      // subtraction stops a rounding error just above a whole number from adding an empty column.
      minCols = prefCols = static_cast<int>(std::ceil(n / static_cast<float>(count) - 0.001f));
    } else {
      minCols = 1;
      // Prefers a roughly square grid: 10 children ask for 4 columns. The minimum stays at one
      // column.
      prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    const float pad = static_cast<float>(padding.horizontal());
    return {pad + (cellSize.x + spacing.x) * minCols - spacing.x,
            pad + (cellSize.x + spacing.x) * prefCols - spacing.x, 0};
  }
  int minRows = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(count) - 0.001f));
  } else if (constraint == GridConstraint::FixedRowCount) {
    minRows = count;
  } else {
    // Reads the actual width, so the row count is right only after the width pass has set this
    // rect.
    float width = transform().rect().width;
    // One spacing is added to the width because the last column has none after it: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The 0.001 absorbs rounding when the
    // cells fit exactly.
    int cellsX = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                         (cellSize.x + spacing.x))));
    minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellsX)));
  }
  float space = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
  return {space, space, 0};
}

void GridLayoutGroup::SetLayout(int axis, LayoutCalc&) {
  auto children = RectChildren();
  if (axis == 0) {
    // Sizes only: positions need the height, set with the vertical pass.
    for (GameObject* c : children) {
      Transform& t = c->transform();
      t.SetAnchors({0, 1}, {0, 1});
      // Sets both dimensions already in the width pass, because SetPass goes on to the children
      // next and their groups need the final cell width.
      t.SetSizeDelta(cellSize);
    }
    return;
  }
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const Rect r = transform().rect();
  const int count = std::max(1, constraintCount);
  int cellsX = 1, cellsY = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    cellsX = count;
    cellsY = n > cellsX ? static_cast<int>(std::ceil(n / static_cast<float>(cellsX) - 0.001f)) : 1;
  } else if (constraint == GridConstraint::FixedRowCount) {
    cellsY = count;
    cellsX = n > cellsY ? static_cast<int>(std::ceil(n / static_cast<float>(cellsY) - 0.001f)) : 1;
  } else {
    // A step of zero or less cannot be used as a divisor, so all n cells count as fitting on the
    // line.
    cellsX =
        cellSize.x + spacing.x <= 0
            ? n
            : std::max(1, static_cast<int>(std::floor((r.width - padding.horizontal() + spacing.x + 0.001f) /
                                                      (cellSize.x + spacing.x))));
    cellsY =
        cellSize.y + spacing.y <= 0
            ? n
            : std::max(1, static_cast<int>(std::floor((r.height - padding.vertical() + spacing.y + 0.001f) /
                                                      (cellSize.y + spacing.y))));
  }
  // Splits the corner into a right flag and a bottom flag: LowerRight is 3, giving 1 and 1, while
  // UpperRight is 1, giving 1 and 0.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perMain, actualX, actualY;
  // perMain is how many cells fill a line before the next one starts. The actual counts cover only
  // the lines in use, so alignment ignores empty room: 5 children with cellsX 3 and cellsY 4 form
  // a 3 by 2 block.
  if (startAxis == GridAxis::Horizontal) {
    perMain = cellsX;
    actualX = std::clamp(cellsX, 1, n);
    actualY = std::clamp(cellsY, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMain))));
  } else {
    perMain = cellsY;
    actualY = std::clamp(cellsY, 1, n);
    actualX = std::clamp(cellsX, 1, static_cast<int>(std::ceil(n / static_cast<float>(perMain))));
  }
  const Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                      actualY * cellSize.y + (actualY - 1) * spacing.y};
  const Vec2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int px, py;
    if (startAxis == GridAxis::Horizontal) {
      px = i % perMain;
      py = i / perMain;
    } else {
      px = i / perMain;
      py = i % perMain;
    }
    // Mirrors the index within the block, so filling starts at the far side: with 3 columns,
    // column 0 becomes 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    Transform& t = children[i]->transform();
    // Both axes are placed here in the height pass, since the cell order can depend on the height
    // through cellsY.
    SetChildAlongAxis(t, 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x, 1);
    SetChildAlongAxis(t, 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y, 1);
  }
}

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  DescribeGroup(t);
  t.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("startCorner", &GridLayoutGroup::startCorner)
      .Field("startAxis", &GridLayoutGroup::startAxis)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

// ---------------------------------------------------------------------------------------
// ContentSizeFitter and the rebuild

void ContentSizeFitter::OnEnable() { AddController(this); }
void ContentSizeFitter::OnDisable() { RemoveController(this); }

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& t) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

// Starts at the given object and does not climb, so a group on its parent is not laid out again.
void LayoutRebuilder::ForceRebuildLayoutImmediate(GameObject* rect) {
  if (!Alive(rect)) return;
  detail::UpdateCanvasRoots();
  RebuildSubtree(rect);
}

void LayoutRebuilder::RebuildAll() {
  auto& all = Controllers();
  if (all.empty()) return;
  detail::UpdateCanvasRoots();
  // Roots are gathered before the first rebuild, so the shared list is not being walked while
  // layouts are applied.
  std::vector<GameObject*> roots;
  for (Component* c : all) {
    if (!c->isActiveAndEnabled() || c->IsDestroyPending()) continue;
    // Climbs while the direct parent has an enabled group, since that parent sets this object's
    // rect. A fitter inside a group inside another group leads to the outer group, which is added
    // once.
    GameObject* r = c->gameObject();
    while (r->parent() && HasEnabledGroup(r->parent())) r = r->parent();
    if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
  }
  for (GameObject* r : roots) {
    // A root can lie below another when an object without a group separates them. SetPass for the
    // outer root already descends to it, so a second rebuild would repeat the work.
    bool nested =
        std::any_of(roots.begin(), roots.end(), [r](GameObject* o) { return o != r && r->IsChildOf(o); });
    if (!nested) RebuildSubtree(r);
  }
}

}  // namespace engine::ui
