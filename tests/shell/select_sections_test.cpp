/*
 * Builds small world catalogues, pushes the world list onto the UI stack and checks what the rows
 * show and where a tap leads. Each test sets up catalogue, stars, locks and completed levels
 * before opening the list, since the first drawing depends on them. Time moves only when the test
 * steps the app, so delayed unlocks and screen changes are checked after a step, while a toast or
 * a cleared click handler is checked right after the tap. Level starts are recorded in
 * RecordingLevelManager::starts, which shows whether a tap began play.
 */
#include <algorithm>
// The world list: world states, in-place unlocking by stars, and where a tap leads.

#include "tests/shell/select_fixture.h"

#include "framework/util/ColorUtil.h"
#include "shell/dialogs/CommonContexts.h"

namespace selecttest {
namespace {

using State = SectionSelectView::ItemState;

class SectionSelectTest : public SelectTest {};

// The fields are id, name, number of levels, star price and whether the world has to be unlocked.
// Ids must run from 1 in list order, because a test finds a row's data at index uId - 1. The
// prices lie far apart so that 5 stars open world 2 and leave world 3 locked.
const std::vector<World> kWorlds = {
    {1, "Spring", 3, 0, true},
    {2, "Summer", 2, 5, true},
    {3, "Autumn", 4, 50, true},
    {4, "Winter", 2, 0, false},
};

TEST_F(SectionSelectTest, DrawsEachWorldWithItsStateMarkAndProgress) {
  UseWorlds(kWorlds);
  Complete(1, 3);                               // world 1 complete
  GameLockData::Instance()->UnlockSection(GameType::FILL, 2);  // world 2 open, nothing played
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);

  // Rows are 240 high with a gap of 68, so each y is 308 below the last: -75, -75 - 308 = -383,
  // then -691 and -999.
  struct Row {
    int uId;
    State state;
    const char* mark;
    const char* progress;
    float y;
  };
  const Row rows[] = {
      {1, State::UnLock, "complete", "3/3", -75},
      {2, State::Current, "current", "0/2", -383},
      {3, State::Lock, "lock", "0/4", -691},
      {4, State::Lock, "lock", "0/2", -999},  // a world that needs no unlocking is drawn locked
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.uId);
    engine::GameObject* item = view->ItemOf(r.uId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(view->GetState(*FillLevelManager::getWorld(r.uId), false), r.state);
    // All three marks are compared, not just the expected one, so a row that shows two marks at
    // once fails.
    for (const char* mark : {"complete", "current", "lock"}) EXPECT_EQ(Active(item, mark), std::string(mark) == r.mark) << mark;
    EXPECT_EQ(TextAt(item, "text_star"), r.progress);
    // The world's name is its catalogue section's name in the device language.
    EXPECT_EQ(TextAt(item, "name"), kWorlds[static_cast<size_t>(r.uId - 1)].name);
    EXPECT_FLOAT_EQ(item->transform().anchoredPosition().y, r.y);
  }
  EXPECT_EQ(TextAt(view->ItemOf(3), "lock/txt_unlock_star"), "50");
  // Four worlds: 75 + 240 * 4 + 68 * 3; the first current world (second in the list) at the top.
  EXPECT_FLOAT_EQ(view->group->transform().size().y, 75 + 960 + 204);
  // The list opens scrolled down towards it, never above the list's top.
  EXPECT_GT(view->group->transform().anchoredPosition().y, 0);
}

// Colour indices start at 1 and wrap before the end of the colour list, so entry 0 is never given
// to a row.
TEST_F(SectionSelectTest, ItemsCycleThroughTheColourIndicesFromOne) {
  UseWorlds(kWorlds);
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  const int n = static_cast<int>(view->sectionItemColors.size());
  // With fewer than two colours, index 1 would lie outside the list.
  ASSERT_GE(n, 2);
  int expected = 1;
  for (const World& w : kWorlds) {
    engine::GameObject* item = view->ItemOf(w.uId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(view->ColorIndexOf(item), expected);
    EXPECT_TRUE(Active(item, ("bg/" + std::to_string(expected)).c_str()));
    auto* name = item->Find("name")->GetComponent<engine::ui::Text>();
    // The world's colour, deepened until it reads on the white day card.
    const engine::Color ink = view->sectionItemColors[static_cast<size_t>(expected)];
    EXPECT_EQ(name->color, ColorUtil::ReadableOn(ink, ColorUtil::HexToColor("FFFFFFFF")));
    // The contrast is measured as well, because equality with ReadableOn alone would not show that
    // the result can be read.
    EXPECT_GE(ColorUtil::Contrast(name->color, ColorUtil::HexToColor("FFFFFFFF")), 4.5);
    // With 4 colours the indices run 1, 2, 3 and then 1 again.
    expected = expected + 1 >= n ? 1 : expected + 1;
  }
}

TEST_F(SectionSelectTest, AWorldKeepsItsColourWhenTheListIsBuiltAgain) {
  UseWorlds(kWorlds);
  // Each round closes everything and opens a new list. A colour counter carried over from the
  // previous list would show as shifted indices in the second round.
  for (int round = 0; round < 3; ++round) {
    SectionSelectView* view = OpenSections();
    ASSERT_NE(view, nullptr);
    const int n = static_cast<int>(view->sectionItemColors.size());
    for (size_t i = 0; i < kWorlds.size(); ++i) {
      engine::GameObject* item = view->ItemOf(kWorlds[i].uId);
      ASSERT_NE(item, nullptr);
      // This is the closed form of the cycle: with 4 colours, the row at i = 3 gets 1 + 3 % 3 = 1.
      EXPECT_EQ(view->ColorIndexOf(item), 1 + static_cast<int>(i) % (n - 1)) << "round " << round;
    }
    stack()->PopAll();
    app.StepSeconds(1);
  }
}

TEST_F(SectionSelectTest, WorldUnlocksInPlaceOnceTheStarsSuffice) {
  UseWorlds(kWorlds);
  // World 2 also holds a temporary trial unlock. It must not count as a real unlock at first, and
  // it must be gone once the stars have opened the world.
  GameData::GetTempSectionUnlockData()->DoUnlockGame("2", enUnlockGameType::trial, false);
  AddStars(5);  // world 2 needs 5
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  // The row is fetched once and checked again after the unlock, so the same object has to change
  // its marks; a rebuilt list would not do.
  engine::GameObject* item = view->ItemOf(2);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(Active(item, "lock"));
  EXPECT_TRUE(GameLockData::Instance()->IsLock(GameType::FILL, 2, false));

  app.StepSeconds(0.5);  // before the 0.8 s delay nothing changed
  EXPECT_TRUE(GameLockData::Instance()->IsLock(GameType::FILL, 2, false));

  // This makes 2.5 s in total, enough for the delay and for the new mark to reach full opacity.
  app.StepSeconds(2);
  EXPECT_FALSE(GameLockData::Instance()->IsLock(GameType::FILL, 2, false));
  EXPECT_FALSE(GameData::GetTempSectionUnlockData()->IsUnlock("2"));
  EXPECT_FALSE(Active(item, "lock"));
  EXPECT_TRUE(Active(item, "current"));
  EXPECT_FLOAT_EQ(item->Find("current")->GetComponent<engine::ui::CanvasGroup>()->GetAlpha(), 1);
  EXPECT_EQ(view->GetState(*FillLevelManager::getWorld(2), false), State::Current);
  // World 3 needs 50 stars and stays locked.
  EXPECT_TRUE(GameLockData::Instance()->IsLock(GameType::FILL, 3, false));
  EXPECT_TRUE(Active(view->ItemOf(3), "lock"));
}

// The list is popped before any time has passed, so the 2 s step runs well beyond the 0.8 s delay
// with the screen gone. World 2 has its 5 stars, so leaving is the only thing that can keep it
// locked.
TEST_F(SectionSelectTest, LeavingBeforeTheDelaySkipsTheUnlock) {
  UseWorlds(kWorlds);
  AddStars(5);
  OpenSections();
  stack()->Pop(Orvo::UIType::SectionSelectView, true);
  app.StepSeconds(2);
  EXPECT_TRUE(GameLockData::Instance()->IsLock(GameType::FILL, 2, false));
}

// Opening the list already unlocks world 1 in the stored data, though its row still shows the
// lock. The row turns to current only when the unlock event is dispatched. No stars are added, so
// the price of 3 plays no part.
TEST_F(SectionSelectTest, FirstWorldInTheLockListIsDrawnLockedOnceThenCurrent) {
  UseWorlds({{1, "Spring", 3, 3, true}, {2, "Summer", 2, 9, true}});
  ASSERT_TRUE(GameLockData::Instance()->IsLock(GameType::FILL, 1, false));
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(Active(view->ItemOf(1), "lock"));
  EXPECT_FALSE(GameLockData::Instance()->IsLock(GameType::FILL, 1, false));
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_UnLockSection);
  EXPECT_TRUE(Active(view->ItemOf(1), "current"));
  EXPECT_FALSE(Active(view->ItemOf(1), "lock"));
}

TEST_F(SectionSelectTest, TapOnALockedWorldOnlyToasts) {
  UseWorlds(kWorlds);
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  // World 3 is locked by its price, while world 4 needs no unlocking and is still drawn locked;
  // both must answer a tap in the same way.
  for (int uId : {3, 4}) {
    Click(view->ItemOf(uId));
    ASSERT_TRUE(Toast::toast);
    EXPECT_EQ(Toast::toast->messageText->text, SectionSelectView::kLockedToast);
  }
  app.StepSeconds(1);
  EXPECT_NE(TopIs<SectionSelectContext>(), nullptr);
  EXPECT_TRUE(RecordingLevelManager::starts.empty());
}

TEST_F(SectionSelectTest, CompletedWorldOpensTheLevelGrid) {
  UseWorlds(kWorlds);
  Complete(1, 3);
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  Click(view->ItemOf(1));
  EXPECT_EQ(LevelManager::currentSection, 1);
  // The tap takes the row's click handler away at once, so a second tap during the screen change
  // cannot open the grid again.
  EXPECT_EQ(view->ItemOf(1)->GetComponent<engine::ui::Button>()->onClick.listenerCount(), 0u);
  app.StepSeconds(1);
  EXPECT_NE(TopIs<LevelSelectContext>(), nullptr);
  EXPECT_EQ(stack()->GetUIType(Orvo::UIType::SectionSelectView), nullptr);
  EXPECT_TRUE(RecordingLevelManager::starts.empty());
}

TEST_F(SectionSelectTest, UnfinishedWorldPlaysItsNextLevel) {
  UseWorlds(kWorlds);
  GameLockData::Instance()->UnlockSection(GameType::FILL, 2);
  // One of the two levels is done. Levels count from 0 in the start record, so the next one is
  // level 1, while the title shows it as 2.
  Complete(2, 1);
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  Click(view->ItemOf(2));
  app.StepSeconds(1);
  ASSERT_EQ(RecordingLevelManager::starts.size(), 1u);
  EXPECT_EQ(RecordingLevelManager::starts[0].section, 2);
  EXPECT_EQ(RecordingLevelManager::starts[0].level, 1);
  auto* frame = TopIs<GameContext>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GameTitle, "Summer - 2");
  // The game frame is the only screen left, so the list was replaced and not covered.
  EXPECT_EQ(stack()->GetCount(), 1);
}

TEST_F(SectionSelectTest, WithoutNetworkAnUnfinishedWorldAsksFirst) {
  UseWorlds(kWorlds);
  GameLockData::Instance()->UnlockSection(GameType::FILL, 2);
  Complete(1, 3);
  app.SetReachable(false);
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);

  Click(view->ItemOf(1));  // complete: opens without asking
  app.StepSeconds(1);
  EXPECT_NE(TopIs<LevelSelectContext>(), nullptr);

  // The first tap closed the list, so the old view pointer must not be used again; a new list is
  // opened for world 2.
  stack()->PopAll();
  view = OpenSections();
  Click(view->ItemOf(2));
  auto* ask = TopIs<NetworkErrorContext>();
  ASSERT_NE(ask, nullptr);
  EXPECT_TRUE(RecordingLevelManager::starts.empty());
  // Calling the context's callback stands in for pressing the confirm button, and only then may
  // the level start.
  ask->onConfirm();
  app.StepSeconds(1);
  ASSERT_EQ(RecordingLevelManager::starts.size(), 1u);
  EXPECT_EQ(RecordingLevelManager::starts[0].section, 2);
}

// Twelve worlds make the list taller than its visible area, so reaching the last one needs real
// scrolling. The test keeps its own hold on the context to see the section id set back to -1,
// which keeps the effect from running again for the same context.
TEST_F(SectionSelectTest, JustCompletedSectionScrollsAndFiresOnce) {
  std::vector<World> many;
  for (int i = 1; i <= 12; ++i) many.push_back({i, "W" + std::to_string(i), 2, 0, true});
  UseWorlds(many);
  auto context = std::make_shared<SectionSelectContext>(12, false);
  stack()->Push(context);
  app.StepSeconds(1.5);
  auto* view = View<SectionSelectView>(Orvo::UIType::SectionSelectView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(context->newAchSectionId, -1);
  EXPECT_NEAR(view->scrollRect->verticalNormalizedPosition(), 0, 0.05);  // the last section: the bottom
  EXPECT_TRUE(view->p1->gameObject()->activeSelf());
  EXPECT_TRUE(view->p2->gameObject()->activeSelf());
}

TEST_F(SectionSelectTest, BackTwiceGoesHomeOnce) {
  UseWorlds(kWorlds);
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  view->OnBackClicked();
  // The second call comes before any time is stepped, while the first is still being carried out;
  // it must not pop or push another screen.
  view->OnBackClicked();
  app.StepSeconds(1);
  EXPECT_EQ(stack()->GetCount(), 1);
  EXPECT_EQ(stack()->PeekOrNull()->ViewType, Orvo::UIType::HomeView);
}

TEST_F(SectionSelectTest, EmptyConfigurationGivesAnEmptyListOfStartHeight) {
  UseWorlds({});
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->caches.empty());
  // An empty list needs its own case: 75 + 240 * n + 68 * (n - 1) would give 7 for n = 0, not 75.
  EXPECT_FLOAT_EQ(view->group->transform().size().y, 75);
  EXPECT_FLOAT_EQ(view->group->transform().anchoredPosition().y, 0);
}

}  // namespace
}  // namespace selecttest
