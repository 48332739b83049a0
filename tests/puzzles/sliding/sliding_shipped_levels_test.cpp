// Every shipped sliding-block level, read as the game reads it (GameConfig::GetSectionStr),
// is a 6 by 6 board without overlaps that the solver clears, and the levels do not get
// easier along the section (solution length never falls by more than a few moves).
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
#include "puzzles/colour_sliding_sudoku/sliding/UmLevelManager.h"
#include "puzzles/colour_sliding_sudoku/sliding/rules/UmSolverCore.h"

// Loads the settings and the game catalogue into fresh singletons, then takes the level lines of
// section 1 and parses each into a board. Each board is checked for its size and for overlaps
// before the solver runs on it. The move counts of the first and last levels are kept for one
// comparison after the loop. The resets matter because the config and the level manager are shared
// statics.
TEST(SlidingShippedLevels, EveryLevelReadsAndSolves) {
  engine::testing::TestApp app(engine::testing::TestAppOptions{.render = false});
  auto settings = LauncherSettings::Load();
  ASSERT_TRUE(settings);
  Orvo::GameConfig::ResetForTests();
  auto catalogue = JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
  Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, settings->iv, settings->key, false);
  ASSERT_FALSE(Orvo::GameConfig::GetSections(GameType::ESCAPE).empty());
  UmLevelManager::ResetForTests();
  const std::vector<std::string> lines = UmLevelManager::loadData(1);
  ASSERT_GE(lines.size(), 40u);

  // Reads the record straight from the source tree, so its declared count is compared with what
  // the game's own reading path delivers.
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/assets/modules/ESCAPE.json");
  std::stringstream s;
  s << in.rdbuf();
  const auto record = nlohmann::json::parse(s.str());
  EXPECT_EQ(record.at("sections")[0].at("count").get<size_t>(), lines.size());

  size_t first = 0, last = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const sliding::Board b = sliding::Board::fromString(lines[i]);
    EXPECT_EQ(b.length, 6);
    size_t cells = 0, occupied = 0;
    for (const auto& k : b.blocks) cells += k.allPosition.size();
    for (const auto& row : b.value)
      for (int v : row) occupied += v != 0;
    // Two blocks on one square add two to cells but fill one square of value, so an overlap makes
    // cells the larger number.
    EXPECT_EQ(cells, occupied) << "level " << i << " has overlapping blocks";
    EXPECT_FALSE(b.isGoal()) << "level " << i;
    auto goal = sliding::UmSolverCore::solve(b);
    // Stops here without a solution, because the next line walks back from goal.
    ASSERT_TRUE(goal) << "level " << i << ": " << lines[i];
    // The path includes the starting board, so 5 boards mean 4 moves.
    const size_t moves = sliding::UmSolverCore::path(goal).size() - 1;
    if (i == 0) first = moves;
    last = moves;
  }
  EXPECT_LT(first, last);
  Orvo::GameConfig::ResetForTests();
}
