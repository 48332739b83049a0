// Every shipped number-link level, read the way the game reads it (catalogue record,
// ciphered section text), wins with its stored solution on the play board, and the section
// keeps to the promised sizes; the guide resource holds the boards the guide scripts expect.
// The hint places bridges from the stored solution, so the exact counter proves each level
// has that one solution and no other (every layout it finds also wins on the play board); no
// two levels are alike, boards grow, and within a size the counter's search nodes rise.
#include <gtest/gtest.h>

#include <set>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/prefs/JsonHelper.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "puzzles/lines/numberlink/rules/NumberLinkCounter.h"
#include "puzzles/lines/numberlink/rules/NumberLinkLevelMaker.h"
#include "puzzles/lines/numberlink/rules/NumberLinkPlay.h"

using namespace NumberLink;

namespace {
engine::testing::TestAppOptions NoRender() {
  engine::testing::TestAppOptions options;
  options.render = false;
  return options;
}
}  // namespace

TEST(NumberLinkShippedLevels, EveryLevelWinsWithItsStoredSolution) {
  engine::testing::TestApp app(NoRender());
  auto settings = LauncherSettings::Load();
  ASSERT_TRUE(settings);
  Orvo::GameConfig::ResetForTests();
  auto catalogue =
      JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
  Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, settings->iv, settings->key, false);
  const auto& sections = Orvo::GameConfig::GetSections(GameType::NUMBERLINK);
  ASSERT_FALSE(sections.empty());
  size_t total = 0;
  std::set<int> sizes;
  for (const auto& s : sections) {
    const std::string text = Orvo::GameConfig::GetSectionStr(GameType::NUMBERLINK, s->Id);
    ASSERT_FALSE(text.empty()) << "section " << s->Id;
    NumberLinkLevelList list;
    json_io::FromJson(OJson::parse(text), list);
    EXPECT_EQ(static_cast<int>(list.list.size()), s->Count) << "section " << s->Id;
    int lastSize = 0;
    uint64_t lastNodes = 0;
    for (size_t i = 0; i < list.list.size(); ++i) {
      const NumberLinkLevel& level = list.list[i];
      EXPECT_EQ(ValidateLevel(level), "") << "level " << i;
      EXPECT_LE(level.size, 10) << "level " << i;
      EXPECT_LE(level.hints.size(), 25u) << "level " << i;
      EXPECT_TRUE(SolutionSatisfies(level)) << "section " << s->Id << " level " << i;
      std::vector<NumberLinkLevel> found;
      uint64_t nodes = 0;
      EXPECT_EQ(CountSolutions(level, 2, &nodes, &found), 1) << "section " << s->Id << " level " << i;
      for (const NumberLinkLevel& layout : found) {
        EXPECT_TRUE(SolutionSatisfies(layout)) << "section " << s->Id << " level " << i << " " << JsonHelper::SerializeObject(layout);
      }
      if (found.size() == 1) {
        EXPECT_TRUE(IsSameLevel(&found[0], &level)) << "section " << s->Id << " level " << i;
      }
      for (size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(IsSameLevel(&list.list[j], &level)) << "levels " << j << " and " << i;
      }
      EXPECT_GE(level.size, lastSize) << "section " << s->Id << " level " << i;
      if (level.size == lastSize) {
        EXPECT_GE(nodes, lastNodes) << "section " << s->Id << " level " << i << " is easier than the one before";
      }
      lastSize = level.size;
      lastNodes = nodes;
      sizes.insert(level.size);
    }
    total += list.list.size();
  }
  EXPECT_GE(total, 40u);
  EXPECT_TRUE(sizes.count(10));
  Orvo::GameConfig::ResetForTests();
}

TEST(NumberLinkShippedLevels, GuideResourceFitsTheGuideScripts) {
  engine::testing::TestApp app(NoRender());
  const auto text = engine::Resources::LoadText("NumberLink_guide_level");
  ASSERT_TRUE(text);
  NumberLinkLevelList list;
  json_io::FromJson(OJson::parse(*text), list);
  ASSERT_EQ(list.list.size(), 2u);
  // Guide 0: numbers at cells 1 and 7 that one drag between them completes.
  {
    PlayBoard b;
    int won = 0;
    b.successEvent = [&] { ++won; };
    b.SetLevelData(std::make_shared<NumberLinkLevel>(list.list[0]));
    b.AddLineSafety(b.IndexToPoint(1), b.IndexToPoint(7));
    EXPECT_EQ(b.GetPointItemValue(b.IndexToPoint(1)), 0);
    EXPECT_EQ(won, 1);
  }
  // Guide 1: after two bridges 2-12 and one 22-12, removing one of the double bridge
  // completes cell 2 and a second bridge 12-22 completes cell 22 and the level.
  {
    PlayBoard b;
    int won = 0;
    b.successEvent = [&] { ++won; };
    b.SetLevelData(std::make_shared<NumberLinkLevel>(list.list[1]));
    const Point c2 = b.IndexToPoint(2), c12 = b.IndexToPoint(12), c22 = b.IndexToPoint(22);
    b.AddLineSafety(c2, c12);
    b.AddLineSafety(c2, c12);
    b.AddLineSafety(c22, c12);
    EXPECT_LT(b.GetPointItemValue(c2), 0);
    EXPECT_TRUE(b.DeleteLineSafety(b.IndexToPoint(7)));
    EXPECT_EQ(b.GetPointItemValue(c2), 0);
    b.AddLineSafety(c12, c22);
    EXPECT_EQ(b.GetPointItemValue(c22), 0);
    EXPECT_EQ(won, 1);
  }
}
