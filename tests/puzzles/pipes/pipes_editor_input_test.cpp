// The editor's keyboard and pointer input: Left Control joins and splits, Left Alt restyles
// crossings and turns, strokes held over a modifier, the blue highlight, and endpoints picked
// up by cell and kind.
#include "tests/puzzles/pipes/pipes_editor_fixture.h"

#include <algorithm>
#include <set>

#include "engine/input/Input.h"
#include "puzzles/pipes/editor/DrawLineManager.h"
#include "puzzles/pipes/editor/LevelEditor.h"

namespace pipestest {
namespace {

class PipesEditorInput : public PipesEditorTest {
 protected:
  void Hold(engine::Key k) {
    engine::Input::FeedKeyDown(k);
    app.StepFrames(1);
  }
  void Release(engine::Key k) {
    engine::Input::FeedKeyUp(k);
    app.StepFrames(1);
  }
};

TEST_F(PipesEditorInput, LeftControlJoinsAndSplitsNeighbours) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e);
  Hold(engine::Key::LeftCtrl);
  EXPECT_TRUE(LevelEditor::LeftControlPressed);
  e->EditorCellDown(0);  // no stroke while Left Control is held
  EXPECT_TRUE(e->stroke().empty());
  e->EditorCellClick(0, 0);
  e->EditorCellClick(0, 0);  // the same cell twice: the first pick stays
  EXPECT_EQ(e->controlPicks(), std::vector<int>{0});
  e->EditorCellClick(1, 0);
  EXPECT_TRUE(e->Joined(0, 1));
  EXPECT_TRUE(DrawLineManager::Instance()->HasLine(EColor::White, 0, 1));
  EXPECT_TRUE(e->controlPicks().empty());
  e->EditorCellClick(1, 0);
  e->EditorCellClick(0, 0);
  EXPECT_FALSE(e->Joined(0, 1)) << "a second join of the pair splits it";
  EXPECT_TRUE(DrawLineManager::Instance()->GetInnerConnectors().empty());
  e->EditorCellClick(0, 0);
  e->EditorCellClick(6, 0);  // diagonal: not a join, the picks start over
  EXPECT_FALSE(e->Joined(0, 6));
  EXPECT_TRUE(e->controlPicks().empty());
  EXPECT_TRUE(app.LogContains("边不合法"));
  // A change of the key empties the picks.
  e->EditorCellClick(2, 0);
  Release(engine::Key::LeftCtrl);
  EXPECT_FALSE(LevelEditor::LeftControlPressed);
  EXPECT_TRUE(e->controlPicks().empty());
  e->EditorCellClick(3, 0);  // no key: a click does nothing
  EXPECT_TRUE(e->controlPicks().empty());
}

TEST_F(PipesEditorInput, LosingFocusClearsTheFlagsWithoutTellingTheCells) {
  LevelEditor* e = OpenEditor();
  Hold(engine::Key::LeftCtrl);
  e->EditorCellClick(0, 0);
  app.Focus(false);
  EXPECT_FALSE(LevelEditor::LeftControlPressed);
  EXPECT_FALSE(LevelEditor::MouseLeftPressed);
  EXPECT_EQ(e->controlPicks(), std::vector<int>{0}) << "no event: the pick stays";
  Release(engine::Key::LeftCtrl);
  EXPECT_TRUE(e->controlPicks().empty()) << "the release tells them again";
}

TEST_F(PipesEditorInput, LeftAltSwitchesACrossingAndTurnsOnlyAfterTheCheck) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {1, 6, 11});
  Stroke(e, {5, 6, 7});
  using D = EDirection;
  const std::set<std::set<D>> crossing{{D::East, D::West}, {D::South, D::North}};
  const std::set<std::set<D>> bends{{D::North, D::West}, {D::East, D::South}};
  EXPECT_EQ(Shapes(e, 6), crossing);
  Hold(engine::Key::LeftAlt);
  e->EditorCellClick(6, 0);
  EXPECT_EQ(Shapes(e, 6), bends);
  e->EditorCellClick(6, 0);
  EXPECT_EQ(Shapes(e, 6), crossing);
  auto fronts = [&] {
    std::vector<int> f;
    for (PipeComponent* c : e->CellOf(6)->gameObject()->GetComponentsInChildren<PipeComponent>(false))
      f.push_back(c->mBasePipe()->m_CurrentFront);
    return f;
  };
  const std::vector<int> was = fronts();
  e->EditorCellClick(6, 1);  // another button turns the pieces one front
  const std::vector<int> now = fronts();
  ASSERT_EQ(now.size(), 2u);
  for (size_t i = 0; i < now.size(); ++i) EXPECT_NE(now[i], was[i]);
  // A cell of fewer than four sides turns only once the level has passed its check.
  Release(engine::Key::LeftAlt);
  Stroke(e, {17, 18, 19});
  const auto before = Shapes(e, 18);
  Hold(engine::Key::LeftAlt);
  ASSERT_EQ(e->EditState(), EEditorState::Edit);
  e->EditorCellClick(18, 0);
  EXPECT_EQ(Shapes(e, 18), before) << "fewer than four sides in Edit: nothing";
}

TEST_F(PipesEditorInput, AReleaseWithAModifierHeldKeepsTheStroke) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {2});
  e->EditorCellDown(0);
  e->EditorCellEnter(1);
  Hold(engine::Key::LeftAlt);
  e->EditorCellUp();
  EXPECT_EQ(e->stroke(), (std::vector<int>{0, 1}));
  Release(engine::Key::LeftAlt);
  e->EditorCellDown(2);  // a drawn cell: joined to the stroke's end, not erased
  EXPECT_TRUE(e->Joined(1, 2));
  ASSERT_EQ(e->ActivePieces().size(), 1u);
  EXPECT_EQ(e->ActivePieces()[0]->Vertex(), 1);
  e->EditorCellUp();
  EXPECT_TRUE(e->stroke().empty());
}

TEST_F(PipesEditorInput, TheCellUnderThePointerIsBlue) {
  LevelEditor* e = OpenEditor();
  PipePoint* p = e->CellOf(3)->GetComponent<PipePoint>();
  ASSERT_TRUE(p);
  const engine::Color normal = e->CellOf(3)->image->color;
  engine::ui::PointerEventData ev;
  p->OnPointerEnter(ev);
  EXPECT_TRUE(p->highlighted());
  EXPECT_EQ(e->CellOf(3)->image->color, ToEngine(PipeColors::Hex(PipeColors::COLOR_BLUE)));
  p->OnPointerExit(ev);
  EXPECT_EQ(e->CellOf(3)->image->color, normal);
  EXPECT_TRUE(e->stroke().empty()) << "hovering without a press draws nothing";
}

TEST_F(PipesEditorInput, EndpointsArePickedUpByCellAndKindWhateverTheColour) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {0, 1, 2});
  e->DropEndpoint(0, EPipeType::First, EColor::Red);
  e->EditorCellDown(0);  // an endpoint cell takes no part in strokes
  e->EditorCellUp();
  ASSERT_EQ(e->endPoints().size(), 1u);
  EXPECT_FALSE(e->PickUpEndpoint(0, EPipeType::Last));
  EXPECT_TRUE(app.LogContains("移除失败"));
  EXPECT_TRUE(e->PickUpEndpoint(0, EPipeType::First));
  EXPECT_TRUE(e->endPoints().empty());
  EXPECT_FALSE(e->Joined(0, 1)) << "the cell leaves the drawing with its joins";
  EXPECT_FALSE(DrawLineManager::Instance()->HasLine(EColor::White, 0, 1));
}

TEST_F(PipesEditorInput, RebuildsTouchOnlyTheCellsThatNeedPiecesOrHadThem) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {0, 1, 2});
  ASSERT_EQ(e->lastShow.size(), 1u);
  EXPECT_EQ(e->lastShow.count(1), 1u);
  EXPECT_EQ(e->lastShow.at(1).size(), 2u);
  PipeComponent* middle = e->ActivePieces().at(0);
  Stroke(e, {10, 15});  // a change elsewhere rebuilds cell 1 afresh, as it still needs a piece
  ASSERT_EQ(e->ActivePieces().size(), 1u);
  EXPECT_NE(e->ActivePieces()[0], middle);
  e->EditorCellDown(1);  // erased: the cell from the last run loses its piece
  e->EditorCellUp();
  EXPECT_TRUE(e->lastShow.empty());
  EXPECT_TRUE(e->ActivePieces().empty());
  EXPECT_TRUE(e->CellOf(0)->HasSigns());
  EXPECT_TRUE(e->CellOf(2)->HasSigns());
  // A board clear keeps the record of the last run.
  Stroke(e, {20, 21, 22});
  e->OnBtnResetClicked();
  EXPECT_EQ(e->lastShow.count(21), 1u);
  EXPECT_TRUE(e->ActivePieces().empty());
}

}  // namespace
}  // namespace pipestest
