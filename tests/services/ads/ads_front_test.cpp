// The ad policy front and the facade over the stand-in network: rewarded videos and their
// two source-tagged events, the resume interstitial and its guard, the facade's closes and
// reloads, show failures that close, and the ad analytics events.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "services/ads/AdsControllerBase.h"
#include "tests/services/ads/ads_fixture.h"

namespace {

using adstest::AdStack;
using adstest::kInter;
using adstest::kReward;

// One record for each event the front raises. The frame number is kept so that a test can tell
// both how late an event came and whether two events came in the same frame.
struct Heard {
  std::string event, source;
  int64_t frame;
};

class AdsFront : public AdStack {
 protected:
  // The handlers are keyed by this fixture and a number, 1 for completion and 2 for close, so that
  // they can be removed later by an equal key without keeping the lambda. They write into heard,
  // so they must be gone before the fixture is.
  void Listen() {
    ads->onRewardVideoComplete += AdsManager::SourceHandler::Keyed(this, 1, [this](const std::string& s) {
      heard.push_back({"complete", s, engine::Time::frameCount()});
    });
    ads->onRewardVideoClose += AdsManager::SourceHandler::Keyed(this, 2, [this](const std::string& s) {
      heard.push_back({"close", s, engine::Time::frameCount()});
    });
  }
  // Removal matches on the key alone, which is why empty lambdas do here. It also runs for tests
  // that never called Listen, and it comes before the base teardown because it still goes through
  // ads.
  void TearDown() override {
    ads->onRewardVideoComplete -= AdsManager::SourceHandler::Keyed(this, 1, [](const std::string&) {});
    ads->onRewardVideoClose -= AdsManager::SourceHandler::Keyed(this, 2, [](const std::string&) {});
    AdStack::TearDown();
  }
  std::vector<Heard> heard;
};

TEST_F(AdsFront, AWatchedVideoRaisesCompletionThenCloseOnALaterFrameWithItsSource) {
  LoadBoth();
  Listen();
  // Taken before the show, as the starting point for the smallest delay checked below.
  const int64_t asked = engine::Time::frameCount();
  ASSERT_TRUE(ads->showRewardVideo(VideoClickFrom::mission));
  // The guard is set by the show itself, with no frame in between, so a pause caused by the ad
  // already finds it set.
  EXPECT_TRUE(ads->unPauseFromAds());
  EXPECT_EQ(ads->videoFrom(), "mission");
  // Completion and close need at least two frames to get through the queues; the other four are
  // slack.
  app.StepFrames(6);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].event, "complete");
  EXPECT_EQ(heard[1].event, "close");
  EXPECT_EQ(heard[0].source, "mission");
  EXPECT_EQ(heard[1].source, "mission");
  // The "later frame" of the test's name is later than the request. Completion and close
  // themselves arrive in one frame, in that order.
  EXPECT_EQ(heard[0].frame, heard[1].frame);
  EXPECT_GE(heard[0].frame, asked + 2)
      << "worker, then the facade's main-thread turn, then the front's queue";
  // The reward mark does not outlive the close, so it cannot count for the next video.
  EXPECT_FALSE(ads->rewarded());
  // The guard holds 3 s of real time after the close.
  app.StepSeconds(2.5);
  EXPECT_TRUE(ads->unPauseFromAds());
  app.StepSeconds(1);
  EXPECT_FALSE(ads->unPauseFromAds());
}

TEST_F(AdsFront, AVideoClosedEarlyOrFailingRaisesOnlyTheClose) {
  for (adnet::Outcome o :
       {adnet::Outcome::ClosedEarly, adnet::Outcome::ShowFailed, adnet::Outcome::PlayFailed}) {
    SCOPED_TRACE(adnet::OutcomeName(o));
    heard.clear();
    // Each round needs a load of its own, because the show before it used up the video.
    ads->loadRewardVideo();
    app.StepSeconds(1);
    Listen();
    // Set after the load has arrived, so that the outcome governs the show and not the load.
    adnet::AdNetwork::Get().SetNextOutcome(o);
    ASSERT_TRUE(ads->showRewardVideo("preview"));
    app.StepFrames(6);
    // A completion raised by mistake would make this two. The failures still raise the close, so
    // whoever waits for the end of a video is not left waiting.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].event, "close");
    EXPECT_EQ(heard[0].source, "preview");
    EXPECT_FALSE(AdTool::inst().IsShowing()) << "a failed show is released";
    // The next round calls Listen again, so the handlers go now; each round then starts with one
    // handler for each event.
    ads->onRewardVideoComplete -= AdsManager::SourceHandler::Keyed(this, 1, [](const std::string&) {});
    ads->onRewardVideoClose -= AdsManager::SourceHandler::Keyed(this, 2, [](const std::string&) {});
  }
}

TEST_F(AdsFront, NothingReadyAnswersFalseAndChangesNothing) {
  ads->loadRewardVideo();
  app.StepSeconds(1);
  // A first, successful show leaves "shop" as the source. The refused request below asks with
  // "mission", so a source overwritten too early would be seen.
  ASSERT_TRUE(ads->showRewardVideo("shop"));
  app.StepFrames(6);
  // Longer than the 3 s the guard holds after a close; otherwise the later check could not tell an
  // old guard from one set by the refused show.
  app.StepSeconds(4);
  // The close has already reloaded a video. This outcome makes loaded ads expire as well, so that
  // really nothing is ready.
  adnet::AdNetwork::Get().SetNextOutcome(adnet::Outcome::NeverLoads);
  ASSERT_FALSE(ads->isRewardVideoReady());
  EXPECT_FALSE(ads->showRewardVideo("mission"));
  EXPECT_EQ(ads->videoFrom(), "shop");
  EXPECT_FALSE(ads->unPauseFromAds());
  EXPECT_FALSE(ads->showInterstitial());
}

// One return to the game: the completed levels the policy is told of, the seconds spent away and
// whether an interstitial is due. The name becomes the last part of the test's name.
struct ResumeCase {
  const char* name;
  int completed;
  double away;
  bool shown;
};

class ResumeInterstitial : public AdStack, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeInterstitial, ShowsOnlyAfterTheIntervalWithEnoughLevels) {
  const ResumeCase& c = GetParam();
  // The count is captured by value, because the static function can outlive this test's parameter.
  AdsManager::CompletedLevels = [n = c.completed] { return n; };
  LoadBoth();
  // Any value but 0 would do: a shown interstitial sets the counter back to 0, while a refused one
  // must leave the 7 alone.
  LevelManager::currentlevelCompleteCount = 7;
  const int before = Shows(kInter);
  app.Pause(true);
  app.StepSeconds(c.away);
  app.Pause(false);
  // The interstitial comes 0.3 s after the return. The first step ends at 0.2 s, before it, and
  // the second at 0.4 s, after it.
  app.StepSeconds(0.2);
  EXPECT_EQ(Shows(kInter), before) << "not before 0.3 s";
  app.StepSeconds(0.2);
  EXPECT_EQ(Shows(kInter), before + (c.shown ? 1 : 0));
  EXPECT_EQ(LevelManager::currentlevelCompleteCount, c.shown ? 0 : 7);
  if (c.shown) {
    EXPECT_GT(AdsManager::lastInterstitialShowTime, int64_t{1600000000});
  }
  // Only the ThreeLevels case gets here: 6 s away passes the interval and 3 levels fail the gate.
  // After the 4 s pause the interval already refuses, so no line about levels is expected.
  if (!c.shown && c.away >= 5) {
    EXPECT_TRUE(app.LogContains("[TestInfo] 插页广告不显示:未达到云端数据关卡要求"));
  }
  // The interstitial's close raises onInterstitialClose and reloads the next one.
  app.StepSeconds(1);
  EXPECT_TRUE(ads->isInterstitialReady());
}

// The cases stand on both sides of each limit: 3 and 4 levels, 4 and 5.1 s away. The names must be
// unique and made of letters and digits, since GoogleTest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(Cases, ResumeInterstitial,
                         ::testing::Values(ResumeCase{"FourLevelsSixSeconds", 4, 6, true},
                                           ResumeCase{"ThreeLevels", 3, 6, false},
                                           ResumeCase{"ShortPause", 4, 4, false},
                                           ResumeCase{"JustOverTheInterval", 4, 5.1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFront, WhileTheGuardHoldsAReturnShowsNothingAndLoadsNothing) {
  LoadBoth();
  // A video that never closes keeps the guard set.
  adnet::AdNetwork::Get().SetNextOutcome(adnet::Outcome::NeverCloses);
  ASSERT_TRUE(ads->showRewardVideo("shop"));
  app.StepFrames(5);
  // Counted once the show has settled, so that its own events are not taken for work done by the
  // return.
  const int requests = static_cast<int>(Events("AD_Request").size());
  const int shows = Shows(kInter);
  app.Pause(true);
  // Six seconds is past the resume interval, so the time away is not what holds the interstitial
  // back. The guard's 3 s start at a close, and here none comes.
  app.StepSeconds(6);
  app.Pause(false);
  app.StepSeconds(1);
  EXPECT_TRUE(ads->unPauseFromAds());
  EXPECT_EQ(Shows(kInter), shows);
  EXPECT_EQ(static_cast<int>(Events("AD_Request").size()), requests);
}

TEST_F(AdsFront, AReturnWithoutAdsReadyLoadsThem) {
  ads->loadRewardVideo();
  app.StepSeconds(1);
  ASSERT_TRUE(ads->showRewardVideo("shop"));
  app.StepFrames(6);
  app.StepSeconds(4);  // the guard is released; the facade has reloaded the video
  adnet::AdNetwork::Get().SetNextOutcome(adnet::Outcome::NeverLoads);
  adnet::AdNetwork::Get().SetNextOutcome(adnet::Outcome::Watched);  // loads work again, nothing loaded
  const int interLoads = adnet::AdNetwork::Get().loadRequests(kInter);
  const int rewardLoads = adnet::AdNetwork::Get().loadRequests(kReward);
  app.Pause(true);
  // One second is far below the interstitial's interval; loading on return does not wait for it.
  app.StepSeconds(1);
  app.Pause(false);
  // No frame is stepped after the return, so both requests must go out within the resume call
  // itself.
  EXPECT_EQ(adnet::AdNetwork::Get().loadRequests(kInter), interLoads + 1);
  EXPECT_EQ(adnet::AdNetwork::Get().loadRequests(kReward), rewardLoads + 1);
}

TEST_F(AdsFront, TheRewardedSwitchGatesLoadingOnly) {
  ads->loadRewardVideo();
  app.StepSeconds(1);
  auto off = std::make_shared<RemoteConfig>();
  off->is_rewardvideo_open = 0;
  // The test keeps its pointer to this configuration. Changing the field later, without installing
  // it again, is enough, because the front reads the switch at each load.
  RemoteConfig::Instance(off);
  EXPECT_TRUE(ads->showRewardVideo("shop")) << "a loaded video still shows";
  app.StepFrames(6);
  app.StepSeconds(1);
  // Nothing loaded any more (the loaded ads expire), loads working again.
  adnet::AdNetwork::Get().SetNextOutcome(adnet::Outcome::NeverLoads);
  adnet::AdNetwork::Get().SetNextOutcome(adnet::Outcome::Watched);
  // Checked first because a ready video would also keep the request count still, and the next
  // check would then pass without the switch having done anything.
  ASSERT_FALSE(ads->isRewardVideoReady());
  const int loads = adnet::AdNetwork::Get().loadRequests(kReward);
  ads->loadRewardVideo();
  EXPECT_EQ(adnet::AdNetwork::Get().loadRequests(kReward), loads) << "the front loads nothing";
  off->is_rewardvideo_open = 1;
  ads->loadRewardVideo();
  EXPECT_EQ(adnet::AdNetwork::Get().loadRequests(kReward), loads + 1);
}

TEST_F(AdsFront, BannerGatePassesAtFiveLevelsWhileTheInterstitialGatePassesAtFour) {
  AdsManager::CompletedLevels = [] { return 4; };
  LoadBoth();
  ads->showBanner();
  EXPECT_FALSE(ads->bannerVisible());
  EXPECT_TRUE(ads->showInterstitial());
  // The gates ask for the count at each call, so replacing the function takes effect at once: 4
  // levels passed the interstitial only, 5 pass the banner too.
  AdsManager::CompletedLevels = [] { return 5; };
  ads->showBanner();
  EXPECT_TRUE(ads->bannerVisible());
}

// ---- the facade ----

TEST_F(AdStack, ShowIntAdWithNothingReadyClosesBeforeItReturns) {
  int closes = 0;
  // A refused interstitial runs its close callback inside the call, so a caller may put whatever
  // follows the ad there and need not look at the result.
  EXPECT_FALSE(AdTool::inst().ShowIntAd("pos2", [&] { ++closes; }));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(AdTool::inst().IsShowing());
  int calls = 0;
  // A refused video differs: neither callback runs, so the caller has to act on the false result.
  // The frames stepped afterwards would bring out a callback that was merely queued.
  EXPECT_FALSE(AdTool::inst().ShowVideo(
      "x", [&] { ++calls; }, [&] { ++calls; }));
  app.StepFrames(5);
  EXPECT_EQ(calls, 0);
}

TEST_F(AdStack, EveryCloseRequestsTheNextAdWithItsSource) {
  LoadBoth();
  int closes = 0;
  ASSERT_TRUE(AdTool::inst().ShowIntAd("pos3", [&] { ++closes; }));
  EXPECT_TRUE(AdTool::inst().IsShowing());
  bool rewarded = false, closed = false;
  // Accepted while the interstitial is still showing; the two closes are then tracked separately,
  // and IsShowing turns false only after both.
  ASSERT_TRUE(AdTool::inst().ShowVideo(
      "FreeHintView", [&] { rewarded = true; },
      [&] {
        EXPECT_TRUE(rewarded) << "the reward comes first";
        closed = true;
      }));
  app.StepFrames(6);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(rewarded && closed);
  EXPECT_FALSE(AdTool::inst().IsShowing());
  std::vector<std::string> sources;
  // Unit and source are joined into one text so that a match proves both belong to the same
  // request.
  for (auto& e : Events("AD_Request")) sources.push_back(e.Get("adunit") + ":" + e.Get("source"));
  EXPECT_NE(std::find(sources.begin(), sources.end(), std::string(kInter) + ":IntAdClosed"), sources.end());
  EXPECT_NE(std::find(sources.begin(), sources.end(), std::string(kReward) + ":RewardAdClosed"),
            sources.end());
  // While one is ready, a request loads nothing.
  app.StepSeconds(1);
  const int loads = adnet::AdNetwork::Get().loadRequests(kInter);
  AdTool::inst().RequestIntDefault("again");
  EXPECT_EQ(adnet::AdNetwork::Get().loadRequests(kInter), loads);
}

TEST_F(AdStack, APlayFailureFollowedByTheSdkCloseClosesOnce) {
  LoadBoth();
  adnet::AdNetwork::Get().SetNextOutcome(adnet::Outcome::PlayFailed);
  int closes = 0, rewards = 0;
  ASSERT_TRUE(AdTool::inst().ShowVideo(
      "x", [&] { ++rewards; }, [&] { ++closes; }));
  // Enough frames for the second close to arrive as well; stopping earlier could pass before the
  // duplicate was ever delivered.
  app.StepFrames(8);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(app.LogContains("a second close of one reward show is ignored"));
}

// ---- the ad analytics events ----

TEST_F(AdStack, TheAdEventsCarryTheirParameters) {
  // The rewarded unit fails to load with the network's code.
  adnet::UnitConfig failing{kReward, 0.2, {false, "3001", "no fill"}};
  adnet::AdNetwork::Get().Configure({failing}, 5);
  ATAdManager::Interstitial::GetSingleton()->Load(kInter, "");
  ATAdManager::Reward::GetSingleton()->Load("start");
  app.StepSeconds(1);
  // Shown through the unit and not the facade, whose close would request another ad tagged
  // IntAdClosed. The search below keeps the last event of a unit, so that request would replace
  // the one expected.
  ATAdManager::Interstitial::GetSingleton()->Show(kInter, "pos2", nullptr, nullptr);
  app.StepFrames(4);
  // The click is given no source; its event must take "pos2" from the show before it.
  ATAdManager::Common::GetSingleton()->OnClick(kInter);

  struct Row {
    const char* event;
    const char* unit;
    std::vector<std::pair<std::string, std::string>> exact;  // key -> text ("*" any)
  } rows[] = {
      {"AD_Request", kInter, {{"adunit", kInter}, {"source", "null"}, {"loadTime", "-0.001"}, {"msg", ""}}},
      {"AD_Request",
       kReward,
       {{"adunit", kReward}, {"source", "start"}, {"loadTime", "-0.001"}, {"msg", ""}}},
      {"AD_Response",
       kInter,
       {{"adunit", kInter}, {"source", "null"}, {"loadTime", "*"}, {"msg", "success"}}},
      {"AD_Response",
       kReward,
       {{"adunit", kReward}, {"source", "start"}, {"loadTime", "*"}, {"msg", "3001"}}},
      {"AD_Require", kInter, {{"adunit", kInter}, {"source", "pos2"}}},
      {"AD_Show", kInter, {{"adunit", kInter}, {"source", "pos2"}}},
      {"AD_Click", kInter, {{"adunit", kInter}, {"source", "pos2"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.event) + " " + row.unit);
    const AnalyticsTool::Event* found = nullptr;
    // Kept in a local because found points into it. With no break in the loop, the last matching
    // event is the one checked.
    auto all = Events(row.event);
    for (auto& e : all)
      if (e.Get("adunit") == row.unit) {
        found = &e;
      }
    ASSERT_NE(found, nullptr);
    // An assertion that ends the test, because the loop below indexes both lists by the same
    // number. The order of the parameters is checked too.
    ASSERT_EQ(found->parameters.size(), row.exact.size()) << "no other parameters";
    for (size_t i = 0; i < row.exact.size(); ++i) {
      EXPECT_EQ(found->parameters[i].first, row.exact[i].first);
      if (row.exact[i].second != "*") {
        EXPECT_EQ(found->parameters[i].second, row.exact[i].second);
      }
    }
    // A load's time is the network's: its configured delay, reached in the frame that ran it.
    if (std::string(row.event) == "AD_Response") {
      const double delay = std::string(row.unit) == kInter ? 0.5 : 0.2;
      // One frame of 1/30 s plus 2 ms for rounding, about 0.035 s. The interstitial's time may
      // thus lie between about 0.465 and 0.535 s.
      EXPECT_NEAR(std::stod(found->Get("loadTime")), delay, 1.0 / 30 + 0.002);
    }
  }
  // The statistics SDK receives "AD_Show" joined with the ad type.
  bool typed = false;
  for (auto& d : ThirdInnerSdk::StatsSDK::inst().DeliveredEvents())
    typed = typed || d.id == "AD_ShowINT_NORMAL";
  EXPECT_TRUE(typed);
  // No log line names a unit id.
  for (auto& line : app.LogLines()) {
    EXPECT_EQ(line.text.find(kInter), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(kReward), std::string::npos) << line.text;
  }
}

TEST_F(AdStack, NoNativeAdIsEverShowingAndHidingOneWithoutAViewLogsIt) {
  EXPECT_FALSE(ATAdManager::Native::GetSingleton()->IsShowing(""));
  EXPECT_FALSE(AdTool::inst().IsNativeBannerShowing());
  ATAdManager::Native::GetSingleton()->HideNative("", "x");
  EXPECT_TRUE(app.LogContains("AT ATNativeAdView is null"));
}

}  // namespace
