// The ad units' threading: the stand-in network calls back on its worker thread, the units
// hand every call into code above to the main-thread queue, in order, reward before close.
// Built on its own (no engine, no harness) so the same file also runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "services/ads/ATAdManager.h"
#include "services/ads/AdNetwork.h"
#include "services/ads/Message.h"
#include "services/analytics/AnalyticsTool.h"
#include "services/analytics/ThirdSDK.h"

namespace {

constexpr const char* kInter = "i0000000000001";
constexpr const char* kReward = "r0000000000001";

class AdThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    engine::MainThread::Clear();
    adnet::AdNetwork::Get().ResetForTests();
    ATAdManager::Common::GetSingleton()->ResetForTests();
    AnalyticsTool::inst().ClearForTests();
    ATAdManager::SetSettings({"a0000000000001", "0123456789abcdef0123456789abcdef", kReward, kInter});
    adnet::UnitConfig inter{kInter, 0.5, {}};
    adnet::UnitConfig reward{kReward, 0.5, {}};
    adnet::AdNetwork::Get().Configure({inter, reward}, 5);
    main = std::this_thread::get_id();
  }
  void TearDown() override {
    engine::MainThread::Clear();
    adnet::AdNetwork::Get().ResetForTests();
  }
  // One frame: the network's clock moves on (its callbacks run on the worker meanwhile),
  // then the main thread drains what was queued before.
  void Frame() {
    clock += 1.0 / 30.0;
    engine::MainThread::Drain();
    adnet::AdNetwork::Get().Tick(clock);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  double clock = 0;
  std::thread::id main;
};

TEST_F(AdThreads, CallbacksComeFromTheWorkerAndReachTheMainThreadInOrderRewardBeforeClose) {
  ATAdManager::Reward* reward = ATAdManager::Reward::GetSingleton();
  reward->Load("test");
  Frames(20);
  ASSERT_TRUE(reward->isAvaiable());

  struct Call {
    std::string what;
    std::thread::id thread;
    bool flag;
  };
  std::vector<Call> calls;  // written only on the thread that drains the queue
  reward->Show(
      "test",
      [&](bool rewarded) {
        calls.push_back({"reward", std::this_thread::get_id(), rewarded});
      },
      [&] {
        calls.push_back({"close", std::this_thread::get_id(), false});
      },
      [&] {
        calls.push_back({"show", std::this_thread::get_id(), false});
      });
  EXPECT_TRUE(calls.empty()) << "nothing runs inside Show";
  Frames(3);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].what, "show");
  EXPECT_EQ(calls[1].what, "reward");
  EXPECT_TRUE(calls[1].flag);
  EXPECT_EQ(calls[2].what, "close");
  for (const Call& c : calls) EXPECT_EQ(c.thread, main) << c.what;
  // The analytics events of the SDK's callbacks were built on the worker thread.
  bool shown = false;
  for (const auto& e : AnalyticsTool::inst().Snapshot()) shown = shown || e.name == "AD_Show";
  EXPECT_TRUE(shown);
}

TEST_F(AdThreads, EachOutcomeClosesOnceWithItsRewardFlag) {
  struct Case {
    adnet::Outcome outcome;
    int closes;
    bool rewarded;
  } cases[] = {
      {adnet::Outcome::Watched, 1, true},      {adnet::Outcome::ClosedEarly, 1, false},
      {adnet::Outcome::ShowFailed, 1, false},  {adnet::Outcome::PlayFailed, 1, false},
      {adnet::Outcome::NeverCloses, 0, false},
  };
  ATAdManager::Reward* reward = ATAdManager::Reward::GetSingleton();
  for (const Case& c : cases) {
    SCOPED_TRACE(adnet::OutcomeName(c.outcome));
    reward->Load("test");
    Frames(20);
    ASSERT_TRUE(reward->isAvaiable());
    adnet::AdNetwork::Get().SetNextOutcome(c.outcome);
    int closes = 0, rewards = 0;
    bool flag = false;
    reward->Show(
        "test",
        [&](bool r) {
          ++rewards;
          flag = r;
        },
        [&] { ++closes; }, nullptr);
    Frames(5);
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(rewards, c.closes) << "the reward callback runs with every close";
    EXPECT_EQ(flag, c.rewarded);
  }
}

TEST_F(AdThreads, AvailabilityReachesTheBusTwoMainThreadTurnsAfterTheLoadResult) {
  int heard = 0;
  const int id = Message::AddListener(MsgType::ADS_STATE_CHANGE, [&](const std::any& arg) {
    EXPECT_FALSE(arg.has_value());
    ++heard;
  });
  ATAdManager::Reward::GetSingleton()->Load("test");
  // The load request itself: queued once by the unit, once more by the shared unit.
  engine::MainThread::Drain();
  EXPECT_EQ(heard, 0);
  engine::MainThread::Drain();
  EXPECT_EQ(heard, 1);
  Frames(20);
  EXPECT_EQ(heard, 2) << "the load result";
  Message::RemoveListener(MsgType::ADS_STATE_CHANGE, id);
}

TEST_F(AdThreads, ManyThreadsAskAndLoadWhileTheWorkerCallsBack) {
  ATAdManager::Interstitial* inter = ATAdManager::Interstitial::GetSingleton();
  std::atomic<bool> stop{false};
  std::vector<std::thread> askers;
  for (int i = 0; i < 3; ++i)
    askers.emplace_back([&] {
      while (!stop) {
        (void)inter->isAvaiable(kInter);
        (void)ATAdManager::Common::GetSingleton()->LoadTimeMs(kInter);
        (void)ThirdInnerSdk::StatsSDK::inst().DeliveredEvents().size();
      }
    });
  int closes = 0;
  for (int round = 0; round < 10; ++round) {
    inter->Load(kInter, "round");
    Frames(20);
    ASSERT_TRUE(inter->isAvaiable(kInter));
    inter->Show(
        kInter, "round", [&] { ++closes; }, nullptr);
    Frames(3);
  }
  stop = true;
  for (auto& t : askers) t.join();
  EXPECT_EQ(closes, 10);
}

}  // namespace
