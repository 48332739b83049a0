// Every shipped fill level is playable: it reads, passes the record check, its stored
// answer fills the board, the solver finds a filling path of its own, no two boards are
// the same, and the worlds hold the catalogue's counts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "puzzles/fill/rules/FillRecordCheck.h"

namespace {

// Parses a JSON file without throwing: the false argument turns bad syntax, or the empty text left
// by a file that did not open, into a discarded value, which the is_object assertions then report.
// Both tests read the same level file and go from config text to FillGraphBuilder to FillGraph.
// The first carries one running id and one set of boards through all the worlds, so it depends on
// the order of the file.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

TEST(FillShippedLevels, EveryLevelIsValidSolvableAndUniqueInWorldsOfTheCatalogueCounts) {
  const nlohmann::json levels = ReadJson(std::string(KIVORA_SOURCE_DIR) + "/content/fill/levels.json");
  const nlohmann::json catalogue = ReadJson(std::string(KIVORA_SOURCE_DIR) + "/assets/json_game.json");
  ASSERT_TRUE(levels.is_object());
  ASSERT_TRUE(catalogue.is_object());
  // The 22 counts add up to 1370, the total checked through nextId below. A change in the number
  // of levels has to be made here, in that total and in both JSON files.
  const std::vector<int> counts = {20, 30, 40, 40, 20, 20, 40, 50, 60, 60, 50,
                                   40, 60, 60, 80, 100, 100, 100, 100, 100, 100, 100};
  const auto& worlds = levels.at("worlds");
  ASSERT_EQ(worlds.size(), counts.size());
  std::set<std::string> boards;
  int nextId = 1;
  bool crossingSeen = false;
  for (size_t w = 0; w < worlds.size(); ++w) {
    const auto& world = worlds[w];
    ASSERT_EQ(world.at("uId").get<int>(), static_cast<int>(w + 1));
    ASSERT_EQ(world.at("levels").size(), static_cast<size_t>(counts[w])) << "world " << w + 1;
    bool worldHasCrossing = false;
    for (const auto& level : world.at("levels")) {
      // The id runs on across worlds: the first world holds 1 to 20, so the second begins at 21.
      EXPECT_EQ(level.at("uId").get<int>(), nextId++);
      const std::string text = level.at("config").get<std::string>();
      std::string error;
      std::optional<FillGraphBuilder> record = FillGraphBuilder::FromText(text, &error);
      ASSERT_TRUE(record) << text << ": " << error;
      ASSERT_FALSE(record->answer.empty()) << text;
      ASSERT_EQ(ValidateFillRecord(*record), "") << text;
      for (int c : record->cross) {
        // On a board of side 5, cell 7 is row 1, column 2 and passes; cell 5 is column 0 and
        // fails.
        const int n = record->length, r = c / n, col = c % n;
        EXPECT_TRUE(r > 0 && col > 0 && r < n - 1 && col < n - 1) << "crossing on the edge: " << text;
      }
      worldHasCrossing = worldHasCrossing || !record->cross.empty();
      FillGraph graph = record->Build();
      std::vector<FillVertex*> path = graph.sovle();
      ASSERT_FALSE(path.empty()) << text;
      std::vector<int32_t> cells;
      for (FillVertex* v : path) cells.push_back(graph.cellOf(v));
      EXPECT_EQ(CheckFillPath(*record, cells), "") << text;
      // The answer is cleared before comparing, so two levels with the same board but different
      // stored answers still count as a repeat.
      FillGraphBuilder board = *record;
      board.answer.clear();
      EXPECT_TRUE(boards.insert(board.ToText()).second) << "a board appears twice: " << text;
    }
    // Crossings first appear in a world of their own.
    if (worldHasCrossing && !crossingSeen) {
      // Set once, so later worlds may mix levels with and without crossings.
      crossingSeen = true;
      for (const auto& level : world.at("levels"))
        EXPECT_FALSE(FillGraphBuilder::FromText(level.at("config").get<std::string>())->cross.empty())
            << "the first world with crossings has them in every level";
    }
  }
  EXPECT_TRUE(crossingSeen);
  EXPECT_EQ(nextId - 1, 1370);

  // The catalogue's sections carry the same counts.
  const auto& games = catalogue.at("games");
  ASSERT_EQ(games.size(), 1u);
  const auto& sections = games[0].at("sections");
  ASSERT_EQ(sections.size(), counts.size());
  for (size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(sections[i].at("count").get<int>(), counts[i]) << i + 1;
}

TEST(FillShippedLevels, TheGuideLevelSolvesInAFewHundredSteps) {
  const nlohmann::json levels = ReadJson(std::string(KIVORA_SOURCE_DIR) + "/content/fill/levels.json");
  const std::string text = levels.at("worlds")[0].at("levels")[0].at("config").get<std::string>();
  FillGraph graph = FillGraphBuilder::Build(text);
  FillSolveStats stats;
  // The second check tells a search cut off at 1000 steps from one that ended by itself.
  EXPECT_FALSE(graph.sovle(1000, &stats).empty());
  EXPECT_FALSE(stats.aborted);
}

}  // namespace
