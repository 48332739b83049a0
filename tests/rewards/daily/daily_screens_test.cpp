// The daily screens: the cards' states, a card's tap, the daily result's coins, its video
// reward (only for its own completed video) and the road back to the daily view.
#include "data/save/GameData.h"
#include "framework/ui/UIManager.h"
#include "rewards/daily/DailyDialogs.h"
#include "rewards/daily/DailyManager.h"
#include "rewards/daily/DailyView.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/unlock/RewardVideo.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/game/GameContext.h"
#include "tests/rewards/mission/mission_fixture.h"

namespace {

// Exercises the daily match screens inside a running test app: a test sets the star total,
// finishes or starts a match, then reads the view objects and the saved player data. The base
// set-up has to bring the app to its home screen before the reward video state is reset and the
// manager is fetched. Contexts pushed on the context manager create the views, and stepping the
// app gives them time to appear. The tests share the player's save data, so they compare coins and
// videos with values read beforehand.
class DailyScreens : public mission_test::Missions {
 protected:
  void SetUp() override {
    mission_test::Missions::SetUp();
    RewardVideo::ResetForTests();
    daily = DailyManager::GetSingleton();
  }
  void TearDown() override {
    RewardVideo::ResetForTests();
    mission_test::Missions::TearDown();
  }
  // Pushes the context, then runs half a second so the view can be built before it is looked up.
  // The callers that go on to use the view check the pointer first.
  DailyView* OpenDaily() {
    Orvo::ContextManager::Instance()->Push(std::make_shared<DailyContext>());
    app.StepSeconds(0.5);
    return View<DailyView>(Orvo::UIType::DailyView);
  }
  // A tap as the player makes it, at the object's centre.
  void Tap(const std::string& path) {
    std::string error;
    // A failed tap is recorded with the driver's own message and the test carries on, so later
    // checks still report.
    EXPECT_TRUE(app.driver().Tap(path, &error)) << error;
    app.StepFrames(1);
  }
  // An object that cannot be found counts as not shown, so this can be polled while a dialog is
  // still being built.
  bool Shown(const std::string& path) {
    const engine::GameObject* g = app.driver().FindTarget(path);
    return g && g->activeInHierarchy();
  }
  // AddStar takes a difference, so the total is reached by adding what is lacking: with 4 stars
  // held, SetStars(20) adds 16. A lower target gives a negative difference.
  void SetStars(int stars) { GameData::GetPlayerData()->AddStar(stars - GameData::GetPlayerData()->GetAllStar()); }
  DailyManager* daily = nullptr;
};

TEST_F(DailyScreens, CardsShowLockNeedAndDone) {
  SetStars(3);
  daily->FinishMatch(GameConfigDailyMatch::EASY);  // 4 stars now
  DailyView* view = OpenDaily();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->dailyItems.size(), 4u);
  struct Case {
    int mode;
    bool locked;
    bool done;
    const char* need;
  };
  // With 4 stars the requirement of 3 is met and 20, 60 and 120 are not. The text is
  // "held/required" and is checked on the open card too, although its star background is hidden.
  const Case cases[] = {{0, false, true, "4/3"}, {1, true, false, "4/20"}, {2, true, false, "4/60"}, {3, true, false, "4/120"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    DailyItem* card = view->dailyItems[static_cast<size_t>(c.mode)].get();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->mode, c.mode);
    EXPECT_EQ(card->imgLock->enabled(), c.locked);
    EXPECT_EQ(card->imgStarBg->gameObject()->activeSelf(), c.locked);
    EXPECT_EQ(card->txtStar->text, c.need);
    EXPECT_EQ(card->imgStar->gameObject()->activeSelf(), c.done);
    const engine::Color icon = card->imgIcon->color;
    // Full white would sum to 3, so 1.6 demands an average channel below about 0.53.
    if (c.locked) EXPECT_LT(icon.r + icon.g + icon.b, 1.6f) << "a locked mode's picture is greyed";
  }
  // The same card once the stars suffice: no lock, no need, full colour.
  SetStars(20);
  // The view is closed and opened again so the cards are filled from the new total; the pointer is
  // fetched afresh and the old one is not used after the pop.
  Orvo::ContextManager::Instance()->Pop(Orvo::UIType::DailyView);
  app.StepSeconds(0.5);
  view = OpenDaily();
  DailyItem* normal = view->dailyItems[1].get();
  EXPECT_FALSE(normal->imgLock->enabled());
  EXPECT_FALSE(normal->imgStarBg->gameObject()->activeSelf());
}

TEST_F(DailyScreens, TappingADoneOrLockedModeStartsNothing) {
  SetStars(3);
  daily->FinishMatch(GameConfigDailyMatch::EASY);
  DailyView* view = OpenDaily();
  ASSERT_NE(view, nullptr);
  // StartGame is called directly instead of through a tap, so the refusal has to come from the
  // method itself and not from a button that cannot be pressed.
  view->dailyItems[0]->StartGame();  // done
  view->dailyItems[1]->StartGame();  // locked
  app.StepSeconds(0.5);
  EXPECT_TRUE(dynamic_cast<DailyContext*>(Top()));
  EXPECT_EQ(LevelManager::getManager()->GetGameInfo().mode, GameInfo::MODE::Normal);
}

// Offline, a tap on an open card offers the no-network dialog: its close leaves the player on
// the daily view, its confirm starts the card's match anyway.
TEST_F(DailyScreens, OfflineTapOffersTheNoNetworkDialogWhoseConfirmStartsTheMatch) {
  const std::string dialog = "CanvasRoot/NetworkErrorView/panel/";
  SetStars(3);
  app.SetReachable(false);
  // Closing comes first because it leaves the player on the daily view, which can be popped for
  // the second pass; confirming leaves for the game.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirm" : "close");
    ASSERT_NE(OpenDaily(), nullptr);
    Tap("CanvasRoot/DailyView/body/modeList/card0");
    // Two waits are needed: the context can be on top before its button is active.
    ASSERT_TRUE(StepUntil([] { return dynamic_cast<NetworkErrorContext*>(Top()) != nullptr; }, 2));
    ASSERT_TRUE(StepUntil([&] { return Shown(dialog + "btnPlay"); }, 2));
    app.StepSeconds(0.5);  // the dialog's entry
    EXPECT_EQ(LevelManager::getManager()->GetGameInfo().mode, GameInfo::MODE::Normal) << "nothing starts before the answer";
    Tap(dialog + (confirm ? "btnPlay" : "btnClose"));
    app.StepSeconds(1.5);
    if (!confirm) {
      EXPECT_EQ(LevelManager::getManager()->GetGameInfo().mode, GameInfo::MODE::Normal);
      EXPECT_TRUE(dynamic_cast<DailyContext*>(Top()));
      Orvo::ContextManager::Instance()->Pop(Orvo::UIType::DailyView);
      app.StepSeconds(0.5);
    }
  }
  // The last pass was the confirming one, so these checks after the loop describe its outcome.
  EXPECT_EQ(LevelManager::getManager()->GetGameInfo().mode, GameInfo::MODE::Daily);
  EXPECT_TRUE(dynamic_cast<GameContext*>(Top()));
  app.SetReachable(true);
}

// The total goes from coins to coins + 20 on completion, stays there while the result opens, and
// reaches coins + 40 once the dialog's own video has been completed and closed.
TEST_F(DailyScreens, ResultPaysItsCoinsAndItsVideoOnlyForItsOwnCompletedVideo) {
  SetStars(3);
  const int coins = GameData::GetPlayerData()->Coin();
  daily->FinishMatch(GameConfigDailyMatch::EASY);
  // The completion pays its coins with its star, before the result shows them.
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 20);
  const int videos = GameData::GetVideoADCountForToday();
  std::vector<std::pair<int, int>> announced;
  // Added after FinishMatch and before the push, so the list holds just what the result announces,
  // as pairs of old and new total.
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::Data_PlayerCoin_Changed, OUIEventManager::OnUIEventHandler::Keyed(&announced, 0, [&](OUIEvent& e) {
        announced.emplace_back(e.m_eventParams.int_param1, e.m_eventParams.int_param2);
      }));
  Orvo::ContextManager::Instance()->Push(std::make_shared<CompleteDailyMatchContext>());
  app.StepSeconds(1.5);
  auto* result = View<CompleteDailyMatchView>(Orvo::UIType::CompleteDailyMatchView);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 20) << "shown, not paid again";
  EXPECT_EQ(announced, (std::vector<std::pair<int, int>>{{coins, coins + 20}})) << "the result shows the 20 coins arrive";
  // The handler is matched by its key, &announced with 0, so the empty lambda here is never meant
  // to run. Removing it now keeps the later video payment out of the list and ends the use of a
  // local variable.
  OUIEventManager::Instance()->RemoveUIEventListener(
      enUIEventID::Data_PlayerCoin_Changed, OUIEventManager::OnUIEventHandler::Keyed(&announced, 0, [](OUIEvent&) {}));
  // The saved total already includes the new star: with 4 held the text still reads "3".
  EXPECT_EQ(result->starTxt->text, std::to_string(GameData::GetPlayerData()->GetAllStar() - 1))
      << "the new star is still to fly";

  // Another source's video, or one closed early, pays nothing here.
  RewardVideo::Complete("mission");
  RewardVideo::Close("mission");
  RewardVideo::Close("daily_complete");
  app.StepSeconds(0.5);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 20);
  // The button stays usable after an early close, so the player can still earn the reward.
  EXPECT_TRUE(result->btnPlayVideo->interactable);

  const int watched = TaskDataDailyVideo::getProgress();
  // The early close above had no Complete before it; it is the pair that pays.
  RewardVideo::Complete("daily_complete");
  RewardVideo::Close("daily_complete");
  app.StepSeconds(0.5);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 40);
  EXPECT_EQ(TaskDataDailyVideo::getProgress(), watched + 1);
  // This count falls with a rewarded video, so it holds what is left for today.
  EXPECT_EQ(GameData::GetVideoADCountForToday(), videos - 1);
  EXPECT_FALSE(result->btnPlayVideo->interactable) << "one video per dialog";

  // Finishing flies the star and lands on home with the daily view on top.
  result->btnClose->onClick.Invoke();
  // The star's flight and the scene change take time, hence a wait with a limit and not a fixed
  // step.
  ASSERT_TRUE(StepUntil([] { return dynamic_cast<DailyContext*>(Top()) != nullptr; }, 5));
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Home");
}

TEST_F(DailyScreens, ARepeatedCompletionShowsNoStarToFly) {
  SetStars(3);
  daily->FinishMatch(GameConfigDailyMatch::EASY);
  daily->FinishMatch(GameConfigDailyMatch::EASY);
  Orvo::ContextManager::Instance()->Push(std::make_shared<CompleteDailyMatchContext>());
  app.StepSeconds(1.5);
  auto* result = View<CompleteDailyMatchView>(Orvo::UIType::CompleteDailyMatchView);
  ASSERT_NE(result, nullptr);
  // The second completion of the same mode brings no new star, so the text equals the full total
  // at once, where a first completion shows one less.
  EXPECT_EQ(result->starTxt->text, std::to_string(GameData::GetPlayerData()->GetAllStar()));
}

}  // namespace
