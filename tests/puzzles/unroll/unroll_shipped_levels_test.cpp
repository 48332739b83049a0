// Every shipped unroll-ball level, read the way the game reads it (catalogue record, ciphered
// section text): a sound record of 4 x 4 to 6 x 6, its solved arrangement connects start to
// end, the board as shipped does not, and the recorded solving slides (the shuffle undone,
// never a locked tile) connect it; the counts agree. The first record is the guide level the
// game plays there (the guide resource), and within each board size the recorded solutions,
// which the generator found shortest, never get shorter; on the 4 by 4 boards the search
// re-proves them shortest here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/prefs/JsonHelper.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "puzzles/lines/unroll/rules/LevelGeneratorModel.h"
#include "puzzles/lines/unroll/rules/UnrollSolver.h"
#include "tests/puzzles/unroll/unroll_solutions.h"

namespace {

using namespace UnrollBall;

std::vector<std::vector<std::pair<int, int>>> Solutions() { return unrolltest::ShippedSolutions(); }

}  // namespace

TEST(UnrollShippedLevels, EveryLevelChecksAndItsSolutionSolvesIt) {
  engine::testing::TestAppOptions options;
  options.render = false;
  engine::testing::TestApp app(options);
  auto settings = LauncherSettings::Load();
  ASSERT_TRUE(settings);
  Orvo::GameConfig::ResetForTests();
  auto catalogue =
      JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
  Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, settings->iv, settings->key, false);
  const auto& sections = Orvo::GameConfig::GetSections(GameType::UNROLLBALL);
  ASSERT_EQ(sections.size(), 1u);
  const std::string text = Orvo::GameConfig::GetSectionStr(GameType::UNROLLBALL, sections[0]->Id);
  ASSERT_FALSE(text.empty());
  UnrollBallLevelList list;
  json_io::FromJson(OJson::parse(text), list);
  EXPECT_EQ(static_cast<int>(list.list.size()), sections[0]->Count);
  EXPECT_GE(list.list.size(), 40u);
  const auto solutions = Solutions();
  ASSERT_EQ(solutions.size(), list.list.size());
  std::set<int> sizes;
  // The guide level is shipped where the game plays it.
  const auto guideText = engine::Resources::LoadText("UnrollBall_guide_level");
  ASSERT_TRUE(guideText);
  UnrollBallLevel guide;
  json_io::FromJson(OJson::parse(*guideText), guide);
  ASSERT_FALSE(list.list.empty());
  EXPECT_EQ(JsonHelper::SerializeObject(list.list[0]), JsonHelper::SerializeObject(guide));
  int lastSize = 0;
  size_t lastLength = 0;
  for (size_t i = 0; i < list.list.size(); ++i) {
    const UnrollBallLevel& l = list.list[i];
    ASSERT_EQ(ValidateLevel(l), "") << "level " << i;
    const int n = BoardSizeOf(l);
    sizes.insert(n);
    EXPECT_GE(n, 4);
    EXPECT_LE(n, 6);
    EXPECT_TRUE(GameUtils::FindConnectedPath(n, l.hints, l.start, l.end))
        << "level " << i << ": solved board";
    EXPECT_FALSE(GameUtils::FindConnectedPath(n, l.items, l.start, l.end))
        << "level " << i << ": solved as shipped";
    // The player's slides, one by one, as the board allows them.
    std::vector<int> board = l.items;
    const std::set<int> locked(l.locked.begin(), l.locked.end());
    EXPECT_TRUE(locked.count(l.start) && locked.count(l.end)) << "level " << i;
    const Codec c{n};
    bool legal = true;
    for (const auto& [from, to] : solutions[i]) {
      legal = legal && from >= 0 && to >= 0 && from < n * n && to < n * n &&
              board[static_cast<size_t>(from)] != 0 && board[static_cast<size_t>(to)] == 0 &&
              !locked.count(from) && GameUtils::IsPointNext(c.IndexToPoint(from), c.IndexToPoint(to));
      if (!legal) break;
      std::swap(board[static_cast<size_t>(from)], board[static_cast<size_t>(to)]);
    }
    EXPECT_TRUE(legal) << "level " << i << ": an illegal slide in the solution";
    EXPECT_TRUE(GameUtils::FindConnectedPath(n, board, l.start, l.end))
        << "level " << i << ": the solution does not connect";
    EXPECT_GE(n, lastSize) << "level " << i;
    if (n == lastSize) {
      EXPECT_GE(solutions[i].size(), lastLength) << "level " << i << " is easier than the one before";
    }
    lastSize = n;
    lastLength = solutions[i].size();
    if (n == 4) {
      const auto shortest = ShortestSolution(l, 100000);
      ASSERT_TRUE(shortest) << "level " << i;
      EXPECT_EQ(shortest->size(), solutions[i].size()) << "level " << i << ": a shorter solution exists";
    }
  }
  EXPECT_EQ(sizes, (std::set<int>{4, 5, 6}));
  Orvo::GameConfig::ResetForTests();
}
