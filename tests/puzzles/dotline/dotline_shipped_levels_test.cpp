// Every shipped dot-line level, read the way the game reads it (catalogue record, ciphered
// section text), replays its stored solution to a win, and the counts agree. The hint plays the
// stored solution, so it must be a shortest one: the search for a shorter one runs within a
// bound of boards (the generator proved every level with a far larger one), and each mode's
// levels never get easier along the section.
#include <gtest/gtest.h>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/levels/BaseLevelList.h"
#include "data/prefs/JsonHelper.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "puzzles/lines/dotline/rules/DotLineSolver.h"
#include "puzzles/lines/dotline/rules/LineSet.h"

TEST(DotLineShippedLevels, EveryLevelReplaysItsSolution) {
  engine::testing::TestApp app(engine::testing::TestAppOptions{.render = false});
  auto settings = LauncherSettings::Load();
  ASSERT_TRUE(settings);
  Orvo::GameConfig::ResetForTests();
  auto catalogue = JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
  Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, settings->iv, settings->key, false);
  const auto& sections = Orvo::GameConfig::GetSections(GameType::DOTLINE);
  ASSERT_FALSE(sections.empty());
  int modes[3] = {0, 0, 0};
  size_t lastSteps[3] = {0, 0, 0};
  for (const auto& s : sections) {
    const std::string text = Orvo::GameConfig::GetSectionStr(GameType::DOTLINE, s->Id);
    ASSERT_FALSE(text.empty()) << "section " << s->Id;
    BaseLevelList<DotLine::DotLineLevel> list;
    json_io::FromJson(OJson::parse(text), list);
    EXPECT_EQ(static_cast<int>(list.list.size()), s->Count) << "section " << s->Id;
    for (size_t i = 0; i < list.list.size(); ++i) {
      std::string why;
      bool early = false;
      EXPECT_TRUE(DotLine::ReplaySolution(list.list[i], 5, &why, &early)) << "section " << s->Id << " level " << i << ": " << why;
      EXPECT_FALSE(early) << "section " << s->Id << " level " << i << " is won before its last step";
      const int mode = std::clamp(list.list[i].m, 0, 2);
      ++modes[mode];
      const size_t steps = list.list[i].hints.size();
      EXPECT_GE(steps, lastSteps[mode]) << "section " << s->Id << " level " << i << " is easier than its mode's last";
      lastSteps[mode] = steps;
      // Within the bound the search either finds no solution at all (the level is beyond it)
      // or one that is no shorter than the stored hint.
      const auto shortest = DotLine::ShortestSolution(list.list[i], 5, 1100);
      if (shortest) {
        EXPECT_EQ(shortest->size(), steps) << "section " << s->Id << " level " << i << ": a shorter solution exists";
      }
    }
  }
  EXPECT_GE(modes[0] + modes[1] + modes[2], 40);
  for (int m : modes) EXPECT_GT(m, 0);
  Orvo::GameConfig::ResetForTests();
}
