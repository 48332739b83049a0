/*
 * Exercises how canvases bound to a camera are placed, ordered, culled and hit. A test builds
 * cameras and canvases, steps a frame so layout settles, then asks the event system for the
 * topmost object at a screen point. Several tests also build a render frame directly, so that draw
 * order and hit order are checked against the same scene. The fixture's own overlay canvas is
 * present throughout and acts as the competitor.
 */
#include <gtest/gtest.h>

#include "engine/world/Camera.h"
#include "tests/engine/ui_fixture.h"

namespace uitest {
namespace {

class UiCanvas : public UiTest {
 protected:
  // The viewport is given in fractions of the screen, and the camera stands at z -10.
  Camera* MakeCamera(const std::string& name, Rect viewport, float depth, Vec2 at = {}) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition({at.x, at.y, -10});
    auto* cam = g->AddComponent<Camera>();
    cam->viewport = viewport;
    cam->depth = depth;
    cam->orthographicSize = 5;
    return cam;
  }
  // A camera-space root canvas (no scaler: one canvas unit per screen pixel).
  GameObject* CameraCanvas(const std::string& name, Camera* cam, int order = 0) {
    // A null parent makes this a separate root canvas instead of a child of the fixture's root.
    GameObject* g = CreateUiObject(name, nullptr);
    auto* c = g->AddComponent<Canvas>();
    c->renderMode = RenderMode::ScreenSpaceCamera;
    c->worldCamera = cam;
    c->sortingOrder = order;
    // Without a raycaster the canvas would draw but could not be found by TopHit.
    g->AddComponent<GraphicRaycaster>();
    return g;
  }
  // RaycastAll lists hits topmost first, so the front entry is the one a pointer would reach; no
  // hit gives null.
  static GameObject* TopHit(Vec2 p) {
    auto hits = EventSystem::RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  }
};

TEST_F(UiCanvas, CameraCanvasMapsOntoTheCameraPixelRect) {
  // Half of the 1080 px width gives a camera rectangle from x 540 to 1080, and the offset position
  // keeps world and screen origins apart.
  Camera* cam = MakeCamera("cam", {0.5f, 0, 0.5f, 1}, 0, {3, 2});  // the right half
  GameObject* canvas = CameraCanvas("camCanvas", cam);
  GameObject* img = ImageBox("img", canvas, 0, 0, 100, 100);
  Frame();
  EXPECT_EQ(canvas->transform().rect().size(), Vec2(540, 1920));
  // Screen x 560 is canvas x 20, inside the 100-unit image; screen x 20 lies left of the camera's
  // rectangle.
  EXPECT_EQ(TopHit({560, 20}), img);
  EXPECT_EQ(TopHit({20, 20}), nullptr);
  // The canvas lives in the world in front of its camera.
  Vec3 world = img->transform().position();
  // The image's pivot is its bottom-left corner at the canvas origin, which is screen pixel (540,
  // 0). Depth is left out of the comparison.
  Vec3 expected = cam->ScreenToWorldPoint({540, 0, 0});
  EXPECT_NEAR(world.x, expected.x, 1e-3);
  EXPECT_NEAR(world.y, expected.y, 1e-3);
  Rect onScreen = ScreenRectOf(img);
  EXPECT_NEAR(onScreen.x, 540, 1e-2);
  EXPECT_NEAR(onScreen.width, 100, 1e-2);

  // Drawn clipped to the camera's rectangle.
  detail::Frame f;
  detail::BuildFrame(f, detail::Pass::Camera);
  DrawList out;
  detail::DrawFrame(f, RenderContext{1080, 1920}, out);
  ASSERT_EQ(out.commands().size(), 1u);
  ASSERT_TRUE(out.commands()[0].clip.has_value());
  // The clip is in whole-screen pixels, so it keeps the 540 offset.
  EXPECT_EQ(*out.commands()[0].clip, Rect(540, 0, 540, 1920));

  // A disabled camera takes its canvases with it.
  cam->SetEnabled(false);
  // No frame runs in between, so the raycast has to notice the disabled camera by itself.
  EXPECT_EQ(TopHit({560, 20}), nullptr);
}

TEST_F(UiCanvas, OverlayCanvasesSitAboveCameraCanvases) {
  Camera* near = MakeCamera("near", {0, 0, 1, 1}, 5);
  Camera* far = MakeCamera("far", {0, 0, 1, 1}, 1);
  GameObject* high = CameraCanvas("farCanvas", far, 100);
  // Camera depth outranks sorting order: depth 5 with order 0 beats depth 1 with order 100.
  GameObject* low = CameraCanvas("nearCanvas", near, 0);
  ImageBox("far", high, 0, 0, 200, 200);
  ImageBox("near", low, 0, 0, 200, 200);
  Frame();
  EXPECT_EQ(TopHit({50, 50})->name(), "near") << "the deeper camera's canvas is on top";
  GameObject* overlay = ImageBox("overlay", nullptr, 0, 0, 200, 200);
  EXPECT_EQ(TopHit({50, 50}), overlay);
  // The same order draws: camera canvases by camera depth, then the overlay.
  detail::Frame f;
  detail::BuildFrame(f, detail::Pass::All);
  // Batches run back to front, the reverse of the hit list.
  ASSERT_EQ(f.batches.size(), 3u);
  EXPECT_EQ(f.batches[0].canvas->gameObject(), high);
  EXPECT_EQ(f.batches[1].canvas->gameObject(), low);
  EXPECT_EQ(f.batches[2].canvas, root.canvas);
}

TEST_F(UiCanvas, CameraCanvasOutsideItsCameraCullingMaskIsNeitherDrawnNorHit) {
  const int outUi = Layers::Define("OutUI");
  Camera* cam = MakeCamera("cam", {0, 0, 1, 1}, 0);
  GameObject* canvas = CameraCanvas("camCanvas", cam);
  GameObject* img = ImageBox("img", canvas, 0, 0, 100, 100);
  Frame();
  // Proves the image can be hit first, so the later null comes from the culling mask.
  ASSERT_EQ(TopHit({20, 20}), img);
  canvas->SetLayerRecursively(outUi);
  cam->cullingMask.Remove(outUi);
  Frame();
  EXPECT_EQ(TopHit({20, 20}), nullptr);
  detail::Frame f;
  detail::BuildFrame(f, detail::Pass::Camera);
  EXPECT_TRUE(f.batches.empty());
  cam->cullingMask.Add(outUi);
  Frame();
  EXPECT_EQ(TopHit({20, 20}), img);
}

TEST_F(UiCanvas, CameraCanvasWithoutACameraActsAsOverlay) {
  GameObject* canvas = CameraCanvas("noCam", nullptr, 50);
  // Both images cover the same rectangle, so the hit depends on canvas order alone.
  GameObject* img = ImageBox("img", canvas, 100, 100, 100, 100);
  ImageBox("under", nullptr, 100, 100, 100, 100);
  Frame();
  EXPECT_EQ(TopHit({150, 150}), img);
  EXPECT_EQ(ScreenRectOf(img), Rect(100, 100, 100, 100));
}

TEST_F(UiCanvas, NestedCanvasesFollowTheirRoot) {
  // Half the fixture's 1080x1920 screen, which yields the 0.5 scale expected below.
  Screen::SetSize(540, 960);
  GameObject* nested = CreateUiObject("nested", root.canvasObject);
  auto* nc = nested->AddComponent<Canvas>();
  EXPECT_FALSE(nc->isRootCanvas());
  EXPECT_EQ(nc->rootCanvas(), root.canvas);
  Frame();
  EXPECT_FLOAT_EQ(nc->scaleFactor(), 0.5f);
  GameObject* img = ImageBox("img", nested, 0, 0, 100, 100);
  nested->transform().SetAnchors({0, 0}, {0, 0});
  nested->transform().SetPivot({0, 0});
  // With anchors and pivot at the bottom-left, 200 canvas units become 100 px, and the 100-unit
  // image becomes 50 px wide.
  nested->transform().SetAnchoredPosition({200, 200});
  EXPECT_EQ(ScreenRectOf(img), Rect(100, 100, 50, 50));
  EXPECT_EQ(TopHit({120, 120}), img) << "hit through the root canvas' raycaster";
}

}  // namespace
}  // namespace uitest
