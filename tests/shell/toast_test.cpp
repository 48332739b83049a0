// The toast box and the pool of quick messages.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "shell/toast/Toast.h"

namespace {

class ToastTest : public ::testing::Test {
 protected:
  ToastTest() { RegisterShellToastComponents(); }
  static std::string Shown() {
    Toast* t = Toast::toast.get();
    return t && t->messageText ? t->messageText->text : std::string("<none>");
  }
  static int LiveToasts() {
    int n = 0;
    for (Toast* t : engine::Engine::Get().FindObjectsOfType<Toast>(true)) n += !t->IsDestroyPending();
    return n;
  }
  engine::testing::TestApp app;
};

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
  const float narrow = Toast::toast->rectTransform->transform().sizeDelta().x;
  Toast::showToast("a much longer message than before");
  const float wide = Toast::toast->rectTransform->transform().sizeDelta().x;
  EXPECT_GT(wide, narrow + 100);
}

class QuickMessageTest : public ToastTest {
 protected:
  QuickMessageTest() {
    auto ui = engine::ui::CreateUiRoot();
    poolObject = engine::GameObject::Create("QuickMessages", ui.canvasObject, true);
    pool = poolObject->AddComponent<QuickMessageTextPool>();
  }
  int Showing() const {
    int n = 0;
    for (engine::GameObject* g : poolObject->children()) n += g->activeSelf();
    return n;
  }
  engine::GameObject* poolObject = nullptr;
  QuickMessageTextPool* pool = nullptr;
};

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
  EXPECT_EQ(text->img->color.a, text->color.a);
  app.StepSeconds(0.6);
  EXPECT_FALSE(shown->activeSelf());
}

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
