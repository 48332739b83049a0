// Every shipped colour-ordering level, read as the game reads it (GameConfig::GetSectionStr):
// at least 40 of each level type, each one sound (CheckLevel: runs are gradients, twins
// paired, colours distinct), the catalogue count right, and the section is what the seeded
// generator makes. The win test takes only the stored arrangement, so the exact counter proves
// no other arrangement reads as gradients; every two colours of a board are at least 5 apart
// (CIE76) and no two runs touch side by side (CheckShippedLevel). Also the checker itself on
// faulty levels.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "data/config/GameConfig.h"
#include "engine/testing/Harness.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuLevelManager.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuBoard.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuCheck.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuGen.h"
#include "tests/puzzles/colour/colour_catalogue.h"

using Blendoku::Board;
using Blendoku::CheckLevel;
using Blendoku::GenerateSection;
using Blendoku::LevelData;

TEST(BlendokuShippedLevels, EveryLevelIsSoundAndEachTypeHasForty) {
  engine::testing::TestAppOptions options;
  options.render = false;
  engine::testing::TestApp app(options);
  ASSERT_NO_FATAL_FAILURE(LoadRealCatalogue());
  const auto sections = Orvo::GameConfig::GetSections(GameType::BLENDOKU);
  ASSERT_FALSE(sections.empty());
  const std::string text = Orvo::GameConfig::GetSectionStr(GameType::BLENDOKU, sections.front()->Id);
  const std::vector<LevelData> levels = BlendokuLevelManager::ParseSection(text);
  EXPECT_EQ(static_cast<size_t>(sections.front()->Count), levels.size());
  std::map<int, int> perType;
  for (size_t i = 0; i < levels.size(); ++i) {
    ++perType[levels[i].gameType];
    for (const std::string& problem : Blendoku::CheckShippedLevel(levels[i]))
      ADD_FAILURE() << "level " << i << " (type " << levels[i].gameType << "): " << problem;
    std::mt19937 rng(static_cast<uint32_t>(i));
    const Board b = Board::Build(levels[i], {}, rng);
    EXPECT_FALSE(b.IsComplete()) << "level " << i << " starts solved";
    EXPECT_GT(b.chipCount(), 0) << "level " << i;
  }
  for (int type = Blendoku::GameType::GAME_TYPE_DEFAULT; type <= Blendoku::GameType::GAME_TYPE_TRAP; ++type)
    EXPECT_GE(perType[type], 40) << "type " << type;
  // Within each type the boards grow, and within a board size the cells to place never fall.
  std::map<int, std::pair<int, int>> last;  // type -> (side, cells to place)
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto now = std::make_pair(levels[i].itemSize, Blendoku::CellsToPlace(levels[i]));
    auto it = last.find(levels[i].gameType);
    if (it != last.end()) {
      EXPECT_GE(now.first, it->second.first) << "level " << i;
      if (now.first == it->second.first) {
        EXPECT_GE(now.second, it->second.second) << "level " << i << " is easier";
      }
    }
    last[levels[i].gameType] = now;
  }
  // The guide level (the first) is a default level with a chip and its cell.
  ASSERT_FALSE(levels.empty());
  EXPECT_EQ(levels.front().gameType, Blendoku::GameType::GAME_TYPE_DEFAULT);

  // The shipped text is the generator's output for seed 1, 40 per type.
  std::string error;
  const std::vector<LevelData> made = GenerateSection(40, 1, &error);
  ASSERT_EQ(made.size(), levels.size()) << error;
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(LevelData::SerializeData(made[i]), LevelData::SerializeData(levels[i])) << "level " << i;
}

TEST(BlendokuCheck, FaultyLevelsAreNamed) {
  struct Case {
    const char* line;
    const char* problem;
  } cases[] = {
      {"0|5|0,0,0,-1,FF0000,1;1,1,0,-1,900000,0;2,2,0,-1,0000FF,1", "not a gradient"},
      {"0|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,0", "do not split into runs"},
      {"1|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,1", "without twins"},
      {"0|5|0,0,0,2,FF0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,1", "not a clone level"},
      {"1|5|0,0,0,2,FF0000,1;1,1,0,-1,FF0000,0;2,2,0,-1,FF0000,1", "not paired both ways"},
      {"0|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,1;2,2,0,-1,0000FF,1", "no cell is left"},
      {"0|5|0,0,0,-1,FF0000,1;5,1,0,-1,800080,0;2,2,0,-1,0000FF,1", "not at its place"},
      {"0|5|0,0,0,-1,ff0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,1", "RRGGBB"},
      {"0|5|0,0,0,-1,808080,1;1,1,0,-1,808080,0;2,2,0,-1,808080,1", "not twins"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> problems = CheckLevel(LevelData::ParseData(c.line));
    bool found = false;
    for (const std::string& p : problems) found = found || p.find(c.problem) != std::string::npos;
    EXPECT_TRUE(found) << c.line << " should report \"" << c.problem << "\"";
  }
  EXPECT_TRUE(
      CheckLevel(LevelData::ParseData("0|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,1")).empty());
}

TEST(BlendokuGen, SameSeedSameLevelsAndEveryTypeMade) {
  std::string error;
  const auto a = GenerateSection(3, 9, &error), b = GenerateSection(3, 9);
  ASSERT_EQ(a.size(), 15u) << error;
  ASSERT_EQ(b.size(), 15u);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(LevelData::SerializeData(a[i]), LevelData::SerializeData(b[i]));
    EXPECT_EQ(a[i].gameType, static_cast<int>(i % 5));
    EXPECT_TRUE(CheckLevel(a[i]).empty());
  }
}

TEST(BlendokuLevelSource, BlankLinesAndLineEndsReadAlike) {
  const std::string a = "0|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,1";
  const std::string b = "3|5|0,0,0,-1,00FF00,1;1,1,0,-1,808080,0;2,2,0,-1,FF00FF,1";
  const auto crlf = BlendokuLevelManager::ParseSection(a + "\r\n\r\n" + b + "\r\n");
  ASSERT_EQ(crlf.size(), 2u);
  EXPECT_EQ(crlf[1].gameType, 3);
  const auto lf = BlendokuLevelManager::ParseSection(a + "\n" + b);
  ASSERT_EQ(lf.size(), 2u);
  EXPECT_EQ(LevelData::SerializeData(lf[0]), a);
  EXPECT_TRUE(BlendokuLevelManager::ParseSection("").empty());
  EXPECT_THROW(BlendokuLevelManager::ParseSection(a + "\nbroken"), std::invalid_argument);
}

TEST(BlendokuCheck, ArrangementsColoursAndTouchingRuns) {
  // One run with no cell shown reads as well backwards; showing one end leaves one way.
  const LevelData open = LevelData::ParseData("2|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,1;2,2,0,-1,0000FF,1");
  EXPECT_EQ(Blendoku::CountArrangements(open, 2), 2);
  const LevelData anchored = LevelData::ParseData("0|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,0");
  EXPECT_EQ(Blendoku::CountArrangements(anchored, 2), 1);
  EXPECT_TRUE(Blendoku::CheckShippedLevel(anchored).empty());
  // Two colours a player cannot tell apart (AD9A93 beside AF9C95).
  const LevelData close = LevelData::ParseData("0|5|0,0,0,-1,AD9A93,1;1,1,0,-1,AE9B94,0;2,2,0,-1,AF9C95,0");
  EXPECT_LT(Blendoku::SmallestColourDistance(close), 5.0);
  // Two parallel runs side by side.
  const LevelData touching = LevelData::ParseData(
      "0|5|0,0,0,-1,FF0000,1;1,1,0,-1,800080,0;2,2,0,-1,0000FF,1;5,0,1,-1,00FF00,1;6,1,1,-1,808000,0;"
      "7,2,1,-1,FFFF00,1");
  EXPECT_TRUE(Blendoku::RunsTouch(touching));
  EXPECT_FALSE(Blendoku::RunsTouch(anchored));
}
