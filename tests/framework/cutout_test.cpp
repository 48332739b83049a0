// Screen cut-out: which screens are notched, the camera viewport on them, and the strip that
// follows the cut-out style announced for the view on top.
#include <gtest/gtest.h>

#include "framework/cutout/ScreenCutout.h"
#include "framework/ui/UIType.h"
#include "shell/widgets/StatuImage.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

struct SizeCase {
  int w, h;
  bool notched;
};

TEST(ScreenCutoutTest, OnlyTheThreeNotchedSizesUprightAreCutoutScreens) {
  const SizeCase cases[] = {{1125, 2436, true},  {828, 1792, true},   {1242, 2688, true},
                            {2436, 1125, false}, {1125, 2437, false}, {1080, 1920, false},
                            {828, 1791, false},  {2688, 1242, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(ScreenCutout::IsCutoutScreen(c.w, c.h), c.notched) << c.w << "x" << c.h;
    engine::Screen::SetSize(c.w, c.h);
    EXPECT_EQ(ScreenCutout::IsCutoutScreen(), c.notched) << c.w << "x" << c.h;
  }
  engine::Screen::SetSize(1080, 1920);
}

class CutoutTest : public ViewTest {
 protected:
  ~CutoutTest() override { engine::Screen::SetSize(1080, 1920); }
  ScreenCutoutCamera* MakeCameraObject() {
    auto* go = engine::GameObject::Create("WorldCamera");
    go->AddComponent<engine::Camera>();
    return go->AddComponent<ScreenCutoutCamera>();
  }
  void Announce(const Orvo::CutoutConfig* config) {
    stUIEventParams p;
    p.cutoutConfig_param1 = config;
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_UPDATE_CUTOUT, p);
  }
  // A strip object: an image with a status image listing the circle sprite.
  // The strip's picture as the StatuImage it is.
  static StatuImage* Picture(CutoutImage* strip) { return dynamic_cast<StatuImage*>(strip->statuImage.get()); }

  CutoutImage* MakeStrip(const char* name) {
    auto* go = engine::GameObject::Create(name, root.canvasObject, true);
    go->SetActive(false);
    auto* image = go->AddComponent<engine::ui::Image>();
    auto* statu = go->AddComponent<StatuImage>();
    statu->Sprites = {"builtin/circle"};
    auto* strip = go->AddComponent<CutoutImage>();
    strip->cutoutImage = engine::Ref<engine::ui::Image>(image);
    strip->statuImage = engine::Ref<StatuImage>(statu);
    go->SetActive(true);
    return strip;
  }
};

TEST_F(CutoutTest, TheCameraLeavesTwoPercentFreeAtTopAndBottomOnlyOnANotchedScreen) {
  engine::Screen::SetSize(1125, 2436);
  ScreenCutoutCamera* notched = MakeCameraObject();
  Frames(1);
  engine::Camera* cam = notched->GetComponent<engine::Camera>();
  EXPECT_EQ(notched->_camera.get(), cam) << "the camera of its own object is taken";
  const engine::Rect px = cam->pixelRect();
  EXPECT_NEAR(px.y, 2436 * 0.02f, 0.5f);
  EXPECT_NEAR(2436 - (px.y + px.height), 2436 * 0.02f, 0.5f);
  EXPECT_NEAR(px.width, 1125, 0.5f);

  engine::Screen::SetSize(1080, 1920);
  // The size is read once, when the camera starts.
  EXPECT_EQ(cam->viewport.y, 0.02f);
  ScreenCutoutCamera* plain = MakeCameraObject();
  Frames(1);
  const engine::Rect full = plain->GetComponent<engine::Camera>()->viewport;
  EXPECT_EQ(full.x, 0);
  EXPECT_EQ(full.y, 0);
  EXPECT_EQ(full.width, 1);
  EXPECT_EQ(full.height, 1);
}

TEST_F(CutoutTest, TheStripTakesTheAnnouncedColourAndPicture) {
  CutoutImage* strip = MakeStrip("Cutout");
  Announce(Orvo::CutoutConfig::BLACK_CUTOUTCONFIG.get());
  EXPECT_EQ(strip->cutoutImage->color, Orvo::CutoutConfig::grayClolor);
  EXPECT_EQ(Picture(strip)->overrideSprite(), nullptr);

  Orvo::CutoutConfig pictured("circle");
  pictured.SetColor(engine::Color{0.2f, 0.4f, 0.6f, 1});
  Announce(&pictured);
  EXPECT_EQ(strip->cutoutImage->color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
  ASSERT_NE(Picture(strip)->overrideSprite(), nullptr);

  Announce(nullptr);  // nothing to apply: the strip stays as it is
  EXPECT_EQ(strip->cutoutImage->color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));

  // The view manager announces the style of every view it refreshes.
  engine::Resources::Override(UIType::SectionSelectView->Path, ViewJson("RecordingView"));
  ui()->GetSingleUI(UIType::SectionSelectView, true);
  EXPECT_EQ(strip->cutoutImage->color, Orvo::CutoutConfig::grayClolor);
  EXPECT_EQ(Picture(strip)->overrideSprite(), nullptr)
      << "an empty picture name shows the strip's own sprite";
}

TEST_F(CutoutTest, ADestroyedStripOrADiscardedDuplicateIsNeverCalledAgain) {
  CutoutImage* first = MakeStrip("Cutout");
  MakeStrip("CutoutDuplicate");  // a second singleton destroys its own object
  Frames(1);
  EXPECT_EQ(CutoutImage::Instance(), first);
  Announce(Orvo::CutoutConfig::BLACK_CUTOUTCONFIG.get());
  EXPECT_EQ(first->cutoutImage->color, Orvo::CutoutConfig::grayClolor);

  engine::GameObject::Destroy(first->gameObject());
  Frames(1);
  // Both components are gone; a handler left behind would run on freed memory (the
  // sanitizer build reports that).
  Announce(Orvo::CutoutConfig::SHOP_CUTOUTCONFIG.get());
  EXPECT_EQ(CutoutImage::HasInstance(), false);
}

}  // namespace
}  // namespace viewtest
