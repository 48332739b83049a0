// The queue of unlocked games awaiting their announcement, and the announcements it leads to.
#include <gtest/gtest.h>

#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/platform/Prefs.h"
#include "rewards/honor/HonorManager.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "rewards/unlock/UnLockViews.h"
#include "rewards/unlock/UnlockContexts.h"
#include "shell/dialogs/DialogLogic.h"
#include "tests/rewards/rewards17_fixture.h"

namespace {

// Checks the first-in, first-out queue of unlocked games both in memory and in the stored JSON
// list, then the announcements it feeds. Names are added by unlocks or directly, taken from the
// front or by game type, and written back after a change. Resetting the queue stands in for a
// restart, as the next read has to come from the stored text.
class UnlockQueue : public rewards17::App {
 protected:
  static std::string Stored() { return engine::Prefs::GetString(UIQueueTempData::PREFS_KEY); }
  static std::vector<std::string> Q() { return UIQueueTempData::UnlockGameQueue(); }
};

TEST_F(UnlockQueue, FirstInFirstOutWithoutDuplicatesAndKeptAcrossRuns) {
  TwoGameCatalogue();
  ASSERT_TRUE(StartToHome());
  UIQueueTempData::AddUnlockGame("PLUMBER");
  UIQueueTempData::AddUnlockGame("FILL");
  // PLUMBER is already waiting, so this adds nothing and it keeps its first place instead of
  // moving behind FILL.
  UIQueueTempData::AddUnlockGame("PLUMBER");
  EXPECT_EQ(Q(), (std::vector<std::string>{"PLUMBER", "FILL"}));
  EXPECT_EQ(Stored(), R"(["PLUMBER","FILL"])");
  // A new run reads the stored queue.
  UIQueueTempData::ResetForTests();
  EXPECT_EQ(Q(), (std::vector<std::string>{"PLUMBER", "FILL"}));
  EXPECT_TRUE(UIQueueTempData::HasWaitShowUnlockGame());
  // Reading is also taking: the returned name leaves the queue and the shorter list is stored at
  // once. An empty queue gives "" below.
  EXPECT_EQ(UIQueueTempData::GetWaitUnlockGame(), "PLUMBER");
  EXPECT_EQ(Stored(), R"(["FILL"])");
  EXPECT_EQ(UIQueueTempData::GetWaitUnlockGame(), "FILL");
  EXPECT_EQ(UIQueueTempData::GetWaitUnlockGame(), "");
  EXPECT_FALSE(UIQueueTempData::HasWaitShowUnlockGame());
}

TEST_F(UnlockQueue, UnknownNamesAreDroppedSoTheEntryCheckedIsTheOneHandedOut) {
  ASSERT_TRUE(StartToHome());
  struct Case {
    const char* stored;
    bool waits;
    const char* handed;
    const char* left;
  };
  // In the first row the two unknown names ahead of FILL are skipped. In the second, SUDOKU would
  // remain after FILL is taken, yet nothing may wait. In the third nothing usable is stored, and
  // the stored list still ends up empty.
  const Case cases[] = {
      {R"(["SUDOKU","nonsense","FILL"])", true, "FILL", "[]"},
      {R"(["FILL","SUDOKU"])", true, "FILL", "[]"},
      {R"(["SUDOKU"])", false, "", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Prefs::SetString(UIQueueTempData::PREFS_KEY, c.stored);
    // Forgets the copy in memory, so the text just written to the prefs is what gets read.
    UIQueueTempData::ResetForTests();
    EXPECT_EQ(UIQueueTempData::HasWaitShowUnlockGame(), c.waits);
    EXPECT_EQ(UIQueueTempData::GetWaitUnlockGame(), c.handed);
    EXPECT_FALSE(UIQueueTempData::HasWaitShowUnlockGame());
    EXPECT_EQ(Stored(), c.left);
  }
}

TEST_F(UnlockQueue, LocatingAGameTakesOnlyItsOwnEntry) {
  TwoGameCatalogue();
  ASSERT_TRUE(StartToHome());
  UIQueueTempData::AddUnlockGame("PLUMBER");
  // FILL was never queued here, yet its name is returned: the name follows from the game type, and
  // a matching entry is removed only if there is one. PLUMBER has to stay.
  EXPECT_EQ(UIQueueTempData::GetWaitUnlockGameByGameType(GameType::FILL), "FILL");
  EXPECT_EQ(Q(), (std::vector<std::string>{"PLUMBER"}));
  EXPECT_EQ(UIQueueTempData::GetUnlockGame(GameType::PLUMBER), "PLUMBER");
  // A game absent from the catalogue has no name to give, so the lookup returns "".
  EXPECT_EQ(UIQueueTempData::GetUnlockGame(GameType::SUDOKU), "");
  EXPECT_EQ(UIQueueTempData::GetWaitUnlockGameByGameType(GameType::PLUMBER), "PLUMBER");
  EXPECT_TRUE(Q().empty());
}

TEST_F(UnlockQueue, TwoGamesUnlockedAwayFromHomeAreAnnouncedOneAfterAnother) {
  TwoGameCatalogue();
  // The three lists are matched by position, one entry for each game.
  UnlockSettings("FILL,PLUMBER", "7,8", "0,0");
  ASSERT_TRUE(StartToHome());
  ASSERT_FALSE(GameData::GetGameUnLockData()->IsUnlock("FILL"));
  // Another screen is on top (as the in-game frame is during a level): both wait.
  Push<HonorContext>();
  GameData::GetGameUnLockData()->DoUnlockGame("FILL", enUnlockGameType::levelup, true);
  GameData::GetGameUnLockData()->DoUnlockGame("PLUMBER", enUnlockGameType::levelup, true);
  EXPECT_EQ(Q(), (std::vector<std::string>{"FILL", "PLUMBER"}));
  EXPECT_TRUE(TopIs<HonorContext>());
  Orvo::ContextManager::Instance()->Pop(Orvo::UIType::HonorView);
  app.StepSeconds(0.5);
  // Home on top again: its waiting dialogs follow, the oldest unlock first.
  ASSERT_TRUE(TopIs<UnLockNewGameContext>());
  EXPECT_EQ(dynamic_cast<UnLockNewGameContext*>(Top())->GameName, "FILL");
  auto* view = View<UnLockNewGameView>(Orvo::UIType::UnLockNewGameView);
  EXPECT_EQ(view->txtGameName->text, "Fill");
  Click(view->btnClose);
  app.StepSeconds(0.5);
  ASSERT_TRUE(TopIs<UnLockNewGameContext>());
  EXPECT_EQ(dynamic_cast<UnLockNewGameContext*>(Top())->GameName, "PLUMBER");
  // The view fetched for the first announcement is clicked again, because the same view object
  // shows the second one.
  Click(view->btnClose);
  app.StepSeconds(0.5);
  EXPECT_TRUE(HomeOnTop());
  EXPECT_TRUE(Q().empty());
}

}  // namespace
