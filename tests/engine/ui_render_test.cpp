/*
 * Checks the draw commands that the UI turns into: their geometry, colours, clips and order. Most
 * tests build a small hierarchy through the fixture, set component fields, call Draw() and inspect
 * the returned list. Canvas positions have y up from the bottom while command vertices have y down
 * from the top, so expected values take the form 1920 - y. Tests of the canvas scale and of text
 * run Frame() before they look at results, and the Chinese text test also installs an offscreen
 * backend to read real pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "tests/engine/ui_fixture.h"

namespace uitest {
namespace {

class UiRender : public UiTest {
 protected:
  // The overlay canvases' draw commands for a 1080x1920 output.
  DrawList Draw() {
    // The frame is built anew on each call, so a test can change a field and call Draw() again
    // without running Frame() in between. At 1080x1920 one canvas unit is one output pixel, which
    // is why the tests compare both directly.
    detail::Frame f;
    detail::BuildFrame(f, detail::Pass::Overlay);
    DrawList out;
    detail::DrawFrame(f, RenderContext{1080, 1920}, out);
    return out;
  }
  // Output pixels (origin top-left) to canvas units of a box at (x0, y0) of side `side`,
  // normalised to 0..1 with y up.
  static Vec2 Normalised(Vec2 out, float x0, float y0, float side) {
    return {(out.x - x0) / side, ((1920 - out.y) - y0) / side};
  }
};

struct Area {
  float area = 0;
  Vec2 centroid;
};

// Area and centroid of a command's triangles, in the normalised space of a square box.
Area Measure(const DrawCmd& cmd, float x0, float y0, float side) {
  Area a;
  Vec2 sum;
  // The i + 2 bound keeps the loop from reading past the end if the index count is not a multiple
  // of three.
  for (size_t i = 0; i + 2 < cmd.indices.size(); i += 3) {
    Vec2 p[3];
    for (int k = 0; k < 3; ++k) {
      Vec2 o = cmd.vertices[cmd.indices[i + k]].pos;
      // The flip uses a fixed height of 1920, so this only fits lists drawn by Draw(). With side 1
      // the result stays in canvas units relative to (x0, y0).
      p[k] = {(o.x - x0) / side, ((1920 - o.y) - y0) / side};
    }
    // Half the cross product of two edges. The absolute value makes the winding irrelevant, and
    // overlapping triangles count twice, so an overlap makes the total too large.
    float t = std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) / 2;
    a.area += t;
    // A triangle's centroid is the mean of its corners; weighting it by the area gives the
    // centroid of the whole shape after the division below.
    sum += (p[0] + p[1] + p[2]) * (t / 3);
  }
  // With no area there is nothing to divide by, and the centroid keeps its default.
  if (a.area > 0) a.centroid = sum / a.area;
  return a;
}

TEST_F(UiRender, FilledImagesCoverTheExpectedPart) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    Vec2 centroid;
  };
  // The box is normalised to 1x1, so each expected area equals the amount, and the centroid tells
  // which part is filled. Radial360 from origin 0 starts at the bottom centre: clockwise it fills
  // the lower left quarter, (0.25, 0.25), and counter-clockwise the lower right. Radial90 at one
  // half leaves the triangle (0,0), (0,1), (1,1), whose centroid is (1/3, 2/3).
  const Case cases[] = {
      {FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {0.125f, 0.5f}},
      {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {0.875f, 0.5f}},
      {FillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.75f}},
      {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.25f, 0.25f}},
      {FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.75f, 0.25f}},
      {FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.75f, 0.5f}},
      {FillMethod::Radial360, 1, true, 1.f, 1.f, {0.5f, 0.5f}},
      {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}},
      {FillMethod::Radial90, 0, true, 0.5f, 0.5f, {1 / 3.f, 2 / 3.f}},
      {FillMethod::Radial90, 2, false, 1.f, 1.f, {0.5f, 0.5f}},
  };
  GameObject* box = ImageBox("fill", nullptr, 100, 100, 200, 200);
  auto* img = box->GetComponent<Image>();
  img->type = ImageType::Filled;
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->fillAmount = c.amount;
    DrawList out = Draw();
    // Stops the test here on a wrong count, because the next line indexes the first command.
    ASSERT_EQ(out.commands().size(), 1u);
    Area a = Measure(out.commands()[0], 100, 100, 200);
    std::string label = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                        std::to_string(c.origin) + (c.clockwise ? " cw " : " ccw ") +
                        std::to_string(c.amount);
    EXPECT_NEAR(a.area, c.area, 1e-3) << label;
    EXPECT_NEAR(a.centroid.x, c.centroid.x, 1e-3) << label;
    EXPECT_NEAR(a.centroid.y, c.centroid.y, 1e-3) << label;
  }
  // An amount of zero must give no command at all, not one without triangles.
  img->fillAmount = 0;
  EXPECT_TRUE(Draw().commands().empty());
}

TEST_F(UiRender, SlicedImagesKeepTheirBorders) {
  Sprite sp;
  sp.name = "test/slice";
  sp.image = std::make_shared<engine::Image>(30, 30);
  sp.region = {0, 0, 30, 30};
  // Borders of 10 in a 30x30 texture cut it into thirds. On the 100x60 rect the corners keep their
  // 10x10 size, so the columns are 10, 80, 10 and the rows 10, 40, 10.
  sp.border[0] = sp.border[1] = sp.border[2] = sp.border[3] = 10;
  GameObject* box = ImageBox("sliced", nullptr, 100, 100, 100, 60);
  auto* img = box->GetComponent<Image>();
  img->SetSprite(sp);
  img->type = ImageType::Sliced;

  DrawList out = Draw();
  ASSERT_EQ(out.commands().size(), 1u);
  const DrawCmd& cmd = out.commands()[0];
  EXPECT_EQ(cmd.image, sp.image);
  // Nine quads of two triangles, six indices each.
  EXPECT_EQ(cmd.indices.size(), 9u * 6);
  // The first quad is the bottom-left corner: 10x10 with a third of the texture. Its
  // vertices run top-left, top-right, bottom-right, bottom-left on the output.
  const Vertex& tl = cmd.vertices[0];
  const Vertex& br = cmd.vertices[2];
  EXPECT_FLOAT_EQ(tl.pos.x, 100);
  // The top edge of the bottom row is at canvas y 100 + 10 = 110, counted down from 1920.
  EXPECT_FLOAT_EQ(tl.pos.y, 1920 - 110);
  EXPECT_FLOAT_EQ(br.pos.x, 110);
  EXPECT_FLOAT_EQ(br.pos.y, 1920 - 100);
  EXPECT_FLOAT_EQ(tl.uv.x, 0);
  // Texture v runs downwards, so the bottom third of the image is v 2/3 to 1.
  EXPECT_NEAR(tl.uv.y, 2 / 3.f, 1e-6);
  EXPECT_NEAR(br.uv.x, 1 / 3.f, 1e-6);
  EXPECT_FLOAT_EQ(br.uv.y, 1);
  Area total = Measure(cmd, 100, 100, 1);
  EXPECT_NEAR(total.area, 100 * 60, 1e-2) << "the nine parts tile the rect";

  img->fillCenter = false;
  // Without the centre, the eight border parts remain.
  EXPECT_EQ(Draw().commands()[0].indices.size(), 8u * 6);
  img->fillCenter = true;
  box->transform().SetSizeDelta({15, 60});  // narrower than both borders: they shrink to 7.5
  // Copied by value, since the list returned by Draw() is a temporary and a reference into it
  // would dangle.
  const DrawCmd narrow = Draw().commands()[0];
  // The two borders use up the whole width, so the middle column vanishes: two columns by three
  // rows leave six quads. The first quad's right edge is at 100 + 7.5.
  EXPECT_EQ(narrow.indices.size(), 6u * 6);
  EXPECT_FLOAT_EQ(narrow.vertices[1].pos.x, 107.5f);
}

TEST_F(UiRender, PreserveAspectFitsTheSprite) {
  Sprite sp;
  sp.name = "test/wide";
  sp.image = std::make_shared<engine::Image>(40, 20);
  sp.region = {0, 0, 40, 20};
  GameObject* box = ImageBox("img", nullptr, 100, 100, 100, 100);
  box->transform().SetPivot({0.5f, 0.5f});
  // With the pivot at the centre, position 150 keeps the box at 100..200.
  box->transform().SetAnchoredPosition({150, 150});
  auto* img = box->GetComponent<Image>();
  img->SetSprite(sp);
  img->preserveAspect = true;
  DrawList out = Draw();
  ASSERT_EQ(out.commands().size(), 1u);
  Area a = Measure(out.commands()[0], 100, 100, 1);
  // The 40x20 sprite can grow by 2.5 before its width fills the box (100 / 40, against 100 / 20 =
  // 5 for the height), which gives 100x50, centred.
  EXPECT_NEAR(a.area, 100 * 50, 1e-2);
  EXPECT_NEAR(a.centroid.x, 50, 1e-3);
  EXPECT_NEAR(a.centroid.y, 50, 1e-3);
  img->SetNativeSize();
  EXPECT_EQ(box->transform().sizeDelta(), Vec2(40, 20));
}

TEST_F(UiRender, RawImageDrawsItsTextureWithTheUvRect) {
  GameObject* box = Box("raw", nullptr, 100, 100, 200, 100);
  auto* raw = box->AddComponent<RawImage>();
  raw->texture = std::make_shared<engine::Image>(64, 32);
  raw->uvRect = {0.5f, 0, 0.5f, 1};  // the right half
  DrawList out = Draw();
  ASSERT_EQ(out.commands().size(), 1u);
  const DrawCmd& cmd = out.commands()[0];
  EXPECT_EQ(cmd.image, raw->texture);
  // A v of 0 is the top of the texture.
  EXPECT_EQ(cmd.vertices[0].uv, Vec2(0.5f, 0));  // top-left
  EXPECT_EQ(cmd.vertices[2].uv, Vec2(1, 1));     // bottom-right
  raw->SetNativeSize();
  // The native size counts just the part picked by uvRect: 64 * 0.5 by 32 * 1.
  EXPECT_EQ(box->transform().sizeDelta(), Vec2(32, 32));
  raw->texture.reset();
  EXPECT_EQ(Draw().commands()[0].image, nullptr) << "flat colour without a texture";
}

TEST_F(UiRender, CanvasGroupAlphaMultipliesDownTheTree) {
  GameObject* outer = Box("outer", nullptr, 0, 0, 500, 500);
  GameObject* inner = Box("inner", outer, 0, 0, 500, 500);
  GameObject* leaf = ImageBox("leaf", inner, 0, 0, 100, 100);
  leaf->GetComponent<Image>()->color = {1, 1, 1, 0.8f};
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  // The graphic's own alpha times both groups: 0.8 * 0.5 * 0.5.
  EXPECT_NEAR(Draw().commands()[0].vertices[0].color.a, 0.2f, 1e-6);
  innerGroup->ignoreParentGroups = true;
  // The inner group now cuts off the outer one, leaving 0.8 * 0.5.
  EXPECT_NEAR(Draw().commands()[0].vertices[0].color.a, 0.4f, 1e-6);
  innerGroup->alpha = 0;
  // A fully transparent graphic is left out of the list.
  EXPECT_TRUE(Draw().commands().empty());
}

TEST_F(UiRender, InactiveObjectsAndDisabledGraphicsDrawNothing) {
  GameObject* a = ImageBox("a", nullptr, 0, 0, 100, 100);
  GameObject* b = ImageBox("b", a, 0, 0, 100, 100);
  EXPECT_EQ(Draw().commands().size(), 2u);
  b->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(Draw().commands().size(), 1u);
  a->SetActive(false);
  EXPECT_EQ(Draw().commands().size(), 0u);
  // Reactivated first, so that the next zero can only come from the disabled canvas.
  a->SetActive(true);
  root.canvas->SetEnabled(false);
  EXPECT_EQ(Draw().commands().size(), 0u);
}

TEST_F(UiRender, MasksClipTheirChildren) {
  GameObject* mask = ImageBox("mask", nullptr, 100, 100, 200, 200);
  auto* m = mask->AddComponent<Mask>();
  // Child positions are relative to the parent: child spans 150..450 on the canvas, inner 150..250
  // and grandchild 200..300. Commands follow the hierarchy: mask, child, inner, grandchild.
  GameObject* child = ImageBox("child", mask, 50, 50, 300, 300);
  GameObject* inner = ImageBox("inner", child, 0, 0, 100, 100);
  inner->AddComponent<RectMask2D>();
  GameObject* grandchild = ImageBox("grandchild", inner, 50, 50, 100, 100);
  grandchild->GetComponent<Image>()->color = {0, 1, 0, 1};
  DrawList out = Draw();
  ASSERT_EQ(out.commands().size(), 4u);
  EXPECT_FALSE(out.commands()[0].clip.has_value()) << "the mask graphic itself is not clipped";
  ASSERT_TRUE(out.commands()[1].clip.has_value());
  EXPECT_EQ(*out.commands()[1].clip, Rect(100, 1920 - 300, 200, 200));
  // The RectMask2D rect (150..250) intersects the mask (100..300).
  EXPECT_EQ(*out.commands()[3].clip, Rect(150, 1920 - 250, 100, 100));
  m->showMaskGraphic = false;
  // Hiding the mask's own graphic removes one command.
  EXPECT_EQ(Draw().commands().size(), 3u);
  // Entirely clipped graphics are skipped.
  child->transform().SetAnchoredPosition({500, 500});
  // The child now starts at 100 + 500 = 600, beyond the mask's end at 300, and takes its
  // descendants along.
  EXPECT_EQ(Draw().commands().size(), 0u);
}

TEST_F(UiRender, CanvasesDrawBySortingOrderAndNestedOverridesSortOnTheirOwn) {
  auto canvasWith = [&](const std::string& name, int order, Color color) {
    GameObject* c = CreateUiObject(name, nullptr);
    c->AddComponent<Canvas>()->sortingOrder = order;
    ImageBox(name + "-img", c, 0, 0, 100, 100)->GetComponent<Image>()->color = color;
    return c;
  };
  canvasWith("high", 5, {1, 0, 0, 1});
  canvasWith("low", -1, {0, 1, 0, 1});
  // In the standard root (order 0): a nested override canvas first in the hierarchy, at 10.
  GameObject* nested = CreateUiObject("nested", root.canvasObject);
  auto* nc = nested->AddComponent<Canvas>();
  nc->overrideSorting = true;
  nc->sortingOrder = 10;
  ImageBox("nested-img", nested, 0, 0, 100, 100)->GetComponent<Image>()->color = {0, 0, 1, 1};
  ImageBox("plain-img", nullptr, 0, 0, 100, 100)->GetComponent<Image>()->color = {1, 1, 0, 1};
  DrawList out = Draw();
  std::vector<Color> colors;
  // Each image has its own colour, so the first vertex tells which one a command belongs to.
  for (auto& c : out.commands()) colors.push_back(c.vertices[0].color);
  // Orders -1, 0, 5 and 10: the nested canvas leaves its parent's place and is drawn last.
  EXPECT_EQ(colors, (std::vector<Color>{{0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}}));
  nc->overrideSorting = false;  // now inline with its parent canvas, in hierarchy order
  colors.clear();
  DrawList inline_ = Draw();
  for (auto& c : inline_.commands()) colors.push_back(c.vertices[0].color);
  // The nested image now comes before plain-img because its canvas was added to the root first,
  // and its order of 10 no longer counts.
  EXPECT_EQ(colors, (std::vector<Color>{{0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}}));
}

TEST_F(UiRender, CanvasScalerSizesTheRootCanvas) {
  struct Case {
    int w, h;
    ScreenMatchMode mode;
    float match;
    float scale;
  };
  // The scales follow from a reference size of 1080x1920. At 1080x2400 the ratios are 1 for the
  // width and 1.25 for the height; a match of 0.5 gives their geometric mean, not the average
  // 1.125. At 2160x1920 the ratios are 2 and 1: Expand takes the smaller, Shrink the larger.
  const Case cases[] = {
      {1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
      {540, 960, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
      {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
      {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 1, 1.25f},
      {1080, 2400, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(1.25f)},
      {2160, 1920, ScreenMatchMode::Expand, 0, 1},
      {2160, 1920, ScreenMatchMode::Shrink, 0, 2},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    root.scaler->screenMatchMode = c.mode;
    root.scaler->matchWidthOrHeight = c.match;
    Frame();
    EXPECT_NEAR(root.canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h;
    // The canvas size in its own units is the output divided by the scale, so Shrink at 2160x1920
    // gives 1080x960, while on screen the canvas still spans the full width.
    Vec2 size = root.canvasObject->transform().rect().size();
    EXPECT_NEAR(size.x, c.w / c.scale, 1e-2);
    EXPECT_NEAR(size.y, c.h / c.scale, 1e-2);
    Rect onScreen = ScreenRectOf(root.canvasObject);
    EXPECT_NEAR(onScreen.x, 0, 1e-2);
    EXPECT_NEAR(onScreen.width, c.w, 1e-2);
  }
}

TEST_F(UiRender, LineRendererEmitsOneCommandWithRoundJoints) {
  GameObject* board = Box("board", nullptr, 100, 100, 400, 400);
  auto* line = board->AddComponent<UILineRenderer>();
  line->points = {{0, 0}, {100, 0}, {100, 100}};
  line->lineWidth = 10;
  DrawList out = Draw();
  ASSERT_EQ(out.commands().size(), 1u);
  const DrawCmd& cmd = out.commands()[0];
  // Four vertices for each of two segments, one joint and two caps: 20.
  EXPECT_EQ(cmd.vertices.size(), 2u * 4 + 1 * 4 + 2 * 4);
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (auto& v : cmd.vertices) {
    x0 = std::min(x0, v.pos.x);
    x1 = std::max(x1, v.pos.x);
    y0 = std::min(y0, v.pos.y);
    y1 = std::max(y1, v.pos.y);
  }
  // The points start at the board's corner, so the line runs from 100 to 200 on both axes, and
  // half the width of 10 is added on each side.
  EXPECT_FLOAT_EQ(x0, 95);
  EXPECT_FLOAT_EQ(x1, 205);
  EXPECT_FLOAT_EQ(y0, 1920 - 205);
  EXPECT_FLOAT_EQ(y1, 1920 - 95);
  line->roundJoints = line->roundCaps = false;
  EXPECT_EQ(Draw().commands()[0].vertices.size(), 2u * 4);
}

TEST_F(UiRender, ChineseTextDrawsInkInsideItsBox) {
  if (!FontsAvailable()) GTEST_SKIP() << "fonts missing";
  RenderSystem::Install(CreateOffscreenBackend(1080, 1920));
  ASSERT_NE(RenderSystem::Get(), nullptr);
  // A white background lets dark pixels be counted as ink.
  RenderSystem::Get()->SetClearColor(Color::White());
  GameObject* box = Box("label", nullptr, 100, 100, 400, 200);
  auto* text = box->AddComponent<Text>();
  text->text = "你好世界";
  text->fontSize = 80;
  text->color = Color::Black();
  text->alignment = TextAnchor::MiddleCenter;
  Frame();
  const DrawList& list = RenderSystem::Get()->lastList();
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_NE(list.commands()[0].image, nullptr);
  EXPECT_EQ(text->lastResult().image, list.commands()[0].image);
  auto pixels = RenderSystem::Get()->backend().ReadPixels();
  ASSERT_NE(pixels, nullptr);
  auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int ink = 0;
    // The top byte is the red channel; below 128 a pixel is nearer to black than to white.
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (((pixels->At(x, y) >> 24) & 0xFF) < 128) ++ink;
    return ink;
  };
  // The box spans x 100..500 and, from the top, y 1620..1820.
  EXPECT_GT(inkIn(100, 1620, 500, 1820), 1000);
  // The area above the box and the area to its right must stay clean, each with a margin of 20
  // pixels from the box.
  EXPECT_EQ(inkIn(0, 1000, 1080, 1600), 0);
  EXPECT_EQ(inkIn(520, 1600, 1080, 1920), 0);
  // The render system is global, so it is removed again before other tests run.
  RenderSystem::Uninstall();
}

TEST_F(UiRender, TextIsRasterisedAtTheOutputScale) {
  if (!FontsAvailable()) GTEST_SKIP() << "fonts missing";
  Screen::SetSize(540, 960);  // canvas scale 0.5
  GameObject* box = Box("label", nullptr, 100, 100, 400, 200);
  auto* text = box->AddComponent<Text>();
  text->text = "Score";
  Frame();
  detail::Frame f;
  // Built by hand because Draw() is fixed to a 1080x1920 output.
  detail::BuildFrame(f, detail::Pass::Overlay);
  DrawList out;
  detail::DrawFrame(f, RenderContext{540, 960}, out);
  ASSERT_EQ(out.commands().size(), 1u);
  // The box of 400x200 canvas units covers 200x100 output pixels, and the text is laid out at that
  // size.
  EXPECT_EQ(text->lastResult().boxPixels, Vec2(200, 100));
  const auto& v = out.commands()[0].vertices;
  EXPECT_FLOAT_EQ(v[0].pos.x, 50);
  // The box's top at canvas y 300 is 150 pixels up at half scale.
  EXPECT_FLOAT_EQ(v[0].pos.y, 960 - 150);
  EXPECT_FLOAT_EQ(v[2].pos.x - v[0].pos.x, 200);
}

}  // namespace
}  // namespace uitest
