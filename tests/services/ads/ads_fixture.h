// A headless engine with the ad stack over the stand-in network: two test units that load
// in 0.5 s, immediate outcomes, the default ad switches and ten completed levels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/ads/RemoteConfig.h"
#include "data/flow/LevelManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "services/ads/ATAdManager.h"
#include "services/ads/AdNetwork.h"
#include "services/ads/AdPanel.h"
#include "services/ads/AdSettings.h"
#include "services/ads/AdTool.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsTool.h"
#include "services/analytics/ThirdSDK.h"

namespace adstest {

// Gives ad tests a fresh ad stack: singletons are cleared, settings applied, the panel installed
// and the manager started, in that order, and the hooks are put back afterwards. Tests then load
// units, step the clock and read the outcome from the recorded analytics events.
inline constexpr const char* kInter = "i0000000000001";
inline constexpr const char* kReward = "r0000000000001";

class AdStack : public ::testing::Test {
 protected:
  void SetUp() override {
    // These singletons outlive a test, so events and loaded ads from the one before are cleared
    // first.
    adnet::AdNetwork::Get().ResetForTests();
    ATAdManager::Common::GetSingleton()->ResetForTests();
    AnalyticsTool::inst().ClearForTests();
    ThirdInnerSdk::StatsSDK::inst().ClearForTests();
    AdTool::inst().ResetForTests();
    AdSettings s;
    s.appId = "a0000000000001";
    s.appKey = "0123456789abcdef0123456789abcdef";
    s.interstitial = {kInter, 0.5, {}};
    s.reward = {kReward, 0.5, {}};
    s.Apply();
    AdPanel::Install();
    ATAdManager::GetSingleton()->Init();
    RemoteConfig::Instance(std::make_shared<RemoteConfig>());
    AdsManager::CompletedLevels = [] { return 10; };
    ClientVersion::SetIsTestClient(true);
    ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
  }
  void TearDown() override {
    AdsManager::CompletedLevels = [] { return 0; };
    RemoteConfig::Instance(nullptr);
    ClientVersion::SetIsTestClient(false);
    adnet::AdNetwork::Get().ResetForTests();
  }
  // Loads both units and waits for them.
  void LoadBoth() {
    ads->loadInterstitial();
    ads->loadRewardVideo();
    // Each unit needs 0.5 s to load, so one second covers both, which load side by side.
    app.StepSeconds(1);
    ASSERT_TRUE(ads->isInterstitialReady());
    ASSERT_TRUE(ads->isRewardVideoReady());
  }
  // The analytics events of a name, in order.
  static std::vector<AnalyticsTool::Event> Events(const std::string& name) {
    std::vector<AnalyticsTool::Event> out;
    for (auto& e : AnalyticsTool::inst().Snapshot())
      if (e.name == name) out.push_back(e);
    return out;
  }
  static int Shows(const std::string& unit) {
    int n = 0;
    // A comparison counts as 0 or 1, so three events of which two carry this unit give 2.
    for (auto& e : Events("AD_Require")) n += e.Get("adunit") == unit;
    return n;
  }

  // As a member, the engine exists before SetUp and is destroyed after TearDown, so both run with
  // it alive.
  engine::testing::TestApp app;
  AdsManager* ads = nullptr;
};

}  // namespace adstest
