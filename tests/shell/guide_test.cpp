// The tutorial hand: delayed starts, the demonstrations' timing and their loops, and stopping.
#include <gtest/gtest.h>

#include "engine/render/Shapes.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "engine/world/SpriteRenderer.h"
#include "shell/guide/GuideHand.h"

namespace {

// Frames of 0.1 s make the timing easy to read.
engine::testing::TestAppOptions TenthSeconds() {
  engine::testing::TestAppOptions o;
  o.frameStep = 0.1;
  o.render = false;
  return o;
}

class GuideHandTest : public ::testing::Test {
 protected:
  GuideHandTest() : app(TenthSeconds()) {
    RegisterGuideHandComponents();
    engine::GameObject* go = engine::GameObject::Create("Hand");
    go->AddComponent<engine::SpriteRenderer>();
    hand = go->AddComponent<GuideHand>();
    hand->HideHand();
  }
  // Whether the hand is visible in each of the next `frames` frames.
  std::string Timeline(int frames) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
      app.StepFrames(1);
      out += hand->IsHandShown() ? '#' : '.';
    }
    return out;
  }
  engine::testing::TestApp app;
  GuideHand* hand = nullptr;
};

TEST_F(GuideHandTest, ThePressAndDragLoopIsVisibleFourSecondsInEveryFive) {
  hand->StartMoveAnim({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 2);
  EXPECT_TRUE(hand->IsHandShown());
  EXPECT_TRUE(hand->IsAnimRunning());
  // Frame k ends at k * 0.1 s: shown until 4 s, hidden until 5 s, then again.
  const std::string expected = std::string(39, '#') + std::string(10, '.') + std::string(40, '#');
  EXPECT_EQ(Timeline(89), expected);
}

TEST_F(GuideHandTest, TheDragPressesAfterHalfASecondAndMovesAtConstantSpeed) {
  hand->StartMoveAnim({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}}, 2);
  EXPECT_EQ(hand->CurrentFinger(), GuideHand::kFingerNormalSprite);
  app.StepSeconds(0.6);
  EXPECT_EQ(hand->CurrentFinger(), GuideHand::kFingerClickSprite);
  EXPECT_NEAR(hand->transform().position().x, 0, 1e-4);
  // The move starts 1 s in (press at 0.5 s, then 0.5 s more) and covers 4 units in 2 s.
  app.StepSeconds(0.9);  // 0.5 s of the move: 1 unit along
  EXPECT_NEAR(hand->transform().position().x, 1, 0.05);
  app.StepSeconds(1.0);  // 1.5 s: 3 units, at the corner
  EXPECT_NEAR(hand->transform().position().x, 3, 0.05);
  EXPECT_NEAR(hand->transform().position().y, 0, 0.05);
  app.StepSeconds(0.5);
  EXPECT_NEAR(hand->transform().position().x, 3, 1e-3);
  EXPECT_NEAR(hand->transform().position().y, 1, 1e-3);
  app.StepSeconds(0.6);
  EXPECT_EQ(hand->CurrentFinger(), GuideHand::kFingerNormalSprite);
}

TEST_F(GuideHandTest, TheTapLoopRepeatsEveryDurationPlusASecond) {
  hand->StartTapAnim({5, 5, 0}, 0.9f);
  EXPECT_EQ(hand->transform().position().x, 5);
  // 0.9 s shown (pressing from 0.3 to 0.6 s), 1 s hidden, and again.
  EXPECT_EQ(Timeline(29), std::string(8, '#') + std::string(10, '.') + std::string(9, '#') + "..");
}

TEST_F(GuideHandTest, StoppingDuringTheDelayPreventsTheStart) {
  hand->StartMoveAnimCoroutine({{0, 0, 0}, {1, 0, 0}}, 1, 0.5f);
  app.StepSeconds(0.3);
  EXPECT_FALSE(hand->IsHandShown());
  hand->StopGuideAnim();
  EXPECT_EQ(Timeline(30), std::string(30, '.'));
  EXPECT_FALSE(hand->IsAnimRunning());
}

TEST_F(GuideHandTest, StoppingBetweenRepetitionsPreventsTheNext) {
  hand->StartOnlyMoveAnim({{0, 0, 0}, {1, 0, 0}}, 1);  // 2 s long, then 1 s hidden
  app.StepSeconds(2.3);
  EXPECT_FALSE(hand->IsHandShown());
  hand->StopGuideAnim();
  EXPECT_FALSE(hand->IsAnimRunning());
  EXPECT_EQ(Timeline(30), std::string(30, '.'));
}

TEST_F(GuideHandTest, StopHidesTheHandAtOnceAndEndsTheDemonstration) {
  hand->StartMoveAnimCoroutine({{0, 0, 0}, {1, 0, 0}}, 1, 0.2f);
  app.StepSeconds(0.5);
  EXPECT_TRUE(hand->IsHandShown());
  EXPECT_TRUE(hand->IsAnimRunning());
  hand->StopGuideAnim();
  EXPECT_FALSE(hand->IsHandShown());
  EXPECT_FALSE(hand->IsAnimRunning());
  EXPECT_EQ(Timeline(40), std::string(40, '.'));
}

TEST_F(GuideHandTest, AHandInACanvasTintsItsImage) {
  auto ui = engine::ui::CreateUiRoot();
  engine::GameObject* go = engine::GameObject::Create("UiHand", ui.canvasObject, true);
  auto* image = go->AddComponent<engine::ui::Image>();
  auto* uiHand = go->AddComponent<GuideHand>();
  uiHand->StartTapAnim({100, 200, 0}, 0.6f);
  EXPECT_EQ(image->color, engine::Color::White());
  EXPECT_EQ(image->spriteName(), GuideHand::kFingerNormalSprite);
  EXPECT_NE(engine::Sprites::Get(GuideHand::kFingerNormalSprite), nullptr);
  uiHand->StopGuideAnim();
  EXPECT_EQ(image->color.a, 0);
}

TEST_F(GuideHandTest, AnEmptyPathBuildsNothing) {
  EXPECT_EQ(hand->StartMoveAnim({}, 1), nullptr);
  EXPECT_FALSE(hand->IsAnimRunning());
}

}  // namespace
