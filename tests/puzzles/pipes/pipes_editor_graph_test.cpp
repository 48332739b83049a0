// The editor's drawn-cell graph (slots and their order), four-way cells built from that order,
// the secondary mouse button through the real input and the script runner, the object pools
// of cells, signs and lines, and endpoints that are the very pieces dropped.
#include "tests/puzzles/pipes/pipes_editor_fixture.h"

#include <set>

#include "engine/automation/Script.h"
#include "engine/input/Input.h"
#include "puzzles/pipes/PipePools.h"
#include "puzzles/pipes/editor/DrawLineManager.h"
#include "puzzles/pipes/editor/LevelEditor.h"
#include "puzzles/pipes/editor/PipePalette.h"
#include "puzzles/pipes/rules/DenseGraph.h"

namespace pipestest {
namespace {

using D = EDirection;

// A vertex sits in a slot, and that slot, not its value or the time it was joined, decides the
// order of all listings. The capacity of 4 limits how many vertices fit, not their values, so 7
// and 9 are accepted.
TEST(DenseGraph, SlotsAreReusedAndOrderNeighboursAndEdges) {
  DenseGraph g(4);
  EXPECT_TRUE(g.AddVertex(7));
  EXPECT_TRUE(g.AddVertex(3));
  EXPECT_TRUE(g.AddVertex(9));
  EXPECT_FALSE(g.AddVertex(3)) << "present";
  EXPECT_TRUE(g.AddVertex(1));
  EXPECT_FALSE(g.AddVertex(2)) << "full";
  EXPECT_TRUE(g.RemoveVertex(3));
  EXPECT_FALSE(g.RemoveVertex(3));
  EXPECT_TRUE(g.AddVertex(2)) << "takes the freed slot";
  // The slots held 7, 3, 9, 1. Removing 3 freed the second one and 2 took it, so 2 is listed
  // before 9 and 1 although it was added last.
  EXPECT_EQ(g.Vertices(), (std::vector<int>{7, 2, 9, 1}));
  EXPECT_TRUE(g.AddEdge(1, 7));
  EXPECT_TRUE(g.AddEdge(9, 7));
  EXPECT_TRUE(g.AddEdge(2, 7));
  EXPECT_FALSE(g.AddEdge(7, 2)) << "exists";
  EXPECT_FALSE(g.AddEdge(7, 5)) << "absent end";
  EXPECT_TRUE(g.AddEdge(9, 9)) << "a self-join is allowed";
  // The joins were made in the order 1, 9, 2, but the answer follows the slots: 2, 9, 1.
  EXPECT_EQ(g.Neighbours(7), (std::vector<int>{2, 9, 1}));
  // Each edge appears once, with the end in the earlier slot first, so the join added as (2, 7)
  // reads {7, 2}. A self-join also counts once.
  EXPECT_EQ(g.Edges(), (std::vector<std::pair<int, int>>{{7, 2}, {7, 9}, {7, 1}, {9, 9}}));
  // Removing a vertex takes its edges along, so only the self-join of 9 is left.
  EXPECT_TRUE(g.RemoveVertex(7));
  EXPECT_FALSE(g.HasEdge(2, 7));
  EXPECT_FALSE(g.RemoveEdge(2, 7));
  EXPECT_EQ(g.Edges(), (std::vector<std::pair<int, int>>{{9, 9}}));
}

TEST(DenseGraph, DirectionsFollowTheNeighboursSlotsAndSkipNonNeighbours) {
  DenseGraph g(25);
  // On a board five wide, 13, 7, 11 and 17 lie East, North, West and South of cell 12. They are
  // added in that order, and the directions of 12 must come out in it.
  for (int v : {12, 13, 7, 11, 17, 0, 24}) g.AddVertex(v);
  for (int w : {13, 7, 11, 17, 0, 12}) g.AddEdge(12, w);  // 0 is not a neighbour, 12 itself neither
  g.AddEdge(24, 0);  // the same across the board's corners
  const CellDirections dirs = GenDirecions(g, 5, 5);
  ASSERT_EQ(dirs.size(), 5u) << "0 and 24 have no grid neighbour";
  EXPECT_EQ(dirs[0], (std::pair<int, std::vector<D>>{12, {D::East, D::North, D::West, D::South}}));
  EXPECT_EQ(dirs[1], (std::pair<int, std::vector<D>>{13, {D::West}}));
  // The filter picks which cells are reported, not which neighbours count: 17 still points North
  // at 12, although 12 is not in the filter.
  const std::vector<int> only{17};
  const CellDirections some = GenDirecions(g, 5, 5, &only);
  ASSERT_EQ(some.size(), 1u);
  EXPECT_EQ(some[0].second, std::vector<D>{D::North});
}

class PipesEditorGraph : public PipesEditorTest {
 protected:
  // A cell's object is named row x column x number, so cell 6 is "1x1x6". The division by 5 ties
  // this path to a board five cells wide.
  static std::string EditorCell(int v) {
    return "plumber_editor/Canvas/Board/" + std::to_string(v / 5) + "x" + std::to_string(v % 5) + "x" + std::to_string(v);
  }
  // The fronts come in the order of the cell's child pieces, so two readings can be compared index
  // by index as long as no piece is rebuilt in between.
  std::vector<int> Fronts(LevelEditor* e, int v) {
    std::vector<int> f;
    for (PipeComponent* c : e->CellOf(v)->gameObject()->GetComponentsInChildren<PipeComponent>(false))
      f.push_back(c->mBasePipe()->m_CurrentFront);
    return f;
  }
  void TearDown() override {
    // The hook is static and a test may have set a lambda that refers to its own local, so it must
    // be cleared before another frame could call it.
    LevelEditor::OnMouseRightClicked = nullptr;
    PipesEditorTest::TearDown();
  }
};

// Cell 6 of a 5x5 board has the neighbours 1 (North), 5 (West), 7 (East) and 11 (South).
TEST_F(PipesEditorGraph, AFourWayCellPairsItsNeighboursInTheOrderTheyWereDrawn) {
  struct Case {
    const char* name;
    std::vector<std::vector<int>> strokes;
    std::set<std::set<D>> shapes;
  };
  // The first two neighbours in slot order share one piece and the other two share the second.
  // Strokes 5, 6, 1 and 7, 6, 11 store the neighbours as 5, 1, 7, 11, which reads West, North,
  // East, South and gives two bends. Passing through cell 6 a second time does not move any slot.
  const std::vector<Case> cases = {
      {"two straight strokes", {{1, 6, 11}, {5, 6, 7}}, {{D::North, D::South}, {D::West, D::East}}},
      {"west and north first", {{5, 6, 1}, {7, 6, 11}}, {{D::West, D::North}, {D::East, D::South}}},
      {"north and east first", {{1, 6, 7}, {11, 6, 5}}, {{D::North, D::East}, {D::South, D::West}}},
  };
  for (const Case& c : cases) {
    // The editor is opened anew for each case, because slots left over from the last drawing would
    // change the pairing.
    LevelEditor* e = OpenEditor();
    ASSERT_TRUE(e);
    for (const auto& s : c.strokes) Stroke(e, s);
    EXPECT_EQ(Shapes(e, 6), c.shapes) << c.name;
  }
}

TEST_F(PipesEditorGraph, ALeftAltStyleSurvivesLaterEditsUntilTheCellStopsBeingFourWay) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {5, 6, 1});
  Stroke(e, {7, 6, 11});
  const std::set<std::set<D>> bends{{D::West, D::North}, {D::East, D::South}};
  const std::set<std::set<D>> crossing{{D::West, D::East}, {D::North, D::South}};
  ASSERT_EQ(Shapes(e, 6), bends);
  engine::Input::FeedKeyDown(engine::Key::LeftAlt);
  // A fed key counts only once a frame has run, so the click has to come after this step.
  app.StepFrames(1);
  e->EditorCellClick(6, 0);
  EXPECT_EQ(Shapes(e, 6), crossing) << "bends become a crossing";
  engine::Input::FeedKeyUp(engine::Key::LeftAlt);
  app.StepFrames(1);
  Stroke(e, {20, 21});
  EXPECT_EQ(Shapes(e, 6), crossing) << "an edit elsewhere keeps the chosen style";
  // Erasing a neighbour drops the style; drawn again into its old slot, the drawing's order
  // (West, North, East, South) gives the bends back.
  Stroke(e, {1});
  // Cells 5, 6, 1, 7 and 11 took slots 0 to 4. Cell 1 frees slot 2 and takes it again, so the
  // pairs stay West-North and East-South. Had it gone to the end, the order 5, 7, 11, 1 would have
  // given the crossing, and the dropped style could not be told from a kept one.
  Stroke(e, {1, 6});
  EXPECT_EQ(Shapes(e, 6), bends);
}

TEST_F(PipesEditorGraph, ASecondaryClickThroughTheRealInputTurnsAFourWayCellWithoutDrawing) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {1, 6, 11});
  Stroke(e, {5, 6, 7});
  const std::vector<int> before = Fronts(e, 6);
  // The size is asserted because the loop further down indexes both readings together.
  ASSERT_EQ(before.size(), 2u);
  // Without Left Alt a secondary click neither erases the drawn cell nor starts a stroke.
  std::string error;
  ASSERT_TRUE(app.driver().Tap(EditorCell(6), &error, 1)) << error;
  EXPECT_TRUE(e->drawing().ContainsVertex(6));
  EXPECT_TRUE(e->stroke().empty());
  EXPECT_EQ(Fronts(e, 6), before);
  engine::Input::FeedKeyDown(engine::Key::LeftAlt);
  app.StepFrames(1);
  ASSERT_TRUE(app.driver().Tap(EditorCell(6), &error, 1)) << error;
  const std::vector<int> after = Fronts(e, 6);
  ASSERT_EQ(after.size(), 2u);
  // Both pieces of the cell must turn; comparing the whole vectors would already pass if only one
  // did.
  for (size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << "turned one front";
  EXPECT_EQ(Shapes(e, 6).size(), 2u);
  // The primary button restyles instead of turning.
  ASSERT_TRUE(app.driver().Tap(EditorCell(6), &error, 0)) << error;
  // Left Alt is still held here, so the primary click restyles the cell and does not erase it. The
  // key is never released in the test; the fixture's TearDown resets the input.
  EXPECT_TRUE(e->drawing().ContainsVertex(6));
}

TEST_F(PipesEditorGraph, TheRightButtonFlagAndHookFollowTheSecondaryButtonOnly) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e);
  int held = 0;
  LevelEditor::OnMouseRightClicked = [&] { ++held; };
  const engine::Vec2 p{10, 10};
  engine::Input::FeedPointerDown(p, 1);
  app.StepFrames(1);
  EXPECT_TRUE(engine::Input::secondaryHeld());
  EXPECT_FALSE(engine::Input::pointerHeld()) << "code polling the primary button never sees it";
  EXPECT_TRUE(LevelEditor::MouseRightPressed);
  EXPECT_FALSE(LevelEditor::MouseLeftPressed);
  app.StepFrames(2);
  // The hook runs on each frame while the button is down and not just on the press: one frame
  // above and two here make 3.
  EXPECT_EQ(held, 3);
  engine::Input::FeedPointerUp(p, 1);
  app.StepFrames(1);
  EXPECT_FALSE(LevelEditor::MouseRightPressed);
  app.StepFrames(1);
  // Neither the frame of the release nor the one after it calls the hook, so the count stays at 3.
  EXPECT_EQ(held, 3);
  engine::Input::FeedPointerDown(p, 0);
  app.StepFrames(1);
  EXPECT_TRUE(LevelEditor::MouseLeftPressed);
  EXPECT_FALSE(LevelEditor::MouseRightPressed);
  engine::Input::FeedPointerUp(p, 0);
  app.StepFrames(1);
}

TEST_F(PipesEditorGraph, TheScriptVerbTap2ClicksWithTheSecondaryButton) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {1, 6, 11});
  Stroke(e, {5, 6, 7});
  const std::vector<int> before = Fronts(e, 6);
  std::vector<engine::ScriptCommand> cmds;
  // Left Alt must already be down when the script runs, since a secondary click without it leaves
  // the cell's fronts as they are.
  engine::Input::FeedKeyDown(engine::Key::LeftAlt);
  app.StepFrames(1);
  const auto parsed = engine::Script::Parse("tap2 " + EditorCell(6) + "\n", cmds);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  const auto run = engine::Script::Run(cmds, app.driver());
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_NE(Fronts(e, 6), before);
  EXPECT_FALSE(engine::Script::Parse("tap2\n", cmds).ok) << "tap2 needs its target";
}

TEST_F(PipesEditorGraph, SignsLinesAndCellsComeBackFromTheirPools) {
  LevelEditor* e = OpenEditor();
  SpawnPool& pipes = SpawnPool::Get("Pipes");
  SpawnPool& ui = SpawnPool::Get("UI");
  Stroke(e, {0, 1, 2});
  ASSERT_TRUE(e->CellOf(0)->HasSigns());
  engine::GameObject* sign = e->CellOf(0)->GetSignsRoot()->GetComponentInChildren<PipeSign>()->gameObject();
  // This reference turns false once its object is destroyed, so it can tell an object waiting in
  // the pool from one that is gone. A plain pointer could not.
  const engine::Ref<engine::GameObject> signRef(sign);
  // Erased: its sign goes back to the pool, and the rebuild's next sign (cell 1, which loses
  // its piece) is that very object.
  Stroke(e, {0});
  EXPECT_FALSE(e->CellOf(0)->HasSigns());
  ASSERT_TRUE(signRef) << "kept, not destroyed";
  ASSERT_TRUE(e->CellOf(1)->HasSigns());
  EXPECT_EQ(e->CellOf(1)->GetSignsRoot()->GetComponentInChildren<PipeSign>()->gameObject(), signRef.get());
  // Counted after the rebuild took a sign out again, so that erasing cell 1 must raise it by
  // exactly one.
  const size_t idleSigns = pipes.IdleCount("View/Pipes/PipeSign");
  Stroke(e, {1});
  EXPECT_FALSE(e->CellOf(1)->HasSigns()) << "a pooled sign no longer counts for its old cell";
  EXPECT_EQ(pipes.IdleCount("View/Pipes/PipeSign"), idleSigns + 1);
  EXPECT_TRUE(signRef);
  // Lines: Clear sends every line object back to the pool.
  Stroke(e, {15, 16});
  // Only 15 and 16 are joined at this point. Cell 2 is still drawn but has lost its neighbours and
  // so has no line, which makes the expected count 1.
  ASSERT_EQ(DrawLineManager::Instance()->GetInnerConnectors().size(), 1u);
  const size_t idleLines = ui.IdleCount("View/Pipes/UILineRender");
  DrawLineManager::Instance()->Clear();
  EXPECT_TRUE(DrawLineManager::Instance()->GetInnerConnectors().empty());
  EXPECT_EQ(ui.IdleCount("View/Pipes/UILineRender"), idleLines + 1);
  // Cells: a new grid takes the old cell views back, with nothing of the old board on them.
  const engine::Ref<engine::GameObject> cell0(e->CellOf(0)->gameObject());
  e->mDropdown->Pick(1);  // 6x6
  // The old board had 25 cell views, too few for 36 cells, so old and new views mix. The test
  // therefore asks only that the view of the old cell 0 is among them, and that every view is
  // empty.
  ASSERT_EQ(e->emptyTransList.size(), 36u);
  bool reused = false;
  for (auto& c : e->emptyTransList) reused |= c->gameObject() == cell0.get();
  EXPECT_TRUE(reused);
  for (auto& c : e->emptyTransList) {
    EXPECT_FALSE(c->HasSigns()) << c->Vertex;
    EXPECT_FALSE(c->HasPipeComponents()) << c->Vertex;
  }
  // The cell's point must carry the number of the new board, whether its view was reused or made
  // for it.
  EXPECT_EQ(e->CellOf(35)->GetComponent<PipePoint>()->Value, 35);
}

TEST_F(PipesEditorGraph, TheDroppedPieceItselfBecomesTheEndpointAndTurnsToItsPath) {
  LevelEditor* e = OpenEditor();
  Stroke(e, {7, 8, 9});
  int front = -1;
  // The piece is fetched facing East, as if carried by the pointer, and its front comes back
  // through the last argument.
  PipeComponent* carried = PipeManager::Instance()->GetPipeComponent({D::East}, EPipeType::First, &front);
  ASSERT_TRUE(carried);
  const engine::Ref<engine::GameObject> ref(carried->gameObject());
  e->DropEndpoint(6, EPipeType::First, EColor::Red, carried);
  ASSERT_TRUE(ref) << "re-parented, not remade";
  EXPECT_EQ(ref->parent(), e->CellOf(6)->GetPipeRoot());
  EXPECT_EQ(carried->Vertex(), 6);
  EXPECT_EQ(carried->eColor(), EColor::Red);
  // The endpoint type is recorded twice, on the cell and on the piece, so both points are checked
  // and must agree.
  EXPECT_EQ(e->CellOf(6)->GetComponent<PipePoint>()->ePipeType, EPipeType::First);
  ASSERT_TRUE(ref->GetComponent<PipePoint>());
  EXPECT_EQ(ref->GetComponent<PipePoint>()->ePipeType, EPipeType::First);
  EXPECT_EQ(ref->GetComponent<PipePoint>()->Value, 6);
  EXPECT_TRUE(ref->GetComponent<CloneObject>());
  EXPECT_FALSE(e->CellOf(6)->HasSigns());
  // Not joined yet: it keeps its eastward facing. A drawn endpoint cell takes no part in
  // strokes; a Left Control join turns the same piece towards its neighbour.
  EXPECT_EQ(carried->mBasePipe()->GetDirections(carried->mBasePipe()->m_CurrentFront), std::vector<D>{D::East});
  Stroke(e, {5, 6});
  // The stroke ended on an endpoint cell, so no join was made, even though 5 and 6 are neighbours.
  EXPECT_FALSE(e->Joined(5, 6));
  engine::Input::FeedKeyDown(engine::Key::LeftCtrl);
  app.StepFrames(1);
  // With Left Control held, clicking two neighbouring cells one after the other joins them.
  e->EditorCellClick(5, 0);
  e->EditorCellClick(6, 0);
  engine::Input::FeedKeyUp(engine::Key::LeftCtrl);
  app.StepFrames(1);
  ASSERT_TRUE(e->Joined(5, 6));
  ASSERT_TRUE(ref) << "still the dropped piece";
  const auto open = carried->mBasePipe()->GetDirections(carried->mBasePipe()->m_CurrentFront);
  // Cell 5 lies West of cell 6, so the piece has turned half way round from its eastward facing.
  // The target front follows, which keeps the piece at its solved position.
  EXPECT_EQ(open, std::vector<D>{D::West});
  EXPECT_EQ(carried->mBasePipe()->m_TargetFront, carried->mBasePipe()->m_CurrentFront);
}

TEST_F(PipesEditorGraph, ADragMovesThePlacedPieceItselfAndADropOffTheBoardDeletesIt) {
  LevelEditor* e = OpenEditor();
  std::string error;
  ASSERT_TRUE(app.driver().Tap("plumber_editor/Canvas/Palette/Colors/color0", &error)) << error;
  ASSERT_TRUE(app.driver().Drag({"plumber_editor/Canvas/Palette/Items/destination", EditorCell(6)}, 0.4, &error)) << error;
  app.StepFrames(2);
  ASSERT_EQ(e->ActivePieces().size(), 1u);
  // Held as a reference so that the same variable can prove two things: that the move keeps the
  // object, and that the drop outside the board destroys it.
  const engine::Ref<engine::GameObject> placed(e->ActivePieces()[0]->gameObject());
  ASSERT_TRUE(app.driver().Drag({EditorCell(6), EditorCell(12)}, 0.4, &error)) << error;
  app.StepFrames(2);
  ASSERT_EQ(e->ActivePieces().size(), 1u);
  EXPECT_EQ(e->ActivePieces()[0]->gameObject(), placed.get()) << "moved, not remade";
  EXPECT_EQ(e->ActivePieces()[0]->Vertex(), 12);
  // A move has to update both ends: the old cell returns to Normal so it can be drawn on again,
  // and the new cell takes over the type Last.
  EXPECT_EQ(e->CellOf(6)->GetComponent<PipePoint>()->ePipeType, EPipeType::Normal) << "the old cell is free";
  EXPECT_EQ(e->CellOf(12)->GetComponent<PipePoint>()->ePipeType, EPipeType::Last);
  // The title lies outside the board, so this drop removes the piece, empties the list of
  // endpoints and leaves no endpoint drag in progress.
  ASSERT_TRUE(app.driver().Drag({EditorCell(12), "plumber_editor/Canvas/Title"}, 0.4, &error)) << error;
  app.StepFrames(2);
  EXPECT_FALSE(placed);
  EXPECT_TRUE(e->endPoints().empty());
  EXPECT_FALSE(IDragPipes::IsDragEndPipe());
}

}  // namespace
}  // namespace pipestest
