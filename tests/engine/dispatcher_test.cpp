// The main-thread dispatcher's expected results: with fixed delivery a frame waits for the
// results announced before it and runs them in the order they were announced; without it
// a frame takes only what has arrived.
#include "engine/core/Dispatcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

using namespace engine;
using namespace std::chrono_literals;

TEST(DispatcherTest, WithFixedDeliveryAFrameWaitsForEarlierResultsAndRunsThemInOrder) {
  EngineOptions options;
  Engine eng(options);
  ASSERT_TRUE(MainThread::FixedDelivery());
  std::vector<std::string> ran;
  const uint64_t slow = MainThread::Expect();
  const uint64_t fast = MainThread::Expect();
  const uint64_t dropped = MainThread::Expect();
  MainThread::Post([&] { ran.push_back("posted"); });
  const int64_t asked = Time::frameCount();
  std::thread worker([&] {
    MainThread::Fulfil(fast, [&] { ran.push_back("fast"); });
    MainThread::Withdraw(dropped);
    std::this_thread::sleep_for(200ms);
    MainThread::Fulfil(slow, [&] { ran.push_back("slow " + std::to_string(Time::frameCount())); });
  });
  eng.Step(0.016);
  worker.join();
  EXPECT_EQ(ran, (std::vector<std::string>{"posted", "slow " + std::to_string(asked + 1), "fast"}));
  EXPECT_EQ(MainThread::Outstanding(), 0u);
  EXPECT_EQ(MainThread::Pending(), 0u);
}

TEST(DispatcherTest, AResultAnnouncedDuringAFrameWaitsForTheNextOne) {
  Engine eng{EngineOptions{}};
  std::vector<int64_t> ran;
  MainThread::Post([&] {
    const uint64_t t = MainThread::Expect();
    MainThread::Fulfil(t, [&] { ran.push_back(Time::frameCount()); });
  });
  eng.Step(0.016);  // the drain that announces it does not run it
  EXPECT_TRUE(ran.empty());
  eng.Step(0.016);
  EXPECT_EQ(ran, (std::vector<int64_t>{Time::frameCount()}));
}

TEST(DispatcherTest, WithoutFixedDeliveryAFrameTakesOnlyWhatHasArrived) {
  EngineOptions options;
  options.fixedDelivery = false;
  Engine eng(options);
  EXPECT_FALSE(MainThread::FixedDelivery());
  int ran = 0;
  const uint64_t t = MainThread::Expect();
  eng.Step(0.016);  // nothing has arrived: the frame does not wait
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(MainThread::Outstanding(), 1u);
  MainThread::Fulfil(t, [&] { ++ran; });
  eng.Step(0.016);
  EXPECT_EQ(ran, 1);
}

TEST(DispatcherTest, AnEngineEndsWithFixedDeliveryBackOnAndNoResultsLeft) {
  int ran = 0;
  uint64_t late = 0;
  {
    EngineOptions options;
    options.fixedDelivery = false;
    Engine eng(options);
    late = MainThread::Expect();
  }
  EXPECT_TRUE(MainThread::FixedDelivery());
  EXPECT_EQ(MainThread::Outstanding(), 0u);
  Engine next{EngineOptions{}};
  MainThread::Fulfil(late, [&] { ++ran; });  // belongs to the engine that ended: dropped
  next.Step(0.016);
  EXPECT_EQ(ran, 0);
}
