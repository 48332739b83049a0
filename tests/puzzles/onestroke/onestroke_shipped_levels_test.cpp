// Every shipped one-stroke level replays its stored solution to a win through the move rules,
// and the chapters introduce each feature in levels of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "puzzles/flow_onestroke/onestroke/rules/OneStrokePlay.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeRecords.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(OneStrokeShipped, EveryLevelReplaysToAWin) {
  bool parallel = false, oneWay = false, hole = false, trigger = false;
  for (int chapter : {1, 2}) {
    const std::string text =
        Read(std::string(KIVORA_SOURCE_DIR) + "/content/onestroke/sections/onestroke_" + std::to_string(chapter) + ".json");
    auto c = onestroke::ParseChapter(text);
    ASSERT_TRUE(c) << chapter;
    EXPECT_EQ(c->chapterIndex, chapter);
    ASSERT_EQ(c->levels.size(), 12u);
    EXPECT_EQ(onestroke::ChapterText(*c) + "\n", text) << "the text is as the tool writes it";
    for (size_t i = 0; i < c->levels.size(); ++i) {
      const OneStrokeLevelData& l = c->levels[i];
      EXPECT_EQ(l.levelIndex, static_cast<int>(i));
      EXPECT_EQ(onestroke::ReplaySolution(l), "") << "chapter " << chapter << " level " << i;
      OneStrokePlay p;
      p.load(l);
      parallel |= p.moreThanOneLine;
      oneWay |= p.hasDirectionLine;
      hole |= p.hasWormHole;
      trigger |= p.hasTrigger;
    }
    // The first level of each chapter is plain or brings one feature only.
    OneStrokePlay first;
    first.load(c->levels[0]);
    EXPECT_LE(first.moreThanOneLine + first.hasDirectionLine + first.hasWormHole + first.hasTrigger, 1);
  }
  EXPECT_TRUE(parallel && oneWay && hole && trigger);
}

}  // namespace
