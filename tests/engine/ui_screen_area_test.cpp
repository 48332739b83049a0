// The Screen drawn into a part of the output (bars beside a portrait screen in a wide
// output), and particle systems inside a UI tree drawn with their canvas.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleSystem2D.h"
#include "tests/engine/ui_fixture.h"

namespace uitest {
namespace {

constexpr uint32_t kBlack = 0x000000FF, kWhite = 0xFFFFFFFF, kRed = 0xFF0000FF, kBlue = 0x0000FFFF;

// A 540x960 Screen in the middle of a 1280x960 output: bars 370 pixels wide on each side.
class ScreenArea : public UiTest {
 protected:
  ScreenArea() {
    Screen::SetSize(540, 960);
    RenderSystem::Install(CreateOffscreenBackend(1280, 960));
    RenderSystem::Get()->SetClearColor(Color::Black());
    RenderSystem::Get()->SetScreenArea({370, 0, 540, 960});
  }
  ~ScreenArea() override { RenderSystem::Uninstall(); }
  std::shared_ptr<engine::Image> Pixels() { return RenderSystem::Get()->backend().ReadPixels(); }
  // An image far larger than the canvas: whatever it covers outside the Screen is a fault.
  GameObject* Backdrop(Color c) {
    GameObject* g = ImageBox("backdrop", nullptr, -3000, -3000, 8000, 8000);
    g->GetComponent<Image>()->color = c;
    return g;
  }
};

TEST_F(ScreenArea, TheUiDrawsInsideTheScreenAreaAndNotIntoTheBars) {
  Backdrop(Color::White());
  // A red square in the canvas's top-right corner (canvas units; the canvas is 1080 wide).
  ImageBox("corner", nullptr, 980, 1820, 100, 100)->GetComponent<Image>()->color = Color{1, 0, 0, 1};
  Frame();
  auto px = Pixels();
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->At(10, 480), kBlack);
  EXPECT_EQ(px->At(369, 480), kBlack);
  EXPECT_EQ(px->At(911, 480), kBlack);
  EXPECT_EQ(px->At(1270, 10), kBlack);
  EXPECT_EQ(px->At(372, 480), kWhite);
  EXPECT_EQ(px->At(640, 900), kWhite);
  // The corner lands at the area's top-right, half size (540 / 1080).
  EXPECT_EQ(px->At(905, 5), kRed);
  EXPECT_EQ(px->At(855, 5), kWhite);
}

TEST_F(ScreenArea, ACameraClearsAndDrawsOnlyItsPartOfTheScreenArea) {
  GameObject* cam = GameObject::Create("cam");
  auto* c = cam->AddComponent<Camera>();
  c->clearFlags = CameraClearFlags::SolidColor;
  c->backgroundColor = Color{1, 0, 0, 1};
  c->viewport = {0, 0, 0.5f, 1};  // the left half of the Screen
  Frame();
  auto px = Pixels();
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->At(100, 480), kBlack);
  EXPECT_EQ(px->At(380, 480), kRed);
  EXPECT_EQ(px->At(630, 480), kRed);
  EXPECT_EQ(px->At(650, 480), kBlack);
  EXPECT_EQ(px->At(1000, 480), kBlack);
}

// A burst of still blue squares at the emitter, sized in canvas units.
ParticleSystem2D* Burst(GameObject* parent, Vec2 at) {
  GameObject* g = CreateUiObject("fx", parent);
  g->transform().SetAnchors({0, 0}, {0, 0});
  g->transform().SetAnchoredPosition(at);
  auto* p = g->AddComponent<ParticleSystem2D>();
  p->playOnAwake = false;
  p->looping = false;
  p->burstCount = 5;
  p->emissionRate = 0;
  p->startSpeedMin = p->startSpeedMax = 0;
  p->startLifetime = 10;
  p->startSize = 100;
  p->roundParticles = false;
  p->startColor = Color{0, 0, 1, 1};
  p->scaleWithHierarchy = true;
  p->Play();
  return p;
}

TEST_F(ScreenArea, ParticlesInAUiTreeDrawOverTheUiBeforeThemOnce) {
  // A camera too, so the world pass runs: it must leave the UI's particles to the canvas.
  GameObject::Create("cam")->AddComponent<Camera>()->clearFlags = CameraClearFlags::Nothing;
  Backdrop(Color::White());
  ParticleSystem2D* p = Burst(root.canvasObject, {540, 960});
  Frame();
  Frame();
  ASSERT_GT(p->particleCount(), 0u);
  // 100 canvas units at the canvas's scale of one half.
  ASSERT_NE(p->particles().empty(), true);
  EXPECT_FLOAT_EQ(p->SizeOf(p->particles()[0]), 50);
  auto px = Pixels();
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px->At(640, 480), kBlue);
  EXPECT_EQ(px->At(640, 530), kWhite);
  int blueCommands = 0;
  for (const DrawCmd& cmd : RenderSystem::Get()->lastList().commands())
    if (!cmd.vertices.empty() && cmd.vertices[0].color.b > 0.9f && cmd.vertices[0].color.r < 0.1f) ++blueCommands;
  EXPECT_EQ(blueCommands, 1);

  // A UI image after them in the hierarchy covers them; a group's alpha of 0 hides them.
  GameObject* cover = ImageBox("cover", nullptr, 500, 900, 80, 120);
  Frame();
  EXPECT_EQ(Pixels()->At(640, 480), kWhite);
  cover->SetActive(false);
  p->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  Frame();
  EXPECT_EQ(Pixels()->At(640, 480), kWhite);
}

TEST_F(ScreenArea, ParticlesOutsideAUiTreeStillDrawWithTheCameras) {
  auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color::White();
  cam->orthographicSize = 5;
  auto* p = GameObject::Create("fx")->AddComponent<ParticleSystem2D>();
  p->playOnAwake = false;
  p->burstCount = 3;
  p->emissionRate = 0;
  p->startSpeedMin = p->startSpeedMax = 0;
  p->startLifetime = 10;
  p->startSize = 1;
  p->roundParticles = false;
  p->startColor = Color{0, 0, 1, 1};
  p->Play();
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(p->SizeOf(p->particles().at(0)), 1) << "world units unless scaled with the hierarchy";
  EXPECT_EQ(Pixels()->At(640, 480), kBlue);
}

}  // namespace
}  // namespace uitest
