// Every shipped flow level, read as the game reads it (GameConfig::GetSectionStr), holds an
// answer that joins each pair through neighbouring cells and covers the grid, and the
// solver finds an answer from its pairs alone. The guide and the hint play the stored answer,
// so the exact counter proves every level has that one answer and no other. No two levels are
// alike (also turned or mirrored); boards grow, and within a board size the solver's search
// steps rise. The catalogue count matches the section. The play scene's pair colours stay
// far apart (CIE76) for every pair count the section holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/prefs/JsonHelper.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "puzzles/common/ColourDistance.h"
#include "puzzles/flow_onestroke/flow/FlowLevelManager.h"
#include "puzzles/flow_onestroke/flow/rules/FlowCounter.h"

namespace {

// The first list of colours named TargetColors in a scene file, as 0xRRGGBB.
bool FindTargetColors(const nlohmann::json& node, std::vector<unsigned>& out) {
  if (node.is_object()) {
    if (auto it = node.find("TargetColors"); it != node.end() && it->is_array()) {
      for (const auto& c : *it) out.push_back(static_cast<unsigned>(std::stoul(c.get<std::string>().substr(0, 6), nullptr, 16)));
      return true;
    }
  }
  if (node.is_object() || node.is_array()) {
    for (const auto& child : node)
      if (FindTargetColors(child, out)) return true;
  }
  return false;
}

// The level's pairs, sorted, under one of the eight turns and mirrors of its grid.
std::vector<std::pair<int, int>> PairsUnder(const flow::Graph& g, int t) {
  const int n = g.side();
  std::vector<std::pair<int, int>> pairs;
  for (const auto& p : g.answer) {
    int ends[2] = {p.path.front()->index, p.path.back()->index};
    for (int& e : ends) {
      int r = e / n, c = e % n;
      if (t & 1) std::swap(r, c);
      if (t & 2) r = n - 1 - r;
      if (t & 4) c = n - 1 - c;
      e = r * n + c;
    }
    pairs.push_back({std::min(ends[0], ends[1]), std::max(ends[0], ends[1])});
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace

TEST(FlowShippedLevels, EveryLevelReadsHoldsItsAnswerAndSolves) {
  engine::testing::TestApp app(engine::testing::TestAppOptions{.render = false});
  auto settings = LauncherSettings::Load();
  ASSERT_TRUE(settings);
  Orvo::GameConfig::ResetForTests();
  auto catalogue = JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
  Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, settings->iv, settings->key, false);
  ASSERT_FALSE(Orvo::GameConfig::GetSections(GameType::FLOW).empty());
  const std::string text = Orvo::GameConfig::GetSectionStr(GameType::FLOW, 1);
  ASSERT_FALSE(text.empty());
  std::vector<flow::Graph> graphs = FlowLevelManager::parseSection(text);
  ASSERT_GE(graphs.size(), 40u);

  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/assets/modules/FLOW.json");
  std::stringstream s;
  s << in.rdbuf();
  const auto record = nlohmann::json::parse(s.str());
  EXPECT_EQ(record.at("sections")[0].at("count").get<size_t>(), graphs.size());

  int smallest = 100, largest = 0, lastSide = 0;
  uint64_t lastSteps = 0;
  std::set<std::pair<int, std::vector<std::pair<int, int>>>> earlier;
  for (size_t i = 0; i < graphs.size(); ++i) {
    flow::Graph& g = graphs[i];
    smallest = std::min(smallest, g.side());
    largest = std::max(largest, g.side());
    std::vector<int> seen(g.size(), 0);
    for (const auto& p : g.answer) {
      ASSERT_GE(p.size(), 3u) << "level " << i;
      for (size_t k = 0; k < p.size(); ++k) {
        ++seen[static_cast<size_t>(p.path[k]->index)];
        if (k) EXPECT_TRUE(p.path[k]->hasEdge(p.path[k - 1])) << "level " << i;
      }
    }
    for (int n : seen) EXPECT_EQ(n, 1) << "level " << i;
    flow::Graph fresh = flow::Graph::buildRect(g.side());
    EXPECT_TRUE(fresh.getAnswer(g.pairNames(), uint64_t{1} << 62)) << "level " << i << ": " << flow::Graph::toString(g);
    EXPECT_EQ(flow::FlowCounter::countAnswers(g, 2), 1) << "level " << i << " has another answer";
    for (int t = 0; t < 8; ++t) {
      EXPECT_FALSE(earlier.count({g.side(), PairsUnder(g, t)})) << "level " << i << " repeats an earlier one";
    }
    earlier.insert({g.side(), PairsUnder(g, 0)});
    EXPECT_GE(g.side(), lastSide) << "level " << i;
    if (g.side() == lastSide) {
      EXPECT_GE(fresh.lastSolveSteps, lastSteps) << "level " << i << " is easier than the one before";
    }
    lastSide = g.side();
    lastSteps = fresh.lastSolveSteps;
  }
  std::ifstream sceneFile(std::string(KIVORA_SOURCE_DIR) + "/assets/scenes/FlowGamePlay.json");
  std::stringstream scene;
  scene << sceneFile.rdbuf();
  std::vector<unsigned> colours;
  ASSERT_TRUE(FindTargetColors(nlohmann::json::parse(scene.str()), colours));
  std::set<size_t> pairCounts;
  for (const flow::Graph& g : graphs) pairCounts.insert(g.answer.size());
  ASSERT_GE(colours.size(), *pairCounts.rbegin());
  for (size_t pairs : pairCounts) {
    for (size_t a = 0; a < pairs; ++a) {
      for (size_t b = a + 1; b < pairs; ++b) {
        EXPECT_GE(puzzles::Cie76(colours[a], colours[b]), 40.0)
            << "colours " << a << " and " << b << " of a " << pairs << "-pair level";
      }
    }
  }
  EXPECT_EQ(smallest, 5);
  EXPECT_EQ(largest, 9);
  Orvo::GameConfig::ResetForTests();
}
