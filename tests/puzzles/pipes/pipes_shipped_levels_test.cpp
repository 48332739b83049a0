// Every shipped pipe level is sound, solved in its target facings and not at its start, has
// that target as its only answer, and the section holds the catalogue's count, its levels of
// one size ordered by difficulty.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "puzzles/pipes/rules/PipeLevelGen.h"
#include "puzzles/pipes/rules/PipeSolutions.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PipesShippedLevels, EveryLevelIsSolvableAndTheCountsAgree) {
  const std::string text = ReadText(std::string(KIVORA_SOURCE_DIR) + "/content/pipes/sections/plumber_1.json");
  const Plumber::Section section = Plumber::ParseSection(text);
  const nlohmann::json record =
      nlohmann::json::parse(ReadText(std::string(KIVORA_SOURCE_DIR) + "/assets/modules/PLUMBER.json"));
  ASSERT_EQ(record.at("sections").size(), 1u);
  EXPECT_EQ(record.at("sections")[0].at("url"), "plumber_1");
  EXPECT_EQ(record.at("sections")[0].at("id").get<int>(), section.Id);
  ASSERT_EQ(section.Levels.size(), record.at("sections")[0].at("count").get<size_t>());
  ASSERT_GE(section.Levels.size(), 40u);
  std::set<std::string> boards;
  int lastSize = 5;
  std::set<Plumber::EColor> mixes;
  Plumber::Difficulty previous;
  for (size_t i = 0; i < section.Levels.size(); ++i) {
    const Plumber::Ls_Pipe& l = section.Levels[i];
    EXPECT_EQ(l.Id, static_cast<int>(i));
    EXPECT_EQ(Plumber::ValidateLevel(l), "") << "level " << i;
    EXPECT_GE(l.MaxCell, lastSize) << "sizes grow";
    lastSize = l.MaxCell;
    EXPECT_EQ(Plumber::CheckLevel(l, true), Plumber::ECheckResult::Success) << "level " << i;
    EXPECT_NE(Plumber::CheckLevel(l, false), Plumber::ECheckResult::Success) << "level " << i;
    for (const auto& p : l.Pipes) {
      EXPECT_EQ(l.IsSource(p.Value), p.PipeNumber == 1) << "level " << i << " cell " << p.Value;
      EXPECT_EQ(l.IsDestination(p.Value), p.PipeNumber == 2) << "level " << i << " cell " << p.Value;
      if (p.PipeNumber == 2 && Plumber::PipeColors::isMulColor(p.eColor)) mixes.insert(p.eColor);
    }
    // The hint turns pieces to their target facings: any other answer would be fought.
    const Plumber::SolutionCount answers = Plumber::CountSolutions(l, 2);
    EXPECT_EQ(answers.answers, 1) << "level " << i << " has another answer than its target";
    Plumber::Ls_Pipe board = l;
    board.Id = 0;
    EXPECT_TRUE(boards.insert(Plumber::ToJson(board)).second) << "level " << i << " repeats another";
    // Within one size difficulty rises; the guide level comes first whatever its measure.
    const Plumber::Difficulty d = Plumber::DifficultyOf(l);
    if (i > 1 && section.Levels[i - 1].MaxCell == l.MaxCell) {
      EXPECT_LE(previous, d) << "level " << i << " is easier than the one before it";
    }
    previous = d;
  }
  EXPECT_EQ(section.Levels.front().MaxCell, 5);
  EXPECT_EQ(section.Levels.back().MaxCell, 10);
  EXPECT_EQ(mixes, (std::set<Plumber::EColor>{Plumber::EColor::Green, Plumber::EColor::Purple, Plumber::EColor::Orange}))
      << "levels mix each of the three colours";
  // The guide level needs one turn per ordinary piece.
  for (const auto& p : section.Levels.front().Pipes) {
    if (p.PipeNumber > 2) {
      EXPECT_EQ(p.CurrentFront % 4 + 1, p.TargetFront);
    }
  }
}

}  // namespace
