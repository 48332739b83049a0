// The tangram generator's log lines and the rollback of a failed lattice conversion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"
#include "puzzles/shapes/tangram/rules/TangramPolygon.h"

namespace {

using V = TangramVec3;

class TangramGeneratorLog : public ::testing::Test {
 protected:
  void SetUp() override {
    TangramLayoutMath::CELL_COUNT = 10;
    TangramLevelGenerator::Log = [this](const std::string& line) { log.push_back(line); };
  }
  void TearDown() override { TangramLevelGenerator::Log = nullptr; }
  bool Logged(const std::string& text) const {
    for (const auto& l : log)
      if (l == text) return true;
    return false;
  }
  std::vector<std::string> log;
};

// A piece given in board coordinates, put into its own ones as the generator does.
TangramPieceData Own(std::vector<V> corners) {
  TangramPieceData p;
  p.vertexs = std::move(corners);
  TangramLevelGenerator::computeVertexs(p);
  return p;
}

TEST_F(TangramGeneratorLog, AFailedFinalVertexStepGivesEveryPieceItsCentreAndTrianglesBack) {
  // Piece 0 passes and moves to a new centre cell once on the lattice; piece 1 passes the
  // crossing test and the clean-up (no two edges cross properly, no corner lies on its
  // neighbours' segment) but its outline, which passes twice through (6, 0), cannot be
  // triangulated.
  tangram::LevelData level;
  level.cellCount = 10;
  level.pieces = {Own({{0.2f, 0.2f}, {4.7f, 0.2f}, {4.7f, 4.7f}, {0.2f, 4.7f}}),
                  Own({{6, 2}, {6, 0}, {9, 1}, {8, 0}, {6, 0}, {8, 1}, {9, 3}})};
  ASSERT_EQ(level.pieces[0].centerIndex, 33);
  const std::vector<TangramPieceData> before = level.pieces;
  ASSERT_FALSE(TangramLevelGenerator::convertLevelData(level));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(level.pieces[i].vertexs, before[i].vertexs) << i;
    EXPECT_EQ(level.pieces[i].centerIndex, before[i].centerIndex) << i;
    EXPECT_EQ(level.pieces[i].triangles, before[i].triangles) << i;
  }
}

TEST_F(TangramGeneratorLog, TheConversionAndTheCleanUpSayWhatTheyDo) {
  tangram::LevelData level;
  level.cellCount = 10;
  level.pieces = {Own({{0, 0}, {3.7f, 0}, {3.7f, 6.2f}, {0, 6.2f}})};
  ASSERT_TRUE(TangramLevelGenerator::convertLevelData(level));
  EXPECT_TRUE(Logged("===========pieces 0"));
  EXPECT_TRUE(Logged("===========vertexs 2原始:(3.70, 6.20, 0.00) 最终(3.00, 6.00, 0.00)"));
  std::vector<V> line = {{0, 0}, {2, 0}, {4, 0}};
  EXPECT_FALSE(TangramLevelGenerator::deleteUnNeededPos(line));
  EXPECT_EQ(log.back(), "================error3");
}

TEST_F(TangramGeneratorLog, ABatchLogsEachLevelTheCutsAndTheClosingCount) {
  TangramLevelGenerator gen = TangramLevelGenerator::Seeded(7);
  const TangramChapterData chapter = gen.generate(1);
  ASSERT_EQ(chapter.levels.size(), 200u);
  EXPECT_TRUE(Logged("转换成功0"));
  EXPECT_TRUE(Logged("转换成功199"));
  EXPECT_EQ(log.back(), "结束，总共计算200次， 其中失败0次");
  log.clear();
  TangramPieceData sq = gen.getOriSquareData();
  gen.splitToTwo(sq);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "随机找点1");
  EXPECT_EQ(log[1], "normalStart: 0 end: 3");
}

}  // namespace
