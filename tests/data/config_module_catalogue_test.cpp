// The dormant puzzle modules' own catalogue records ("modules/<TYPE>") and their sections.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/config/GameConfig.h"
#include "data/config/SectionCipher.h"
#include "data/flow/LevelManager.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "tests/data/config_fixtures.h"

namespace {

// Loads the ordinary catalogue with FLOW switched off. Module records are added by each test as
// resource overrides after that.
class ModuleCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_test::SetGlobalGames(false);
    config_test::InitCatalogue(config_test::Catalogue());
  }
  void TearDown() override {
    Orvo::GameConfig::ResetForTests();
    engine::Resources::ClearOverrides();
  }
  engine::testing::TestApp app;
};

const char* kPlumber = R"({"type":"PLUMBER","name":"Pipes","names":{"en":"Pipes"},"sections":[
  {"id":1,"name":{"en":"First"},"count":3,"version":1,"url":"plumber_1"},
  {"id":2,"name":{"en":"Second"},"count":5,"version":1,"url":"plumber_2"}]})";

TEST_F(ModuleCatalogueTest, ModuleRecordAnswersPerGameQueriesButIsNeverListed) {
  engine::Resources::Override("modules/PLUMBER", kPlumber);
  // The override was set after the catalogue was initialised, so the module record is looked up
  // when a query needs it.
  EXPECT_EQ(Orvo::GameConfig::GetSectionsCount(GameType::PLUMBER), 2);
  EXPECT_EQ(Orvo::GameConfig::GetLevelsCount(GameType::PLUMBER, 2), 5);
  EXPECT_TRUE(Orvo::GameConfig::IsLastSection(GameType::PLUMBER, 2));
  // The queries above have already used the module record, and it must still not have been added
  // to the listed games.
  for (const auto& g : Orvo::GameConfig::GetGames()) EXPECT_NE(g->GameType, "PLUMBER");
  EXPECT_FALSE(Orvo::GameConfig::HasGame(GameType::PLUMBER));
  // FLOW is listed in the catalogue but switched off: its own record is not used.
  engine::Resources::Override("modules/FLOW", R"({"type":"FLOW","name":"Flow","sections":[{"id":1,"count":4,"url":"flow_1"}]})");
  EXPECT_EQ(Orvo::GameConfig::GetSectionsCount(GameType::FLOW), 0);

  // A module's section text takes the same path as a catalogue game's: its url names the resource,
  // and the key and IV given to InitCatalogue decipher it.
  SectionCipher cipher(config_test::kKey, config_test::kIv);
  const std::string plain = R"({"Id":2,"levels":[]})";
  engine::Resources::Override("leveldata/plumber_2", cipher.EncodeText(plain));
  EXPECT_EQ(Orvo::GameConfig::GetSectionStr(GameType::PLUMBER, 2), plain);
  EXPECT_EQ(Orvo::GameConfig::GetSectionStr(GameType::PLUMBER, 3), "");  // unknown section
}

TEST_F(ModuleCatalogueTest, MissingOrMismatchedRecordsAnswerNothing) {
  EXPECT_EQ(Orvo::GameConfig::GetSectionsCount(GameType::KAMI), 0);  // no record shipped
  // The record itself parses, but its type is PLUMBER while BLOCKS was asked for, so it is refused
  // and counts as no record.
  engine::Resources::Override("modules/BLOCKS", kPlumber);  // names another type
  EXPECT_EQ(Orvo::GameConfig::GetSectionsCount(GameType::BLOCKS), 0);
  engine::Resources::Override("modules/SUDOKU", "{not json");
  EXPECT_EQ(Orvo::GameConfig::GetSectionsCount(GameType::SUDOKU), 0);
  // FILL keeps its own catalogue entry only.
  EXPECT_EQ(Orvo::GameConfig::GetSectionsCount(GameType::FILL), 3);
}

// Implements just enough of ILevelManager to be registered; the test compares only its address.
struct CountingManager : ILevelManager {
  int played = 0;
  void playGame(int, int, GameInfo::MODE) override { ++played; }
  GameInfo GetGameInfo() override { return {}; }
};

TEST_F(ModuleCatalogueTest, ModuleManagerIsReachedThroughTheLevelFlowWithoutAFactory) {
  // The fixture does not reset LevelManager, so this test clears its static state both here and at
  // the end.
  LevelManager::ResetForTests();
  auto manager = std::make_shared<CountingManager>();
  LevelManager::UseModuleManager(GameType::PLUMBER, manager);
  LevelManager::UseModuleManager(GameType::FILL, manager);  // refused: FILL has its factory
  EXPECT_FALSE(LevelManager::HasCachedManager(GameType::FILL));
  LevelManager::gameType = GameType::PLUMBER;
  // getManager follows the static gameType, so the type has to be set before the call. It returns
  // the registered object itself.
  EXPECT_EQ(LevelManager::getManager(), manager.get());
  // Registering null removes the manager for that type.
  LevelManager::UseModuleManager(GameType::PLUMBER, nullptr);
  EXPECT_FALSE(LevelManager::HasCachedManager(GameType::PLUMBER));
  LevelManager::ResetForTests();
}

}  // namespace
