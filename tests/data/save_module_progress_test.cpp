// Progress of a dormant module's game (one with its own record "modules/<TYPE>", not listed in
// the catalogue) is recorded, saved and reloaded like the fill game's, and still listed nowhere.
#include "data/config/ConfigSources.h"
#include "data/config/GameConfig.h"
#include "tests/data/config_fixtures.h"
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

// Section 1 has 3 levels and is open; section 2 has 2 levels and needs unlocking. The tests rely
// on these counts: completing levels 0 and 1 finishes section 2 but not section 1.
constexpr const char* kPlumberRecord = R"({"type":"PLUMBER","name":"Pipes","names":{"en":"Pipes"},"sections":[
  {"id":1,"name":{"en":"First"},"count":3,"difficulty":"easy","url":"plumber_1"},
  {"id":2,"name":{"en":"Second"},"count":2,"difficulty":"hard","needUnlock":1,"url":"plumber_2"}]})";

// Stands in for a module's own manager. playGame only keeps the chosen section, level and mode,
// and GetGameInfo hands them back, so a level can be completed without a game scene.
class QuietModuleManager : public ILevelManager {
 public:
  void playGame(int section, int level, GameInfo::MODE mode) override { info.SetGameInfo(section, level, mode); }
  GameInfo GetGameInfo() override { return info; }
  GameInfo info;
};

class ModuleProgressTest : public SaveTest {
 protected:
  ModuleProgressTest() {
    // The real configuration sources over a FILL-only catalogue; the settings stay the fixture's.
    config_test::SetGlobalGames(false);
    config_test::InitCatalogue(JsonHelper::Parse<Orvo::ResponseGames>(R"({"games":[
      {"type":"FILL","name":"Fill","sections":[{"id":1,"name":{"en":"A"},"count":20,"url":"f1"}]}],"version":1})"));
    RegisterConfigSources();
    // Set after RegisterConfigSources so that the fixture's table has the last word; the expected
    // experience depends on its 30 points for an easy level.
    SaveConfig::SetServerSettings(&settings);
    engine::Resources::Override("modules/PLUMBER", kPlumberRecord);
    // The maker captures this test object. ResetStatics clears it, in the base destructor and also
    // in Restart, so a test that needs frames after a restart must set it again.
    LevelManager::GameContextMaker = [this](const std::string& name, int level) -> Orvo::ContextPtr {
      frames.emplace_back(name, level);
      return std::make_shared<ScreenContext<1>>(Orvo::UIType::GameView);
    };
  }
  // Runs before the base destructor, which then detaches the settings and the catalogue from
  // SaveConfig.
  ~ModuleProgressTest() override {
    UnregisterConfigSources();
    Orvo::GameConfig::ResetForTests();
  }

  // Takes the path of a real play: install the manager, start the level, complete it. Levels count
  // from 0, so level 1 is the second of its section.
  void PlayAndComplete(int section, int level) {
    LevelManager::UseModuleManager(GameType::PLUMBER, std::make_shared<QuietModuleManager>());
    LevelManager::playGame(GameType::PLUMBER, section, level);
    LevelManager::levelComplete();
  }

  std::vector<std::pair<std::string, int>> frames;  // (section name, level number) per frame made
};

// Two easy levels give 2 × 30 = 60 experience, which stays below the 100 needed for the first
// level-up, so Exp() is the plain sum.
TEST_F(ModuleProgressTest, ACompletedModuleLevelIsSavedAndReloaded) {
  StartRoot();
  PlayAndComplete(1, 0);
  PlayAndComplete(1, 1);
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::PLUMBER, 1), 2);
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), 2);
  EXPECT_EQ(GameData::GetPlayerData()->Exp(), 60);

  // Restart drops the memory state and closes the store, so what is checked below can come only
  // from the saved file.
  Restart();
  engine::Log::ClearCaptured();
  StartRoot();
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::PLUMBER, 1), 2) << "the progress reloads";
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), 2) << "and its stars";
  EXPECT_EQ(GameData::GetPlayerData()->Exp(), 60);
  EXPECT_EQ(GameData::GelAllCompletedLevels(), 2) << "the module's levels count with the catalogue's";
  EXPECT_EQ(GameData::GetAllCompletedLevelsCount(GameType::PLUMBER), 2);
  EXPECT_FALSE(Reported("reload gameLevelData failured")) << "a player with module progress is no damaged save";
  EXPECT_FALSE(Reported("failed to verify section information"));
}

TEST_F(ModuleProgressTest, ModuleSectionsAnswerTheSaveQueriesButTheGameIsListedNowhere) {
  StartRoot();
  EXPECT_EQ(SaveConfig::GetLevelsCount(GameType::PLUMBER, 2), 2);
  EXPECT_TRUE(SaveConfig::IsLastSection(GameType::PLUMBER, 2));
  EXPECT_EQ(SaveConfig::GetNextSectionId(GameType::PLUMBER, 1), 2);
  // Stops the test here if the section is absent, as the next line dereferences the optional.
  ASSERT_TRUE(SaveConfig::GetSection(GameType::PLUMBER, 2).has_value());
  EXPECT_TRUE(SaveConfig::GetSection(GameType::PLUMBER, 2)->needUnlock);
  EXPECT_FALSE(SaveConfig::HasSection(GameType::PLUMBER, 3));
  EXPECT_FALSE(SaveConfig::HasSection(GameType::KAMI, 1)) << "no record shipped";
  for (const auto& g : SaveConfig::Games()) EXPECT_EQ(g.type, "FILL");

  // A whole finished section counts, and the last level's completion clamps nothing on reload.
  PlayAndComplete(2, 0);
  // Level 1 is the last of section 2's two levels, so the section now counts as finished.
  PlayAndComplete(2, 1);
  EXPECT_EQ(GameData::GetAllCompletedSectionCount(GameType::PLUMBER), 1);
  Restart();
  StartRoot();
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::PLUMBER, 2), 2);
  EXPECT_EQ(GameData::GetAllCompletedSectionCount(GameType::PLUMBER), 1);
}

// A module scene opened directly (no playGame) gets the in-game frame once.
TEST_F(ModuleProgressTest, AModuleSceneOpenedAlonePushesTheFrameOnce) {
  StartRoot();
  // These three fields are set by hand in place of playGame. Index 4 becomes level number 5 in the
  // frame, and "First" is the name of section 1 in the record.
  LevelManager::gameType = GameType::PLUMBER;
  LevelManager::currentSection = 1;
  LevelManager::currentLevel = 4;
  LevelManager::PushFrameWhenAlone();
  EXPECT_EQ(frames, (std::vector<std::pair<std::string, int>>{{"First", 5}}));
  EXPECT_NE(Orvo::ContextManager::Instance()->GetUIType(Orvo::UIType::GameView), nullptr);
  LevelManager::PushFrameWhenAlone();  // a frame is there already
  EXPECT_EQ(frames.size(), 1u);

  // With the stack empty a frame would be due again, so only the cleared maker can explain that
  // none appears.
  Orvo::ContextManager::Instance()->PopAll();
  LevelManager::GameContextMaker = nullptr;
  LevelManager::PushFrameWhenAlone();  // nothing to make it with
  EXPECT_EQ(Orvo::ContextManager::Instance()->GetUIType(Orvo::UIType::GameView), nullptr);
}

}  // namespace
}  // namespace savetest
