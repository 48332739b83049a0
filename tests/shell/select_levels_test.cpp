// The level grid: reachable, locked and trial-gated levels, the refresh after a section
// unlock, and the opening position.

#include "tests/shell/select_fixture.h"

#include "rewards/unlock/UnlockContexts.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/select/SelectLayout.h"

namespace selecttest {
namespace {

// Reachability follows from one number: with `done` levels completed, indices 0 to `done` can be
// played, and the last of these is the current level.
class LevelSelectTest : public SelectTest {
 protected:
  // Section 1 with `levels` levels, `done` of them completed, then the grid opened.
  LevelSelectView* Grid(int levels, int done) {
    // Progress is written before the grid opens, so its buttons are built from it.
    UseWorlds({{1, "Spring", levels, 0, true}, {2, "Summer", 4, 0, true}});
    Complete(1, done);
    return OpenLevels(1);
  }
  static engine::ui::Button* ButtonOf(engine::GameObject* item) { return item->GetComponent<engine::ui::Button>(); }
};

TEST_F(LevelSelectTest, ReachableLevelsPlayLaterOnesAreLocked) {
  LevelSelectView* view = Grid(10, 3);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->title->text, "Spring");
  const auto buttons = view->Buttons();
  ASSERT_EQ(buttons.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* b = buttons[static_cast<size_t>(i)];
    EXPECT_EQ(b->name(), std::to_string(i + 1));
    EXPECT_EQ(TextAt(b, "img_bg/Text"), std::to_string(i + 1));
    // Three completed levels make indices 0 to 3 playable: 0, 1 and 2 are done and carry a star, 3
    // is the current level, and 4 to 9 show the lock face.
    const bool playable = i <= 3;
    EXPECT_EQ(ButtonOf(b)->IsInteractable(), playable);
    EXPECT_EQ(Active(b, "img_bg"), playable);
    EXPECT_EQ(Active(b, "img_unlock"), !playable);
    if (playable) EXPECT_EQ(Active(b, "img_bg/img_star"), i < 3);  // the current level has no star
  }
  // Index 1 is the button labelled 2, so the recorder gets level 1 while the title reads "Spring -
  // 2".
  Click(buttons[1]);
  app.StepSeconds(1);
  ASSERT_EQ(RecordingLevelManager::starts.size(), 1u);
  EXPECT_EQ(RecordingLevelManager::starts[0].section, 1);
  EXPECT_EQ(RecordingLevelManager::starts[0].level, 1);
  auto* frame = TopIs<GameContext>();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GameTitle, "Spring - 2");
  // Starting a level takes the grid off the stack instead of leaving it under the game.
  EXPECT_EQ(stack()->GetUIType(Orvo::UIType::LevelSelectView), nullptr);
}

// Both taps arrive without a frame between them, and both levels are reachable, so either would
// start if it came alone. The first one has to win.
TEST_F(LevelSelectTest, OnlyTheFirstAcceptedTapStartsALevel) {
  LevelSelectView* view = Grid(10, 3);
  ASSERT_NE(view, nullptr);
  view->onItemClick(0, 3);
  view->onItemClick(2, 3);
  app.StepSeconds(1);
  ASSERT_EQ(RecordingLevelManager::starts.size(), 1u);
  EXPECT_EQ(RecordingLevelManager::starts[0].level, 0);
}

// One row of the trial table: which temporary unlocks are active, which zero-based level is
// tapped, and whether that starts the level or opens a dialog.
struct TrialCase {
  const char* name;
  bool trialGame;
  bool trialSection;
  int level;
  enum Outcome { Plays, GameDialog, SectionDialog } outcome;
};

// Adds the table row to the level fixture. The test does not use Grid, because the trial unlock
// has to be recorded between setting the progress and opening the view.
class LevelTrialTest : public LevelSelectTest, public ::testing::WithParamInterface<TrialCase> {};

// No server settings: the trial limit is 0, so every level from the progress (3) on is gated.
TEST_P(LevelTrialTest, GatesLevelsFromTheProgressOn) {
  const TrialCase& c = GetParam();
  UseWorlds({{1, "Spring", 10, 0, true}});
  Complete(1, 3);
  // The game unlock is keyed by the game's name, the section unlock by the section id written as
  // text.
  if (c.trialGame) GameData::GetTempGameUnlockData()->DoUnlockGame("FILL", enUnlockGameType::trial, false);
  if (c.trialSection) GameData::GetTempSectionUnlockData()->DoUnlockGame("1", enUnlockGameType::trial, false);
  LevelSelectView* view = OpenLevels(1);
  ASSERT_NE(view, nullptr);
  // Click also asserts that the button is interactable, so a gated level still looks playable and
  // the gate acts on the tap.
  Click(view->Buttons()[static_cast<size_t>(c.level)]);
  app.StepSeconds(1);
  switch (c.outcome) {
    case TrialCase::Plays:
      ASSERT_EQ(RecordingLevelManager::starts.size(), 1u);
      EXPECT_EQ(RecordingLevelManager::starts[0].level, c.level);
      break;
    case TrialCase::GameDialog: {
      auto* d = TopIs<UnLockGameContext>();
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(d->isTempUnlock);
      EXPECT_TRUE(RecordingLevelManager::starts.empty());
      break;
    }
    case TrialCase::SectionDialog: {
      auto* d = TopIs<UnLockSectionContext>();
      ASSERT_NE(d, nullptr);
      EXPECT_TRUE(d->isTempUnlock);
      // The dialog's section is read from a static member, not from the context on the stack.
      EXPECT_EQ(UnLockSectionContext::SectinID, 1);
      EXPECT_TRUE(RecordingLevelManager::starts.empty());
      break;
    }
  }
}

// With progress at 3, level 3 is gated under either trial, while levels 1 and 0 below it still
// play. The last row taps the same level 3 without a trial, which shows that the trial is what
// gates it.
INSTANTIATE_TEST_SUITE_P(Cases, LevelTrialTest,
                         ::testing::Values(TrialCase{"TrialGameCurrent", true, false, 3, TrialCase::GameDialog},
                                           TrialCase{"TrialGameBelowProgress", true, false, 1, TrialCase::Plays},
                                           TrialCase{"TrialSectionCurrent", false, true, 3, TrialCase::SectionDialog},
                                           TrialCase{"TrialSectionBelowProgress", false, true, 0, TrialCase::Plays},
                                           TrialCase{"NoTrial", false, false, 3, TrialCase::Plays}),
                         [](const ::testing::TestParamInfo<TrialCase>& i) { return std::string(i.param.name); });

TEST_F(LevelSelectTest, WithoutNetworkALevelAsksFirst) {
  LevelSelectView* view = Grid(10, 3);
  ASSERT_NE(view, nullptr);
  // The network goes away only after the grid is open, so it is the tap that meets the missing
  // connection.
  app.SetReachable(false);
  Click(view->Buttons()[2]);
  auto* ask = TopIs<NetworkErrorContext>();
  ASSERT_NE(ask, nullptr);
  EXPECT_TRUE(RecordingLevelManager::starts.empty());
  // Confirming continues with the level that was tapped, even though the network is still off.
  ask->onConfirm();
  app.StepSeconds(1);
  ASSERT_EQ(RecordingLevelManager::starts.size(), 1u);
  EXPECT_EQ(RecordingLevelManager::starts[0].level, 2);
}

TEST_F(LevelSelectTest, DeveloperSwitchOpensEveryLevelButKeepsTheStarRule) {
  // Set before the grid is opened, so the buttons are built with it in force; ResetStatics clears
  // it again.
  LevelSelectView::OpenAllLevels = [] { return true; };
  LevelSelectView* view = Grid(8, 2);
  ASSERT_NE(view, nullptr);
  const auto buttons = view->Buttons();
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(ButtonOf(buttons[static_cast<size_t>(i)])->IsInteractable());
    EXPECT_TRUE(Active(buttons[static_cast<size_t>(i)], "img_bg"));
    EXPECT_FALSE(Active(buttons[static_cast<size_t>(i)], "img_unlock"));
  }
  // With 2 of 8 levels done, index 1 has its star, while index 2 is open but has none: the switch
  // changes access, not progress.
  EXPECT_FALSE(Active(buttons[2], "img_bg/img_star"));
  EXPECT_TRUE(Active(buttons[1], "img_bg/img_star"));
}

TEST_F(LevelSelectTest, SectionUnlockRefreshKeepsTheTemplateColoursAndHidesTheLockFace) {
  LevelSelectView* view = Grid(6, 2);
  ASSERT_NE(view, nullptr);
  // A copy taken before the refresh, against which the refreshed buttons are compared.
  const engine::ui::ColorBlock templateColors = view->levelTemplate->GetComponent<engine::ui::Button>()->colors;
  // Guards the comparison below: with a fully transparent template colour, equal colours would not
  // show that a face is visible.
  ASSERT_NE(templateColors.normalColor.a, 0);
  // The player completes a level elsewhere, then the section is unlocked.
  Complete(1, 4);
  // No frame is stepped before the checks, so the view has to refresh within the dispatch itself.
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_UnLockSection);
  EXPECT_FALSE(view->isTempGameUnlock);
  const auto buttons = view->Buttons();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* b = buttons[static_cast<size_t>(i)];
    // Completed levels went from 2 to 4, so indices 3 and 4 become playable and only index 5 stays
    // locked.
    const bool playable = i <= 4;
    EXPECT_EQ(ButtonOf(b)->IsInteractable(), playable);
    EXPECT_EQ(Active(b, "img_unlock"), !playable);
    EXPECT_EQ(Active(b, "img_bg"), playable);
    if (playable) EXPECT_EQ(ButtonOf(b)->colors, templateColors);
  }
  app.StepFrames(3);  // the colour transition runs without making a playable face invisible
  // Index 4 was locked when the grid opened, so its face is one the refresh had to reveal. What is
  // seen is the image colour times the button's tint, so the product is checked.
  auto* face = buttons[4]->Find("img_bg")->GetComponent<engine::ui::Image>();
  EXPECT_GT((face->color * face->tint()).a, 0.5f);
}

TEST_F(LevelSelectTest, BackReturnsToTheWorldList) {
  LevelSelectView* view = Grid(5, 1);
  ASSERT_NE(view, nullptr);
  view->OnBackClicked();
  app.StepSeconds(1);
  auto* list = TopIs<SectionSelectContext>();
  ASSERT_NE(list, nullptr);
  // Going back announces no completed world, so the list plays no fireworks. The count of 1 below
  // shows that the grid was replaced and not merely covered.
  EXPECT_EQ(list->newAchSectionId, -1);
  EXPECT_EQ(stack()->GetCount(), 1);
}

TEST_F(LevelSelectTest, HundredLevelsFitAndOpenAtTheCurrentRow) {
  LevelSelectView* view = Grid(100, 50);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Buttons().size(), 100u);
  // In five columns index 50 lies in row 10 of 20, which gives 0.55, where 1 is the top and 0 the
  // bottom.
  EXPECT_FLOAT_EQ(view->OpenedScrollPosition(), select_layout::GridScrollPosition(50, 100, 5));
  // Every button lies inside the content, whose height holds all 20 rows.
  const float contentHeight = view->scrollRect->content->transform().size().y;
  // Twenty rows of 168 make 3360. Positions run downward as negative y, so the loop negates them
  // and adds 84, half a row, to reach a button's lower edge.
  EXPECT_GE(contentHeight, 20 * 168.f);
  for (engine::GameObject* b : view->Buttons())
    EXPECT_LE(-b->transform().anchoredPosition().y + 84, contentHeight + 0.5f) << b->name();
}

// Layout arithmetic with an empty section, fewer levels than columns and full grids.
TEST(SelectLayoutTest, GridScrollPositionIsClampedAndNeverDividesByZero) {
  struct Case {
    int current, levels, columns;
    float expected;
  };
  // The expected values follow 1 + 1/rows - row/rows with whole-number rows, clamped to 0 to 1.
  // For 95 of 100 in 5 columns that is 1 + 1/20 - 19/20 = 0.1; without a whole row the answer is
  // 1.
  const Case cases[] = {
      {0, 0, 5, 1},        // empty section
      {2, 3, 5, 1},        // fewer levels than columns: rows 0
      {0, 10, 0, 1},       // no columns
      {0, 100, 5, 1},      // 1 + 1/20 clamped to the top
      {50, 100, 5, 0.55f}, // row 10 of 20
      {95, 100, 5, 0.1f},
      {99, 7, 5, 0},       // far past the end clamps to the bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << "/" << c.levels << "/" << c.columns);
    const float v = select_layout::GridScrollPosition(c.current, c.levels, c.columns);
    EXPECT_NEAR(v, c.expected, 1e-5);
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 1);
  }
}

// The metrics are a margin of 75, items of 240 and gaps of 68, with gaps only between items. 22
// items need 75 + 5280 + 1428 = 6783, and item 3 lies three steps of 308 below the first, at -999.
TEST(SelectLayoutTest, ListArithmetic) {
  const select_layout::ListMetrics m;
  EXPECT_FLOAT_EQ(select_layout::ContentHeight(m, 0), 75);
  EXPECT_FLOAT_EQ(select_layout::ContentHeight(m, 1), 315);
  EXPECT_FLOAT_EQ(select_layout::ContentHeight(m, 22), 75 + 240 * 22 + 68 * 21);
  EXPECT_FLOAT_EQ(select_layout::ItemY(m, 0), -75);
  EXPECT_FLOAT_EQ(select_layout::ItemY(m, 3), -75 - 3 * 308);
  // An index outside the list gives nullopt, which a caller can tell apart from 0, a real position
  // at the bottom end.
  EXPECT_EQ(select_layout::ScrollToSection(0, 0), std::nullopt);
  EXPECT_EQ(select_layout::ScrollToSection(-1, 4), std::nullopt);
  EXPECT_EQ(select_layout::ScrollToSection(4, 4), std::nullopt);
  EXPECT_EQ(select_layout::ScrollToSection(3, 4), 0.0f);
  EXPECT_EQ(select_layout::ScrollToSection(1, 4), 0.75f);
  EXPECT_EQ(select_layout::ScrollToSection(0, 1), 0.0f);  // the only section is also the last
}

// The parameter is the number of levels in the section.
class NarrowGridTest : public LevelSelectTest, public ::testing::WithParamInterface<int> {};

// An empty section and one with fewer levels than columns (no whole row) open at the top.
TEST_P(NarrowGridTest, OpensAtTheTop) {
  LevelSelectView* view = Grid(GetParam(), 0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Buttons().size(), static_cast<size_t>(GetParam()));
  EXPECT_FLOAT_EQ(view->OpenedScrollPosition(), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, NarrowGridTest, ::testing::Values(0, 3));

TEST_F(LevelSelectTest, UnknownSectionGivesAnEmptyGrid) {
  UseWorlds({{1, "Spring", 5, 0, true}});
  // No world has the id 77, so the view must still open, with no buttons and a log line that names
  // the section.
  LevelSelectView* view = OpenLevels(77);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Buttons().empty());
  EXPECT_TRUE(app.LogContains("section 77"));
}

}  // namespace
}  // namespace selecttest
