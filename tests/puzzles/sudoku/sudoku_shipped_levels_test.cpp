// Every shipped sudoku level, read as the game reads it (GameConfig::GetSectionStr), is a
// level line whose answers form a valid solution, whose givens have exactly that one
// solution (exact search), and the section grows harder (more cells to fill).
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
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuLevelManager.h"

// Both singletons are reset before use, so a catalogue or level list left by an earlier test in
// the process cannot stand in for the shipped one.
TEST(SudokuShippedLevels, EveryLevelHasExactlyOneSolution) {
  engine::testing::TestApp app(engine::testing::TestAppOptions{.render = false});
  auto settings = LauncherSettings::Load();
  ASSERT_TRUE(settings);
  Orvo::GameConfig::ResetForTests();
  // If the text asset cannot be loaded, the parser gets the JSON literal null instead of an empty
  // optional being read.
  auto catalogue = JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
  Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, settings->iv, settings->key, false);
  const auto sections = Orvo::GameConfig::GetSections(GameType::SUDOKU);
  ASSERT_FALSE(sections.empty());
  SudokuLevelManager::ResetForTests();
  const std::vector<sudoku::Grid> levels = SudokuLevelManager::loadData(sections.front()->Id);
  ASSERT_GE(levels.size(), 100u);
  EXPECT_EQ(static_cast<size_t>(sections.front()->Count), levels.size());

  int lastOpen = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    // A cell holds 1 to 9 for a given and 11 to 19 for a cell to fill. So 7 gives answer 7 and
    // given 7, while 17 gives answer 7, given 0 and one more open cell. 0 and 10 are rejected
    // above the split, because both would leave an answer digit of 0.
    sudoku::Grid answer{}, givens{};
    int open = 0;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const int v = levels[i][r][c];
        ASSERT_TRUE((v >= 1 && v <= 9) || (v >= 11 && v <= 19)) << "level " << i << " value " << v;
        answer[r][c] = v % 10;
        givens[r][c] = v <= 9 ? v : 0;
        open += v > 10;
      }
    EXPECT_TRUE(sudoku::IsCompleteSolution(answer)) << "level " << i;
    sudoku::Grid solution{};
    // A limit of 2 is enough to tell a single solution from several. The solution found is then
    // compared with the stored answers, since a unique solution could still differ from them.
    EXPECT_EQ(sudoku::CountSolutions(givens, 2, &solution), 1) << "level " << i;
    EXPECT_EQ(solution, answer) << "level " << i;
    // Equal counts in a row are allowed; only a drop fails. After the loop lastOpen is the last
    // level's count, so the closing check is about that level.
    EXPECT_GE(open, lastOpen) << "level " << i;
    lastOpen = open;
  }
  EXPECT_GE(lastOpen, 50);
}
