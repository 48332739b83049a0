// The slot machine over the real app: opening from home, one spin that pays what the reels
// show, the extra spin by video and the ways a video can end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/save/GameData.h"
#include "framework/text/MultiUtils.h"
#include "framework/util/CoreExtension.h"
#include "rewards/slot/SlotContext.h"
#include "shell/home/HomeView.h"
#include "tests/rewards/rewards17_fixture.h"

namespace {

class Slot : public rewards17::App {
 protected:
  // Every draw wins `reward` (the other entry weighs 0).
  static void OnlyReward(const std::string& reward) {
    EditAsset("json_data", [&](nlohmann::ordered_json& d) {
      d["timedReward"] = {{"probability", "0,1"}, {"value", "xp5," + reward}, {"time", 240}};
    });
  }
  SlotView* Open() {
    if (!StartToHome()) return nullptr;
    HomeView* home = View<HomeView>(Orvo::UIType::HomeView);
    if (!home || !home->hasTimeReward()) return nullptr;
    home->btnTimeReward->onClick.Invoke();
    app.StepSeconds(0.5);
    return TopIs<SlotContext>() ? View<SlotView>(Orvo::UIType::SlotView) : nullptr;
  }
  // Steps until the reward is shown and the offer is up or the dialog has gone.
  bool SpinToEnd(SlotView* view) {
    return StepUntil([view] { return view->offerShown() || !TopIs<SlotContext>(); }, 40);
  }
  static int Coins() { return GameData::GetPlayerData()->Coin(); }
};

TEST_F(Slot, ASpinStopsAllReelsOnTheDrawnRewardAndPaysIt) {
  OnlyReward("coin30");
  const DateTime untaken = GameData::LastGotReward();
  SlotView* view = Open();
  ASSERT_NE(view, nullptr);
  const DateTime opened = DateTime::Now();
  // The opening's time is stored with what the spin pays, not before.
  EXPECT_EQ(GameData::LastGotReward(), untaken);
  EXPECT_TRUE(view->goGuide->activeSelf());
  const int before = Coins();
  Click(view->btnSpin);
  ASSERT_EQ(view->lastIndex, 1);
  Click(view->btnSpin);  // turning: nothing more
  ASSERT_TRUE(SpinToEnd(view));
  for (SlotComponent* reel : {view->s1.get(), view->s2.get(), view->s3.get()}) {
    EXPECT_EQ(reel->mSlotState(), SlotState::over);
    EXPECT_NEAR(reel->DistanceToPayLine(1), 0.f, 1e-3f);
  }
  EXPECT_EQ(Coins(), before + 30);
  EXPECT_LT(std::abs((GameData::LastGotReward() - opened).TotalSeconds()), 5);
  // No video ready: no offer, the dialog closed.
  EXPECT_TRUE(HomeOnTop());
  Click(View<HomeView>(Orvo::UIType::HomeView)->btnTimeReward);  // not ready for 240 minutes
  app.StepSeconds(0.5);
  EXPECT_TRUE(HomeOnTop());
}

TEST_F(Slot, TheCounterPulsesOnTheFirstCoinAndTheMaskFillsBeforeTheDialogGoes) {
  OnlyReward("coin30");
  SlotView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->mask);
  EXPECT_FLOAT_EQ(DialogMask::Opacity(view->mask.get()), 0.f);
  // The counter is the coin shop's button; the view stack drops the shop, the dialog stays.
  Click(view->btnCoin);
  app.StepSeconds(0.2);
  EXPECT_TRUE(TopIs<SlotContext>());
  ASSERT_TRUE(view->goldInfoUI && view->goldInfoUI->goldImage);
  engine::GameObject* icon = view->goldInfoUI->goldImage->gameObject();
  Click(view->btnSpin);
  float largest = 0;
  ASSERT_TRUE(StepUntil([&] {
    largest = std::max(largest, icon->transform().localScale().x);
    return view->finished();
  }, 40));
  EXPECT_GT(largest, 1.2f) << "the coin icon pulses when the coins arrive";
  ExpectMaskFillsThenDialogGoes<SlotContext>(view->mask.get());
}

TEST_F(Slot, AOneRewardListStopsAndPaysEverySpin) {
  EditAsset("json_data", [](nlohmann::ordered_json& d) {
    d["timedReward"] = {{"probability", "5"}, {"value", "coin20"}, {"time", 240}};
  });
  SlotView* view = Open();
  ASSERT_NE(view, nullptr);
  const int before = Coins();
  Click(view->btnSpin);
  ASSERT_EQ(view->lastIndex, 0);
  ASSERT_TRUE(SpinToEnd(view));
  EXPECT_TRUE(view->spinPaid());
  EXPECT_EQ(Coins(), before + 20);
}

TEST_F(Slot, ClosingMidSpinPaysTheSpinOnceAndTheNextOpeningStartsAtRest) {
  OnlyReward("coin30");
  SlotView* view = Open();
  ASSERT_NE(view, nullptr);
  const int before = Coins();
  Click(view->btnSpin);
  ASSERT_TRUE(view->isSpainning);
  app.StepSeconds(3);  // the reels turn
  ASSERT_NE(view->s3->mSlotState(), SlotState::over);
  ASSERT_FALSE(view->spinPaid());
  Click(view->btnClose);
  app.StepSeconds(1);
  ASSERT_TRUE(HomeOnTop());
  EXPECT_EQ(Coins(), before + 30);
  // Nothing of the old run pays again.
  app.StepSeconds(12);
  EXPECT_EQ(Coins(), before + 30);
  // The next opening (once the wait is over) shows the reels at rest.
  GameData::SetLastGotReward(DateTime());
  HomeView* home = View<HomeView>(Orvo::UIType::HomeView);
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(StepUntil([home] { return home->hasTimeReward(); }, 3));
  home->btnTimeReward->onClick.Invoke();
  app.StepSeconds(0.5);
  ASSERT_TRUE(TopIs<SlotContext>());
  view = View<SlotView>(Orvo::UIType::SlotView);
  ASSERT_NE(view, nullptr);
  for (SlotComponent* reel : {view->s1.get(), view->s2.get(), view->s3.get()}) EXPECT_EQ(reel->mSlotState(), SlotState::over);
  app.StepSeconds(12);
  EXPECT_EQ(Coins(), before + 30);
  EXPECT_TRUE(TopIs<SlotContext>());
  // A spin there pays once more, as its own.
  Click(view->btnSpin);
  ASSERT_TRUE(SpinToEnd(view));
  EXPECT_EQ(Coins(), before + 60);
}

TEST_F(Slot, AnOpeningClosedWithoutASpinStillStartsTheWait) {
  OnlyReward("coin30");
  SlotView* view = Open();
  ASSERT_NE(view, nullptr);
  const int before = Coins();
  Click(view->btnClose);
  app.StepSeconds(1);
  ASSERT_TRUE(HomeOnTop());
  EXPECT_EQ(Coins(), before);
  EXPECT_LT((DateTime::Now() - GameData::LastGotReward()).TotalSeconds(), 5);
  HomeView* home = View<HomeView>(Orvo::UIType::HomeView);
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->hasTimeReward());
}

TEST_F(Slot, TheSpinPullsTheLeverAndAWinShowsTheBigIconInSequence) {
  OnlyReward("xp7");
  SlotView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->animatorBar);
  ASSERT_TRUE(view->btnSpinAnimator);
  ASSERT_TRUE(view->particleSystem);
  Click(view->btnSpin);
  EXPECT_TRUE(view->animatorBar->IsInState("bar"));
  EXPECT_TRUE(view->btnSpinAnimator->IsInState("onSpin"));
  ASSERT_TRUE(StepUntil([view] { return view->spinPaid(); }, 40));
  EXPECT_TRUE(view->goLight->activeSelf());
  EXPECT_TRUE(view->particleSystem->IsAlive());
  // 2 s later the main panel shrinks away (0.16 s) and the big icon comes.
  ASSERT_TRUE(StepUntil([view] { return view->panelOneSprite->activeSelf(); }, 3));
  engine::GameObject* des = view->oneSpriteDes->gameObject();
  const float captionY = des->transform().localPosition().y;
  app.StepSeconds(0.4);
  EXPECT_NEAR(des->transform().localScale().x, 1.f, 1e-3f);
  EXPECT_NEAR(view->oneSpriteImage->color.a, 1.f, 1e-3f);
  EXPECT_EQ(view->oneSpriteImage->spriteName(), CoreExtension::GetRewardBigIco("xp7", false));
  app.StepSeconds(2.0);  // 2.4 s in: fading and rising
  EXPECT_LT(view->oneSpriteImage->color.a, 1.f);
  EXPECT_GT(des->transform().localPosition().y, captionY);
  ASSERT_TRUE(StepUntil([view] { return !view->panelOneSprite->activeSelf(); }, 1));
  // Restored for the next time.
  EXPECT_NEAR(des->transform().localPosition().y, captionY, 1e-3f);
  EXPECT_NEAR(view->oneSpriteImage->color.a, 1.f, 1e-3f);
  EXPECT_NEAR(des->transform().localScale().x, 0.f, 1e-3f);
  EXPECT_TRUE(StepUntil([] { return HomeOnTop(); }, 2));
}

TEST_F(Slot, TheExtraSpinKeepsTheFirstRewardAndListensOnce) {
  OnlyReward("coin30");
  SlotView* view = Open();
  ASSERT_NE(view, nullptr);
  videoReady = true;
  const int before = Coins();
  const int listeners = RewardVideo::ListenerCount();
  Click(view->btnSpin);
  ASSERT_TRUE(SpinToEnd(view));
  const DateTime opened = GameData::LastGotReward();
  ASSERT_TRUE(view->offerShown());
  Click(view->btnWatchVideo);
  EXPECT_EQ(shown, (std::vector<std::string>{"slotmachine_pop"}));
  RewardVideo::Complete("slotmachine_pop");
  RewardVideo::Close("slotmachine_pop");
  app.StepSeconds(0.2);
  ASSERT_TRUE(TopIs<SlotContext>());
  EXPECT_EQ(Coins(), before + 30);
  EXPECT_EQ(RewardVideo::ListenerCount(), listeners);
  EXPECT_EQ(GameData::LastGotReward(), opened);
  EXPECT_FALSE(view->isSpainning);
  Click(view->btnSpin);
  ASSERT_TRUE(SpinToEnd(view));
  EXPECT_EQ(Coins(), before + 60);
  // The second spin offers no third.
  EXPECT_FALSE(view->offerShown());
  EXPECT_TRUE(StepUntil([] { return HomeOnTop(); }, 2));
}

TEST_F(Slot, AVideoThatFailsOrEndsEarlyLeavesTheRewardAndTheDialogUsable) {
  OnlyReward("halfOff");
  SlotView* view = Open();
  ASSERT_NE(view, nullptr);
  videoReady = true;
  videoShows = false;
  Click(view->btnSpin);
  ASSERT_TRUE(SpinToEnd(view));
  // The half-price window grew by an hour at once.
  EXPECT_NEAR((GameData::GetHalfOffOverTime() - DateTime::Now()).TotalSeconds(), 3600, 10);
  ASSERT_TRUE(view->offerShown());
  Click(view->btnWatchVideo);
  EXPECT_EQ(ToastText(), MultiUtils::GetString("str_Loadingfaile"));
  EXPECT_TRUE(view->offerShown());
  EXPECT_TRUE(view->mask->activeSelf());
  // Shown, then closed before its end: the dialog closes, the reward stays.
  videoShows = true;
  Click(view->btnWatchVideo);
  RewardVideo::Close("mission");  // another screen's video: ignored
  EXPECT_TRUE(TopIs<SlotContext>());
  RewardVideo::Close("slotmachine_pop");
  app.StepSeconds(0.5);
  EXPECT_TRUE(HomeOnTop());
  EXPECT_NEAR((GameData::GetHalfOffOverTime() - DateTime::Now()).TotalSeconds(), 3600, 10);
}

TEST_F(Slot, NoRewardsToDrawHidesTheSlotMachine) {
  EditAsset("json_data", [](nlohmann::ordered_json& d) {
    d["timedReward"] = {{"probability", "0,0"}, {"value", "coin1,coin2"}, {"time", 240}};
  });
  ASSERT_TRUE(StartToHome());
  HomeView* home = View<HomeView>(Orvo::UIType::HomeView);
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->hasTimeReward());
  EXPECT_FALSE(home->btnTimeReward->gameObject()->activeInHierarchy());
}

}  // namespace
