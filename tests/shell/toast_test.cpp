// The toast box and the pool of quick messages.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "shell/toast/Toast.h"

namespace {

// Registers the toast components before any box is made. The static helpers read the one current
// box through Toast::toast, which is empty when none is shown.
class ToastTest : public ::testing::Test {
 protected:
  ToastTest() { RegisterShellToastComponents(); }
  static std::string Shown() {
    Toast* t = Toast::toast.get();
    return t && t->messageText ? t->messageText->text : std::string("<none>");
  }
  // Leaves out boxes already marked for destruction, since those can still be found until the
  // engine removes them.
  static int LiveToasts() {
    int n = 0;
    for (Toast* t : engine::Engine::Get().FindObjectsOfType<Toast>(true)) n += !t->IsDestroyPending();
    return n;
  }
  engine::testing::TestApp app;
};

// The last call comes at 2 s, so the box must still be there at 4.9 s and gone at 5.1 s. If the
// wait were not started anew by each call, the box would go at 3 s, only one second after the last
// message.
TEST_F(ToastTest, TheLatestMessageShowsAndTheBoxGoesThreeSecondsAfterTheLastCall) {
  Toast::showToast("one");
  app.StepSeconds(1);
  Toast::showToast("two");
  app.StepSeconds(1);
  Toast::showToast("three");
  EXPECT_EQ(Shown(), "three");
  EXPECT_EQ(LiveToasts(), 1);
  app.StepSeconds(2.9);
  EXPECT_EQ(LiveToasts(), 1);
  EXPECT_EQ(Shown(), "three");
  app.StepSeconds(0.2);
  EXPECT_EQ(LiveToasts(), 0);
  EXPECT_EQ(Toast::toast.get(), nullptr);
  // A later call makes a new box.
  Toast::showToast("four");
  EXPECT_EQ(Shown(), "four");
  EXPECT_EQ(LiveToasts(), 1);
}

TEST_F(ToastTest, TheBoxFitsItsText) {
  Toast::showToast("short");
  // Both widths are read without stepping a frame, so the box must take its new size within the
  // call itself.
  const float narrow = Toast::toast->rectTransform->transform().sizeDelta().x;
  Toast::showToast("a much longer message than before");
  const float wide = Toast::toast->rectTransform->transform().sizeDelta().x;
  EXPECT_GT(wide, narrow + 100);
}

// Adds a message pool below a UI canvas. The base constructor has run by then, so the pool's
// components are registered before one is added.
class QuickMessageTest : public ToastTest {
 protected:
  QuickMessageTest() {
    auto ui = engine::ui::CreateUiRoot();
    poolObject = engine::GameObject::Create("QuickMessages", ui.canvasObject, true);
    pool = poolObject->AddComponent<QuickMessageTextPool>();
  }
  // The pool keeps its messages as children and switches them on and off, so the active children
  // are the ones on screen.
  int Showing() const {
    int n = 0;
    for (engine::GameObject* g : poolObject->children()) n += g->activeSelf();
    return n;
  }
  engine::GameObject* poolObject = nullptr;
  QuickMessageTextPool* pool = nullptr;
};

// Messages go out 0.1 s apart, so the first is still showing when the sixth is asked for at 0.5 s.
// With no free entry left, that one is dropped; it does not wait or push out an older one.
TEST_F(QuickMessageTest, FiveMessagesShowAtOnceAndTheSixthIsDropped) {
  ASSERT_EQ(QuickMessageTextPool::This.get(), pool);
  EXPECT_EQ(pool->freeCount(), 5u);
  EXPECT_EQ(Showing(), 0);
  for (int i = 0; i < 6; ++i) {
    QuickMessageTextPool::PopQuickMessageText("m" + std::to_string(i));
    app.StepSeconds(0.1);
  }
  EXPECT_EQ(Showing(), 5);
  EXPECT_EQ(pool->freeCount(), 0u);
  // The last accepted message went out at 0.4 s and is 1.4 s old by now, so all five must be back
  // in the pool.
  app.StepSeconds(1.2);
  EXPECT_EQ(Showing(), 0);
  EXPECT_EQ(pool->freeCount(), 5u);
}

TEST_F(QuickMessageTest, AMessageRisesAndFadesOutWithinASecond) {
  QuickMessageTextPool::PopQuickMessageText("hello");
  engine::GameObject* shown = nullptr;
  for (engine::GameObject* g : poolObject->children())
    if (g->activeSelf()) shown = g;
  ASSERT_NE(shown, nullptr);
  auto* text = shown->GetComponent<QuickMessageText>();
  EXPECT_EQ(text->text, "hello");
  EXPECT_FLOAT_EQ(shown->transform().sizeDelta().x, 800);
  app.StepSeconds(0.5);
  EXPECT_GT(shown->transform().anchoredPosition().y, 30);
  EXPECT_LT(text->color.a, 0.6f);
  ASSERT_TRUE(text->img);
  // The background must fade together with the text, or an empty box would stay behind it.
  EXPECT_EQ(text->img->color.a, text->color.a);
  app.StepSeconds(0.6);
  EXPECT_FALSE(shown->activeSelf());
}

// The newcomer takes away only its own component: its object stays, without message children, and
// the static reference still points to the first pool.
TEST_F(QuickMessageTest, ASecondPoolRemovesItselfAndKeepsTheFirst) {
  engine::GameObject* other = engine::GameObject::Create("OtherPool", nullptr, true);
  auto* second = other->AddComponent<QuickMessageTextPool>();
  app.StepFrames(1);
  EXPECT_EQ(QuickMessageTextPool::This.get(), pool);
  EXPECT_EQ(other->GetComponent<QuickMessageTextPool>(), nullptr);
  EXPECT_EQ(other->childCount(), 0u);
  (void)second;
}

}  // namespace

namespace {

// The toast as a player sees it: rendered offscreen over an opaque green view that sorts as
// the app's views do (its own canvas on the forward sorting layer), the box's dark pill and
// its white text show at the toast's place, and a long message stays inside the screen.
TEST(ToastPixels, TheToastDrawsItsBoxAndTextOnScreen) {
  engine::testing::TestAppOptions options;
  options.width = 540;
  options.height = 960;
  engine::testing::TestApp app(options);
  RegisterShellToastComponents();
  engine::RenderSystem* rs = engine::RenderSystem::Get();
  ASSERT_NE(rs, nullptr);
  auto ui = engine::ui::CreateUiRoot();
  engine::GameObject* view = engine::ui::CreateUiObject("View", ui.canvasObject);
  view->transform().SetAnchors({0, 0}, {1, 1});
  view->transform().SetSizeDelta({0, 0});
  // The view gets a canvas with its own sorting so that it competes with the toast as a real
  // screen would. A toast sorted below it would be hidden by the green.
  auto* viewCanvas = view->AddComponent<engine::ui::Canvas>();
  viewCanvas->overrideSorting = true;
  viewCanvas->sortingLayerName = "ForwardUI";
  engine::Layers::DefineSortingLayer("ForwardUI");
  viewCanvas->sortingOrder = 100;
  view->AddComponent<engine::ui::Image>()->color = engine::Color(0, 1, 0);
  // The message is long on purpose, so that a box growing with its text without a limit would run
  // past the edges of the 540 pixel frame.
  Toast::showToast("当前关卡未解锁,请挑战关卡或每日挑战获得星星以解锁更多关卡!");
  app.StepFrames(3);
  ASSERT_NE(Toast::toast.get(), nullptr);
  rs->RenderFrame();
  std::shared_ptr<engine::Image> frame = rs->backend().ReadPixels();
  ASSERT_TRUE(frame);
  // The box sits centred at 22% of the height from the bottom.
  const int cy = static_cast<int>(frame->height() * (1 - 0.22f));
  int dark = 0, light = 0;
  for (int y = cy - 20; y <= cy + 20; ++y)
    for (int x = frame->width() / 2 - 90; x <= frame->width() / 2 + 90; ++x) {
      // Pixels are four bytes each and stored row by row, so pixel (x, y) starts at (y * width +
      // x) * 4.
      const uint8_t* p = frame->pixels() + (static_cast<size_t>(y) * frame->width() + x) * 4;
      const int sum = p[0] + p[1] + p[2];
      dark += sum < 3 * 110;
      // A sum above 690 out of 765 counts near-white pixels only.
      light += sum > 3 * 230;
    }
  EXPECT_GT(dark, 1000) << "the toast's box draws no pixel";
  EXPECT_GT(light, 30) << "the toast's text draws no pixel";
  // The box's edges stay on screen: the green view shows at both ends of the toast's row.
  const uint8_t* left = frame->pixels() + static_cast<size_t>(cy) * frame->width() * 4;
  const uint8_t* right = left + (frame->width() - 1) * 4;
  // High green with little red is the bare view, so the toast does not reach this outermost pixel.
  EXPECT_TRUE(left[1] > 200 && left[0] < 60) << "the toast runs off the left edge";
  EXPECT_TRUE(right[1] > 200 && right[0] < 60) << "the toast runs off the right edge";
  // The reference is static while the app is local to the test, so it is dropped before the app
  // goes.
  Toast::toast.reset();
}

}  // namespace
