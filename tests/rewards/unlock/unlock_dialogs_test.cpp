// The game and world unlock dialogs over the real app: the layout by trial state and flag,
// the coin unlock, the trial by video with its readiness polling, and the next actions.
#include <gtest/gtest.h>

#include "data/config/GameConfig.h"
#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "rewards/unlock/UnLockViews.h"
#include "rewards/unlock/UnlockContexts.h"
#include "rewards/video/VideoViews.h"
#include "shell/game/GameContext.h"
#include "shell/select/SectionSelectContext.h"
#include "tests/rewards/rewards17_fixture.h"

namespace {

// Runs the game and world unlock dialogs over a started home screen: a test pushes a dialog's
// context, fetches its view, clicks a button and reads the result from the save data, the toast
// and the top context. Videos are played by hand, with the readiness flag set by the test and
// RewardVideo's completion and close reported in the order the test needs. Screen changes take
// time, so the app clock is stepped before the top context is checked. LevelManager's current game
// is static and outlives a dialog.
class UnlockDialogs : public rewards17::App {
 protected:
  // Compares by translation key, so the checks hold in whichever language is active. A missing
  // label or component gives "", which then fails the comparison instead of crashing.
  static std::string Key(const engine::Ref<engine::ui::Text>& t) {
    auto* m = t ? t->gameObject()->GetComponent<MultiText>() : nullptr;
    return m ? m->MultiKey : "";
  }
  static bool Shown(const engine::Ref<engine::ui::Button>& b) { return b && b->gameObject()->activeSelf(); }
  // Removing first makes the result independent of the previous case: a trial left by an earlier
  // row cannot leak into a row that wants none.
  static void SetTrial(bool onTrial) {
    auto* trial = GameData::GetTempGameUnlockData();
    trial->RemoveUnlockGame("FILL");
    if (onTrial) trial->DoUnlockGame("FILL", enUnlockGameType::trial, false);
  }
  static int FirstSection() { return Orvo::GameConfig::GetGames().front()->Sections.front()->Id; }
  // AddCoin takes a change, not a total, so the difference is passed: going from 299 to 300 adds
  // 1, and a richer player gets a negative amount.
  void SetCoins(int coins) {
    PlayerData* p = GameData::GetPlayerData();
    p->AddCoin(coins - p->Coin(), enCoinChangeType::compensation, false, 0);
  }
};

TEST_F(UnlockDialogs, LayoutFollowsTheFlagTheTrialAndTheDialogKind) {
  ASSERT_TRUE(StartToHome());
  struct Case {
    bool gameDialog, flag, onTrial;
    bool enter, video;
  };
  // All eight combinations. SetTrial touches only the game FILL, so in the world rows `onTrial`
  // means a trial of the game, not of that world. Without the flag, a game dialog can always be
  // entered and offers the video until its trial runs, while a world dialog always offers the
  // video and can be entered only during the game's trial. With the flag, only the game dialog
  // without a trial keeps a button, the video.
  const Case cases[] = {
      {true, false, false, true, true},    {true, false, true, true, false},  {true, true, false, false, true},
      {true, true, true, false, false},    {false, false, false, false, true}, {false, false, true, true, true},
      {false, true, false, false, false}, {false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gameDialog ? "game" : "world") + (c.flag ? " ran out" : "") + (c.onTrial ? " on trial" : ""));
    SetTrial(c.onTrial);
    UnLockBaseView* view = nullptr;
    if (c.gameDialog) {
      Push<UnLockGameContext>(c.flag);
      view = View<UnLockGameView>(Orvo::UIType::UnLockGameView);
    } else {
      Push<UnLockSectionContext>(FirstSection(), c.flag);
      view = View<UnLockSectionView>(Orvo::UIType::UnLockSectionView);
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Shown(view->btnEnter), c.enter);
    EXPECT_EQ(Shown(view->btnVideo), c.video);
    const engine::Transform& panel = view->unlockObject->transform();
    EXPECT_EQ(panel.anchoredPosition().x, c.flag ? 0.f : -261.f);
    EXPECT_EQ(panel.sizeDelta().x, c.flag ? 363.f : 263.f);
    EXPECT_EQ(Key(view->txtBtnVideo), c.flag ? "str_Continue" : "str_Trial");
    const char* line = c.gameDialog ? (c.flag ? "str_Youcanplayth" : "str_Youneedtorea")
                                    : (c.flag ? "str_Youcanplayth1" : "str_Completethep");
    EXPECT_EQ(Key(view->txtUnlockLevel), line);
    // Each row must start from the home screen again, so the dialog is popped and given half a
    // second to go before the next push.
    Orvo::ContextManager::Instance()->Pop(c.gameDialog ? Orvo::UIType::UnLockGameView : Orvo::UIType::UnLockSectionView);
    app.StepSeconds(0.5);
  }
}

TEST_F(UnlockDialogs, CoinUnlockAtExactlyThePriceLeavesNoCoinsAndAnnouncesTheGame) {
  // The third setting is the coin price, which the dialog shows as 300 below.
  UnlockSettings("FILL", "5", "300");
  ASSERT_TRUE(StartToHome());
  ASSERT_FALSE(GameData::GetGameUnLockData()->IsUnlock("FILL"));
  SetCoins(299);
  Push<UnLockGameContext>(false);
  auto* view = View<UnLockGameView>(Orvo::UIType::UnLockGameView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->txtUnlockCoin->text, "300");
  // One coin short: a toast, nothing spent, the dialog stays.
  Click(view->btnUnlock);
  app.StepSeconds(0.2);
  EXPECT_EQ(ToastText(), MultiUtils::GetString("str_Notenoughcoins"));
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 299);
  EXPECT_TRUE(TopIs<UnLockGameContext>());
  EXPECT_FALSE(GameData::GetGameUnLockData()->IsUnlock("FILL"));

  // This is still the dialog opened at 299 coins, so the button has to look at the balance when
  // clicked, not when the dialog opened. With 300 coins and a price of 300 the purchase goes
  // through and leaves 0, so an equal balance is enough.
  SetCoins(300);
  Click(view->btnUnlock);
  app.StepSeconds(0.5);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), 0);
  EXPECT_TRUE(GameData::GetGameUnLockData()->IsUnlock("FILL"));
  // Bought on the home screen: announced at once, nothing queued.
  ASSERT_TRUE(TopIs<UnLockNewGameContext>());
  EXPECT_EQ(dynamic_cast<UnLockNewGameContext*>(Top())->GameName, "FILL");
  EXPECT_TRUE(UIQueueTempData::UnlockGameQueue().empty());
}

TEST_F(UnlockDialogs, ReadinessPollingGivesUpAfterTenSeconds) {
  ASSERT_TRUE(StartToHome());
  Push<UnLockGameContext>(false);
  auto* view = View<UnLockGameView>(Orvo::UIType::UnLockGameView);
  ASSERT_NE(view, nullptr);
  Click(view->btnVideo);
  EXPECT_TRUE(view->polling());
  app.StepSeconds(0.5);
  EXPECT_TRUE(TopIs<VideoLoadingContext>());
  // Now 9.5 s after the click, just inside the limit: polling goes on and no failure is told yet.
  app.StepSeconds(9.0);
  EXPECT_TRUE(view->polling());
  EXPECT_EQ(ToastText(), "");
  // Now 10.5 s after the click. The counter is expected to equal the timeout exactly, so it must
  // stop with the polling and not run on for the extra half second.
  app.StepSeconds(1.0);
  EXPECT_FALSE(view->polling());
  EXPECT_EQ(view->pollSeconds, UnLockBaseView::VideoLoadingTimeout);
  EXPECT_EQ(ToastText(), MultiUtils::GetString("str_Loadingfaile"));
  EXPECT_TRUE(shown.empty());
  app.StepSeconds(0.5);
  EXPECT_TRUE(TopIs<UnLockGameContext>());

  // A video that becomes ready while polling is shown with the dialog's source.
  Click(view->btnVideo);
  app.StepSeconds(3.2);
  videoReady = true;
  // The video became ready 3.2 s into the polling, so a check within the next 1.1 s has to notice
  // it. The list was empty after the timeout, so a single entry also proves that the failed
  // attempt asked for nothing.
  app.StepSeconds(1.1);
  EXPECT_FALSE(view->polling());
  EXPECT_EQ(shown, (std::vector<std::string>{"preview"}));

  // Without any network the dialog says so and does not poll.
  videoReady = false;
  app.SetReachable(false);
  Click(view->btnVideo);
  // No time is stepped after the click, so the network check has to happen in the click itself,
  // before any polling starts.
  EXPECT_FALSE(view->polling());
  EXPECT_EQ(ToastText(), MultiUtils::GetString("str_Nonetworkcon"));
}

TEST_F(UnlockDialogs, OnlyItsOwnRewardedVideoStartsTheTrial) {
  UnlockSettings("FILL", "5", "300");
  ASSERT_TRUE(StartToHome());
  Push<UnLockGameContext>(false);
  auto* view = View<UnLockGameView>(Orvo::UIType::UnLockGameView);
  ASSERT_NE(view, nullptr);
  // With a video ready before the click, it is requested at once and the polling phase is skipped.
  videoReady = true;
  Click(view->btnVideo);
  EXPECT_EQ(shown, (std::vector<std::string>{"preview"}));
  // The mission counter is static and may already hold a value, so the test compares with this
  // baseline. It must rise by one only, although two completions are reported below.
  const int missions = TaskDataDailyVideo::updateCount;
  // Another screen's video, then this one closed early: nothing happens.
  RewardVideo::Complete("trial_section");
  RewardVideo::Close("trial_section");
  RewardVideo::Close("preview");
  app.StepSeconds(0.3);
  EXPECT_TRUE(TopIs<UnLockGameContext>());
  EXPECT_FALSE(GameData::GetTempGameUnlockData()->IsUnlock("FILL"));
  // Watched to the end: the trial starts and, the game never played, its first level.
  RewardVideo::Complete("preview");
  RewardVideo::Close("preview");
  // Checked without stepping the clock, so the trial has to be granted within the completion and
  // close calls, not during the move to the level that follows.
  EXPECT_TRUE(GameData::GetTempGameUnlockData()->IsUnlock("FILL"));
  EXPECT_EQ(TaskDataDailyVideo::updateCount, missions + 1);
  ASSERT_TRUE(StepUntil([] { return TopIs<GameContext>(); }, 10));
  EXPECT_EQ(LevelManager::currentLevel, 0);
}

TEST_F(UnlockDialogs, TheEnterButtonStartsTheTrialWithoutAVideo) {
  UnlockSettings("FILL", "5", "300");
  ASSERT_TRUE(StartToHome());
  // One completed level makes the game count as played. Without it the trial would open the first
  // level, as in the test before, instead of world selection.
  GameData::SetLevelCompleted(GameType::FILL, FirstSection(), 0);
  Push<UnLockGameContext>(false);
  auto* view = View<UnLockGameView>(Orvo::UIType::UnLockGameView);
  ASSERT_NE(view, nullptr);
  Click(view->btnEnter);
  EXPECT_TRUE(GameData::GetTempGameUnlockData()->IsUnlock("FILL"));
  EXPECT_TRUE(shown.empty());
  // A game played before goes to world selection 0.45 s after the stack is emptied.
  ASSERT_TRUE(StepUntil([] { return TopIs<SectionSelectContext>(); }, 5));
}

TEST_F(UnlockDialogs, AWorldTrialLeadsToItsLevelsAndItsCoinUnlockDropsTheTrial) {
  ASSERT_TRUE(StartToHome());
  const auto& sections = Orvo::GameConfig::GetGames().front()->Sections;
  ASSERT_GE(sections.size(), 2u);
  // The second world is used because it differs from the first, so the later check of the current
  // section cannot pass by landing on the first world.
  const int world = sections[1]->Id;
  Push<SectionSelectContext>(-1, false);
  Push<UnLockSectionContext>(world, false);
  auto* view = View<UnLockSectionView>(Orvo::UIType::UnLockSectionView);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->CurSection, nullptr);
  EXPECT_EQ(view->CurSection->Id, world);
  videoReady = true;
  Click(view->btnVideo);
  EXPECT_EQ(shown, (std::vector<std::string>{"trial_section"}));
  RewardVideo::Complete("trial_section");
  RewardVideo::Close("trial_section");
  app.StepSeconds(0.5);
  EXPECT_EQ(LevelManager::currentSection, world);
  EXPECT_TRUE(TopIs<LevelSelectContext>());
  // The config decides whether this world is locked at all, so a trial entry is demanded only when
  // it needs unlocking.
  if (view->CurSection->NeedUnlock()) EXPECT_TRUE(GameData::GetTempSectionUnlockData()->IsUnlock(std::to_string(world)));

  // The trial ran out: only the coin unlock is left; it pays the world's price.
  GameData::GetTempSectionUnlockData()->DoUnlockGame(std::to_string(world), enUnlockGameType::buy, false);
  const int price = view->CurSection->UnlockCoins;
  // Exactly the price is given, so a correct payment shows up below as a balance of 0.
  SetCoins(price);
  Push<UnLockSectionContext>(world, true);
  // The view pointer comes from the first push. The test relies on the same view object serving
  // the second dialog of this kind.
  EXPECT_FALSE(Shown(view->btnVideo));
  EXPECT_FALSE(Shown(view->btnEnter));
  Click(view->btnUnlock);
  app.StepSeconds(0.5);
  EXPECT_FALSE(TopIs<UnLockSectionContext>());
  if (view->CurSection->NeedUnlock()) {
    EXPECT_EQ(GameData::GetPlayerData()->Coin(), 0);
    EXPECT_FALSE(GameData::GetTempSectionUnlockData()->IsUnlock(std::to_string(world)));
  }
}

TEST_F(UnlockDialogs, NoGameTheFactoryCannotMakeBecomesCurrent) {
  TwoGameCatalogue();
  ASSERT_TRUE(StartToHome());
  LevelManager::gameType = GameType::FILL;
  for (const char* name : {"PLUMBER", "nonsense", ""}) {
    SCOPED_TRACE(name);
    // The context is only constructed, not pushed, so its constructor alone must leave the current
    // game untouched for a name that cannot be made, an unknown one and an empty one.
    UnLockNewGameContext context(name);
    EXPECT_EQ(LevelManager::gameType, GameType::FILL);
  }
  // Play on the announcement of such a game only closes it.
  LevelManager::gameType = GameType::PLUMBER;
  Push<UnLockNewGameContext>("PLUMBER");
  ASSERT_TRUE(TopIs<UnLockNewGameContext>());
  Click(View<UnLockNewGameView>(Orvo::UIType::UnLockNewGameView)->btnPlay);
  app.StepSeconds(0.5);
  EXPECT_TRUE(HomeOnTop()) << typeid(*Top()).name();
  EXPECT_FALSE(GameData::GetTempGameUnlockData()->IsUnlock("PLUMBER"));
  // Puts the static current game back, since it would otherwise carry over into later tests.
  LevelManager::gameType = GameType::FILL;
}

}  // namespace
