/*
 * Checks the sizes and positions that layout groups give their children. The table-driven tests
 * build a group per case, force a rebuild and compare each child's rectangle, measured from the
 * parent's top-left corner, with hand-computed numbers. The others cover preferred sizes, flexible
 * space, size fitting, nesting and text, partly through ordinary frames, to show that layout also
 * runs by itself and late enough to see that frame's changes. Objects are created with a
 * placeholder size, so an unchanged rectangle shows that layout did not act.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui_fixture.h"

namespace uitest {
namespace {

// A child's rect relative to its parent's top-left corner (y down).
struct Placed {
  float left, top, width, height;
};

// The local position locates the child's pivot and its rect is relative to that pivot, so their
// sum gives the edges in the parent's space. The top is flipped because y grows upward there: in a
// parent 100 high, a child whose upper edge is at 95 has top 5. The child must have a parent, and
// its scale and rotation are not considered.
Placed PlacedIn(GameObject* child) {
  const Transform& t = child->transform();
  Rect pr = child->parent()->transform().rect();
  Vec3 lp = t.localPosition();
  Rect r = t.rect();
  return {lp.x + r.xMin() - pr.xMin(), pr.yMax() - (lp.y + r.yMax()), r.width, r.height};
}

// The tolerance absorbs rounding in cases with thirds of a pixel, and the label tells which table
// row failed.
void ExpectPlaced(GameObject* child, Placed want, const std::string& label) {
  Placed got = PlacedIn(child);
  EXPECT_NEAR(got.left, want.left, 0.01) << label << " " << child->name() << " left";
  EXPECT_NEAR(got.top, want.top, 0.01) << label << " " << child->name() << " top";
  EXPECT_NEAR(got.width, want.width, 0.01) << label << " " << child->name() << " width";
  EXPECT_NEAR(got.height, want.height, 0.01) << label << " " << child->name() << " height";
}

class UiLayout : public UiTest {};

// One row of the table. The preferred sizes and the expected rectangles are matched by child
// index, so both lists need the same length.
struct HvCase {
  const char* name;
  bool vertical;
  Vec2 size;
  TextAnchor align;
  bool controlW, controlH, expandW, expandH, reverse;
  std::vector<Vec2> preferred;  // per child (LayoutElement); children start 30x30
  std::vector<Placed> expected;
};

TEST_F(UiLayout, HorizontalAndVerticalGroups) {
  // Unequal left and right padding, 10 and 20, makes a mix-up of the two sides visible in the
  // centred and right-aligned cases.
  const RectOffset pad{10, 20, 5, 5};
  // The preferred widths add up to 300, or 320 with two gaps of 10.
  const std::vector<Vec2> wide{{50, 40}, {100, 40}, {150, 40}};
  const std::vector<Vec2> tall{{40, 50}, {40, 100}, {40, 150}};
  using A = TextAnchor;
  // In a 500 px row, padding and gaps leave 450. Expanding shares the spare 150 as 50 per child,
  // so 50 becomes 100. Centring puts the 320 px block at 10 + (470 - 320) / 2 = 85. With kept
  // sizes and expanding cells, a cell is 150 wide and its 30 px child starts 60 in, at 70. In the
  // 200 px row only 150 remain for 300, so the children shrink to half. The centred column has 170
  // spare pixels, hence the thirds.
  const HvCase cases[] = {
      {"h preferred",
       false,
       {500, 100},
       A::UpperLeft,
       true,
       true,
       false,
       false,
       false,
       wide,
       {{10, 5, 50, 40}, {70, 5, 100, 40}, {180, 5, 150, 40}}},
      {"h expand",
       false,
       {500, 100},
       A::UpperLeft,
       true,
       true,
       true,
       true,
       false,
       wide,
       {{10, 5, 100, 90}, {120, 5, 150, 90}, {280, 5, 200, 90}}},
      {"h centred",
       false,
       {500, 100},
       A::MiddleCenter,
       true,
       true,
       false,
       false,
       false,
       wide,
       {{85, 30, 50, 40}, {145, 30, 100, 40}, {255, 30, 150, 40}}},
      {"h lower right",
       false,
       {500, 100},
       A::LowerRight,
       true,
       true,
       false,
       false,
       false,
       wide,
       {{160, 55, 50, 40}, {220, 55, 100, 40}, {330, 55, 150, 40}}},
      {"h sizes kept",
       false,
       {500, 100},
       A::UpperLeft,
       false,
       false,
       false,
       false,
       false,
       wide,
       {{10, 5, 30, 30}, {50, 5, 30, 30}, {90, 5, 30, 30}}},
      {"h cells expand, sizes kept",
       false,
       {500, 100},
       A::UpperCenter,
       false,
       false,
       true,
       false,
       false,
       wide,
       {{70, 5, 30, 30}, {230, 5, 30, 30}, {390, 5, 30, 30}}},
      {"h reversed",
       false,
       {500, 100},
       A::UpperLeft,
       true,
       true,
       false,
       false,
       true,
       wide,
       {{280, 5, 50, 40}, {170, 5, 100, 40}, {10, 5, 150, 40}}},
      {"h short of space",
       false,
       {200, 100},
       A::UpperLeft,
       true,
       true,
       false,
       false,
       false,
       wide,
       {{10, 5, 25, 40}, {45, 5, 50, 40}, {105, 5, 75, 40}}},
      {"v preferred",
       true,
       {100, 500},
       A::UpperLeft,
       true,
       true,
       false,
       false,
       false,
       tall,
       {{10, 5, 40, 50}, {10, 65, 40, 100}, {10, 175, 40, 150}}},
      {"v centred, expand height",
       true,
       {100, 500},
       A::MiddleCenter,
       true,
       true,
       false,
       true,
       false,
       tall,
       {{25, 5, 40, 50 + 170 / 3.f},
        {25, 65 + 170 / 3.f, 40, 100 + 170 / 3.f},
        {25, 175 + 2 * 170 / 3.f, 40, 150 + 170 / 3.f}}},
  };
  // Settings are applied through the common base class, so rows and columns go through the same
  // code below.
  for (const HvCase& c : cases) {
    GameObject* box = Box("group", nullptr, 0, 0, c.size.x, c.size.y);
    HorizontalOrVerticalLayoutGroup* g =
        c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(box->AddComponent<VerticalLayoutGroup>())
                   : box->AddComponent<HorizontalLayoutGroup>();
    g->padding = pad;
    g->spacing = 10;
    g->childAlignment = c.align;
    g->childControlWidth = c.controlW;
    g->childControlHeight = c.controlH;
    g->childForceExpandWidth = c.expandW;
    g->childForceExpandHeight = c.expandH;
    g->reverseArrangement = c.reverse;
    std::vector<GameObject*> kids;
    for (size_t i = 0; i < c.preferred.size(); ++i) {
      // 30x30 is the size that must survive in the cases where the group does not control its
      // children's sizes.
      GameObject* k = Box("c" + std::to_string(i), box, 0, 0, 30, 30);
      auto* le = k->AddComponent<LayoutElement>();
      le->preferredWidth = c.preferred[i].x;
      le->preferredHeight = c.preferred[i].y;
      kids.push_back(k);
    }
    // Lays out synchronously, so no frame is needed before measuring.
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    for (size_t i = 0; i < kids.size(); ++i) ExpectPlaced(kids[i], c.expected[i], c.name);
    // Drops the group with its children before the next case builds its own.
    GameObject::DestroyImmediate(box);
  }
}

// The count matters for the fixed constraints and is 0 for flexible ones. The cell list gives one
// (column, row) pair per child in creation order, and the loop creates seven children.
struct GridCase {
  const char* name;
  GridConstraint constraint;
  int count;
  GridCorner corner;
  GridAxis axis;
  TextAnchor align;
  // Expected (column, row) offsets: left = x0 + col * 110, top = y0 + row * 55.
  float x0, y0;
  std::vector<std::pair<int, int>> cells;
};

TEST_F(UiLayout, GridGroup) {
  using A = TextAnchor;
  using C = GridConstraint;
  // Three columns take 3 * 100 + 2 * 10 = 320 of the 340 px width and a fourth does not fit, so
  // flexible grids wrap after three. Two fixed rows need four columns for seven children and may
  // run past the box. Starting from the lower left puts the first child in row 2 of three.
  // Centring leaves (340 - 320) / 2 = 10 at the side and (200 - 160) / 2 = 20 above.
  const GridCase cases[] = {
      {"flexible",
       C::Flexible,
       0,
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       A::UpperLeft,
       0,
       0,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}},
      {"two columns",
       C::FixedColumnCount,
       2,
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       A::UpperLeft,
       0,
       0,
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}}},
      {"two rows",
       C::FixedRowCount,
       2,
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       A::UpperLeft,
       0,
       0,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {"from the upper right",
       C::FixedColumnCount,
       3,
       GridCorner::UpperRight,
       GridAxis::Horizontal,
       A::UpperLeft,
       0,
       0,
       {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}, {2, 2}}},
      {"from the lower left",
       C::FixedColumnCount,
       3,
       GridCorner::LowerLeft,
       GridAxis::Horizontal,
       A::UpperLeft,
       0,
       0,
       {{0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}, {2, 1}, {0, 0}}},
      {"vertical fill",
       C::FixedRowCount,
       3,
       GridCorner::UpperLeft,
       GridAxis::Vertical,
       A::UpperLeft,
       0,
       0,
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}},
      {"centred block",
       C::Flexible,
       0,
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       A::MiddleCenter,
       10,
       20,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}}},
  };
  for (const GridCase& c : cases) {
    GameObject* box = Box("grid", nullptr, 0, 0, 340, 200);
    auto* g = box->AddComponent<GridLayoutGroup>();
    // Cell plus spacing gives the steps of 110 and 55 used in the expected offsets.
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    g->constraint = c.constraint;
    g->constraintCount = c.count;
    g->startCorner = c.corner;
    g->startAxis = c.axis;
    g->childAlignment = c.align;
    std::vector<GameObject*> kids;
    // The 10x10 start size has to be replaced by the cell size.
    for (int i = 0; i < 7; ++i) kids.push_back(Box("k" + std::to_string(i), box, 0, 0, 10, 10));
    LayoutRebuilder::ForceRebuildLayoutImmediate(box);
    for (size_t i = 0; i < kids.size(); ++i)
      ExpectPlaced(kids[i], {c.x0 + c.cells[i].first * 110.f, c.y0 + c.cells[i].second * 55.f, 100, 50},
                   c.name);
    GameObject::DestroyImmediate(box);
  }
}

TEST_F(UiLayout, GridPreferredSizeFollowsTheConstraint) {
  GameObject* box = Box("grid", nullptr, 0, 0, 340, 200);
  auto* g = box->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 5};
  // Seven children do not fill a square grid, so rounding up matters in both directions.
  for (int i = 0; i < 7; ++i) Box("k", box, 0, 0, 10, 10);
  // Axis 0 is width and axis 1 is height. Three columns need 3 * 100 + 2 * 10 = 320.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(box, 0), 320);  // ceil(sqrt 7) = 3 columns
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(box, 1), 160);  // 3 columns fit: 3 rows
  g->constraint = GridConstraint::FixedColumnCount;
  // Two columns need 210 px of width; seven children then take four rows, 4 * 50 + 3 * 5 = 215,
  // more than the box has.
  g->constraintCount = 2;
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(box, 0), 210);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(box, 1), 215);
}

TEST_F(UiLayout, FlexibleSizesShareTheLeftoverSpace) {
  GameObject* box = Box("row", nullptr, 0, 0, 400, 50);
  auto* g = box->AddComponent<HorizontalLayoutGroup>();
  // Without forced expansion, the flexible widths alone decide who gets the spare space.
  g->childForceExpandWidth = false;
  GameObject* a = Box("a", box, 0, 0, 10, 10);
  GameObject* b = Box("b", box, 0, 0, 10, 10);
  GameObject* skipped = Box("skipped", box, 7, 7, 10, 10);
  // With weights 1 and 3, the 400 px split into four parts of 100, so the widths are 100 and 300.
  a->AddComponent<LayoutElement>()->flexibleWidth = 1;
  b->AddComponent<LayoutElement>()->flexibleWidth = 3;
  // Takes no share of the row and keeps the x of 7 it was created with.
  skipped->AddComponent<LayoutElement>()->ignoreLayout = true;
  LayoutRebuilder::ForceRebuildLayoutImmediate(box);
  EXPECT_FLOAT_EQ(PlacedIn(a).width, 100);
  EXPECT_FLOAT_EQ(PlacedIn(b).width, 300);
  EXPECT_FLOAT_EQ(PlacedIn(b).left, 100);
  EXPECT_FLOAT_EQ(skipped->transform().anchoredPosition().x, 7) << "ignoreLayout leaves it alone";
}

TEST_F(UiLayout, ContentSizeFitterGrowsWithItsGroupEveryFrame) {
  GameObject* holder = Box("holder", nullptr, 0, 0, 400, 800);
  GameObject* content = CreateUiObject("content", holder);
  Transform& ct = content->transform();
  // Stretched across the holder's width and pinned to its top edge; with the pivot at the top as
  // well, added height extends downward. The vertical anchors coincide, so the height is the size
  // delta alone.
  ct.SetAnchors({0, 1}, {1, 1});
  ct.SetPivot({0.5f, 1});
  ct.SetSizeDelta({0, 0});
  auto* v = content->AddComponent<VerticalLayoutGroup>();
  v->padding = {0, 0, 5, 5};
  v->spacing = 10;
  v->childForceExpandHeight = false;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  auto addRow = [&] {
    // The row's own height is 10, so the totals below can only come from the preferred 40.
    Box("row", content, 0, 0, 10, 10)->AddComponent<LayoutElement>()->preferredHeight = 40;
  };
  for (int i = 0; i < 3; ++i) addRow();
  Frame();
  // Padding of 5 + 5, three rows of 40 and two gaps of 10 make 150; a fourth row adds 40 + 10.
  EXPECT_FLOAT_EQ(ct.rect().height, 150);
  addRow();
  Frame();
  EXPECT_FLOAT_EQ(ct.rect().height, 200);
  EXPECT_FLOAT_EQ(PlacedIn(content->GetChild(3)).top, 5 + 3 * 50);
  // Hiding a row must remove its gap along with its height, or the result would be 160.
  content->GetChild(0)->SetActive(false);
  Frame();
  EXPECT_FLOAT_EQ(ct.rect().height, 150) << "inactive children leave the layout";
}

TEST_F(UiLayout, LayoutSeesChangesMadeInLateUpdate) {
  struct Grower : Component {
    LayoutElement* le = nullptr;
    // Changes the wanted width late in each frame, so a layout pass that ran before LateUpdate
    // would be 10 px behind.
    void LateUpdate() override { le->preferredWidth += 10; }
  };
  GameObject* box = Box("row", nullptr, 0, 0, 400, 50);
  auto* h = box->AddComponent<HorizontalLayoutGroup>();
  h->childForceExpandWidth = false;
  GameObject* a = Box("a", box, 0, 0, 10, 10);
  auto* le = a->AddComponent<LayoutElement>();
  le->preferredWidth = 50;
  // The pointer is filled in before any frame runs, since LateUpdate dereferences it.
  a->AddComponent<Grower>()->le = le;
  Frame();  // Start
  Frame();
  // Compares with the current value, not a fixed number, so the count of LateUpdate calls does not
  // matter.
  EXPECT_FLOAT_EQ(PlacedIn(a).width, le->preferredWidth);
}

TEST_F(UiLayout, TextPreferredSizeComesFromMeasureText) {
  // The expected sizes need real glyph measurements, so the test is skipped where no fonts are
  // available.
  if (!FontsAvailable()) GTEST_SKIP() << "fonts missing";
  GameObject* t = Box("label", nullptr, 0, 0, 10, 10);
  auto* text = t->AddComponent<Text>();
  text->text = "Hello world, this wraps";
  text->fontSize = 40;
  auto* fit = t->AddComponent<ContentSizeFitter>();
  fit->horizontalFit = FitMode::PreferredSize;
  fit->verticalFit = FitMode::PreferredSize;
  LayoutRebuilder::ForceRebuildLayoutImmediate(t);
  // A width of 0 sets no wrapping limit here, giving the size of the text on one line.
  Vec2 one = MeasureText(text->style(), text->text, 0);
  // Guards against a measurement near zero, with which the following comparisons would prove
  // little.
  EXPECT_GT(one.x, 100);
  EXPECT_FLOAT_EQ(t->transform().rect().width, one.x);
  EXPECT_FLOAT_EQ(t->transform().rect().height, one.y);

  // Releases the width so that the half-width set by hand is kept, while the height is still
  // fitted.
  fit->horizontalFit = FitMode::Unconstrained;
  t->transform().SetSizeDelta({one.x / 2, 10});
  LayoutRebuilder::ForceRebuildLayoutImmediate(t);
  EXPECT_GT(t->transform().rect().height, one.y * 1.5f) << "wrapped at the narrower width";
  // The fitted height must be measured at the final width, so the horizontal pass has to come
  // before the vertical one.
  EXPECT_FLOAT_EQ(t->transform().rect().height, MeasureText(text->style(), text->text, one.x / 2).y);
}

TEST_F(UiLayout, NestedGroupsUseTheirChildrensSizes) {
  GameObject* col = Box("col", nullptr, 0, 0, 600, 600);
  auto* v = col->AddComponent<VerticalLayoutGroup>();
  v->childForceExpandHeight = false;
  v->childForceExpandWidth = false;
  // The row is both a child of the column and a group itself; its 10x10 size must give way to what
  // its cells ask for.
  GameObject* row = Box("row", col, 0, 0, 10, 10);
  auto* h = row->AddComponent<HorizontalLayoutGroup>();
  h->spacing = 5;
  h->childForceExpandWidth = false;
  h->childForceExpandHeight = false;  // else the row reports flexible height and fills the column
  for (float w : {100.f, 200.f}) {
    auto* le = Box("cell", row, 0, 0, 10, 10)->AddComponent<LayoutElement>();
    le->preferredWidth = w;
    le->preferredHeight = 70;
  }
  // One ordinary frame has to settle both levels: the cells' wishes travel up to the column before
  // sizes are handed back down.
  Frame();
  // Cells of 100 and 200 with a gap of 5 make 305; across the row the height is the largest cell,
  // 70, not the sum.
  EXPECT_FLOAT_EQ(PlacedIn(row).width, 305);
  EXPECT_FLOAT_EQ(PlacedIn(row).height, 70);
  // The second cell follows the first one's 100 px and the gap of 5.
  EXPECT_FLOAT_EQ(PlacedIn(row->GetChild(1)).left, 105);
}

}  // namespace
}  // namespace uitest
