// The shipped configuration agrees with itself: the packed world configuration, the game
// catalogue, the built-in section files and their list.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/PathHelper.h"
#include "data/config/SectionCipher.h"
#include "data/config/VantorConfig.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"

using vantor::VantorConfig;

namespace {

class ShippedConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(std::string(KIVORA_SOURCE_DIR) + "/content/fill/levels.json"))
      GTEST_SKIP() << "content/fill/levels.json has not been generated yet";
    VantorConfig::ResetForTests();
    bool done = false;
    VantorConfig::GetSingleton()->Init([&done] { done = true; });
    // Init reports through a callback that may need several frames; the limit of 60 turns a load
    // that does not finish into a failure instead of a hang.
    for (int i = 0; i < 60 && !done; ++i) app.StepFrames(1);
    ASSERT_TRUE(done);
    config = VantorConfig::getConfig();
    ASSERT_NE(config, nullptr) << "Data/GameConfig is missing from the build's assets or does not decode";
    // A missing resource falls back to the JSON text null, so it surfaces as a null catalogue at
    // the assertion and not as a parse error.
    catalogue = JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->games.size(), 1u);
    fill = catalogue->games[0];
  }
  void TearDown() override { VantorConfig::ResetForTests(); }

  engine::testing::TestApp app;
  GameConfigAll* config = nullptr;
  Orvo::ResponseGamesPtr catalogue;
  Orvo::ResponseGameInfoPtr fill;
};

TEST_F(ShippedConfigTest, WorldsLevelsAndCatalogueSectionsAgree) {
  EXPECT_EQ(fill->GameType, "FILL");
  ASSERT_EQ(config->worlds_size(), 22);
  ASSERT_EQ(fill->Sections.size(), 22u);
  // Ten colours serve 22 worlds in turn: world 11 has i = 10, and 10 % 10 starts again at the
  // first colour.
  const char* colours[] = {"6DD65B", "7C91F9", "B37550", "3FC59B", "50AEFE",
                           "FF6767", "C67CFF", "FF72A4", "FDA945", "0ECBDC"};
  int total = 0;
  // -1 lets the first world pass with 0 stars; from then on the count may stay level or rise, not
  // fall.
  int lastStar = -1;
  for (int i = 0; i < config->worlds_size(); ++i) {
    const GameConfigWorld& world = config->worlds(i);
    const Orvo::ResponseSection& section = *fill->Sections[static_cast<size_t>(i)];
    // World ids count from 1 in list order, which lets index i pair a world with the section at
    // the same place.
    EXPECT_EQ(world.uid(), i + 1);
    EXPECT_EQ(section.Id, world.uid()) << "section ids equal the world ids";
    // Three counts must agree for a world: the levels GetLevels finds, the count the world states
    // and the section's Count.
    EXPECT_EQ(static_cast<int>(VantorConfig::GetLevels(world).size()), world.levelcount()) << world.uid();
    EXPECT_EQ(section.Count, world.levelcount()) << world.uid();
    EXPECT_EQ(section.difficulty, world.difficulty()) << world.uid();
    EXPECT_EQ(world.blockcolor(), colours[i % 10]) << world.uid();
    EXPECT_TRUE(world.needunlock());
    EXPECT_GE(world.unlockstar(), lastStar);
    lastStar = world.unlockstar();
    EXPECT_EQ(section.Url, "fill_" + std::to_string(world.uid()));
    for (const char* language : {"id", "de", "en", "es", "fr", "pt", "ru", "tr", "zh", "zf"})
      EXPECT_TRUE(section.Names.count(language) && !section.Names.at(language).empty()) << world.uid() << " " << language;
    total += world.levelcount();
  }
  EXPECT_EQ(total, 1370);
  // The world counts must add up to the size of the level table; together with the lookup by level
  // id below, this rules out stray levels.
  EXPECT_EQ(config->levels_size(), total);
  EXPECT_EQ(VantorConfig::GetWorldConfig(1)->unlockstar(), 0);
  // Level ids are unique (the table builds) and every level belongs to a world.
  ASSERT_NE(VantorConfig::GetLevelConfig(config->levels(0).uid()), nullptr);
  for (const auto& level : config->levels()) ASSERT_NE(VantorConfig::GetWorldConfigByLevelId(level.uid()), nullptr);
}

TEST_F(ShippedConfigTest, DailyTableHasEveryModeOverExistingLevels) {
  for (auto mode : {GameConfigDailyMatch::EASY, GameConfigDailyMatch::NORMAL, GameConfigDailyMatch::HARD,
                    GameConfigDailyMatch::HELL}) {
    const GameConfigDailyMatch* m = VantorConfig::GetDailyMatch(mode);
    ASSERT_NE(m, nullptr) << GameConfigDailyMatch::MODE_Name(mode);
    // A reversed range would run the loop below zero times and pass without checking a level. Both
    // ends belong to the range.
    ASSERT_LE(m->minlevel(), m->maxlevel());
    for (int id = m->minlevel(); id <= m->maxlevel(); ++id) ASSERT_NE(VantorConfig::GetLevelConfig(id), nullptr) << id;
  }
}

TEST_F(ShippedConfigTest, BuiltInSectionFilesDecipherToTheWorldsLevels) {
  auto settings = LauncherSettings::Load();
  ASSERT_TRUE(settings);
  // The key and IV come from the shipped launcher settings, so section files made with other
  // values fail here.
  SectionCipher cipher(settings->key, settings->iv);
  InnerSectionFileList list;
  list.Initialize();
  std::set<std::string> urls;
  // Sets are compared, so the order of the list plays no part.
  for (const auto& section : fill->Sections) urls.insert(PathHelper::GetFileNameFromUrl(section->Url));
  EXPECT_EQ(list.GetResSection(), urls) << "the built-in section list names the catalogue's files";
  for (const auto& world : config->worlds()) {
    auto text = engine::Resources::LoadText("leveldata/fill_" + std::to_string(world.uid()));
    ASSERT_TRUE(text) << world.uid();
    std::string expected;
    // The plain text is one level configuration a line in GetConfigs order, with a line break
    // after the last one too.
    for (const auto& c : VantorConfig::GetConfigs(world)) expected += c + "\n";
    EXPECT_EQ(cipher.DecodeText(*text), expected) << world.uid();
  }
}

}  // namespace
