/*
 * Checks the lifetime rules of three singleton bases: a plain object, a component that destroys
 * its later copies, and a component that always gets an object of its own. The component tests
 * each create an engine first, since their instances live on game objects.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "framework/Singleton.h"

namespace {

class Plain : public Orvo::Singleton<Plain> {
 public:
  int value = 0;

 private:
  // The constructor is private, so the base can build the instance only as a friend.
  friend class Orvo::Singleton<Plain>;
  Plain() = default;
};

TEST(SingletonTest, CreateTwiceKeepsTheFirst) {
  Plain::Create();
  Plain* first = Plain::Instance();
  first->value = 7;
  Plain::Create();
  EXPECT_EQ(Plain::Instance(), first);
  EXPECT_EQ(Plain::Instance()->value, 7);
}

// Global counters shared by every Manager, so the test sets them to zero before the first instance
// appears.
int gInit = 0, gAwake = 0;
class Manager : public BaseMonoSingleton<Manager> {
 public:
  void Initialize() override { ++gInit; }
  void onAwake() override { ++gAwake; }
};

TEST(SingletonTest, MonoSingletonCreatedOnceAndDuplicateDestroysItself) {
  engine::Engine eng;
  gInit = gAwake = 0;
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject()->name(), "Manager");
  EXPECT_EQ(m->gameObject()->scene(), eng.persistentScene()) << "kept across scene loads";
  EXPECT_EQ(Manager::Instance(), m);

  // A copy that a later scene brings loses: its object is destroyed, its hooks ran once.
  auto* dupObj = engine::GameObject::Create("SceneCopy");
  // A Ref turns false once its object is destroyed, whereas the raw pointer would simply dangle.
  engine::Ref<engine::GameObject> dup(dupObj);
  dupObj->AddComponent<Manager>();
  // The copy runs its hooks too, taking each counter from 1 to 2, and is gone only after the next
  // step.
  EXPECT_EQ(gInit, 2);
  EXPECT_EQ(gAwake, 2);
  eng.Step(0.016);
  EXPECT_FALSE(dup);
  EXPECT_EQ(Manager::Instance(), m);
}

TEST(SingletonTest, QuittingAnswersNullAndCreatesNothing) {
  engine::Engine eng;
  eng.Quit();
  // Counted after Quit, so an instance made by the call below would show as a difference.
  size_t before = eng.liveComponentCount();
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_EQ(eng.liveComponentCount(), before);
}

class Created : public MonoBehaviourSingleton<Created> {};

TEST(SingletonTest, MonoBehaviourSingletonMakesItsOwnObject) {
  engine::Engine eng;
  auto* existing = engine::GameObject::Create("placed");
  existing->AddComponent<Created>();
  Created* c = Created::GetSingleton();
  // A component already placed on another object is not adopted.
  EXPECT_NE(c->gameObject(), existing);
  EXPECT_EQ(c->gameObject()->name(), "Created");
  EXPECT_EQ(Created::GetSingleton(), c);
}

}  // namespace
