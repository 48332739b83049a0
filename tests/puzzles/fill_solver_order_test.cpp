// The solver keeps its search order while it prunes harder: on random small boards it
// returns exactly what the step-by-step search over the vertex rules returns (the same
// path, or none), in no more steps; on plain boards with blocked cells it finds a path
// exactly when an exhaustive search finds one; and on every shipped level it returns the
// stored answer, which came from the step-by-step search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "tests/puzzles/fill_records.h"

namespace {

struct Outcome {
  std::vector<int32_t> path;
  uint64_t steps = 0;
  bool aborted = false;
};

// The search driven one step at a time through the graph's vertex rules (getNextVertex,
// connect, checkStatus, fallBack), as the solver was first written.
Outcome StepByStep(FillGraph& g, uint64_t maxSteps) {
  Outcome out;
  g.reset();
  if (g.start == nullptr || g.start->kind() != FillVertexKind::Plain) return out;
  FillVertex* v = g.start;
  while (true) {
    if (v == nullptr) {
      g.reset();
      return out;
    }
    FillVertex* n = g.getNextVertex(v);
    if (n != nullptr) {
      if (out.steps >= maxSteps) {
        out.aborted = true;
        g.reset();
        return out;
      }
      ++out.steps;
      FillVertex* end = v->connect(n);
      if (end == nullptr) continue;
      v = end;
      g.moveCurrent = v;
      if (!g.checkStatus()) v = v->fallBack();
      continue;
    }
    if (g.isComplete()) break;
    v = v->fallBack();
  }
  std::vector<FillVertex*> path{v};
  while (FillVertex* h = v->head()) {
    if (v->kind() == FillVertexKind::Cross) v->setHead(nullptr);
    path.push_back(h);
    v = h;
  }
  std::reverse(path.begin(), path.end());
  g.reset();
  out.path = Cells(g, path);
  return out;
}

// Random boards of 2 to 6 cells a side: blocked cells, crossings and portals anywhere
// (edges, side by side, chained, unpaired, off the board), starts on any cell.
FillGraphBuilder RandomBoard(std::mt19937& rng, int maxLength) {
  const int n = 2 + static_cast<int>(rng() % static_cast<unsigned>(maxLength - 1));
  const int cells = n * n;
  FillGraphBuilder rec = Record(n, static_cast<int>(rng() % static_cast<unsigned>(cells)));
  auto some = [&](int most) {
    std::vector<int32_t> list;
    for (int k = static_cast<int>(rng() % static_cast<unsigned>(most + 1)); k > 0; --k)
      list.push_back(static_cast<int>(rng() % static_cast<unsigned>(cells + 2)) - 1);
    return list;
  };
  rec.unfill = some(n > 4 ? 4 : 2);
  rec.cross = some(2);
  rec.hole = some(n > 4 ? 6 : 4);
  return rec;
}

TEST(FillSolverOrderTest, RandomBoardsGiveTheStepByStepSearchsPathInNoMoreSteps) {
  std::mt19937 rng(7130);
  int compared = 0, solved = 0, unsolved = 0;
  for (int round = 0; round < 1000; ++round) {
    const FillGraphBuilder rec = RandomBoard(rng, 6);
    FillGraph g = rec.Build();
    const Outcome old = StepByStep(g, 30000);
    if (old.aborted) continue;
    FillSolveStats stats;
    const std::vector<int32_t> path = Cells(g, g.sovle(0, &stats));
    ASSERT_EQ(path, old.path) << rec.ToText();
    EXPECT_LE(stats.steps, old.steps) << rec.ToText();
    EXPECT_FALSE(stats.aborted);
    ++compared;
    (path.empty() ? unsolved : solved) += 1;
  }
  std::printf("compared %d: %d solved, %d without a path\n", compared, solved, unsolved);
  EXPECT_GT(compared, 850);
  EXPECT_GT(solved, 80);
  EXPECT_GT(unsolved, 250);
}

// Every way to fill a board of plain and blocked cells from its start, tried in full.
bool HasFillingPath(int n, int start, const std::vector<bool>& blocked) {
  const int cells = n * n;
  int open = 0;
  for (int c = 0; c < cells; ++c) open += blocked[c] ? 0 : 1;
  std::vector<bool> seen(blocked);
  auto walk = [&](auto&& self, int at, int count) -> bool {
    if (count == open) return true;
    const int r = at / n, c = at % n;
    const int next[4][2] = {{r - 1, c}, {r, c + 1}, {r + 1, c}, {r, c - 1}};
    for (const auto& rc : next) {
      if (rc[0] < 0 || rc[1] < 0 || rc[0] >= n || rc[1] >= n) continue;
      const int to = rc[0] * n + rc[1];
      if (seen[to]) continue;
      seen[to] = true;
      if (self(self, to, count + 1)) return true;
      seen[to] = false;
    }
    return false;
  };
  if (blocked[start]) return false;
  seen[start] = true;
  return walk(walk, start, 1);
}

TEST(FillSolverOrderTest, PlainBoardsHaveAPathExactlyWhenAnExhaustiveSearchFindsOne) {
  std::mt19937 rng(4242);
  int withPath = 0, without = 0;
  for (int round = 0; round < 600; ++round) {
    const int n = 2 + static_cast<int>(rng() % 4);
    const int cells = n * n;
    std::vector<bool> blocked(cells, false);
    FillGraphBuilder rec = Record(n, static_cast<int>(rng() % static_cast<unsigned>(cells)));
    for (int k = static_cast<int>(rng() % 5); k > 0; --k) {
      const int c = static_cast<int>(rng() % static_cast<unsigned>(cells));
      if (c == rec.start) continue;
      blocked[c] = true;
      rec.unfill.push_back(c);
    }
    FillGraph g = rec.Build();
    const bool expected = HasFillingPath(n, rec.start, blocked);
    EXPECT_EQ(!g.sovle().empty(), expected) << rec.ToText();
    (expected ? withPath : without) += 1;
  }
  EXPECT_GT(withPath, 100);
  EXPECT_GT(without, 100);
}

// Boards with no path, among them the cases the step-by-step search spent longest on, are
// answered after few steps.
TEST(FillSolverOrderTest, BoardsWithoutAPathEndQuickly) {
  const std::vector<FillGraphBuilder> cases = {
      Record(7, 1),             // start on the smaller colour
      Record(7, 0, {1}),        // a blocked cell of the smaller colour
      Record(7, 24, {0, 6}),    // two corners of the larger colour blocked
      Record(7, 0, {2, 4, 5}),  // colours in balance, but cells 3 and 6 can only be ends
  };
  for (const FillGraphBuilder& rec : cases) {
    FillGraph g = rec.Build();
    FillSolveStats stats;
    EXPECT_TRUE(g.sovle(0, &stats).empty()) << rec.ToText();
    EXPECT_LT(stats.steps, 1000u) << rec.ToText();
  }
}

TEST(FillSolverOrderTest, EveryShippedLevelGivesItsStoredAnswer) {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/fill/levels.json");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_TRUE(doc.is_object());
  int levels = 0;
  for (const auto& world : doc.at("worlds"))
    for (const auto& level : world.at("levels")) {
      std::optional<FillGraphBuilder> rec = FillGraphBuilder::FromText(level.at("config").get<std::string>());
      ASSERT_TRUE(rec);
      FillGraphBuilder board = *rec;
      board.answer.clear();
      FillGraph g = board.Build();
      EXPECT_EQ(Cells(g, g.sovle()), rec->answer) << "level " << level.at("uId").get<int>();
      ++levels;
    }
  EXPECT_EQ(levels, 1370);
}

}  // namespace
