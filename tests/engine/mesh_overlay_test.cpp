// The mesh renderer's overlay texture: drawn over the fill inside the polygon only, repeating,
// every UV inside the sprite region, and no overlay leaving the drawing as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/world/Camera.h"
#include "engine/world/MeshRenderer2D.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// A 200 x 100 offscreen output and one camera of 10 px a unit centred on the origin: local
// (x, y) of an object at the origin is output pixel (100 + 10x, 50 - 10y).
class MeshOverlayTest : public ::testing::Test {
 protected:
  MeshOverlayTest() {
    Screen::SetSize(200, 100);
    Screen::ClearSafeArea();
    world::RegisterComponents();
    RenderSystem::Install(CreateOffscreenBackend(200, 100));
    RenderSystem::Get()->SetClearColor({0, 0, 0, 1});
    auto* g = GameObject::Create("cam");
    g->transform().SetPosition({0, 0, -10});
    auto* cam = g->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = {0, 0, 1, 1};
    // Eight pixels, four red then four green: the left half of each repeat is red, the right
    // half green.
    Sprite s;
    s.name = "test/overlay";
    s.image = std::make_shared<Image>(8, 1);
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = s.image->pixels() + x * 4;
      p[0] = x < 4 ? 255 : 0;
      p[1] = x < 4 ? 0 : 255;
      p[2] = 0;
      p[3] = 255;
    }
    s.image->Touch();
    s.region = {0, 0, 8, 1};
    Sprites::Register("test/overlay", s);
  }
  ~MeshOverlayTest() override {
    RenderSystem::Uninstall();
    Sprites::ClearCache();
    Screen::SetSize(1080, 1920);
  }

  // An L-shaped (concave) polygon in grey, its object at the origin.
  MeshRenderer2D* MakeL() {
    auto* mesh = GameObject::Create("poly")->AddComponent<MeshRenderer2D>();
    mesh->points = {{-4, -4}, {4, -4}, {4, -2}, {-2, -2}, {-2, 4}, {-4, 4}};
    mesh->color = {0.5f, 0.5f, 0.5f, 1};
    return mesh;
  }

  std::shared_ptr<Image> Frame() {
    eng.Step(1 / 60.0);
    return RenderSystem::Get()->backend().ReadPixels();
  }

  Engine eng;
};

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBackground = 0x0000FFFFu;

double TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
  return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

}  // namespace

TEST_F(MeshOverlayTest, OverlayRepeatsInsideThePolygonOnly) {
  MeshRenderer2D* mesh = MakeL();
  mesh->overlaySprite = "test/overlay";
  mesh->overlayScale = {0.5f, 0.5f};  // one repeat every 2 units: red on [-4, -3), green on [-3, -2), ...
  auto px = Frame();
  ASSERT_TRUE(px);
  // Along the bottom arm (local y = -3, output row 80): red, green, red, green, ...
  const struct {
    float x;
    uint32_t colour;
  } cases[] = {{-3.5f, kRed}, {-2.5f, kGreen}, {-1.5f, kRed}, {-0.5f, kGreen}, {0.5f, kRed}, {3.5f, kGreen}};
  for (const auto& c : cases)
    EXPECT_EQ(px->At(static_cast<int>(100 + 10 * c.x), 80), c.colour) << "local x " << c.x;
  // Up the left arm (local x = -3.5): red at every height.
  EXPECT_EQ(px->At(65, 20), kRed);
  EXPECT_EQ(px->At(65, 45), kRed);
  // Outside: the notch of the L and beyond its ends keep the background.
  EXPECT_EQ(px->At(130, 30), kBackground);
  EXPECT_EQ(px->At(50, 50), kBackground);
  EXPECT_EQ(px->At(145, 80), kBackground);

  // The overlay covers the polygon exactly once, with every UV inside the image.
  DrawList list;
  world::CollectWorld({200, 100}, list);
  const DrawCmd* overlay = nullptr;
  for (const DrawCmd& cmd : list.commands())
    if (cmd.image) overlay = &cmd;
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(overlay->indices.empty());
  ASSERT_EQ(overlay->vertices.size() % 3, 0u);
  double area = 0;
  for (size_t i = 0; i < overlay->vertices.size(); i += 3)
    area += TriangleArea(overlay->vertices[i].pos, overlay->vertices[i + 1].pos, overlay->vertices[i + 2].pos);
  EXPECT_NEAR(area, (8 * 2 + 2 * 6) * 100.0, 1e-2);  // square output pixels
  for (const Vertex& v : overlay->vertices) {
    EXPECT_GE(v.uv.x, 0.f);
    EXPECT_LE(v.uv.x, 1.f);
    EXPECT_GE(v.uv.y, 0.f);
    EXPECT_LE(v.uv.y, 1.f);
  }
}

TEST_F(MeshOverlayTest, TintOffsetAndOutlineOverTheOverlay) {
  MeshRenderer2D* mesh = MakeL();
  mesh->overlaySprite = "test/overlay";
  mesh->overlayScale = {0.5f, 0.5f};
  mesh->overlayOffset = {0.5f, 0};  // shifted half a repeat: green first
  mesh->overlayColor = {1, 1, 1, 0.5f};
  mesh->outline = true;
  mesh->outlineWidth = 0.6f;
  mesh->outlineColor = {1, 1, 1, 1};
  auto px = Frame();
  ASSERT_TRUE(px);
  const uint32_t halfGreenOverGrey = px->At(65, 75);
  EXPECT_NEAR(static_cast<int>(halfGreenOverGrey >> 24), 64, 2);           // red: grey halved
  EXPECT_NEAR(static_cast<int>((halfGreenOverGrey >> 16) & 0xFF), 191, 2);  // green: halfway to full
  EXPECT_EQ(px->At(100, 70), 0xFFFFFFFFu);  // the inner edge: the outline is drawn over the overlay
}

TEST_F(MeshOverlayTest, NoOverlayDrawsWhatItDrewBefore) {
  MeshRenderer2D* mesh = MakeL();
  mesh->outline = true;
  mesh->outlineWidth = 0.3f;
  auto before = Frame();
  DrawList list;
  world::CollectWorld({200, 100}, list);
  // The camera's clear, then the mesh as one untextured command.
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_EQ(list.commands()[1].image, nullptr);
  EXPECT_EQ(list.commands()[1].vertices.size(), mesh->BuildMesh().positions.size());
  // A missing sprite and a polygon past the repeat limit draw no overlay either.
  for (Vec2 scale : {Vec2{1, 1}, Vec2{1000, 1000}}) {
    mesh->overlaySprite = scale.x == 1 ? "test/missing-overlay" : "test/overlay";
    mesh->overlayScale = scale;
    EXPECT_TRUE(mesh->BuildOverlay().vertices.empty());
    auto after = Frame();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->width(), after->width());
    EXPECT_TRUE(std::equal(before->pixels(), before->pixels() + before->width() * before->height() * 4, after->pixels()));
  }
}
