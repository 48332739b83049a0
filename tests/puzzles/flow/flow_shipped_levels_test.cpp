// Every shipped flow level, read as the game reads it (GameConfig::GetSectionStr), holds an
// answer that joins each pair through neighbouring cells and covers the grid, and the
// solver finds an answer from its pairs alone. The catalogue count matches the section.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/prefs/JsonHelper.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "puzzles/flow_onestroke/flow/FlowLevelManager.h"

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

  int smallest = 100, largest = 0;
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
    EXPECT_TRUE(fresh.getAnswer(g.pairNames())) << "level " << i << ": " << flow::Graph::toString(g);
  }
  EXPECT_EQ(smallest, 5);
  EXPECT_EQ(largest, 9);
  Orvo::GameConfig::ResetForTests();
}
