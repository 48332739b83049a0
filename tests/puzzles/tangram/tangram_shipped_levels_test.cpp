// Every shipped tangram level, read the way the game reads it (catalogue record, ciphered
// section text), passes the shipped-level check - its pieces at their solution places cover
// the board without overlap or gap, each accepted there, none thinner than half a cell - no
// two levels of either section hold the same pieces (also turned or mirrored), each section
// holds the catalogue's count, and the piece count never falls along a section.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/config/GameConfig.h"
#include "engine/testing/Harness.h"
#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"
#include "tests/puzzles/colour/colour_catalogue.h"

TEST(TangramShippedLevels, EveryLevelIsSoundThickAndUnrepeated) {
  engine::testing::TestAppOptions options;
  options.render = false;
  engine::testing::TestApp app(options);
  ASSERT_NO_FATAL_FAILURE(LoadRealCatalogue());
  const auto& sections = Orvo::GameConfig::GetSections(GameType::TANGRAM);
  ASSERT_FALSE(sections.empty());
  std::map<std::string, std::string> seen;  // shape key -> where
  for (const auto& s : sections) {
    const std::string text = Orvo::GameConfig::GetSectionStr(GameType::TANGRAM, s->Id);
    std::string error;
    const auto chapter = tangram::ParseChapter(text, &error);
    ASSERT_TRUE(chapter) << "section " << s->Id << ": " << error;
    EXPECT_EQ(static_cast<int>(chapter->levels.size()), s->Count) << "section " << s->Id;
    size_t lastPieces = 0;
    for (size_t i = 0; i < chapter->levels.size(); ++i) {
      const tangram::LevelData& level = chapter->levels[i];
      const std::string where = "section " + std::to_string(s->Id) + " level " + std::to_string(i);
      EXPECT_EQ(tangram::ValidateShippedLevel(level), "") << where;
      const auto [at, fresh] = seen.emplace(tangram::LevelShapeKey(level), where);
      EXPECT_TRUE(fresh) << where << " repeats " << at->second;
      EXPECT_GE(level.pieces.size(), lastPieces) << where << " has fewer pieces than the one before";
      lastPieces = level.pieces.size();
    }
  }
  Orvo::GameConfig::ResetForTests();
}

TEST(TangramShippedLevels, ThicknessAndShapeKey) {
  // A 1 by 10 strip is one cell thick; the half cut off along its diagonal a little less; a
  // long triangle one cell high at its far end is thinnest at its tip side.
  TangramPieceData strip;
  strip.vertexs = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 9.5f}, {-0.5f, 9.5f}};
  EXPECT_NEAR(tangram::PieceThickness(strip), 1.0f, 1e-4f);
  TangramPieceData sliver;
  sliver.vertexs = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 9.5f}};
  EXPECT_LT(tangram::PieceThickness(sliver), 1.0f);
  EXPECT_GT(tangram::PieceThickness(sliver), 0.9f);
  TangramPieceData thin;
  thin.vertexs = {{-0.5f, -0.5f}, {9.5f, 0.5f}, {8.5f, 0.5f}};
  EXPECT_LT(tangram::PieceThickness(thin), 0.5f);

  // The same pieces turned a quarter or mirrored give the same key; other pieces do not.
  tangram::LevelData a, b, c;
  a.pieces = {strip, sliver};
  TangramPieceData turned;
  turned.vertexs = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {9.5f, 0.5f}, {9.5f, -0.5f}};
  TangramPieceData turnedSliver;
  turnedSliver.vertexs = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {9.5f, -0.5f}};
  b.pieces = {turnedSliver, turned};
  c.pieces = {strip, thin};
  EXPECT_EQ(tangram::LevelShapeKey(a), tangram::LevelShapeKey(b));
  EXPECT_NE(tangram::LevelShapeKey(a), tangram::LevelShapeKey(c));
}
