// The flow level model: grid, level line and its reader's errors, line links, solver and
// route search.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "puzzles/flow_onestroke/flow/rules/FlowCounter.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGenerator.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"

using flow::Graph;

namespace {

// Turns cells into their names, with "null" for a missing cell, so that neighbour lists and paths
// compare as ordered text. The graph tests build a square grid, where cell r * side + c is named
// by that number, then link cells or clear reachable to mark them taken, and check what the
// solver, the region test or the route search makes of it. The counter and generator tests at the
// end work on finished levels.
std::vector<std::string> Names(const std::vector<Graph::Vertex*>& cells) {
  std::vector<std::string> out;
  for (auto* c : cells) out.push_back(c ? c->name : "null");
  return out;
}

std::vector<std::string> Names(const Graph::Path& p) { return Names(p.path); }

}  // namespace

TEST(FlowGraph, BuildRectNeighboursInFixedOrder) {
  Graph g = Graph::buildRect(3);
  ASSERT_EQ(g.size(), 9u);
  // The order is up, left, down, right, and the comparison is sensitive to it. A corner just
  // leaves out the sides it lacks: cell 0 has down, then right.
  EXPECT_EQ(Names(g.at(4)->edge), (std::vector<std::string>{"1", "3", "7", "5"}));
  EXPECT_EQ(Names(g.at(0)->edge), (std::vector<std::string>{"3", "1"}));
  EXPECT_EQ(Names(g.at(8)->edge), (std::vector<std::string>{"5", "7"}));
  // A location is row first, then column: 5 = 1 * 3 + 2.
  EXPECT_EQ(g.at(5)->location, (engine::Vec2{1, 2}));
  EXPECT_TRUE(Graph::buildRect(0).vertexList.empty());
}

TEST(FlowGraph, LevelLineRoundTrip) {
  // After the kind and the side come the paths, split by | with their cells split by &. The ends
  // of a path become a pair, here 0 with 8 and 3 with 6.
  const std::string line = "0|3,0&1&2&5&8|3&4&7&6";
  Graph g = Graph::fromString(line);
  ASSERT_EQ(g.size(), 9u);
  ASSERT_EQ(g.answer.size(), 2u);
  EXPECT_EQ(g.answer[0].size(), 5u);
  EXPECT_EQ(g.answer[1].size(), 4u);
  EXPECT_EQ(g.getVertexByName("0")->target, g.getVertexByName("8"));
  EXPECT_EQ(g.getVertexByName("6")->target, g.getVertexByName("3"));
  EXPECT_EQ(g.getVertexByName("4")->target, nullptr);
  EXPECT_TRUE(g.targets.empty());
  // Reading a level stores its paths as the answer but draws none of them, so the cells all stay
  // free.
  for (auto& v : g.vertexList) EXPECT_TRUE(v->reachable);
  EXPECT_EQ(Graph::toString(g), line);

  Graph seven = Graph::buildRect(7);
  // A grid without an answer can be written, but the reader refuses such a line, as the next test
  // shows for side 3.
  EXPECT_EQ(Graph::toString(seven), "0|7,");
}

TEST(FlowGraph, ReaderRefusesMalformedLines) {
  const char* bad[] = {
      "",                  // nothing
      "0|3",               // no paths piece
      "0|3,",              // no path
      "1|3,0&8",           // another kind
      "0|x,0&8",           // size not a number
      "0|0,0",             // empty grid
      "0|3,0&9",           // a cell off the grid
      "0|3,0&-1",          // a negative name
      "0|3,0&&8",          // an empty name
      "0|3,0&8|",          // an empty path
      "0|3,0&1&2|2&5",     // a cell named twice
      "0|3,0&01",          // a name that is not the cell's own spelling
  };
  for (const char* line : bad) EXPECT_THROW(Graph::fromString(line), std::invalid_argument) << line;
}

TEST(FlowGraph, SaveAppendsOneLinePerCall) {
  const auto file = std::filesystem::temp_directory_path() / "flow_graph_save_test.txt";
  // Saving appends, so a file left by an earlier run would add its lines to the expected text.
  std::filesystem::remove(file);
  Graph g = Graph::fromString("0|3,0&1&2&5&8|3&4&7&6");
  ASSERT_TRUE(g.save(file.string()));
  ASSERT_TRUE(g.save(file.string()));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "0|3,0&1&2&5&8|3&4&7&6\n0|3,0&1&2&5&8|3&4&7&6\n");
  std::filesystem::remove(file);
}

TEST(FlowGraph, LineLinksBeginEndAndPop) {
  Graph g = Graph::buildRect(3);
  auto* a = g.at(0);
  auto* b = g.at(1);
  auto* c = g.at(2);
  a->setTarget(g.at(8));
  g.at(8)->setTarget(a);
  // Each setHead hangs a cell on the one before it, giving a, b, c, and marks both as taken.
  b->setHead(a);
  c->setHead(b);
  EXPECT_EQ(c->getPathBegin(), a);
  EXPECT_EQ(a->getPathBegin(), a);
  EXPECT_EQ(b->getPathBegin(), a);
  EXPECT_EQ(a->getPathEnd(), c);
  EXPECT_FALSE(a->reachable);
  // popNext cuts off the following cell and frees it. b stays taken because it still hangs on a;
  // once a loses b it has no line left and becomes free as well.
  EXPECT_EQ(b->popNext(), c);
  EXPECT_TRUE(c->reachable);
  EXPECT_FALSE(b->reachable);
  EXPECT_EQ(a->popNext(), b);
  EXPECT_TRUE(b->reachable);
  EXPECT_TRUE(a->reachable);
  EXPECT_EQ(g.at(4)->getPathBegin(), nullptr);

  b->setHead(a);
  // A reset removes the line and frees its cells but keeps the pairs, so the same level can be
  // drawn again.
  g.reset();
  for (auto& v : g.vertexList) {
    EXPECT_TRUE(v->reachable);
    EXPECT_EQ(v->next(), nullptr);
  }
  EXPECT_EQ(a->target, g.at(8));
}

// The pairs are a flat list of names read two at a time: 0, 8, 3, 6 means 0 with 8 and 3 with 6.
struct SolveCase {
  std::vector<std::string> pairs;
  std::vector<std::vector<std::string>> answer;  // empty: no answer
};

TEST(FlowGraph, SolverOnSmallGrids) {
  const SolveCase cases[] = {
      {{"0", "8", "3", "6"}, {{"0", "1", "2", "5", "8"}, {"3", "4", "7", "6"}}},
      // Neighbouring endpoints are never joined directly.
      {{"0", "1", "2", "8"}, {{"2", "5", "8"}, {"0", "3", "6", "7", "4", "1"}}},
      {{"0", "8", "7", "5"}, {}},
      {{"1", "8"}, {}},
  };
  for (const SolveCase& c : cases) {
    Graph g = Graph::buildRect(3);
    auto result = g.getAnswer(c.pairs);
    if (c.answer.empty()) {
      EXPECT_FALSE(result.has_value());
      // A failed solve has to leave the grid as it was, with no cell taken and no search notes
      // behind.
      for (auto& v : g.vertexList) {
        EXPECT_TRUE(v->reachable) << v->name;
        EXPECT_TRUE(v->pathChildReached.empty()) << v->name;
      }
      continue;
    }
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->size(), c.answer.size());
    // Paths are compared in the order returned, which need not be that of the pairs: for 0, 1, 2,
    // 8 the path from 2 to 8 comes first.
    for (size_t i = 0; i < c.answer.size(); ++i) EXPECT_EQ(Names((*result)[i]), c.answer[i]);
    EXPECT_EQ(g.answer.size(), c.answer.size());
  }
}

TEST(FlowGraph, FailureLogsSayWhereTheSolverStopped) {
  std::vector<std::string> log;
  Graph::logHook = [&](const std::string& s) { log.push_back(s); };
  Graph g = Graph::buildRect(3);
  // Cell 8 touches only 5 and 7, both endpoints of the other pair, so 0 can't reach it.
  EXPECT_FALSE(g.getAnswer({"0", "8", "7", "5"}));
  Graph h = Graph::buildRect(3);
  // Neighbouring cells alternate between odd and even numbers here, so a path over all nine must
  // begin and end on even ones. Cell 1 is odd.
  EXPECT_FALSE(h.getAnswer({"1", "8"}));
  Graph k = Graph::buildRect(3);
  EXPECT_TRUE(k.getAnswer({"0", "8", "3", "6"}));
  // The hook is shared by all graphs and holds a reference to the local log, so it must be cleared
  // before this test returns. The checks above use EXPECT, which lets a failing run still get
  // here.
  Graph::logHook = nullptr;
  EXPECT_EQ(log, (std::vector<std::string>{"target fail:", "logic fail", "success"}));
}

TEST(FlowGraph, RegionPruningRefusesPairsCutApart) {
  // Column 2 of a 5 by 5 grid is a wall of taken cells: the pair (0, 4) lies on both sides
  // of it, so the region test fails without any search.
  Graph g = Graph::buildRect(5);
  g.setTarget({"0", "4", "10", "14"});
  // Takes cells 2, 7, 12, 17 and 22 after the pairs are set, so isValid meets the wall on a grid
  // whose targets are already in place.
  for (int r = 0; r < 5; ++r) g.at(r * 5 + 2)->reachable = false;
  EXPECT_FALSE(g.isValid());
  // The same grid without the wall is fine.
  Graph open = Graph::buildRect(5);
  EXPECT_TRUE(open.setTarget({"0", "4", "10", "14"}));
  // A free plain cell closed in by taken cells is a dead end.
  Graph pocket = Graph::buildRect(3);
  pocket.setTarget({"0", "2"});
  for (int c : {1, 3, 5, 7}) pocket.at(c)->reachable = false;
  EXPECT_FALSE(pocket.isValid());
}

TEST(FlowGraph, SolverAnswersCoverTheGridWithoutCrossing) {
  Graph g = Graph::buildRect(5);
  auto result = g.getAnswer({"2", "17", "4", "16", "20", "1", "18", "3"});
  ASSERT_TRUE(result);
  // One counter per cell: 0 at the end would be a gap, 2 a crossing or a cell used twice.
  std::vector<int> seen(25, 0);
  for (auto& p : *result) {
    for (size_t i = 0; i < p.size(); ++i) {
      ++seen[static_cast<size_t>(p.path[i]->index)];
      if (i) EXPECT_TRUE(p.path[i]->hasEdge(p.path[i - 1]));
    }
  }
  for (int s : seen) EXPECT_EQ(s, 1);
}

TEST(FlowGraph, StepBudgetStopsTheSearch) {
  Graph g = Graph::buildRect(6);
  auto r = g.getAnswer({"0", "35"}, 50);
  EXPECT_FALSE(r.has_value());
  // A missing result can also mean that no answer exists; the flag shows that the budget of 50
  // steps ended the search.
  EXPECT_TRUE(g.lastSolveAborted);
}

TEST(FlowGraph, RouteSearch) {
  auto cost = [](Graph::Vertex* a, Graph::Vertex* b) { return Graph::getHCost(a, b); };
  {
    Graph g = Graph::buildRect(3);
    auto r = g.ASearch(g.at(0), g.at(8), cost);
    ASSERT_TRUE(r);
    // Several routes of five cells are equally short; this one, down first and then right, fixes
    // how ties are settled.
    EXPECT_EQ(Names(*r), (std::vector<std::string>{"0", "3", "6", "7", "8"}));
    // The back links used to trace the route must be gone afterwards, so that nothing stale
    // reaches the next search.
    for (auto& v : g.vertexList) EXPECT_EQ(v->AHead, nullptr);
  }
  {
    Graph g = Graph::buildRect(3);
    g.at(1)->reachable = false;
    g.at(4)->reachable = false;
    auto r = g.ASearch(g.at(2), g.at(6), cost);
    ASSERT_TRUE(r);
    EXPECT_EQ(Names(*r), (std::vector<std::string>{"2", "5", "8", "7", "6"}));
  }
  {
    Graph g = Graph::buildRect(3);
    // The whole middle row is taken, which parts the top row from the bottom one.
    for (int c : {3, 4, 5}) g.at(c)->reachable = false;
    EXPECT_FALSE(g.ASearch(g.at(0), g.at(8), cost));
  }
  {
    // Another pair's endpoint is never passed through.
    Graph g = Graph::buildRect(3);
    // Cell 3 is still free, but as an endpoint it closes the only way out of 0 once 1 is taken.
    g.at(3)->setTarget(g.at(5));
    g.at(5)->setTarget(g.at(3));
    g.at(1)->reachable = false;
    auto r = g.ASearch(g.at(0), g.at(8), cost);
    EXPECT_FALSE(r);
  }
}

TEST(FlowCounter, TellsOneAnswerFromMore) {
  // The pairs of this board can also be joined another way.
  const flow::Graph two = flow::Graph::fromString("0|5,2&7&12&17|4&9&14&19&24&23&22&21&16|20&15&10&11&6&5&0&1|18&13&8&3");
  // Counting stops at the limit given last. The same board yields 2 and then 1, so a test for a
  // single answer needs a limit of at least 2.
  EXPECT_EQ(flow::FlowCounter::countAnswers(two, 2), 2);
  EXPECT_EQ(flow::FlowCounter::countAnswers(two, 1), 1);
  const flow::Graph one = flow::Graph::fromString("0|5,20&15&10&11&12&7&2|16&21&22&17&18&23&24&19|6&1&0&5|13&14&9&4&3&8");
  EXPECT_EQ(flow::FlowCounter::countAnswers(one, 2), 1);
  // A pair that cannot be joined without leaving cells empty or crossing has no answer.
  EXPECT_EQ(flow::FlowCounter::countAnswers(2, {{0, 3}, {1, 2}}, 2), 0);
  // One path runs along the rows, 0 1 2 5 4 3 6 7 8, the other along the columns, 0 3 6 7 4 1 2 5
  // 8.
  EXPECT_EQ(flow::FlowCounter::countAnswers(3, {{0, 8}}, 2), 2);
}

TEST(FlowGenerator, UniqueLevelsHaveOneAnswer) {
  // The fixed seed keeps the generated boards repeatable from run to run.
  std::mt19937 rng(7);
  for (int k = 0; k < 3; ++k) {
    auto g = flow::FlowGenerator::generateUnique(6, 5, rng, 100000);
    ASSERT_TRUE(g);
    EXPECT_EQ(flow::FlowCounter::countAnswers(*g, 2), 1);
    EXPECT_EQ(g->answer.size(), 5u);
  }
}
