// The rewarded-video buttons and the video offer dialog over the real start-up: a button
// pays only the videos of its own source and counts them down for the day; the offer
// dialog pays only "promotion_shopclose" and closes after every video; the loading spinner
// without a callback stays.
#include <gtest/gtest.h>

#include <memory>

#include "data/save/GameData.h"
#include "engine/core/GameObject.h"
#include "framework/ui/ContextManager.h"
#include "rewards/video/VideoADButton.h"
#include "rewards/video/VideoViewPool.h"
#include "rewards/video/VideoViews.h"
#include "shell/home/HomeView.h"
#include "shell/toast/Toast.h"
#include "services/ads/AdNetwork.h"
#include "services/ads/AdsManager.h"
#include "tests/shell/road_fixture.h"

namespace {

class VideoRewards : public road::App {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartToHome());
    ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(StepUntil([this] { return ads->isRewardVideoReady(); }, 5));
    reward = VideoADButton::VideoReward();
    ASSERT_GT(reward, 0);
  }
  VideoADButton* MakeButton(VideoClickFrom from) {
    auto* go = engine::GameObject::Create("button");
    auto* b = go->AddComponent<VideoADButton>();
    b->videoFrom = from;
    return b;
  }
  // Shows a video of `source` ending as `outcome` and waits past the coins' delay.
  void Watch(const std::string& source, adnet::Outcome outcome) {
    ASSERT_TRUE(StepUntil([this] { return ads->isRewardVideoReady(); }, 5));
    adnet::AdNetwork::Get().SetNextOutcome(outcome);
    ASSERT_TRUE(ads->showRewardVideo(source));
    app.StepSeconds(1.5);
  }
  static int Coins() { return GameData::GetPlayerData()->Coin(); }
  AdsManager* ads = nullptr;
  int reward = 0;
};

TEST_F(VideoRewards, AButtonPaysOnlyItsOwnSourceOnceAndCountsTheDayDown) {
  VideoADButton* preview = MakeButton(VideoClickFrom::preview);
  VideoADButton* mission = MakeButton(VideoClickFrom::mission);
  const int coins = Coins();
  const int left = GameData::GetVideoADCountForToday();
  Watch("preview", adnet::Outcome::Watched);
  EXPECT_EQ(Coins(), coins + reward) << "one button paid, the other ignored another source";
  EXPECT_EQ(GameData::GetVideoADCountForToday(), left - 1);
  EXPECT_EQ(preview->videoADCount, left - 1);
  EXPECT_FALSE(mission->shouldAddCoinByAD) << "the close cleared the completion";
  // Closed early, failed to show or failed while playing: nothing.
  for (adnet::Outcome o :
       {adnet::Outcome::ClosedEarly, adnet::Outcome::ShowFailed, adnet::Outcome::PlayFailed}) {
    Watch("preview", o);
    EXPECT_EQ(Coins(), coins + reward) << adnet::OutcomeName(o);
    EXPECT_EQ(GameData::GetVideoADCountForToday(), left - 1);
  }
  // A video of a source no live button serves pays nothing.
  Watch("levelup_double", adnet::Outcome::Watched);
  EXPECT_EQ(Coins(), coins + reward);
}

TEST_F(VideoRewards, TheOfferDialogPaysOnlyItsSourceAndClosesAfterEveryVideo) {
  auto* stack = Orvo::ContextManager::Instance();
  const int coins = Coins();
  const int left = GameData::GetVideoADCountForToday();
  struct Case {
    const char* source;
    adnet::Outcome outcome;
    int paid;
  } cases[] = {
      {"promotion_shopclose", adnet::Outcome::ClosedEarly, 0},
      {"shop", adnet::Outcome::Watched, 0},
      {"promotion_shopclose", adnet::Outcome::Watched, 1},
  };
  int paid = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    stack->Push(std::make_shared<VideoADPromoViewContext>());
    app.StepSeconds(1);
    VideoADPromoView* view = View<VideoADPromoView>(Orvo::UIType::VideoADPromoView);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->gameObject()->activeInHierarchy());
    Watch(c.source, c.outcome);
    paid += c.paid;
    EXPECT_EQ(Coins(), coins + paid * reward);
    EXPECT_EQ(GameData::GetVideoADCountForToday(), left - paid);
    app.StepSeconds(1);
    EXPECT_FALSE(stack->IsTargetContext<VideoADPromoViewContext>()) << "closed";
  }
}

TEST_F(VideoRewards, TheLoadingSpinnerWithoutACallbackStaysWhenClosed) {
  auto* stack = Orvo::ContextManager::Instance();
  stack->Push(std::make_shared<VideoLoadingContext>());
  app.StepSeconds(0.5);
  VideoLoadingView* view = View<VideoLoadingView>(Orvo::UIType::VideoLoadingView);
  ASSERT_NE(view, nullptr);
  view->OnClose();
  app.StepSeconds(0.5);
  EXPECT_TRUE(stack->IsTargetContext<VideoLoadingContext>());
  int called = 0;
  stack->Pop(Orvo::UIType::VideoLoadingView);
  app.StepSeconds(0.5);
  stack->Push(std::make_shared<VideoLoadingContext>([&] { ++called; }));
  app.StepSeconds(0.5);
  view = View<VideoLoadingView>(Orvo::UIType::VideoLoadingView);
  ASSERT_NE(view, nullptr);
  view->OnClose();
  app.StepSeconds(0.5);
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(stack->IsTargetContext<VideoLoadingContext>());
}

}  // namespace

namespace {

class VideoPool : public VideoRewards {
 protected:
  static std::string ToastText() {
    return Toast::toast && Toast::toast->messageText && Toast::toast->gameObject()->activeInHierarchy()
               ? Toast::toast->messageText->text
               : "";
  }
};

TEST_F(VideoPool, TheHomePanelIsTheOnePoolsAndItsButtonOnlyTellsThatNoVideoIsReady) {
  ASSERT_TRUE(VideoViewPool::This);
  engine::GameObject* panel = VideoViewPool::Current();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  // A second pool removes itself and leaves the first one's panel in use.
  VideoViewPool* first = VideoViewPool::This.get();
  auto* other = engine::GameObject::Create("otherPool")->AddComponent<VideoViewPool>();
  engine::Ref<VideoViewPool> otherRef(other);
  app.StepFrames(2);
  EXPECT_FALSE(otherRef);
  EXPECT_EQ(VideoViewPool::This.get(), first);
  EXPECT_EQ(VideoViewPool::Current(), panel);
  // The earn-coins button shows it; its video button asks for no video and pays nothing.
  HomeView* home = View<HomeView>(Orvo::UIType::HomeView);
  ASSERT_NE(home, nullptr);
  home->btnEarnGold->onClick.Invoke();
  EXPECT_TRUE(panel->activeSelf());
  auto* view = panel->GetComponent<VideoView>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->btnVideo);
  const int coins = Coins();
  const int left = GameData::GetVideoADCountForToday();
  view->btnVideo->onClick.Invoke();
  EXPECT_EQ(ToastText(), "视频广告未就绪~");
  app.StepSeconds(2);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(GameData::GetVideoADCountForToday(), left);
  // A shop-row video (source shop) pays through its own button once.
  VideoADButton* row = MakeButton(VideoClickFrom::shop);
  Watch("shop", adnet::Outcome::Watched);
  EXPECT_EQ(Coins(), coins + reward);
  EXPECT_EQ(row->videoADCount, left - 1);
  view->btnClose->onClick.Invoke();
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
