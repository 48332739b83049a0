// Cut-out adapters: a full-screen panel leaves the notch strips free and a title bar grows
// into the top strip, only on notched screens and without piling up on re-enables.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "shell/adapters/CutoutAdapters.h"

namespace {

// The parent is a plain 1080 x 1920 rectangle without any scaling, so expected offsets are in
// canvas units whatever the screen size is. The destructor restores the screen size, which is
// global and would carry over into other tests.
class AdaptersTest : public ::testing::Test {
 protected:
  AdaptersTest() {
    parent = engine::GameObject::Create("Canvas", nullptr, true);
    parent->transform().SetSizeDelta({1080, 1920});
  }
  ~AdaptersTest() override { engine::Screen::SetSize(1080, 1920); }

  // Makes a child that is still inactive with its rectangle complete, so an adapter added
  // afterwards first gets enabled on final values.
  engine::GameObject* Child(const char* name, engine::Vec2 amin, engine::Vec2 amax, engine::Vec2 pivot,
                            engine::Vec2 size) {
    auto* go = engine::GameObject::Create(name, parent, true);
    go->SetActive(false);
    auto& t = go->transform();
    t.SetAnchors(amin, amax);
    t.SetPivot(pivot);
    t.SetSizeDelta(size);
    t.SetAnchoredPosition({0, 0});
    return go;
  }
  // Runs an adapter's enabling again, which is where an inset added to the current value instead
  // of a fixed base would pile up.
  static void Reenable(engine::GameObject* go) {
    go->SetActive(false);
    go->SetActive(true);
  }

  engine::Engine eng;
  engine::GameObject* parent = nullptr;
};

// Moving one corner changes both size and position by amounts that depend on the pivot, so several
// pivots are tried. With the final offsets (12, 30) and (-3, -9) in a 400 x 300 parent the child
// measures 400 - 12 - 3 = 385 by 300 - 30 - 9 = 261 for each of them.
TEST(RectOffsetsTest, SettingOneCornerKeepsTheOther) {
  engine::Engine eng;
  auto* p = engine::GameObject::Create("P", nullptr, true);
  p->transform().SetSizeDelta({400, 300});
  const engine::Vec2 pivots[] = {{0.5f, 0.5f}, {0, 1}, {1, 0}, {0.25f, 0.75f}};
  for (engine::Vec2 pivot : pivots) {
    auto* go = engine::GameObject::Create("C", p, true);
    auto& t = go->transform();
    t.SetAnchors({0, 0}, {1, 1});
    t.SetPivot(pivot);
    t.SetSizeDelta({-20, -40});
    t.SetAnchoredPosition({5, -7});
    // Read before the lower corner moves, as the value that must survive the move.
    const engine::Vec2 max = RectOffsets::offsetMax(t);
    RectOffsets::SetOffsetMin(t, {12, 30});
    EXPECT_EQ(RectOffsets::offsetMin(t), (engine::Vec2{12, 30}));
    EXPECT_EQ(RectOffsets::offsetMax(t), max);
    RectOffsets::SetOffsetMax(t, {-3, -9});
    EXPECT_EQ(RectOffsets::offsetMin(t), (engine::Vec2{12, 30}));
    EXPECT_EQ(RectOffsets::offsetMax(t), (engine::Vec2{-3, -9}));
    // The corners against the parent's: lower-left + offsetMin, upper-right + offsetMax.
    const engine::Rect r = t.worldRect(), pr = p->transform().worldRect();
    EXPECT_NEAR(r.x - pr.x, 12, 0.01f);
    EXPECT_NEAR(r.y - pr.y, 30, 0.01f);
    EXPECT_NEAR((r.x + r.width) - (pr.x + pr.width), -3, 0.01f);
    EXPECT_NEAR((r.y + r.height) - (pr.y + pr.height), -9, 0.01f);
  }
}

TEST_F(AdaptersTest, ASafeAreaPanelFillsItsParentUnlessTheScreenIsNotched) {
  struct Case {
    int w, h;
    float top, bottom;
  };
  // The insets are the same for both notched sizes, so they do not grow with the pixel count. The
  // last case has the second one's sides swapped and counts as plain.
  const Case cases[] = {{1080, 1920, 0, 0}, {1125, 2436, 90, 102}, {828, 1792, 90, 102}, {2436, 1125, 0, 0}};
  for (const auto& c : cases) {
    engine::Screen::SetSize(c.w, c.h);
    engine::GameObject* go = Child("Safe", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    go->AddComponent<CutoutSafeArea>();
    // The second round would show 180 instead of 90 at the top if the insets were added up. On a
    // notched screen the height must be 1920 - 90 - 102 = 1728 both times.
    for (int i = 0; i < 2; ++i) {
      go->SetActive(true);
      auto& t = go->transform();
      EXPECT_EQ(RectOffsets::offsetMax(t), (engine::Vec2{0, -c.top})) << c.w << "x" << c.h;
      EXPECT_EQ(RectOffsets::offsetMin(t), (engine::Vec2{0, c.bottom})) << c.w << "x" << c.h;
      EXPECT_NEAR(t.size().y, 1920 - c.top - c.bottom, 0.01f);
      EXPECT_NEAR(t.size().x, 1080, 0.01f);
      go->SetActive(false);  // enabling again gives the same values
    }
  }
}

// The bar hangs from its parent's top edge. Growing by the strip's 90 gives 180 + 90 = 270, and
// moving its top up by the same 90 leaves the lower edge at 90 - 270 = -180.
TEST_F(AdaptersTest, ATitleBarGrowsIntoTheTopStripOnceOnANotchedScreen) {
  engine::Screen::SetSize(1125, 2436);
  engine::GameObject* bar = Child("Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 180});
  // The height to grow from is given explicitly, so repeated enabling starts from 180 each time
  // and not from the 270 already reached.
  bar->AddComponent<CutoutTitleAdapter>()->defaultHeight = 180;
  bar->SetActive(true);
  Reenable(bar);
  Reenable(bar);
  auto& t = bar->transform();
  EXPECT_NEAR(t.size().y, 270, 0.01f);
  EXPECT_NEAR(t.size().x, 1080, 0.01f) << "a bar stretched across its parent keeps its width";
  EXPECT_NEAR(RectOffsets::offsetMax(t).y, 90, 0.01f);
  // The bar's bottom edge (its content) stays where it was: 180 below the parent's top.
  EXPECT_NEAR(RectOffsets::offsetMax(t).y - t.size().y, -180, 0.01f);

  // Back on a plain screen the same bar must shrink again, so the adapter has to write the plain
  // values too and cannot just do nothing there.
  engine::Screen::SetSize(1080, 1920);
  Reenable(bar);
  EXPECT_NEAR(t.size().y, 180, 0.01f);
  EXPECT_NEAR(RectOffsets::offsetMax(t).y, 0, 0.01f);
  EXPECT_NEAR(t.size().x, 1080, 0.01f);
}

// Both adapters work on rectangle offsets, which a plain transform does not have. They must leave
// such an object in place even on a notched screen.
TEST_F(AdaptersTest, AnObjectWithoutARectIsLeftAlone) {
  engine::Screen::SetSize(1125, 2436);
  auto* plain = engine::GameObject::Create("Plain", parent, false);
  plain->transform().SetLocalPosition({3, 4, 0});
  plain->AddComponent<CutoutSafeArea>();
  plain->AddComponent<CutoutTitleAdapter>()->defaultHeight = 100;
  EXPECT_EQ(plain->transform().localPosition(), (engine::Vec3{3, 4, 0}));
}

}  // namespace
