// The play board: loading, taps, completion, hint, reset, and what a bad record does.
#include "tests/puzzles/common/other_scene.h"
#include "tests/puzzles/pipes/pipes_play_fixture.h"

#include "puzzles/pipes/PipeViews.h"
#include "puzzles/pipes/rules/PipeLevelGen.h"

namespace pipestest {
namespace {

using C = EColor;

// Source (0) - straight (1) - straight (2) - destination (3) in row 0, both straights turned.
Ls_Pipe Row(int id, int front1 = 2, int front2 = 2) {
  return Level(id, {P(1, 1, 1, 0, C::Blue), P(3, 1, front1, 1), P(3, 1, front2, 2), P(2, 2, 2, 3, C::Blue)}, {0}, {3});
}

class PipesPlay : public PipesPlayTest {};

TEST_F(PipesPlay, BuildsCellsAndPiecesOfTheLevel) {
  LevelGenerator* board = Open(Row(1));
  ASSERT_TRUE(board);
  EXPECT_EQ(board->emptyTransList.size(), 25u);
  EXPECT_EQ(board->mCachesPipe.size(), 4u);
  EXPECT_EQ(PipePoint::PipePoints().size(), 25u);
  ASSERT_TRUE(PieceAt(1));
  EXPECT_EQ(PieceAt(1)->ePipeType(), EPipeType::Normal);
  EXPECT_EQ(PieceAt(0)->ePipeType(), EPipeType::First);
  EXPECT_EQ(PieceAt(3)->ePipeType(), EPipeType::Last);
  EXPECT_EQ(PieceAt(3)->eColor(), C::Blue);
  EXPECT_EQ(Front(1), 2);
  // The cell is 5 columns of a 944-unit board less four 4-unit gaps; the piece is scaled to it.
  const float cell = (944.f - 16.f) / 5.f;
  EXPECT_NEAR(PieceAt(1)->transform().localScale().x, std::round(cell) / 188.f, 1e-4);
  EXPECT_EQ(completions, 0);
}

TEST_F(PipesPlay, TapsTurnPiecesAndASolvedBoardCompletesHalfASecondLater) {
  Open(Row(1));
  Tap(0);  // a source never turns
  EXPECT_EQ(Front(0), 1);
  Tap(1);
  EXPECT_EQ(Front(1), 3);
  Tap(2);
  EXPECT_EQ(Front(2), 3);
  // Front 3 of a straight opens East-West like front 1: the board is solved now.
  EXPECT_TRUE(LevelGenerator::Instance()->completed());
  EXPECT_FALSE(PieceAt(1)->GetCanClick()) << "a solved board locks its cells";
  app.StepSeconds(0.4);
  EXPECT_EQ(completions, 0);
  app.StepSeconds(0.2);
  EXPECT_EQ(completions, 1);
  Tap(1);
  EXPECT_EQ(Front(1), 3) << "taps on a solved board change nothing";
  app.StepSeconds(1);
  EXPECT_EQ(completions, 1);
}

TEST_F(PipesPlay, ALevelSolvedAtStartCompletesHalfASecondAfterLoad) {
  Open(Row(1, 1, 1));
  EXPECT_TRUE(LevelGenerator::Instance()->completed());
  app.StepSeconds(0.3);
  EXPECT_EQ(completions, 0);
  app.StepSeconds(0.3);
  EXPECT_EQ(completions, 1);
}

TEST_F(PipesPlay, TheHintTurnsUnfinishedPiecesAndLocksThem) {
  // A stray straight (cell 20) that no source feeds keeps the board unsolved.
  Ls_Pipe l = Row(1);
  l.Pipes.push_back(P(3, 2, 1, 20));
  LevelGenerator* board = Open(l);
  board->RandomHintPipes(5);
  // Cells 1, 2 and 20 were off their targets: all three turn to them and are locked.
  EXPECT_EQ(Front(1), 1);
  EXPECT_EQ(Front(2), 1);
  EXPECT_EQ(Front(20), 2);
  for (int v : {1, 2, 20}) EXPECT_FALSE(PieceAt(v)->GetCanClick()) << v;
  EXPECT_FALSE(board->completed()) << "the stray piece is still unfed";
  // A second hint has no candidate left: it only rebuilds and checks.
  board->RandomHintPipes(5);
  EXPECT_EQ(Front(1), 1);
}

TEST_F(PipesPlay, ResetTurnsBackOnlyClickablePieces) {
  Ls_Pipe l = Row(1);
  l.Pipes.push_back(P(3, 1, 1, 20));  // unfed, already at its target: never a hint candidate
  LevelGenerator* board = Open(l);
  board->RandomHintPipes(1);
  // One cell was drawn; its piece is locked at its target.
  int hinted = -1, other = -1;
  for (int v : {1, 2}) (PieceAt(v)->GetCanClick() ? other : hinted) = v;
  ASSERT_NE(hinted, -1);
  ASSERT_NE(other, -1);
  EXPECT_EQ(Front(hinted), 1);
  Tap(other);
  EXPECT_EQ(Front(other), 3);
  Tap(hinted);
  EXPECT_EQ(Front(hinted), 1) << "a hinted cell is locked";
  Tap(20);
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Game_Reset);
  EXPECT_EQ(Front(hinted), 1) << "hinted pieces keep their target";
  EXPECT_EQ(Front(other), 2) << "clickable pieces return to their start";
  EXPECT_EQ(Front(20), 1);
  app.StepSeconds(1);
  EXPECT_EQ(completions, 0);
}

TEST_F(PipesPlay, ACrossingTurnsBothPieces) {
  // Cell 6 holds two straights; neither is connected.
  Ls_Pipe l = Row(1, 1, 1);
  l.Pipes.push_back(P(3, 1, 1, 12));
  l.Pipes.push_back(P(3, 2, 2, 12));
  Open(l);
  Tap(12);
  EXPECT_EQ(Front(12, 0), 2);
  EXPECT_EQ(Front(12, 1), 3);
}

TEST_F(PipesPlay, ABadRecordFailsTheLoadAndLeavesAnEmptyBoard) {
  LevelGenerator* board = Open(Row(1));
  struct Case {
    const char* what;
    Ls_Pipe level;
  };
  std::vector<Case> cases;
  Ls_Pipe l = Row(1);
  l.Pipes[1].Value = 99;
  cases.push_back({"piece off the board", l});
  l = Row(1);
  l.Sources = {-4};
  cases.push_back({"source off the board", l});
  l = Row(1);
  l.Pipes[2].PipeNumber = 9;
  cases.push_back({"unknown kind", l});
  l = Row(1);
  l.MaxRow = 7;
  cases.push_back({"not square", l});
  l = Row(1);
  l.Destinations.clear();
  cases.push_back({"invalid", l});
  for (const Case& c : cases) {
    const LoadLevelObj r = board->LoadLevel(&c.level);
    EXPECT_EQ(r.eElevelStatu, ELevelStatu::LoadLevelFailure) << c.what;
    EXPECT_EQ(r.param.rfind("关卡数据基本校验失败：", 0), 0u) << c.what << ": " << r.param;
    EXPECT_TRUE(board->ActivePieces().empty()) << c.what;
    EXPECT_EQ(board->emptyTransList.size(), 25u) << c.what;
  }
  EXPECT_TRUE(app.LogContains("关卡数据基本校验失败"));
  // A missing level fails too; a sound one loads again.
  EXPECT_EQ(board->LoadLevel(7).eElevelStatu, ELevelStatu::LoadLevelFailure);
  const Ls_Pipe good = Row(2);
  EXPECT_EQ(board->LoadLevel(&good).eElevelStatu, ELevelStatu::Success);
  EXPECT_EQ(board->ActivePieces().size(), 4u);
}

TEST_F(PipesPlay, TheHeldSectionIsKeyedByTheRequestedId) {
  Section s;
  s.Id = 0;  // the editor writes 0 whatever the section
  s.Levels.push_back(Row(0));
  s.Levels.push_back(Row(1, 1, 2));
  LevelGenerator* board = Open(s, 0);
  ASSERT_TRUE(board->mCurrentSection);
  EXPECT_EQ(board->heldSectionId, 1);
  const Section* held = board->mCurrentSection.get();
  EXPECT_EQ(board->LoadLevel(1, 1).eElevelStatu, ELevelStatu::Success);
  EXPECT_EQ(board->mCurrentSection.get(), held);
  EXPECT_EQ(board->m_CurrentLevelIndex, 1);
  EXPECT_EQ(Front(2), 2);
}

TEST_F(PipesPlay, RegistriesArePrunedWhenTheSceneGoes) {
  Open(Row(1));
  EXPECT_EQ(PipePoint::PipePoints().size(), 25u);
  EXPECT_EQ(EmptyPipeComponent::mCaches().size(), 25u);
  const OtherScene other;
  ASSERT_TRUE(other.Load());
  app.StepFrames(2);
  EXPECT_TRUE(PipePoint::PipePoints().empty());
  EXPECT_TRUE(EmptyPipeComponent::mCaches().empty());
  EXPECT_EQ(LevelGenerator::Instance(), nullptr);
  EXPECT_EQ(PipePoint::Find(3), nullptr);
}

TEST_F(PipesPlay, ColoursFollowTheSources) {
  // Blue and Yellow meet in a three-way and reach a Green destination.
  Ls_Pipe l = Level(1, {P(1, 1, 1, 0, C::Blue), P(5, 1, 2, 1), P(1, 2, 2, 2, C::Yellow), P(2, 4, 4, 6, C::Green)}, {0, 2},
                    {6});
  LevelGenerator* board = Open(l);
  EXPECT_EQ(PieceAt(1)->piece->Shown(), C::Blue) << "its West side meets the blue source";
  Tap(1);
  Tap(1);
  Tap(1);
  EXPECT_EQ(Front(1), 1);
  EXPECT_EQ(PieceAt(1)->piece->Shown(), C::Green);
  EXPECT_TRUE(board->completed());
  auto* colour = PieceAt(1)->GetComponent<PipeColor>();
  ASSERT_TRUE(colour);
  ASSERT_FALSE(colour->listImages.empty());
  EXPECT_EQ(colour->listImages[0]->color.ToHex(), ToEngine(PipeColors::GetColor(C::Green)).ToHex());
}

// The mixed-colour notice names the mixes the level's destinations ask for (it used to say
// "blue + yellow = green" on every mixing level), and hides on a level with none.
TEST_F(PipesPlay, TheMixNoticeNamesTheMixesTheLevelNeeds) {
  struct Case {
    std::vector<C> destinations;
    std::string shown;  // "" : the notice is hidden
  };
  const std::vector<Case> cases = {
      {{C::Blue}, ""},
      {{C::Green}, "Two colours meet and mix: blue + yellow = green"},
      {{C::Purple}, "Two colours meet and mix: blue + red = purple"},
      {{C::Orange}, "Two colours meet and mix: yellow + red = orange"},
      {{C::Orange, C::Purple}, "Two colours meet and mix: blue + red = purple, yellow + red = orange"},
  };
  // One section holds every case's level (the board keeps the section it read).
  Section section;
  section.Id = 1;
  for (size_t k = 0; k < cases.size(); ++k) {
    std::vector<Ls_Point> points{P(1, 1, 1, 0, C::Blue), P(1, 1, 1, 5, C::Red)};
    std::vector<int> destinations;
    for (size_t i = 0; i < cases[k].destinations.size(); ++i) {
      points.push_back(P(2, 2, 2, 20 + static_cast<int>(i), cases[k].destinations[i]));
      destinations.push_back(20 + static_cast<int>(i));
    }
    section.Levels.push_back(Level(static_cast<int>(k), points, {0, 5}, destinations));
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    ASSERT_TRUE(Open(section, static_cast<int>(k)));
    MainUi* ui = MainUi::Instance.get();
    ASSERT_TRUE(ui && ui->goMulColorTip);
    EXPECT_EQ(ui->goMulColorTip->activeSelf(), !c.shown.empty()) << c.shown;
    if (c.shown.empty()) continue;
    auto* text = ui->goMulColorTip->GetComponent<engine::ui::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, c.shown);
  }
}

}  // namespace
}  // namespace pipestest

namespace pipestest {
namespace {

TEST_F(PipesPlayTest, TheGuideLevelUnlocksOnePieceAtATime) {
  // Level 0 of the first section is the guide level.
  Open(Level(0, {P(1, 1, 1, 0, EColor::Red), P(3, 1, 2, 1), P(3, 1, 2, 2), P(2, 2, 2, 3, EColor::Red)}, {0}, {3}));
  ASSERT_TRUE(LevelManager::isGuideLevel());
  app.StepFrames(2);
  EXPECT_TRUE(PieceAt(1)->GetCanClick());
  EXPECT_FALSE(PieceAt(2)->GetCanClick());
  Tap(2);
  EXPECT_EQ(Front(2), 2) << "only the guided piece turns";
  Tap(1);
  EXPECT_EQ(Front(1), 3);
  EXPECT_FALSE(PieceAt(1)->GetCanClick());
  EXPECT_TRUE(PieceAt(2)->GetCanClick());
  Tap(2);
  EXPECT_TRUE(LevelGenerator::Instance()->completed());
  app.StepSeconds(0.6);
  EXPECT_EQ(completions, 1);
}

TEST_F(PipesPlayTest, SkippingTheGuideUnlocksTheRest) {
  Open(Level(0, {P(1, 1, 1, 0, EColor::Red), P(3, 1, 2, 1), P(3, 1, 2, 2), P(2, 2, 2, 3, EColor::Red)}, {0}, {3}));
  app.StepFrames(2);
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Skip_NewbieGuide);
  EXPECT_TRUE(PieceAt(1)->GetCanClick());
  EXPECT_TRUE(PieceAt(2)->GetCanClick());
}

}  // namespace
}  // namespace pipestest
