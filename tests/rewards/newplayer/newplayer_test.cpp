// The new-player day rewards: the day items' states, taking today's reward, the doubling by
// video and the ways a video can end.
#include <gtest/gtest.h>

#include "data/save/GameData.h"
#include "framework/text/MultiUtils.h"
#include "framework/util/ColorUtil.h"
#include "rewards/newplayer/NewPlayerRewardLogic.h"
#include "rewards/newplayer/NewPlayerRewardsView.h"
#include "tests/committed_store.h"
#include "tests/rewards/rewards17_fixture.h"

namespace {

// Runs the seven-day reward dialog over the real app and checks what is paid, what is counted and
// how the dialog closes. The count of days taken, kept in GameData, decides which day is today, so
// most tests set it before they open the dialog. Clicks on its buttons then lead to the coins, the
// count and the committed save, which the tests read back. The rewarded video is scripted:
// videoReady and videoShows decide what a click meets, and Complete followed by Close stands for a
// video watched to its end.
class NewPlayer : public rewards17::App {
 protected:
  // Counts n takings (each with its own time stamp).
  static void Taken(int n) {
    // Storing a taking time is what raises the count, so n calls add n days. For n = 3 the stamps
    // lie 1000, 1001 and 1002 seconds back, all different.
    for (int i = 0; i < n; ++i) GameData::SetLastGetNewPlayerRewardsTime(DateTime::Now().AddSeconds(-1000 - i));
  }
  NewPlayerRewardsView* Open() {
    Push<NewPlayerRewardsContext>();
    return View<NewPlayerRewardsView>(Orvo::UIType::NewPlayerRewardsView);
  }
  static int Coins() { return GameData::GetPlayerData()->Coin(); }
  bool Closed() {
    // Polls for the home screen, because the ways of closing do not all take the same time.
    return StepUntil([] { return HomeOnTop(); }, 10);
  }
};

TEST_F(NewPlayer, DayItemsShowTakenDaysGreyAndHighlightToday) {
  ASSERT_TRUE(StartToHome());
  // The shipped list: coin50, xp100, coin100, halfOff, coin150, oneMore, coin200.
  for (int taken : {0, 3, 7}) {
    SCOPED_TRACE(taken);
    // All passes share one app and one save; without the reset the counts would add up to 0, 3 and
    // 10.
    GameData::ResetGetNewPlayerRewardsTimes();
    Taken(taken);
    NewPlayerRewardsView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->dayItems.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      NewPlayerDayItem* day = view->dayItems[static_cast<size_t>(i)].get();
      // With 3 taken, items 0 to 2 are grey, item 3 is today and 4 to 6 are plain. With 7 taken
      // all are grey and no item is today.
      const bool grey = i < taken;
      EXPECT_EQ(day->hasGotReward(i), grey) << i;
      EXPECT_EQ(day->dayBg->color, ColorUtil::HexToColor(grey ? NewPlayerDayItem::BG_COLOR_ALREADY_GOT : NewPlayerDayItem::BG_COLOR_NORMAL)) << i;
      EXPECT_EQ(day->isToday(), i == taken) << i;
      EXPECT_EQ(day->light->enabled(), i == taken) << i;
    }
    // Coin sprites are named by day, the half-price sprite is the same whatever the day, and an XP
    // reward has no sprite name.
    EXPECT_EQ(NewPlayerDayItem::SpriteName("coin50", 0, false), "coin-day0-normal");
    EXPECT_EQ(NewPlayerDayItem::SpriteName("halfOff", 3, true), "halfOff-gray");
    EXPECT_EQ(NewPlayerDayItem::SpriteName("xp100", 1, false), "");
    // Popping the view directly takes no reward, so the count stays as this pass set it.
    Orvo::ContextManager::Instance()->Pop(Orvo::UIType::NewPlayerRewardsView);
    app.StepSeconds(0.5);
  }
}

TEST_F(NewPlayer, TakingGrantsAndCountsTodaysRewardOnce) {
  ASSERT_TRUE(StartToHome());
  GameData::ResetGetNewPlayerRewardsTimes();
  NewPlayerRewardsView* view = Open();
  ASSERT_NE(view, nullptr);
  const int before = Coins();
  Click(view->btnClaim);
  EXPECT_EQ(Coins(), before + 50);
  EXPECT_EQ(GameData::GetNewPlayerRewardsTimes(), 1);
  Click(view->btnClaim);  // leaving: nothing more
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Coins(), before + 50);
  // With one day counted, today's reward is the second entry of the shipped list.
  EXPECT_EQ(NewPlayerRewardLogic::Instance()->GetRewards(), "xp100");
}

// What a run killed while the day's reward is taken leaves: its coins and the count of days
// taken are committed together, so the reward is never paid without its mark (and paid again).
TEST_F(NewPlayer, TodaysRewardAndItsMarkAreOneCommit) {
  ASSERT_TRUE(StartToHome());
  GameData::ResetGetNewPlayerRewardsTimes();
  // Puts the starting coins and the zero count into the committed store, so the snapshots below
  // have a known state to differ from.
  GameData::Instance()->Save();
  NewPlayerRewardsView* view = Open();
  ASSERT_NE(view, nullptr);
  const int before = Coins();
  std::vector<OJson> seen;
  const int key = 0;
  // The handler runs when the coins change, the moment at which payment and mark could come apart.
  // It reads the committed store, not the live data, as that is what a killed run would leave.
  GameData::GetPlayerData()->OnValueChanged.Add(Orvo::Delegate<void(PlayerData&)>::Keyed(
      &key, 1, [&](PlayerData&) { seen.push_back(OJson::parse(testing_store::Committed("KIVORA_GAMEDATA"))); }));
  Click(view->btnClaim);
  // The handler writes to a local vector, so it has to go before the test returns. Removal matches
  // the key and number; the empty function is only a filler.
  GameData::GetPlayerData()->OnValueChanged.Remove(Orvo::Delegate<void(PlayerData&)>::Keyed(&key, 1, [](PlayerData&) {}));
  seen.push_back(OJson::parse(testing_store::Committed("KIVORA_GAMEDATA")));
  // One snapshot is taken after the click anyway, so a second proves that the handler ran.
  ASSERT_GE(seen.size(), 2u);
  for (const OJson& root : seen) {
    // Only two pairs are allowed: the old coins with count 0, or 50 more with count 1.
    const bool paid = root["player"]["Coin"].get<int>() == before + 50;
    EXPECT_TRUE(paid || root["player"]["Coin"].get<int>() == before) << root.dump();
    EXPECT_EQ(root["newPlayerRewardsTimes"].get<int>(), paid ? 1 : 0) << root.dump();
  }
  EXPECT_EQ(seen.back()["newPlayerRewardsTimes"], 1);
}

TEST_F(NewPlayer, TheVideoDoublesTodaysReward) {
  ASSERT_TRUE(StartToHome());
  struct Case {
    int taken;
    int coins;
    double halfOffSeconds;
  };
  // Day 0 holds coin50, so doubling pays 100. Day 3 holds the half-price reward, whose hour
  // becomes 7200 seconds and no coins.
  for (const Case& c : {Case{0, 100, 0}, Case{3, 0, 7200}}) {
    SCOPED_TRACE(c.taken);
    GameData::ResetGetNewPlayerRewardsTimes();
    Taken(c.taken);
    shown.clear();
    videoReady = true;
    const DateTime halfOffBefore = GameData::GetHalfOffOverTime();
    NewPlayerRewardsView* view = Open();
    ASSERT_NE(view, nullptr);
    const int before = Coins();
    Click(view->btnWatchVideo);
    EXPECT_EQ(shown, (std::vector<std::string>{"sevenday_reward"}));
    RewardVideo::Complete("sevenday_reward");
    RewardVideo::Close("sevenday_reward");
    EXPECT_EQ(Coins(), before + c.coins);
    // The doubled reward still uses up one day, not two.
    EXPECT_EQ(GameData::GetNewPlayerRewardsTimes(), c.taken + 1);
    if (c.halfOffSeconds > 0) {
      // The time is added to the later of the window's old end and the present, so a window that
      // has run out loses nothing.
      const DateTime from = halfOffBefore > DateTime::Now() ? halfOffBefore : DateTime::Now();
      EXPECT_NEAR((GameData::GetHalfOffOverTime() - from).TotalSeconds(), c.halfOffSeconds, 10);
    }
    EXPECT_TRUE(Closed());
  }
}

TEST_F(NewPlayer, AVideoThatFailsOrEndsEarlyGrantsNothing) {
  ASSERT_TRUE(StartToHome());
  GameData::ResetGetNewPlayerRewardsTimes();
  NewPlayerRewardsView* view = Open();
  ASSERT_NE(view, nullptr);
  const int before = Coins();
  // No video ready, then one that cannot be shown: a toast, the dialog as it was.
  for (bool ready : {false, true}) {
    videoReady = ready;
    videoShows = false;
    Click(view->btnWatchVideo);
    EXPECT_EQ(ToastText(), MultiUtils::GetString("str_Videoisloadi"));
    EXPECT_TRUE(view->panelNewPlayer->activeSelf());
    EXPECT_EQ(view->panelNewPlayer->transform().localScale().x, 1.f);
    EXPECT_TRUE(TopIs<NewPlayerRewardsContext>());
  }
  // Shown and closed before its end: the dialog closes, the day stays untaken.
  videoShows = true;
  // videoReady is still true from the loop's last pass, so this click gets as far as showing the
  // video.
  Click(view->btnWatchVideo);
  RewardVideo::Close("sevenday_reward");
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(GameData::GetNewPlayerRewardsTimes(), 0);
}

TEST_F(NewPlayer, TheMaskFillsInATenthOfASecondBeforeTheDialogGoes) {
  ASSERT_TRUE(StartToHome());
  NewPlayerRewardsView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->mask);
  EXPECT_FLOAT_EQ(DialogMask::Opacity(view->mask.get()), 0.f);
  Click(view->btnClose);
  // Half-way at 0.05 s the mask must be partly filled with the dialog still up; at 0.15 s it must
  // be full and home on top.
  ExpectMaskFillsThenDialogGoes<NewPlayerRewardsContext>(view->mask.get());
}

TEST_F(NewPlayer, WithEveryDayTakenNothingIsGrantedOrCounted) {
  ASSERT_TRUE(StartToHome());
  GameData::ResetGetNewPlayerRewardsTimes();
  Taken(7);
  // Open() pushes the dialog without asking NeedShow(), which is false here, so the click meets a
  // day index past the end of the list.
  NewPlayerRewardsView* view = Open();
  ASSERT_NE(view, nullptr);
  const int before = Coins();
  Click(view->btnClaim);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Coins(), before);
  EXPECT_EQ(GameData::GetNewPlayerRewardsTimes(), 7);
  EXPECT_FALSE(NewPlayerRewardLogic::Instance()->NeedShow());
}

}  // namespace
