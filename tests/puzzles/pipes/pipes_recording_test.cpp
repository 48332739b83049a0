// The editor's drawing store: change events around every change, the cells needing pieces,
// endpoint directions, readable texts, and joins of cells that are not neighbours or of a
// cell to itself drawn in the editor.
#include "tests/puzzles/pipes/pipes_editor_fixture.h"

#include <filesystem>
#include <string>

#include "puzzles/pipes/editor/DrawLineManager.h"
#include "puzzles/pipes/editor/LevelEditor.h"
#include "puzzles/pipes/rules/PipeRecording.h"

namespace pipestest {
namespace {

using D = EDirection;

// Drives the static drawing store directly and checks its answers, its events and the directions
// it derives, then repeats the odd joins through the level editor. The store outlives a test, so
// the fixture sets the grid size and clears leftovers before it subscribes, and unsubscribes
// before the last clear. Its handlers write one letter per event and count edges, which turns the
// order of events into a string a test can compare. The editor tests draw strokes over numbered
// cells and read the result back from the white graph, the drawing, the lines and the piece
// shapes.
class PipeRecordingStore : public ::testing::Test {
 protected:
  void SetUp() override {
    PipeRecording::SetBaseDirectedDenseGraph(5, 5);
    PipeRecording::Clear();
    // The fixture's address is the key that TearDown hands back to Unsubscribe. Small letters
    // stand for White and capitals for other colours, so an event raised for the wrong colour
    // shows up in the string.
    PipeRecording::SubscribeGraphBeforeChanged(this, [this](EColor c) { events += c == EColor::White ? "b" : "B"; });
    PipeRecording::SubscribeGraphChanged(this, [this](EColor c) {
      events += c == EColor::White ? "a" : "A";
      // Handlers see the graph after the change.
      seen = static_cast<int>(PipeRecording::GetGraph(c).Edges().size());
    });
  }
  void TearDown() override {
    // Both handlers capture this fixture, so they must be gone before it is destroyed; doing it
    // first also keeps the clear from calling them.
    PipeRecording::Unsubscribe(this);
    PipeRecording::Clear();
  }
  std::string events;
  // Stays -1 until an after-change event arrives, which tells "no event" apart from a graph with 0
  // edges.
  int seen = -1;
};

TEST_F(PipeRecordingStore, EveryChangeRaisesTheBeforeAndAfterEventsOfItsColour) {
  struct Case {
    const char* name;
    std::function<bool()> op;
    bool answer;
    const char* events;
  };
  const EColor W = EColor::White;
  // The rows run in order on one graph, so each depends on those above it. A refused call still
  // raises events: both of them, except for the repeated join, which stops after the before event.
  // That row passes 7, 6 where the first join passed 6, 7, so a join has no orientation.
  const std::vector<Case> cases = {
      {"add a vertex", [W] { return PipeRecording::AddVertex(W, 6); }, true, "ba"},
      {"add it again", [W] { return PipeRecording::AddVertex(W, 6); }, false, "ba"},
      {"add a second", [W] { return PipeRecording::AddVertex(W, 7); }, true, "ba"},
      {"join them", [W] { return PipeRecording::AddEdge(W, 6, 7); }, true, "ba"},
      {"join them again", [W] { return PipeRecording::AddEdge(W, 7, 6); }, false, "b"},
      {"join an absent cell", [W] { return PipeRecording::AddEdge(W, 6, 20); }, false, "ba"},
      {"split them", [W] { return PipeRecording::RemoveEdge(W, 6, 7); }, true, "ba"},
      {"split them again", [W] { return PipeRecording::RemoveEdge(W, 6, 7); }, false, "ba"},
      {"remove an absent vertex", [W] { return PipeRecording::RemoveVertext(W, 20); }, false, "ba"},
      {"remove a vertex", [W] { return PipeRecording::RemoveVertext(W, 6); }, true, "ba"},
  };
  for (const Case& c : cases) {
    events.clear();
    EXPECT_EQ(c.op(), c.answer) << c.name;
    EXPECT_EQ(events, c.events) << c.name;
  }
  EXPECT_TRUE(PipeRecording::ContainsVertext(EColor::White, 7));
  EXPECT_FALSE(PipeRecording::ContainsVertext(EColor::White, 6));
}

TEST_F(PipeRecordingStore, HandlersSeeTheGraphAfterTheChange) {
  PipeRecording::AddVertex(EColor::White, 0);
  PipeRecording::AddVertex(EColor::White, 1);
  PipeRecording::AddEdge(EColor::White, 0, 1);
  EXPECT_EQ(seen, 1);
  // Removing cell 1 also drops its join to 0, so the count falls from 1 to 0 without a RemoveEdge
  // call.
  PipeRecording::RemoveVertext(EColor::White, 1);
  EXPECT_EQ(seen, 0);
}

TEST_F(PipeRecordingStore, TheGridGraphTellsNeighboursAndJoinsOutsideItGiveNoDirection) {
  // A cell number is row * 5 + column: 6 is row 1, column 1, with 7 to its right and 11 below.
  // Cells 4 and 5 are consecutive numbers, but 4 ends row 0 and 5 starts row 1.
  EXPECT_TRUE(PipeRecording::ValidEdge(6, 7));
  EXPECT_TRUE(PipeRecording::ValidEdge(11, 6));
  EXPECT_FALSE(PipeRecording::ValidEdge(4, 5)) << "across the row's end";
  EXPECT_FALSE(PipeRecording::ValidEdge(6, 6));
  EXPECT_FALSE(PipeRecording::ValidEdge(0, 12));
  EXPECT_EQ(PipeRecording::VerticesCount, 25);
  // A stroke 5 -> 6 -> 7, 6 -> 11, a join of 7 to the far cell 19 and of 11 to itself.
  for (int v : {5, 6, 7, 11, 19}) PipeRecording::AddVertex(EColor::White, v);
  // AddEdge takes the far join and the self-join too; the grid graph is not a gate for drawing, it
  // matters when directions are read.
  for (auto [a, b] : std::vector<std::pair<int, int>>{{5, 6}, {6, 7}, {6, 11}, {7, 19}, {11, 11}})
    EXPECT_TRUE(PipeRecording::AddEdge(EColor::White, a, b));
  // Cell 6 has 5 to the West, 7 to the East and 11 to the South. Cell 7 has two joins, but 19 is
  // no neighbour, which leaves West; cell 11 keeps North, as its self-join gives nothing.
  const CellDirections greater = PipeRecording::GetGreaterTwo(EColor::White);
  ASSERT_EQ(greater.size(), 1u) << "only 6 has two or more grid directions";
  EXPECT_EQ(greater[0], (std::pair<int, std::vector<D>>{6, {D::West, D::East, D::South}}));
  PipeRecording::pathEndPoints = {{EColor::White, 5, EPipeType::First},
                                  {EColor::Red, 7, EPipeType::First},
                                  {EColor::White, 11, EPipeType::Last},
                                  {EColor::White, 7, EPipeType::First}};
  // Endpoints are picked by both colour and role, so the Red entry for 7 and the Last entry for 11
  // are passed over. Directions come from the graph of the same colour, which is why a listed Red
  // endpoint yields nothing below.
  const CellDirections firsts = PipeRecording::GetEndPointsDirections(EColor::White, EPipeType::First);
  EXPECT_EQ(firsts, (CellDirections{{5, {D::East}}, {7, {D::West}}}));
  EXPECT_EQ(PipeRecording::GetEndPointsDirections(EColor::White, EPipeType::Last), (CellDirections{{11, {D::North}}}));
  EXPECT_TRUE(PipeRecording::GetEndPointsDirections(EColor::Red, EPipeType::First).empty()) << "the Red graph is empty";
}

TEST_F(PipeRecordingStore, ReadableTextsAndClear) {
  EXPECT_EQ(PipeRecording::GetPathReadableString(EColor::White), "") << "nothing fills the path lists";
  PipeRecording::dictionaryColorPaths[EColor::Red] = {
      {{EColor::Red, 3, EPipeType::First}, {EColor::Red, 4, EPipeType::Normal}, {EColor::Red, 9, EPipeType::Last}},
      {{EColor::Red, 12, EPipeType::First}}};
  EXPECT_EQ(PipeRecording::GetPathReadableString(EColor::Red), "3->4->9\n12\n");
  PipeRecording::AddVertex(EColor::White, 2);
  PipeRecording::AddVertex(EColor::White, 3);
  PipeRecording::AddEdge(EColor::White, 2, 3);
  // The text lists neighbours per cell, so one join appears twice, once from each end.
  EXPECT_EQ(PipeRecording::GetReadableString(EColor::White), "2: 3\n3: 2\n");
  PipeRecording::pathEndPoints.emplace_back(EColor::White, 2, EPipeType::First);
  PipeRecording::Clear();
  EXPECT_TRUE(PipeRecording::pathEndPoints.empty());
  EXPECT_EQ(PipeRecording::GetPathReadableString(EColor::Red), "");
  EXPECT_TRUE(PipeRecording::GetGraph(EColor::White).Vertices().empty());
  // Clear empties the vertices but keeps room for 5 * 5 = 25 cells, so drawing can go on without
  // setting the grid again.
  EXPECT_EQ(PipeRecording::GetGraph(EColor::White).Capacity(), 25);
  EXPECT_TRUE(PipeRecording::ValidEdge(2, 3)) << "the grid graph stays";
}

// The order of the result is part of the check, and neighbours off the board are left out: corner
// 0 has no West or North, corner 24 no East or South.
TEST(PipeUtils, GetPosNamesTheGridNeighboursEastWestSouthNorth) {
  using P = std::vector<std::pair<int, D>>;
  EXPECT_EQ(Utils::GetPos(6, 5, 5), (P{{7, D::East}, {5, D::West}, {11, D::South}, {1, D::North}}));
  EXPECT_EQ(Utils::GetPos(0, 5, 5), (P{{1, D::East}, {5, D::South}}));
  EXPECT_EQ(Utils::GetPos(24, 5, 5), (P{{23, D::West}, {19, D::North}}));
}

class PipesEditorJoins : public PipesEditorTest {};

TEST_F(PipesEditorJoins, TheEditorDrawsIntoTheStoresWhiteGraph) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e);
  int changes = 0;
  PipeRecording::SubscribeGraphChanged(this, [&changes](EColor) { ++changes; });
  Stroke(e, {0, 1, 2});
  // The handler refers to a local counter, so it is removed before the test can return.
  PipeRecording::Unsubscribe(this);
  // Compares addresses: the editor must work on the store's own graph, not on an equal copy.
  EXPECT_EQ(&e->drawing(), &PipeRecording::GetGraph(EColor::White));
  EXPECT_TRUE(PipeRecording::HasEdge(EColor::White, 0, 1));
  EXPECT_TRUE(PipeRecording::HasEdge(EColor::White, 1, 2));
  EXPECT_GE(changes, 5) << "three cells and two joins, each raised";
}

// Cells 0, 1, 2 are the top row of the 5x5 board; 12 is the centre.
TEST_F(PipesEditorJoins, AStrokeIntoADrawnFarCellJoinsItWithALineButNoPieceSide) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e);
  // Cell 12 has to be drawn first, so that the second stroke ends in a cell that already exists.
  Stroke(e, {12});
  Stroke(e, {0, 1, 12});  // a fast move from 1 straight into the drawn centre cell
  EXPECT_TRUE(e->Joined(1, 12));
  ASSERT_TRUE(DrawLineManager::Instance());
  EXPECT_TRUE(DrawLineManager::Instance()->GetLine(EColor::White, 1, 12)) << "the join has its line";
  EXPECT_EQ(Shapes(e, 1), (std::set<std::set<D>>{})) << "1 has one grid direction only: no piece";
  EXPECT_EQ(e->stroke(), std::vector<int>{}) << "released";
}

TEST_F(PipesEditorJoins, ComingBackIntoTheSameCellJoinsItToItselfWithoutADirection) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e);
  // The cell events are sent one by one because the stroke can be inspected only before the
  // release, which empties it.
  e->EditorCellDown(0);
  e->EditorCellEnter(1);
  e->EditorCellEnter(1);  // out into the gap and back
  EXPECT_EQ(e->stroke(), (std::vector<int>{0, 1, 1}));
  e->EditorCellEnter(2);
  e->EditorCellUp();
  EXPECT_TRUE(e->Joined(1, 1));
  EXPECT_EQ(Shapes(e, 1), (std::set<std::set<D>>{{D::West, D::East}})) << "the self-join adds no side";
}

TEST_F(PipesEditorJoins, ThreeCellsAndBackIntoTheMiddleAddNoSecondJoin) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e);
  // The step from 2 back to 1 asks for the join 1-2 again, which the graph already holds.
  Stroke(e, {0, 1, 2, 1});
  EXPECT_EQ(e->drawing().Edges(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

// The editor's file lives in the folder "LevelData" of the working directory (each pipes
// test runs in its own data directory).
TEST_F(PipesEditorJoins, TheEditorFileLivesInTheWorkingDirectory) {
  LevelEditor* e = OpenEditor();
  ASSERT_TRUE(e && e->session());
  EXPECT_EQ(e->session()->path(), std::filesystem::current_path().string() + "/LevelData/_PLUMBER_TEMP.txt");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::current_path() / "LevelData" / "_PLUMBER_TEMP.txt"));
}

}  // namespace
}  // namespace pipestest
