/*
 * Tests the 2D world layer from camera mathematics down to pixels read back from an offscreen
 * backend. Fixture tests build objects with GameObject::Create, then either ask a component
 * directly for its mesh, bounds or particles, or send it through world::CollectWorld (or MakeView
 * and Draw) and inspect the DrawList commands. The plain Geometry tests call the geom functions on
 * bare point lists and need no engine. The fixture's 200 by 100 screen is the base of most
 * expected numbers: a full-height camera of orthographicSize 5 shows 10 world units over 100
 * pixels, so one unit is 10 pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Template.h"
#include "engine/world/Geometry.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/MeshRenderer2D.h"
#include "engine/world/ParticleSystem2D.h"
#include "engine/world/SpriteRenderer.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// Default tolerance of NearV, in whatever unit the compared points use, pixels or world units.
// Tests pass their own value where they need a tighter one.
constexpr float kEps = 1e-3f;

// An engine and a screen of a known size (restored afterwards: the screen is process wide).
class WorldTest : public ::testing::Test {
 protected:
  // The member eng is constructed before this body runs, so the engine already exists when the
  // screen is sized and the component types are registered.
  WorldTest() {
    Screen::SetSize(200, 100);
    Screen::ClearSafeArea();
    world::RegisterComponents();
  }
  // Sets a fixed size, not one saved by the constructor. It runs while eng still exists, because
  // members are destroyed after this body.
  ~WorldTest() override { Screen::SetSize(1080, 1920); }

  // The viewport is given in fractions of the screen with y upwards, and the default covers all of
  // it. Tests mostly put the camera at z = -10 so that objects at z = 0 lie 10 units in front of
  // it.
  Camera* MakeCamera(const char* name, Vec3 pos, float ortho, Rect viewport = {0, 0, 1, 1}) {
    auto* g = GameObject::Create(name);
    g->transform().SetPosition(pos);
    auto* c = g->AddComponent<Camera>();
    c->orthographicSize = ortho;
    c->viewport = viewport;
    return c;
  }

  // A sprite over a fresh image of w x h pixels with this many pixels per world unit.
  static Sprite SolidSprite(int w, int h, float ppu) {
    Sprite s;
    s.name = "test/solid";
    s.image = std::make_shared<Image>(w, h);
    // Four bytes per pixel, all 255: opaque white, so the colour that reaches the output is the
    // renderer's own colour.
    for (int i = 0; i < w * h * 4; ++i) s.image->pixels()[i] = 255;
    s.region = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    s.pixelsPerUnit = ppu;
    return s;
  }

  // The parent decides the place in the hierarchy, which the sorting test depends on. Colours are
  // chosen distinct by the callers, because a draw command is later recognised by its vertex
  // colour.
  SpriteRenderer* MakeSprite(const char* name, Vec2 pos, Color color, GameObject* parent = nullptr) {
    auto* g = GameObject::Create(name, parent);
    g->transform().SetPosition(pos);
    auto* r = g->AddComponent<SpriteRenderer>();
    r->SetSprite(SolidSprite(10, 10, 10));  // one world unit square
    r->color = color;
    return r;
  }

  // gtest builds a new fixture for each test, so no two tests share an engine. Step is called only
  // where a test needs frames to pass: destruction, particle time and rendering.
  Engine eng;
};

// Compares per axis, so the accepted region is a square of half side eps, not a circle.
bool NearV(Vec2 a, Vec2 b, float eps = kEps) { return std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps; }

// Adds up the triangles of the mesh, so comparing the sum with an exact area can reveal both gaps
// and overlaps.
double MeshArea(const geom::Mesh2D& m) { return geom::TrianglesArea(m.positions, m.indices); }

// Tries the triangles one after another. The i + 2 bound keeps an incomplete last triple from
// being read, and an empty mesh covers nothing.
bool MeshCovers(const geom::Mesh2D& m, Vec2 p) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    if (geom::PointInTriangle(p, m.positions[m.indices[i]], m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]]))
      return true;
  return false;
}

// Treats the points as an open line, with no segment from last to first. With fewer than two
// points the result stays INFINITY.
float DistanceToPolyline(Vec2 p, const std::vector<Vec2>& pts) {
  float d = INFINITY;
  for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, geom::DistanceToSegment(p, pts[i], pts[i + 1]));
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Camera projection

TEST_F(WorldTest, CameraWithViewportMapsKnownPointsAndRoundTrips) {
  // On this screen the viewport {0, 0.02, 1, 0.96} starts at y = 0.02 * 500 = 10 and is 0.96 * 500
  // = 480 pixels high. Ten world units over 480 pixels give the 48 pixels per unit expected below.
  Screen::SetSize(1000, 500);
  Camera* cam = MakeCamera("cam", {3, -2, -10}, 5, {0, 0.02f, 1, 0.96f});
  const Rect r = cam->pixelRect();
  EXPECT_NEAR(r.x, 0, kEps);
  EXPECT_NEAR(r.y, 10, kEps);
  EXPECT_NEAR(r.width, 1000, kEps);
  EXPECT_NEAR(r.height, 480, kEps);
  EXPECT_NEAR(cam->aspect(), 1000.f / 480.f, 1e-5);
  EXPECT_NEAR(cam->pixelsPerUnit(), 48, 1e-4);

  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  // Half the visible width is the orthographic size times the aspect: 5 * 1000 / 480, about 10.417
  // units.
  const float halfW = 5 * 1000.f / 480.f;
  const Case cases[] = {
      {{3, -2, 0}, {500, 250, 10}},                 // camera position: centre of its rect
      {{4, 3, 0}, {548, 490, 10}},                  // top edge of the rect
      {{3 - halfW, -7, 0}, {0, 10, 10}},            // bottom-left corner of the rect
      {{3 + halfW, -7, -10}, {1000, 10, 0}},        // z is the distance in front of the camera
      {{0, 0, 5}, {500 - 3 * 48, 250 + 2 * 48, 15}},
  };
  // One table serves both directions. For the last row, world (0, 0, 5) is 3 units left of and 2
  // above the camera, giving 500 - 144 = 356 and 250 + 96 = 346, and its depth is 5 - (-10) = 15.
  for (const Case& c : cases) {
    Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.y, c.screen.y, 1e-2) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    Vec3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-4);
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    EXPECT_NEAR(w.z, c.world.z, 1e-4);
  }
  // The last point lies outside the 1000 by 500 screen: conversions must extend past the edges and
  // not clamp, or the round trip would not return it.
  for (Vec2 s : {Vec2{17, 333}, Vec2{999, 11}, Vec2{-40, 700}}) {
    Vec3 back = cam->WorldToScreenPoint(cam->ScreenToWorldPoint({s.x, s.y, 4}));
    EXPECT_NEAR(back.x, s.x, 1e-2);
    EXPECT_NEAR(back.y, s.y, 1e-2);
    EXPECT_NEAR(back.z, 4, 1e-4);
  }
  // Viewport coordinates are relative to the camera's own rect, not to the screen, so (0, 0) is
  // pixel (0, 10) and (1, 1) is pixel (1000, 490).
  EXPECT_TRUE(NearV(cam->ScreenToViewportPoint({500, 250}), {0.5f, 0.5f}, 1e-5f));
  EXPECT_TRUE(NearV(cam->ScreenToViewportPoint({0, 10}), {0, 0}, 1e-5f));
  EXPECT_TRUE(NearV(cam->ViewportToScreenPoint({1, 1}), {1000, 490}, 1e-3f));
  const Rect v = cam->visibleWorldRect();
  EXPECT_NEAR(v.x, 3 - halfW, 1e-4);
  EXPECT_NEAR(v.height, 10, 1e-4);

  // The camera follows its object.
  cam->transform().SetPosition({0, 0, -10});
  EXPECT_TRUE(NearV(cam->WorldToScreenPoint({0, 0, 0}).xy(), {500, 250}));
}

TEST_F(WorldTest, PixelRectIsClippedToTheScreenAndDegenerateCamerasStayFinite) {
  // Before clipping, this rect spans x 100 to 300 and y -50 to 50. Clipped to the screen it is 100
  // by 50, and the aspect of 2 comes from the clipped size.
  Camera* half = MakeCamera("half", {}, 5, {0.5f, -0.5f, 1, 1});
  EXPECT_EQ(half->pixelRect(), (Rect{100, 0, 100, 50}));
  EXPECT_NEAR(half->aspect(), 2, 1e-5);

  // An orthographic size of 0 makes the visible height zero. pixelsPerUnit reports 0 for it, and
  // the conversion back to world space must not divide by that.
  Camera* flat = MakeCamera("flat", {1, 1, 0}, 0);
  EXPECT_EQ(flat->pixelsPerUnit(), 0);
  Vec3 w = flat->ScreenToWorldPoint({50, 50, 0});
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
  // A zero-width viewport has no usable ratio, so the aspect falls back to 1 and viewport x to 0.
  Camera* empty = MakeCamera("empty", {}, 5, {0.2f, 0.2f, 0, 0.5f});
  EXPECT_EQ(empty->aspect(), 1);
  EXPECT_EQ(empty->ScreenToViewportPoint({10, 10}).x, 0);
}

TEST_F(WorldTest, AllCamerasByDepthStableSkippingDisabledAndInactive) {
  Camera* a = MakeCamera("a", {}, 5);
  Camera* b = MakeCamera("b", {}, 5);
  Camera* c = MakeCamera("c", {}, 5);
  Camera* d = MakeCamera("d", {}, 5);
  a->depth = 1;
  b->depth = -1;
  c->depth = 1;
  d->depth = 0;
  // Lower depth comes first: b (-1), d (0), then a and c, which tie at 1 and keep their creation
  // order.
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, d, a, c}));
  // Re-enabling does not change the order among equal depths: creation order does.
  a->SetEnabled(false);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, d, c}));
  a->SetEnabled(true);
  // A list that merely appended cameras when they are enabled would give b, d, c, a here.
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, d, a, c}));
  d->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, a, c}));

  EXPECT_EQ(Camera::main(), nullptr);
  c->gameObject()->SetTag("MainCamera");
  d->gameObject()->SetTag("MainCamera");  // inactive: not main
  EXPECT_EQ(Camera::main(), c);
  GameObject::Destroy(c->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);  // gone from the moment it is asked to be destroyed
  eng.Step(0.016);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{b, a}));
  // Here no frame is stepped before the list is read, unlike after Destroy above.
  GameObject::DestroyImmediate(b->gameObject());
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{a}));
}

// ---------------------------------------------------------------------------------------
// The world collector

TEST_F(WorldTest, CollectorClearsTheCameraRectAndPlacesSpritesInOutputPixels) {
  // Screen 200x100; the camera draws into the right half, ortho 5 over 100 px: 10 px/unit.
  Camera* cam = MakeCamera("cam", {0, 0, -10}, 5, {0.5f, 0, 0.5f, 1});
  cam->backgroundColor = {1, 0, 0, 1};
  auto* sprite = MakeSprite("s", {1, 2}, {0, 1, 0, 0.5f});
  sprite->SetSprite(SolidSprite(20, 10, 10));  // 2 x 1 world units

  struct Case {
    int outW, outH;
  };
  for (Case oc : {Case{200, 100}, Case{400, 200}}) {  // an output twice the screen is scaled
    // The expected values are worked out in screen pixels and then multiplied by k, clip rect
    // included: the sprite centre (160, 30) becomes (320, 60) in the 400 by 200 output.
    const float k = oc.outW / 200.f;
    DrawList list;
    world::CollectWorld({oc.outW, oc.outH}, list);
    // The background quad has to come before the sprite, since later commands paint over earlier
    // ones.
    ASSERT_EQ(list.commands().size(), 2u);
    const DrawCmd& bg = list.commands()[0];
    EXPECT_EQ(bg.image, nullptr);
    ASSERT_EQ(bg.vertices.size(), 4u);
    EXPECT_EQ(bg.vertices[0].color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(NearV(bg.vertices[0].pos, Vec2{100, 0} * k));   // top-left
    EXPECT_TRUE(NearV(bg.vertices[2].pos, Vec2{200, 100} * k));  // bottom-right
    ASSERT_TRUE(bg.clip);
    EXPECT_EQ(*bg.clip, (Rect{100 * k, 0, 100 * k, 100 * k}));

    const DrawCmd& sp = list.commands()[1];
    EXPECT_TRUE(sp.image);
    ASSERT_TRUE(sp.clip);
    // Sharing the background's clip keeps a sprite that crosses the camera's edge out of the other
    // half of the screen.
    EXPECT_EQ(*sp.clip, *bg.clip);
    ASSERT_EQ(sp.vertices.size(), 4u);
    // Centre of the rect (150, 50) + (1, 2) units: output (160, 30), top-left origin.
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    // Collecting the extremes makes the position checks independent of the order in which the
    // quad's corners are written.
    for (const Vertex& v : sp.vertices) {
      x0 = std::min(x0, v.pos.x);
      x1 = std::max(x1, v.pos.x);
      y0 = std::min(y0, v.pos.y);
      y1 = std::max(y1, v.pos.y);
      EXPECT_EQ(v.color, (Color{0, 1, 0, 0.5f}));
      // Texture top (v = 0) is up in the world, so at the smaller output y.
      EXPECT_NEAR(v.uv.y, v.pos.y < 30 * k ? 0 : 1, 1e-5);
    }
    // The sprite is 2 by 1 units, so 20 by 10 pixels around (160, 30): x 150 to 170 and y 25 to
    // 35.
    EXPECT_NEAR(x0, 150 * k, 1e-3);
    EXPECT_NEAR(x1, 170 * k, 1e-3);
    EXPECT_NEAR(y0, 25 * k, 1e-3);
    EXPECT_NEAR(y1, 35 * k, 1e-3);
  }

  cam->clearFlags = CameraClearFlags::Nothing;
  DrawList list;
  world::CollectWorld({200, 100}, list);
  ASSERT_EQ(list.commands().size(), 1u);  // the sprite only
  EXPECT_TRUE(list.commands()[0].image);
}

TEST_F(WorldTest, CullingMaskSkipsALayerAndOffscreenRenderersAreNotDrawn) {
  const int outUi = Layers::Define("OutUI");
  // A newly defined layer must get index 8 or higher. Index 0 is Default, as the mask check in the
  // template test shows.
  ASSERT_GE(outUi, 8);
  Camera* world = MakeCamera("world", {0, 0, -10}, 5);
  world->cullingMask.Remove(outUi);
  // Without a clear quad from either camera, the sprites are the only source of draw commands, so
  // the command count below equals the number of sprites drawn.
  world->clearFlags = CameraClearFlags::Nothing;
  Camera* ui = MakeCamera("ui", {0, 0, -10}, 5);
  ui->depth = 1;
  ui->clearFlags = CameraClearFlags::Nothing;
  // This camera starts from an empty mask and adds one layer, while the world camera keeps its
  // initial mask and drops that same layer. No sprite is therefore seen by both.
  ui->cullingMask.bits = 0;
  ui->cullingMask.Add(outUi);

  auto* ground = MakeSprite("ground", {0, 0}, {1, 0, 0, 1});
  auto* badge = MakeSprite("badge", {1, 1}, {0, 0, 1, 1});
  badge->gameObject()->SetLayer(outUi);
  // The view is 10 units high with an aspect of 2, so it reaches from x = -10 to 10.
  auto* far = MakeSprite("far", {100, 0}, {0, 1, 0, 1});  // outside both views

  EXPECT_EQ(world::RenderersFor(*world), (std::vector<Renderer2D*>{ground}));
  EXPECT_EQ(world::RenderersFor(*ui), (std::vector<Renderer2D*>{badge}));

  DrawList list;
  world::CollectWorld({200, 100}, list);
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_EQ(list.commands()[0].vertices[0].color, ground->color);  // world camera first (depth)
  EXPECT_EQ(list.commands()[1].vertices[0].color, badge->color);

  // Once it moves into view it is drawn.
  far->transform().SetPosition({-2, 0, 0});
  EXPECT_EQ(world::RenderersFor(*world), (std::vector<Renderer2D*>{ground, far}));
}

TEST_F(WorldTest, SortsBySortingLayerThenOrderThenHierarchy) {
  const int back = Layers::DefineSortingLayer("WorldTestBack");
  const int front = Layers::DefineSortingLayer("WorldTestFront");
  ASSERT_GT(back, 0);
  // Layers defined later get larger values and draw later, so WorldTestBack still lies above the
  // Default layer at 0 in spite of its name.
  ASSERT_GT(front, back);
  Camera* cam = MakeCamera("cam", {0, 0, -10}, 5);
  cam->clearFlags = CameraClearFlags::Nothing;

  auto* r1 = GameObject::Create("r1");
  auto* r2 = GameObject::Create("r2");
  // Created first, but its object comes after r1 in the hierarchy.
  auto* d2 = MakeSprite("d2", {0, 0}, {0.2f, 0, 0, 1}, r2);
  auto* d1 = r1->AddComponent<SpriteRenderer>();
  d1->SetSprite(SolidSprite(4, 4, 4));
  d1->color = {0.1f, 0, 0, 1};
  auto* d1child = MakeSprite("d1child", {0, 0}, {0.15f, 0, 0, 1}, r1);
  auto* f = MakeSprite("f", {0, 0}, {0.9f, 0, 0, 1});
  f->sortingLayerName = "WorldTestFront";
  // A very low order in the highest layer: the sprite must still come last, because the layer is
  // compared before the order.
  f->sortingOrder = -100;
  auto* b2 = MakeSprite("b2", {0, 0}, {0.6f, 0, 0, 1});
  b2->sortingLayerName = "WorldTestBack";
  b2->sortingOrder = 5;
  auto* b1 = MakeSprite("b1", {0, 0}, {0.5f, 0, 0, 1});
  // This sprite picks its layer by number where b2 picks it by name. Both have to land in the same
  // layer for their orders, -1 and 5, to decide between them.
  b1->SetSortingLayerValue(back);
  b1->sortingOrder = -1;
  auto* unknown = MakeSprite("unknown", {0, 0}, {0.05f, 0, 0, 1});
  unknown->sortingLayerName = "NoSuchLayer";  // counts as Default
  unknown->sortingOrder = -1;

  using V = std::vector<Renderer2D*>;
  // Default comes first: unknown with order -1, then the order 0 sprites walked depth first, d1 on
  // r1, its child d1child, then d2 under r2. After them come b1 and b2 in the back layer, and f in
  // the front one.
  EXPECT_EQ(world::SortedRenderers(), (V{unknown, d1, d1child, d2, b1, b2, f}));

  DrawList list;
  world::CollectWorld({200, 100}, list);
  // Each sprite has its own red value, so the reds read from the commands spell out the real
  // drawing order.
  std::vector<float> reds;
  for (const DrawCmd& c : list.commands()) reds.push_back(c.vertices[0].color.r);
  EXPECT_EQ(reds, (std::vector<float>{0.05f, 0.1f, 0.15f, 0.2f, 0.5f, 0.6f, 0.9f}));

  r2->SetSiblingIndex(0);  // hierarchy order follows sibling changes
  EXPECT_EQ(world::SortedRenderers(), (V{unknown, d2, d1, d1child, b1, b2, f}));
  // Deactivating the parent is enough to drop d2, although d2's own object is untouched.
  r2->SetActive(false);
  EXPECT_EQ(world::SortedRenderers(), (V{unknown, d1, d1child, b1, b2, f}));
}

// ---------------------------------------------------------------------------------------
// Sprites

TEST_F(WorldTest, SlicedSpriteKeepsBordersAndFlipMirrorsAboutThePivot) {
  auto* g = GameObject::Create("s");
  g->transform().SetPosition({0, 0, 0});
  auto* r = g->AddComponent<SpriteRenderer>();
  Sprite s = SolidSprite(30, 30, 10);
  // Borders are given in pixels of the image, so at 10 pixels per unit they are one world unit
  // wide.
  s.border[0] = s.border[1] = s.border[2] = s.border[3] = 10;  // 1 world unit each
  r->SetSprite(s);
  r->drawMode = SpriteDrawMode::Sliced;
  r->size = {6, 4};
  Camera* cam = MakeCamera("cam", {0, 0, -10}, 5);  // 10 px per unit, world origin at (100, 50)
  // Draw is called on the renderer directly with this view, which leaves out the camera's clear,
  // the culling and the sorting that CollectWorld would add.
  WorldView view = world::MakeView(*cam, 200, 100);

  DrawList list;
  r->Draw(view, list);
  ASSERT_EQ(list.commands().size(), 1u);
  const DrawCmd& c = list.commands()[0];
  // Nine patches share a grid of 4 by 4 vertices. Nine quads of two triangles need 9 * 6 = 54
  // indices.
  ASSERT_EQ(c.vertices.size(), 16u);
  EXPECT_EQ(c.indices.size(), 54u);
  std::vector<float> xs;
  // The first four vertices form one row of the grid from left to right. Six units are 60 pixels
  // centred on 100, hence 70 to 130 with 10 pixels of border at both ends.
  for (int i = 0; i < 4; ++i) xs.push_back(c.vertices[i].pos.x);
  EXPECT_EQ(xs, (std::vector<float>{70, 80, 120, 130}));  // borders stay 10 px wide
  std::vector<float> us;
  for (int i = 0; i < 4; ++i) us.push_back(c.vertices[i].uv.x);
  // Texture positions stay tied to the image, 10 of 30 pixels, however far the middle is
  // stretched.
  EXPECT_NEAR(us[1], 1.f / 3, 1e-5);
  EXPECT_NEAR(us[2], 2.f / 3, 1e-5);

  // Smaller than two borders: the borders shrink together.
  r->size = {1, 1};
  // Draw appends to the list, so the commands of the previous call must be removed before counting
  // again.
  list.Clear();
  r->Draw(view, list);
  ASSERT_EQ(list.commands().size(), 1u);
  // The sprite now spans x 95 to 105, but two borders would need 20 pixels. Both are halved to 5,
  // so the left one ends at 95 + 5 = 100 and the middle column has no width.
  EXPECT_NEAR(list.commands()[0].vertices[1].pos.x, 100, 1e-3);

  // Simple, pivot at the left edge: flipping puts it left of the object.
  Sprite left = SolidSprite(20, 10, 10);
  left.pivot = {0, 0.5f};
  r->SetSprite(left);
  r->drawMode = SpriteDrawMode::Simple;
  ASSERT_TRUE(r->bounds());
  EXPECT_NEAR(r->bounds()->xMin(), 0, 1e-5);
  EXPECT_NEAR(r->bounds()->xMax(), 2, 1e-5);
  // The mirror axis is the pivot: 0 to 2 becomes -2 to 0. Mirroring about the sprite's centre
  // would leave the bounds unchanged.
  r->flipX = true;
  EXPECT_NEAR(r->bounds()->xMin(), -2, 1e-5);
  EXPECT_NEAR(r->bounds()->xMax(), 0, 1e-5);

  r->SetSprite(std::string());  // no sprite: nothing to draw
  EXPECT_FALSE(r->bounds());
  list.Clear();
  r->Draw(view, list);
  EXPECT_TRUE(list.commands().empty());
}

TEST_F(WorldTest, SpriteByNameResolvesThroughTheSpriteRegistry) {
  auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
  r->SetSprite("builtin/circle");
  auto sp = r->sprite();
  ASSERT_TRUE(sp);
  ASSERT_TRUE(r->localRect());
  EXPECT_NEAR(r->localRect()->width, 128 / sp->pixelsPerUnit, 1e-5);
  // The sprite is registered after the renderer was created, which shows that a name can be
  // resolved at the time it is used. 5 pixels at 5 per unit make a width of 1.
  Sprites::Register("world_test/later", SolidSprite(5, 5, 5));
  r->SetSprite("world_test/later");
  ASSERT_TRUE(r->localRect());
  EXPECT_NEAR(r->localRect()->width, 1, 1e-5);
}

// ---------------------------------------------------------------------------------------
// Lines

TEST_F(WorldTest, LineRightAngleRoundJointCoversTheCornerWithTheRightWidth) {
  auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
  const std::vector<Vec2> pts{{0, 0}, {4, 0}, {4, 4}};
  line->points = pts;
  line->SetWidth(1);
  line->numCornerVertices = 6;
  geom::Mesh2D m = line->BuildMesh();
  ASSERT_FALSE(m.empty());
  ASSERT_EQ(m.positions.size(), m.colors.size());

  // Every vertex lies within the half width of the line; the round joint's are on the arc.
  int onArc = 0;
  for (Vec2 v : m.positions) {
    EXPECT_LE(DistanceToPolyline(v, pts), 0.5f + 1e-4f) << v.x << "," << v.y;
    // Selects the outer quadrant beyond the corner (4, 0). The small margins leave out the two
    // strip corners (4, -0.5) and (4.5, 0), so only the 6 vertices requested by numCornerVertices
    // are counted.
    if (v.x > 4 + 1e-3f && v.y < -1e-3f) {
      EXPECT_NEAR(Vec2::Distance(v, {4, 0}), 0.5f, 1e-4);
      ++onArc;
    }
  }
  EXPECT_EQ(onArc, 6);
  // The flat start is exactly one width across.
  std::vector<Vec2> start;
  // With flat ends, the only vertices at x = 0 are the two corners of the starting edge.
  for (Vec2 v : m.positions)
    if (std::abs(v.x) < 1e-5f) start.push_back(v);
  ASSERT_EQ(start.size(), 2u);
  EXPECT_NEAR(Vec2::Distance(start[0], start[1]), 1, 1e-5);

  // Coverage: inside the stroke (away from the flat ends) is covered, outside is not.
  for (float x = -0.9f; x <= 4.9f; x += 0.05f)
    for (float y = -0.9f; y <= 4.9f; y += 0.05f) {
      Vec2 p{x, y};
      // DistanceToPolyline also measures around the end points, as if the line had round caps, so
      // samples past the flat ends would be judged wrongly.
      if (x < 0.02f || y > 3.98f) continue;  // beyond the flat ends
      float d = DistanceToPolyline(p, pts);
      // Samples between 0.47 and 0.53 are left unchecked because they are too close to the edge.
      // The chords of the round corner, for example, run up to about 0.003 inside the true arc.
      if (d < 0.47f) {
        EXPECT_TRUE(MeshCovers(m, p)) << x << "," << y;
      }
      if (d > 0.53f) {
        EXPECT_FALSE(MeshCovers(m, p)) << x << "," << y;
      }
    }
  // No triangles overlap: the area is the two strips less their shared square, plus the
  // round corner (a polygon of 7 chords over a quarter circle).
  const double corner = 0.5 * 0.25 * 7 * std::sin(3.14159265358979 / 2 / 7);
  // The strips hold 4 units of area each and share a square of 0.5 by 0.5 on the inner side. The
  // corner adds about 0.195, a little less than the true quarter circle's 0.196.
  EXPECT_NEAR(MeshArea(m), 4 + 4 - 0.25 + corner, 1e-4);
}

TEST_F(WorldTest, LineMiterJointsCapsWidthsColoursAndLocalSpace) {
  auto* g = GameObject::Create("line");
  auto* line = g->AddComponent<LineRenderer>();
  line->points = {{0, 0}, {4, 0}, {4, 4}};
  line->SetWidth(1);
  geom::Mesh2D miter = line->BuildMesh();
  // Looks for a vertex at the given point, so the tests can name expected corners without relying
  // on vertex order.
  auto has = [](const geom::Mesh2D& m, Vec2 p) {
    for (Vec2 v : m.positions)
      if (NearV(v, p, 1e-4f)) return true;
    return false;
  };
  EXPECT_TRUE(has(miter, {4.5f, -0.5f}));  // outer miter point
  EXPECT_TRUE(has(miter, {3.5f, 0.5f}));   // inner corner
  // The first strip runs on to the outer miter point, 4.5 long, and the second covers only y 0.5
  // to 4, which is 3.5. At width 1 the lengths are the areas.
  EXPECT_NEAR(MeshArea(miter), 4.5 + 3.5, 1e-4);

  // Round caps reach half a width past the ends.
  line->numCapVertices = 5;
  geom::Mesh2D capped = line->BuildMesh();
  EXPECT_TRUE(MeshCovers(capped, {-0.45f, 0}));
  EXPECT_TRUE(MeshCovers(capped, {4, 4.45f}));
  EXPECT_FALSE(MeshCovers(capped, {-0.55f, 0}));
  // Subtracting the uncapped mesh isolates the two caps. 5 vertices split a half circle into 6
  // chords, each a triangle of 0.5 * 0.25 * sin(30 degrees) = 0.0625, so both caps together add
  // 0.75.
  EXPECT_NEAR(MeshArea(capped) - MeshArea(miter), 2 * 0.5 * 0.25 * 6 * std::sin(3.14159265358979 / 6), 1e-4);

  // Width and colour go from start to end along the length.
  line->numCapVertices = 0;
  line->points = {{0, 0}, {10, 0}};
  line->startWidth = 2;
  line->endWidth = 0.5f;
  line->startColor = {1, 0, 0, 1};
  line->endColor = {0, 0, 1, 1};
  geom::Mesh2D taper = line->BuildMesh();
  // A single segment with neither joint nor caps is one quad, so each vertex belongs to one end
  // and carries that end's colour unblended.
  ASSERT_EQ(taper.positions.size(), 4u);
  EXPECT_TRUE(has(taper, {0, 1}) && has(taper, {0, -1}));
  EXPECT_TRUE(has(taper, {10, 0.25f}) && has(taper, {10, -0.25f}));
  for (size_t i = 0; i < taper.positions.size(); ++i)
    EXPECT_EQ(taper.colors[i], taper.positions[i].x < 5 ? line->startColor : line->endColor);

  // Local points follow the object's transform.
  line->useWorldSpace = false;
  line->SetWidth(1);
  g->transform().SetPosition({10, 5, 0});
  g->transform().SetLocalRotationZ(90);
  // The local corner (0, -0.5) turned by 90 degrees is (0.5, 0), and moved by (10, 5) it is (10.5,
  // 5). The far corner (10, 0.5) becomes (-0.5, 10) and then (9.5, 15).
  geom::Mesh2D local = line->BuildMesh();
  EXPECT_TRUE(has(local, {10.5f, 5}) && has(local, {9.5f, 15}));

  // A closed square with miter joints: a frame of outer side 11 and inner side 9.
  line->useWorldSpace = true;
  line->points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // Joins the last point to the first, so the list must not repeat the first point. All four
  // corners then get a miter, including the one where the line starts.
  line->loop = true;
  geom::Mesh2D frame = line->BuildMesh();
  EXPECT_NEAR(MeshArea(frame), 11 * 11 - 9 * 9, 1e-3);
  EXPECT_TRUE(has(frame, {-0.5f, -0.5f}) && has(frame, {0.5f, 0.5f}));

  // Fewer than two distinct points draw nothing.
  line->points = {{1, 1}, {1, 1}};
  // Repeated points collapse into one, which gives the stroke no direction to build a width from.
  EXPECT_TRUE(line->BuildMesh().empty());
}

TEST(Geometry, StrokeSharpTurnsBevelAndShortSegmentsStayCovered) {
  geom::StrokeStyle style;
  style.startWidth = style.endWidth = 1;
  // A near U-turn: a miter would reach far out, so the joint is bevelled.
  const std::vector<Vec2> hairpin{{0, 0}, {10, 0}, {0, 0.5f}};
  // The arms are under 3 degrees apart, so a miter of half width 0.5 would reach about 20 units
  // past the tip. With a bevel nothing goes further than the half width, x = 10.5.
  geom::Mesh2D m = geom::Stroke(hairpin, style);
  ASSERT_FALSE(m.empty());
  for (Vec2 v : m.positions) EXPECT_LE(v.x, 10.5f + 1e-4f);
  // Segments shorter than the half width at a sharp corner still cover the corner.
  const std::vector<Vec2> tight{{0, 0}, {0.2f, 0}, {0.2f, 0.2f}, {0, 0.2f}};
  style.cornerVertices = 4;
  geom::Mesh2D t = geom::Stroke(tight, style);
  EXPECT_TRUE(MeshCovers(t, {0.2f, 0}));
  // This point is about 0.41 from the corner (0.2, 0), inside the half width of 0.5 although
  // further away than the 0.2 length of the segments.
  EXPECT_TRUE(MeshCovers(t, {0.6f, -0.1f}));
  for (Vec2 v : t.positions) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

// ---------------------------------------------------------------------------------------
// Polygons

TEST(Geometry, TriangulatesConcavePolygonsIntoTheirArea) {
  struct Case {
    const char* name;
    std::vector<Vec2> poly;
    size_t triangles;  // expected count; 0 to skip
  };
  // A simple polygon of n distinct corners splits into n - 2 triangles: the L has 6 corners and
  // gives 4. The repeated vertex case lists 6 points but has 4 distinct ones, so 2. With collinear
  // points the count depends on how they are treated, so it is skipped.
  const std::vector<Case> cases = {
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2},
      {"L", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, 4},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 10},
      {"star", {{0, 3}, {0.7f, 1}, {3, 1}, {1.2f, -0.4f}, {1.9f, -2.6f}, {0, -1.2f}, {-1.9f, -2.6f}, {-1.2f, -0.4f}, {-3, 1}, {-0.7f, 1}}, 8},
      {"clockwise arrow", {{0, 0}, {0, 2}, {2, 2}, {2, 3}, {4, 1}, {2, -1}, {2, 0}}, 5},
      {"collinear points", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}, 0},
      {"repeated vertex", {{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, 2},
      {"spiral", {{0, 0}, {6, 0}, {6, 6}, {1, 6}, {1, 2}, {4, 2}, {4, 4}, {3, 4}, {3, 3}, {2, 3}, {2, 5}, {5, 5}, {5, 1}, {0, 1}}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(geom::IsSimple(c.poly));
    std::vector<int> tris = geom::Triangulate(c.poly);
    ASSERT_EQ(tris.size() % 3, 0u);
    if (c.triangles) {
      EXPECT_EQ(tris.size() / 3, c.triangles);
    }
    // The area alone could match by accident with a wrong split. Together with the winding and
    // centroid checks below, it shows that the triangles fill the polygon and stay inside it.
    EXPECT_NEAR(geom::TrianglesArea(c.poly, tris), geom::Area(c.poly), 1e-4 * geom::Area(c.poly));
    for (size_t i = 0; i < tris.size(); i += 3) {
      // The indices refer to the input list as given, repeated points included. The third corner
      // is called d because c is the current case.
      Vec2 a = c.poly[tris[i]], b = c.poly[tris[i + 1]], d = c.poly[tris[i + 2]];
      // Triangles come out counter-clockwise even for the clockwise input, and a strict comparison
      // also rejects triangles of zero area.
      EXPECT_GT(geom::Cross(a, b, d), 0) << "triangle " << i / 3 << " not counter-clockwise or degenerate";
      Vec2 centroid = (a + b + d) / 3;
      EXPECT_TRUE(geom::PointInPolygon(centroid, c.poly)) << "triangle " << i / 3 << " outside";
    }
  }
  // Two points, or three on one line, enclose no area: the answer is an empty list.
  EXPECT_TRUE(geom::Triangulate(std::vector<Vec2>{{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(geom::Triangulate(std::vector<Vec2>{{0, 0}, {1, 1}, {2, 2}}).empty());
}

TEST(Geometry, AreaOrientationPointInPolygonAndShapeTests) {
  const std::vector<Vec2> l{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
  // The lower bar is 3 by 1 and the upright above it 1 by 2, together 5. Listing the corners in
  // reverse only flips the sign.
  EXPECT_NEAR(geom::SignedArea(l), 5, 1e-6);
  std::vector<Vec2> cw(l.rbegin(), l.rend());
  EXPECT_NEAR(geom::SignedArea(cw), -5, 1e-6);
  EXPECT_TRUE(geom::IsCounterClockwise(l));
  EXPECT_FALSE(geom::IsCounterClockwise(cw));
  Vec2 c = geom::Centroid(std::vector<Vec2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  EXPECT_TRUE(NearV(c, {1, 1}, 1e-5f));

  struct Case {
    Vec2 p;
    bool inside;
  };
  for (const Case& k : {Case{{0.5f, 0.5f}, true}, Case{{2, 2}, false}, Case{{2.5f, 0.5f}, true}, Case{{0.5f, 2.5f}, true},
                        Case{{3, 0.5f}, true} /* on an edge */, Case{{1, 1}, true} /* reflex vertex */,
                        Case{{-0.1f, 1}, false}, Case{{1.5f, 1.5f}, false}}) {
    // Each point is tested against both windings, because the answer must not depend on the order
    // of the corners. Points on the boundary count as inside.
    EXPECT_EQ(geom::PointInPolygon(k.p, l), k.inside) << k.p.x << "," << k.p.y;
    EXPECT_EQ(geom::PointInPolygon(k.p, cw), k.inside) << k.p.x << "," << k.p.y;
  }

  EXPECT_TRUE(geom::IsSimple(l));
  EXPECT_FALSE(geom::IsSimple(std::vector<Vec2>{{0, 0}, {2, 2}, {2, 0}, {0, 2}}));  // bow tie
  EXPECT_FALSE(geom::IsSimple(std::vector<Vec2>{{0, 0}, {4, 0}, {4, 2}, {2, 0}, {0, 2}}));  // touches an edge
  EXPECT_FALSE(geom::IsConvex(l));
  // The point (2, 1) lies on a straight side: a corner without a turn does not make the shape
  // concave.
  EXPECT_TRUE(geom::IsConvex(std::vector<Vec2>{{0, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}}));
  // All five corners of this star turn the same way, so checking turn directions alone would call
  // it convex. It has to be rejected because it winds around twice.
  EXPECT_FALSE(geom::IsConvex(std::vector<Vec2>{{0, 3}, {1, -2}, {-2, 1}, {2, 1}, {-1, -2}}));  // pentagram
}

TEST(Geometry, SegmentIntersections) {
  struct Case {
    const char* name;
    Vec2 a, b, c, d;
    std::optional<Vec2> at;
  };
  // Touching ends count as a hit. In the collinear overlap the segments share x 2 to 4, and the
  // expected answer is one end of that stretch, (2, 0).
  const std::vector<Case> cases = {
      {"cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, Vec2{1, 1}},
      {"touch at end", {0, 0}, {1, 0}, {1, 0}, {1, 5}, Vec2{1, 0}},
      {"T junction", {0, 0}, {4, 0}, {2, -1}, {2, 0}, Vec2{2, 0}},
      {"apart", {0, 0}, {1, 0}, {2, 1}, {2, 5}, std::nullopt},
      {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, std::nullopt},
      {"collinear overlap", {0, 0}, {4, 0}, {6, 0}, {2, 0}, Vec2{2, 0}},
      {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, std::nullopt},
      {"would cross if longer", {0, 0}, {1, 1}, {0, 4}, {4, 0}, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto got = geom::SegmentIntersection(k.a, k.b, k.c, k.d);
    ASSERT_EQ(got.has_value(), k.at.has_value());
    if (got) {
      EXPECT_TRUE(NearV(*got, *k.at, 1e-5f));
    }
    // Asks the yes or no version with the segments swapped, so neither the order nor the choice of
    // function may change the answer.
    EXPECT_EQ(geom::SegmentsIntersect(k.c, k.d, k.a, k.b), k.at.has_value());
  }
  EXPECT_NEAR(geom::DistanceToSegment({2, 3}, {0, 0}, {4, 0}), 3, 1e-6);
  // The point projects past the end of the segment, so the distance is taken to (4, 0): sides 3
  // and 4 give 5.
  EXPECT_NEAR(geom::DistanceToSegment({7, 4}, {0, 0}, {4, 0}), 5, 1e-6);
}

TEST_F(WorldTest, MeshRendererFillsConcavePolygonAndRetriangulatesOnChange) {
  auto* g = GameObject::Create("poly");
  g->transform().SetPosition({1, 0, 0});
  auto* mesh = g->AddComponent<MeshRenderer2D>();
  mesh->points = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
  mesh->color = {0, 1, 0, 1};
  // Six corners make 4 triangles, so 12 indices.
  EXPECT_EQ(mesh->triangles().size(), 12u);
  geom::Mesh2D m = mesh->BuildMesh();
  EXPECT_NEAR(MeshArea(m), 5, 1e-5);
  EXPECT_TRUE(MeshCovers(m, {1.5f, 2.5f}));   // world space: moved by the object
  EXPECT_FALSE(MeshCovers(m, {2.5f, 2.5f}));  // the notch

  // Only the field is assigned and no refresh is called, so triangles() has to notice by itself
  // that its earlier result is out of date.
  mesh->points = {{0, 0}, {1, 0}, {1, 1}};
  EXPECT_EQ(mesh->triangles().size(), 3u);

  mesh->outline = true;
  mesh->outlineWidth = 0.2f;
  mesh->fill = false;
  m = mesh->BuildMesh();
  // In local space this is (0.7, 0.3), about 0.3 from the three sides, while the outline reaches
  // only 0.1 to either side of an edge.
  EXPECT_FALSE(MeshCovers(m, {1.7f, 0.3f}));  // the middle of the triangle is not filled
  EXPECT_TRUE(MeshCovers(m, {1.5f, 0}));      // on an edge

  Camera* cam = MakeCamera("cam", {0, 0, -10}, 5);
  cam->clearFlags = CameraClearFlags::Nothing;
  DrawList list;
  world::CollectWorld({200, 100}, list);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].image, nullptr);
  // Drawing hands over the vertices of BuildMesh one for one, and as there is no image the
  // triangles are plain colour.
  EXPECT_EQ(list.commands()[0].vertices.size(), m.positions.size());
}

// ---------------------------------------------------------------------------------------
// Particles

TEST_F(WorldTest, ParticleBurstLifetimeAndMaxParticles) {
  auto* p = GameObject::Create("fx")->AddComponent<ParticleSystem2D>();
  EXPECT_TRUE(p->isPlaying());  // playOnAwake
  p->emissionRate = 0;
  p->burstCount = 25;
  p->startLifetime = 0.5f;
  // A step of zero length still emits the burst that is due at time 0, without ageing it.
  p->Simulate(0);
  EXPECT_EQ(p->particleCount(), 25u);
  p->Simulate(0.25f);
  EXPECT_EQ(p->particleCount(), 25u);
  // The two quarters add up to exactly 0.5, so a particle whose age equals its lifetime is already
  // gone.
  p->Simulate(0.25f);
  EXPECT_EQ(p->particleCount(), 0u);  // lifetime reached

  struct Case {
    const char* name;
    int burst;
    float rate;
    int max;
    float seconds;
    size_t expected;
  };
  for (const Case& c : {Case{"burst over max", 100, 0, 30, 0.5f, 30}, Case{"rate", 0, 10, 1000, 1, 10},
                        Case{"rate over max", 0, 1000, 50, 1, 50}, Case{"burst and rate", 5, 4, 1000, 1, 9}}) {
    SCOPED_TRACE(c.name);
    // Passing true also removes the live particles, which a plain Stop leaves alone. Without it,
    // counts would carry over from one case to the next.
    p->Stop(true);
    p->burstCount = c.burst;
    p->emissionRate = c.rate;
    p->maxParticles = c.max;
    p->startLifetime = 100;
    p->Play();
    // At 10 per second each quarter step is due 2.5 particles. The fraction has to be carried
    // over: rounding down in every step would end at 8, not 10.
    for (int i = 0; i < 4; ++i) p->Simulate(c.seconds / 4);
    EXPECT_EQ(p->particleCount(), c.expected);
  }
}

TEST_F(WorldTest, ParticleCyclesStopAndMotion) {
  auto* g = GameObject::Create("fx");
  g->transform().SetPosition({1, 2, 0});
  auto* p = g->AddComponent<ParticleSystem2D>();
  // The system starts playing when it is added, so it is stopped until its settings are in place.
  p->Stop();
  p->emissionRate = 0;
  p->burstCount = 3;
  p->duration = 1;
  p->startLifetime = 100;

  // Looping: a burst at the start of every cycle.
  p->Play();
  p->Simulate(0);
  EXPECT_EQ(p->particleCount(), 3u);
  p->Simulate(1);
  EXPECT_EQ(p->particleCount(), 6u);
  // This one step goes from 1 to 3.5 and crosses the cycle starts at 2 and 3. Both bursts must
  // fire, 6 + 2 * 3 = 12, and the time within the cycle wraps to 0.5.
  p->Simulate(2.5f);
  EXPECT_EQ(p->particleCount(), 12u);
  EXPECT_NEAR(p->time(), 0.5f, 1e-5);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  p->Simulate(3);
  EXPECT_EQ(p->particleCount(), 12u);  // live particles finish
  EXPECT_TRUE(p->IsAlive());
  p->Clear();
  EXPECT_FALSE(p->IsAlive());

  // Not looping: one cycle, then it stops by itself.
  p->looping = false;
  p->Play();
  p->Simulate(0.5f);
  // The step ends at 1.5, past the single cycle of 1 second. A looping system would have fired a
  // second burst at 1.
  p->Simulate(1);
  EXPECT_FALSE(p->isPlaying());
  p->Simulate(5);
  EXPECT_EQ(p->particleCount(), 3u);

  // Motion from the emitter, with gravity; size and colour over life.
  p->Stop(true);
  p->burstCount = 1;
  p->direction = 0;
  p->spread = 0;
  p->startSpeedMin = p->startSpeedMax = 2;
  p->gravity = {0, -10};
  p->startLifetime = 1;
  p->startSize = 0.4f;
  p->sizeOverLifetimeStart = 1;
  p->sizeOverLifetimeEnd = 0;
  p->colorOverLifetimeStart = {1, 1, 1, 1};
  p->colorOverLifetimeEnd = {1, 1, 1, 0};
  p->Play();
  p->Simulate(0);
  ASSERT_EQ(p->particleCount(), 1u);
  EXPECT_TRUE(NearV(p->particles()[0].position, {1, 2}));
  p->Simulate(0.5f);
  // A reference into the live list, so it is read before the system is simulated again.
  const auto& q = p->particles()[0];
  EXPECT_TRUE(NearV(q.velocity, {2, -5}));
  // The velocity is updated first and the new value then moves the particle: y = 2 - 5 * 0.5 =
  // -0.5. The exact parabola would give 0.75, so this number fixes both the order of the update
  // and the single step.
  EXPECT_TRUE(NearV(q.position, {2, -0.5f}));
  // At age 0.5 of a lifetime of 1, size and alpha are halfway between their start and end values:
  // 0.4 * 0.5 = 0.2.
  EXPECT_NEAR(p->SizeOf(q), 0.2f, 1e-5);
  EXPECT_NEAR(p->ColorOf(q).a, 0.5f, 1e-5);
  ASSERT_TRUE(p->bounds());
  EXPECT_NEAR(p->bounds()->width, 0.2f, 1e-5);

  // Flat squares: one quad per particle.
  p->roundParticles = false;
  Camera* cam = MakeCamera("cam", {0, 0, -10}, 5);
  DrawList list;
  p->Draw(world::MakeView(*cam, 200, 100), list);
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].image, nullptr);
  EXPECT_EQ(list.commands()[0].vertices.size(), 4u);
  // Vertices 0 and 1 span the width of the square: 0.2 units at 10 pixels per unit is 2 pixels.
  EXPECT_NEAR(list.commands()[0].vertices[1].pos.x - list.commands()[0].vertices[0].pos.x, 2, 1e-4);
}

TEST_F(WorldTest, ParticlesSimulateEachFrameOnGameTime) {
  auto* p = GameObject::Create("fx")->AddComponent<ParticleSystem2D>();
  p->emissionRate = 0;
  p->burstCount = 4;
  p->startLifetime = 0.3f;
  eng.Step(0.1);
  EXPECT_EQ(p->particleCount(), 4u);
  Time::SetTimeScale(0);
  // Ten frames of 0.1 are far longer than the 0.3 lifetime, so the particles survive only if
  // scaled time is what ages them.
  for (int i = 0; i < 10; ++i) eng.Step(0.1);
  EXPECT_EQ(p->particleCount(), 4u);  // paused game time does not age them
  // Time runs again before the next part, so that being inactive is the only thing that can keep
  // the particles alive there.
  Time::SetTimeScale(1);
  p->gameObject()->SetActive(false);
  for (int i = 0; i < 10; ++i) eng.Step(0.1);
  EXPECT_EQ(p->particleCount(), 4u);  // inactive systems do not run
  p->gameObject()->SetActive(true);
  for (int i = 0; i < 4; ++i) eng.Step(0.1);
  EXPECT_EQ(p->particleCount(), 0u);
}

// ---------------------------------------------------------------------------------------
// Registration

TEST_F(WorldTest, TemplatesCarryCameraAndRendererFields) {
  world::RegisterComponents();  // idempotent
  for (const char* name : {"Camera", "SpriteRenderer", "LineRenderer", "MeshRenderer2D", "ParticleSystem2D"})
    EXPECT_TRUE(ComponentRegistry::Find(name)) << name;
  // The index is needed to build the expected mask below, since the template refers to the layer
  // by name.
  const int outUi = Layers::Define("OutUI");
  Json node = Json::parse(R"({
    "name": "root", "tag": "MainCamera",
    "components": [
      {"type": "Camera", "orthographicSize": 7, "viewport": [0, 0.02, 1, 0.96], "depth": 2,
       "backgroundColor": "FF000080", "clearFlags": "Depth", "cullingMask": ["Default", "OutUI"]}
    ],
    "children": [
      {"name": "sprite", "components": [{"type": "SpriteRenderer", "sprite": "builtin/white", "color": "00FF00FF",
        "flipX": true, "drawMode": "Sliced", "size": [3, 2], "sortingLayerName": "Default", "sortingOrder": 4}]},
      {"name": "line", "components": [{"type": "LineRenderer", "points": [[0, 0], [1, 0]], "width": 0.3,
        "endWidth": 0.1, "color": "0000FFFF", "numCornerVertices": 3, "loop": true}]},
      {"name": "mesh", "components": [{"type": "MeshRenderer2D", "points": [[0, 0], [1, 0], [0, 1]], "outline": true}]},
      {"name": "fx", "components": [{"type": "ParticleSystem2D", "burstCount": 7, "playOnAwake": false,
        "gravity": [0, -3]}]}
    ]})");
  GameObject* root = Template::Instantiate(node);
  ASSERT_TRUE(root);
  auto* cam = root->GetComponent<Camera>();
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->orthographicSize, 7);
  EXPECT_EQ(cam->viewport, (Rect{0, 0.02f, 1, 0.96f}));
  EXPECT_EQ(cam->depth, 2);
  // Colour strings are read as red, green, blue and alpha, two hex digits each, so the final 80 is
  // 128 of 255.
  EXPECT_NEAR(cam->backgroundColor.a, 128 / 255.f, 1e-3);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Depth);
  // Names in the list become bits, and a layer that is not listed stays off.
  EXPECT_EQ(cam->cullingMask.bits, (1u << 0) | (1u << outUi));
  EXPECT_EQ(Camera::main(), cam);

  auto* s = root->Find("sprite")->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->spriteName, "builtin/white");
  EXPECT_TRUE(s->sprite());
  EXPECT_TRUE(s->flipX);
  EXPECT_EQ(s->drawMode, SpriteDrawMode::Sliced);
  EXPECT_EQ(s->size, (Vec2{3, 2}));
  EXPECT_EQ(s->sortingOrder, 4);
  EXPECT_EQ(s->color, (Color{0, 1, 0, 1}));

  auto* l = root->Find("line")->GetComponent<LineRenderer>();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->points.size(), 2u);
  EXPECT_FLOAT_EQ(l->startWidth, 0.3f);
  EXPECT_FLOAT_EQ(l->endWidth, 0.1f);  // an explicit end overrides "width"
  // The single "color" entry sets the end colour too, just as "width" would set the end width if
  // "endWidth" were not given.
  EXPECT_EQ(l->endColor, (Color{0, 0, 1, 1}));
  EXPECT_EQ(l->numCornerVertices, 3);
  EXPECT_TRUE(l->loop);

  EXPECT_TRUE(root->Find("mesh")->GetComponent<MeshRenderer2D>()->outline);
  auto* fx = root->Find("fx")->GetComponent<ParticleSystem2D>();
  EXPECT_EQ(fx->burstCount, 7);
  // A system added in code plays at once, so the template's playOnAwake value must be in place
  // before the component wakes up.
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->gravity, (Vec2{0, -3}));

  // Saved and loaded again, the values survive.
  GameObject* copy = Template::Instantiate(Template::Save(root));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetComponent<Camera>()->cullingMask.bits, cam->cullingMask.bits);
  EXPECT_EQ(copy->GetComponent<Camera>()->clearFlags, CameraClearFlags::Depth);
  // The end width differs from the start width, so this holds only if saving keeps the two apart.
  EXPECT_FLOAT_EQ(copy->Find("line")->GetComponent<LineRenderer>()->endWidth, 0.1f);
  EXPECT_EQ(copy->Find("sprite")->GetComponent<SpriteRenderer>()->spriteName, "builtin/white");
}

// ---------------------------------------------------------------------------------------
// Through the render system to pixels

TEST_F(WorldTest, RendersSpriteAndLineThroughTheOffscreenBackend) {
  // Matches the fixture's screen size, so screen pixels and output pixels are the same in this
  // test.
  RenderSystem::Install(CreateOffscreenBackend(200, 100));
  ASSERT_TRUE(RenderSystem::Get());
  RenderSystem::Get()->SetClearColor({0, 0, 0, 1});
  // Left half: blue background; ortho 5 over 100 px tall: 10 px per unit; centre (50, 50).
  Camera* left = MakeCamera("left", {0, 0, -10}, 5, {0, 0, 0.5f, 1});
  left->backgroundColor = {0, 0, 1, 1};
  // Right half, drawn after (depth 1): it clears its own half only.
  Camera* right = MakeCamera("right", {100, 0, -10}, 5, {0.5f, 0, 0.5f, 1});
  right->backgroundColor = {1, 1, 0, 1};
  right->depth = 1;

  auto* g = GameObject::Create("sprite");
  g->transform().SetPosition({-2, 2, 0});  // up and left: output around (30, 30)
  auto* s = g->AddComponent<SpriteRenderer>();
  s->SetSprite(SolidSprite(20, 20, 10));  // 2 x 2 units: 20 x 20 px
  s->color = {1, 0, 0, 1};

  auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
  line->points = {{-4, -3}, {4, -3}};  // output row 80, x 10..90
  line->SetWidth(1);                  // 10 px
  line->SetColor({0, 1, 0, 1});

  // One frame runs the whole path, from collecting the world to drawing it, so the pixels can be
  // read straight afterwards.
  eng.Step(1 / 60.0);
  auto px = RenderSystem::Get()->backend().ReadPixels();
  ASSERT_TRUE(px);
  EXPECT_EQ(px->At(30, 30), 0xFF0000FFu);  // sprite centre
  // The sprite covers 20 to 40 in both directions. This pixel lies 2 in from the left and bottom
  // edges, so a wrong scale or offset would show up here.
  EXPECT_EQ(px->At(22, 38), 0xFF0000FFu);  // inside its bottom-left corner
  EXPECT_EQ(px->At(30, 70), 0x0000FFFFu);  // below the sprite: background
  EXPECT_EQ(px->At(50, 80), 0x00FF00FFu);  // the line
  // The line is 10 pixels wide around row 80 and so covers rows 75 to 85.
  EXPECT_EQ(px->At(50, 77), 0x00FF00FFu);
  EXPECT_EQ(px->At(50, 88), 0x0000FFFFu);  // past its half width
  EXPECT_EQ(px->At(150, 50), 0xFFFF00FFu); // the right camera's half
  // The sprite also lies in the right camera's culling range only if moved there.
  g->transform().SetPosition({100, 0, 0});
  // The right camera sits at x = 100 and sees x 95 to 105, so the sprite now lands in the middle
  // of its half at (150, 50) and leaves the left half.
  eng.Step(1 / 60.0);
  px = RenderSystem::Get()->backend().ReadPixels();
  EXPECT_EQ(px->At(150, 50), 0xFF0000FFu);
  EXPECT_EQ(px->At(30, 30), 0x0000FFFFu);
  // The render system is reached through static calls, not through the fixture, so it is taken
  // down here and not left for the next test.
  RenderSystem::Uninstall();
}
