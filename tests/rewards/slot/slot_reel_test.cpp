// The slot machine's weighted draw and one reel's motion under simulated frames.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/config/ServerDataSections.h"
#include "data/prefs/JsonHelper.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "rewards/slot/SlotComponent.h"

namespace {

// Checks the weighted draw on parsed settings, then the motion of a single reel up to its stop on
// the pay line. Weights and rewards are two comma-separated lists matched by position. The reel is
// built from plain objects and moved by calling Step() by hand; AutoScroll() starts a spin towards
// a chosen index, and the finish call reports that index when the state reaches over. The tick
// counter and the time of the last tick are static, shared between reels, so the test that counts
// ticks sets them first.
std::shared_ptr<timedReward> Settings(const char* probability, const char* value) {
  return JsonHelper::Parse<timedReward>(std::string(R"({"time":1,"probability":")") + probability + R"(","value":")" + value +
                                        R"("})");
}

TEST(SlotDraw, AWeightOfZeroNeverWinsAndASingleRewardAlwaysWins) {
  struct Case {
    const char* probability;
    const char* value;
    std::set<int> wins;
  };
  const Case cases[] = {
      {"0,5,5", "coin10,xp20,coin30", {1, 2}},
      {"3,0", "coin10,halfOff", {0}},
      {"7", "coin5", {0}},
      {"0,0,9", "coin1,coin2,xp3", {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.probability);
    auto s = Settings(c.probability, c.value);
    ASSERT_TRUE(s);
    // The fixed seed makes the 300 draws repeatable. With weights 5 and 5 each reward has an even
    // chance per draw, so both are sure to turn up in practice.
    timedReward::Random().seed(11);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
      int idx = -1;
      const TimeRewardItem* item = s->GetLuckReward(idx);
      ASSERT_NE(item, nullptr);
      // The returned pointer and the written index must name the same entry, since the caller may
      // use either.
      EXPECT_EQ(item, &s->GetReward(idx));
      seen.insert(idx);
    }
    // Comparing whole sets checks both sides: no entry of weight zero was drawn, and no other was
    // left out.
    EXPECT_EQ(seen, c.wins);
  }
}

TEST(SlotDraw, ListsWithNothingToDrawAreRefusedWhenRead) {
  // In order: weights that sum to zero, a negative weight, empty lists, and two weights for one
  // reward. The settings still parse, but their reward list comes out empty.
  for (const auto& [probability, value] : std::vector<std::pair<const char*, const char*>>{
           {"0,0", "coin1,coin2"}, {"-1,3", "coin1,coin2"}, {"", ""}, {"1,2", "coin1"}}) {
    SCOPED_TRACE(probability);
    auto s = Settings(probability, value);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->GetRewards().empty());
    // Starts at 0, a valid index, so the -1 below shows that the failed draw wrote it.
    int idx = 0;
    EXPECT_EQ(s->GetLuckReward(idx), nullptr);
    EXPECT_EQ(idx, -1);
  }
}

class Reel : public ::testing::Test {
 protected:
  // A reel window of 1.5 items over a strip of `count` rewards.
  SlotComponent* Make(const char* name, int count = 6) {
    auto* window = engine::GameObject::Create(name, nullptr, true);
    window->transform().SetSizeDelta({230, 300});
    auto* content = engine::GameObject::Create("content", window, true);
    auto* item = engine::GameObject::Create("item", content, true);
    item->transform().SetSizeDelta({230, 200});
    auto* image = engine::GameObject::Create("Image", item, true);
    image->AddComponent<engine::ui::Image>();
    auto* reel = window->AddComponent<SlotComponent>();
    reel->content = engine::Ref<engine::GameObject>(content);
    reel->viewContent = engine::Ref<engine::GameObject>(window);
    reel->prefabItem = engine::Ref<engine::GameObject>(item);
    std::vector<TimeRewardItem> rewards;
    for (int i = 0; i < count; ++i) rewards.push_back({i, i + 1, "coin" + std::to_string(10 * (i + 1))});
    // Comes after the references are set, because the strip is built from the item under the
    // content object.
    reel->InitUI(rewards);
    return reel;
  }
  // Steps 1/30 s frames until the reel is over; the seconds taken, or -1.
  static double RunToStop(SlotComponent* reel, double maxSeconds = 30) {
    for (int f = 0; f < maxSeconds * 30; ++f) {
      // A reel that never started returns 0 and one that does not stop in time returns -1, so
      // callers accept only values above 0.
      if (reel->mSlotState() == SlotState::over) return f / 30.0;
      reel->Step(1.f / 30);
    }
    return -1;
  }
  engine::testing::TestApp app;
};

TEST_F(Reel, EveryRunStopsWithTheChosenItemOnThePayLineAndMakesNoObjects) {
  SlotComponent* reel = Make("reel");
  ASSERT_EQ(reel->caches.size(), 6u);
  const size_t children = reel->content->childCount();
  // Covers both ends of the strip, and 5 twice in a row, where the target already lies on the line
  // when the spin starts.
  for (int target : {3, 0, 5, 5, 1}) {
    SCOPED_TRACE(target);
    std::vector<SlotState> states;
    reel->onStateChanged.Add([&states](SlotState, SlotState now) { states.push_back(now); });
    int finishedWith = -1;
    reel->AutoScroll(target, [&finishedWith](int i) { finishedWith = i; }, true, false);
    const double seconds = RunToStop(reel);
    ASSERT_GT(seconds, 0);
    // 2 s up, 3 s at full speed, 2 s down, then the creep to the line.
    EXPECT_GE(seconds, 7.0);
    EXPECT_EQ(finishedWith, target);
    EXPECT_NEAR(reel->DistanceToPayLine(target), 0.f, 1e-3f);
    EXPECT_EQ(states, (std::vector<SlotState>{SlotState::up, SlotState::loop, SlotState::slow, SlotState::to, SlotState::over}));
    // The child count must not grow from spin to spin: the strip moves the items it has.
    EXPECT_EQ(reel->content->childCount(), children);
    // The listener holds a reference to this pass's vector, so it must be gone before the next
    // pass.
    reel->onStateChanged.Clear();
  }
}

TEST_F(Reel, ShortStripsStopOnThePayLineToo) {
  // One reward (the settings accept it and every spin pays it), two and three.
  for (int count : {1, 2, 3}) {
    SCOPED_TRACE(count);
    SlotComponent* reel = Make("short", count);
    ASSERT_EQ(reel->caches.size(), static_cast<size_t>(count));
    for (int target = 0; target < count; ++target) {
      int finishedWith = -1;
      reel->AutoScroll(target, [&finishedWith](int i) { finishedWith = i; }, true, false);
      ASSERT_GT(RunToStop(reel), 0);
      EXPECT_EQ(finishedWith, target);
      EXPECT_NEAR(reel->DistanceToPayLine(target), 0.f, 1e-3f);
    }
    // The old reel is removed and a frame stepped before the next one is built under the same
    // name.
    engine::GameObject::Destroy(reel->gameObject());
    app.StepFrames(1);
  }
}

TEST_F(Reel, RebuildingTheStripEndsARunningSpinWithoutItsCall) {
  SlotComponent* reel = Make("reel");
  int calls = 0;
  reel->AutoScroll(2, [&calls](int) { ++calls; }, true, false);
  // 60 steps of 1/30 s are 2 s, about the end of the speeding up, so the spin is well under way.
  for (int f = 0; f < 60; ++f) reel->Step(1.f / 30);
  ASSERT_NE(reel->mSlotState(), SlotState::over);
  reel->InitUI(reel->listData);
  EXPECT_EQ(reel->mSlotState(), SlotState::over);
  EXPECT_EQ(reel->speed, 0.f);
  // 30 s is far more than a whole spin needs, so a finish call left over from the old run would
  // have come by now.
  for (int f = 0; f < 30 * 30; ++f) reel->Step(1.f / 30);
  EXPECT_EQ(calls, 0);
}

TEST_F(Reel, AReelWaitsAtFullSpeedUntilItMayStop) {
  SlotComponent* reel = Make("reel");
  bool done = false;
  // The first false withholds leave to stop. With it the reel would slow after 2 + 3 = 5 s; here
  // it is still at full speed after 20 s, until BeginOver().
  reel->AutoScroll(2, [&done](int) { done = true; }, false, false);
  for (int f = 0; f < 20 * 30; ++f) reel->Step(1.f / 30);
  EXPECT_EQ(reel->mSlotState(), SlotState::loop);
  EXPECT_FLOAT_EQ(reel->speed, reel->loopSpeed);
  reel->BeginOver();
  EXPECT_GT(RunToStop(reel), 0);
  EXPECT_TRUE(done);
  EXPECT_NEAR(reel->DistanceToPayLine(2), 0.f, 1e-3f);
}

TEST_F(Reel, TwoReelsOnTheLineWithinATenthOfASecondTickOnce) {
  SlotComponent* a = Make("a");
  SlotComponent* b = Make("b");
  // Both reels come to rest on the same item before the counter is cleared, so ticks from the
  // spins do not count.
  for (SlotComponent* r : {a, b}) {
    r->AutoScroll(4, nullptr, true, false);
    ASSERT_GT(RunToStop(r), 0);
  }
  SlotComponent::ticks = 0;
  SlotComponent::lastAudio = -1;
  a->SetUseAudio(true);
  b->SetUseAudio(true);
  a->UpdateCorners();
  // No app time passes between the two calls, so the second falls within the tenth of a second and
  // stays silent. After 0.2 s the same reel may tick again.
  b->UpdateCorners();
  EXPECT_EQ(SlotComponent::ticks, 1);
  app.StepSeconds(0.2);
  b->UpdateCorners();
  EXPECT_EQ(SlotComponent::ticks, 2);
}

}  // namespace
