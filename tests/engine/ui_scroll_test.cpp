/*
 * Drives a vertical ScrollRect with simulated pointer input and reads back the content's anchored
 * y. The content is 1200 high in a 400 high viewport and hangs from its top, so y is 0 at the top
 * and 800 at the bottom. SetUp() builds the tree and runs one frame; each test then picks a
 * movement type, drags, and runs further frames where motion goes on after release.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui_fixture.h"

namespace uitest {
namespace {

class UiScroll : public UiTest {
 protected:
  // A 400x400 viewport at (100, 100) with 400x1200 content anchored to its top.
  void SetUp() override {
    view = ImageBox("view", nullptr, 100, 100, 400, 400);
    view->AddComponent<RectMask2D>();
    scroll = view->AddComponent<ScrollRect>();
    content = CreateUiObject("content", view);
    Transform& t = content->transform();
    // Anchors stretched along the viewport's top edge and a pivot at the content's top make y the
    // distance scrolled; a width delta of 0 means the viewport's own width.
    t.SetAnchors({0, 1}, {1, 1});
    t.SetPivot({0.5f, 1});
    t.SetSizeDelta({0, 1200});
    t.SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = false;
    Frame();
  }
  float y() const { return content->transform().anchoredPosition().y; }
  // Presses at (300, fromY), crosses the drag threshold, then moves to toY in one sample.
  void DragTo(float fromY, float toY, bool release = true) {
    Down({300, fromY});
    // This first step of 12 only starts the drag and moves nothing, so the content follows toY -
    // fromY less 12.
    Move({300, fromY + (toY > fromY ? 12.f : -12.f)});
    Move({300, toY});
    if (release) Up({300, toY});
  }

  GameObject* view = nullptr;
  GameObject* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(UiScroll, ClampedContentStaysInsideItsBounds) {
  scroll->movementType = MovementType::Clamped;
  scroll->inertia = false;
  DragTo(300, 120);  // pulls the content down past its top
  EXPECT_FLOAT_EQ(y(), 0);
  DragTo(150, 350);
  EXPECT_NEAR(y(), 188, 0.01);  // 200 past the point where the drag began (12 px in)
  DragTo(120, 480);
  DragTo(120, 480);
  DragTo(120, 480);
  // Each drag would add 480 - 120 - 12 = 348, so 188 grows to 536 and then stops at 1200 - 400 =
  // 800.
  EXPECT_FLOAT_EQ(y(), 800) << "content bottom meets the viewport bottom";
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FLOAT_EQ(y(), 800);
}

TEST_F(UiScroll, ElasticContentSpringsBackOverFrames) {
  scroll->movementType = MovementType::Elastic;
  scroll->elasticity = 0.1f;
  DragTo(300, 120, false);
  float pulled = y();
  EXPECT_LT(pulled, -20) << "a drag pulls past the top";
  // The pointer moved 300 - 120 - 12 = 168 after the drag began.
  EXPECT_GT(pulled, -168) << "but less than the pointer moved";
  Up({300, 120});
  Frame();
  Frame();
  EXPECT_LT(y(), -1) << "the return takes several frames";
  int frames = 0;
  // The limit of 120 frames turns a return that never settles into a failure, not an endless loop.
  for (; frames < 120 && std::fabs(y()) > 0.01f; ++frames) Frame();
  EXPECT_LT(frames, 120);
  EXPECT_NEAR(y(), 0, 0.01);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(y(), 0, 0.01) << "and stays";
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
}

TEST_F(UiScroll, InertiaKeepsMovingAfterReleaseThenStops) {
  scroll->movementType = MovementType::Clamped;
  scroll->inertia = true;
  Down({300, 150});
  for (float yy = 170; yy <= 330; yy += 40) Move({300, yy});
  Up({300, 330});
  float atRelease = y();
  EXPECT_GT(scroll->velocity().y, 0);
  Frame();
  Frame();
  EXPECT_GT(y(), atRelease);
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
  EXPECT_LE(y(), 800);
  // A press stops the motion at once.
  scroll->SetVerticalNormalizedPosition(1);
  scroll->SetVelocity({0, 3000});
  Down({300, 300});
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
  Up({300, 300});
}

TEST_F(UiScroll, NormalizedPositionReadsAndMovesTheContent) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4) << "top";
  std::vector<Vec2> changes;
  scroll->onValueChanged.AddListener([&](Vec2 v) { changes.push_back(v); });
  scroll->SetNormalizedPosition({0, 0});
  EXPECT_NEAR(y(), 800, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
  scroll->SetVerticalNormalizedPosition(0.25f);
  // The normalised value counts from the bottom: (1 - 0.25) * 800.
  EXPECT_NEAR(y(), 600, 1e-3);
  Frame();
  // Two position changes before one frame give a single event with the last value.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0].y, 0.25f, 1e-4);
  // Moving the content by code is read back too.
  content->transform().SetAnchoredPosition({0, 400});
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4);
}

TEST_F(UiScroll, ADragStartedOnAButtonScrollsAndDoesNotClick) {
  GameObject* b = ImageBox("button", content, 50, 1000, 300, 150);  // near the content's top
  int clicks = 0;
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  scroll->movementType = MovementType::Clamped;
  scroll->inertia = false;
  Frame();
  Click({250, 430});
  EXPECT_EQ(clicks, 1);
  // The button follows the content up to 338..488, so the release at 480 is still on it; the drag
  // alone must hold back the click. The content moves 480 - 430 - 12 = 38.
  DragTo(430, 480);
  EXPECT_EQ(clicks, 0 + 1);
  EXPECT_NEAR(y(), 38, 0.01);
}

}  // namespace
}  // namespace uitest
