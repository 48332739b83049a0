/*
 * Checks how the packed world and level configuration is loaded and queried through VantorConfig.
 * Test data is turned into a GameConfigAll message, compressed with zlib and handed over either as
 * an overridden resource read by Init or directly to LoadData. Init reports through a callback, so
 * the tests step frames until it arrives, while LoadData has its result ready on return. The
 * lookups answer null for whatever is absent, and data that fails to load leaves the previous
 * configuration in place. VantorConfig and LevelManager::currentSection are static, so the fixture
 * resets both.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <filesystem>

#include "data/config/GameConfigPacker.h"
#include "data/config/VantorConfig.h"
#include "data/flow/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "framework/text/LangProxy.h"
#include "game/Game.h"
#include "tests/data/config_fixtures.h"

using vantor::VantorConfig;

namespace {

// Compresses raw message bytes the way LoadData expects them, for messages that the packer would
// not produce.
std::vector<uint8_t> Zip(const std::string& raw) {
  // compressBound gives the largest possible output. compress2 then overwrites size with the real
  // length, and the resize cuts off the unused tail, which would otherwise follow the stream as
  // zero bytes.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6);
  out.resize(size);
  return out;
}

// The well-formed fixture: two worlds and five levels, where world "a" has levels 1, 2 and 5 and
// world "b" has 3 and 4.
std::vector<uint8_t> Packed() {
  return GameConfigPacker::Compress(GameConfigPacker::Build(config_test::LevelsJson(), config_test::WorldsJson()));
}

// Resets the configuration before and after each test, so a null answer means that this test
// loaded nothing.
class GameConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VantorConfig::ResetForTests();
    game::InstallLayerHooks();  // the world configuration reads the level flow's section
  }
  void TearDown() override {
    VantorConfig::ResetForTests();
    engine::Resources::ClearOverrides();
    // The current section is a plain static that would otherwise carry over and change what
    // GetCurrentWorldConfig answers in a later test.
    LevelManager::currentSection = 0;
  }
  // Runs Init to its callback over frames; false when it never calls back.
  bool InitAndWait() {
    bool done = false;
    VantorConfig::GetSingleton()->Init([&done] { done = true; });
    // Frames are stepped because the callback may come later than the Init call. The limit of 30
    // turns a callback that never arrives into a failed assertion and not an endless loop.
    for (int i = 0; i < 30 && !done; ++i) app.StepFrames(1);
    return done;
  }
  engine::testing::TestApp app;
};

TEST_F(GameConfigTest, LoadsThePackedResourceAndAnswersLookups) {
  engine::Resources::Override(VantorConfig::kResourcePath, Packed());
  ASSERT_TRUE(InitAndWait());
  auto* config = VantorConfig::getConfig();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->worlds_size(), 2);
  EXPECT_EQ(config->levels_size(), 5);

  const auto* a = VantorConfig::GetWorldConfig(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->type(), "a");
  EXPECT_TRUE(a->needunlock());
  EXPECT_EQ(a->blockcolor(), "6DD65B");
  EXPECT_EQ(VantorConfig::GetConfigCount(*a), 3);
  EXPECT_EQ(VantorConfig::GetWorldConfig(3), nullptr);

  const auto* level = VantorConfig::GetLevelConfig(4);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->config(), "L4");
  EXPECT_EQ(VantorConfig::GetLevelConfig(99), nullptr);
  // A level is tied to its world by the type text: level 5 has type "a" and so leads to world 1,
  // level 3 has type "b" and leads to world 2.
  EXPECT_EQ(VantorConfig::GetWorldConfigByLevelId(5)->uid(), 1);
  EXPECT_EQ(VantorConfig::GetWorldConfigByLevelId(3)->uid(), 2);
  EXPECT_EQ(VantorConfig::GetWorldConfigByLevelId(99), nullptr);

  const auto* easy = VantorConfig::GetDailyMatch(GameConfigDailyMatch::EASY);
  ASSERT_NE(easy, nullptr);
  EXPECT_EQ(easy->maxlevel(), 2);
  const auto* hard = VantorConfig::GetDailyMatch(GameConfigDailyMatch::HARD);
  ASSERT_NE(hard, nullptr);
  EXPECT_EQ(hard->uid(), 2);  // the first of two entries
  EXPECT_EQ(VantorConfig::GetDailyMatch(GameConfigDailyMatch::HELL), nullptr);

  // The level flow's section number is used as the world's uid, so 2 gives world 2, and 5, which
  // no world has, gives null.
  LevelManager::currentSection = 2;
  EXPECT_EQ(VantorConfig::GetCurrentWorldConfig()->uid(), 2);
  LevelManager::currentSection = 1;
  EXPECT_EQ(VantorConfig::GetCurrentWorldConfig()->uid(), 1);
  LevelManager::currentSection = 5;
  EXPECT_EQ(VantorConfig::GetCurrentWorldConfig(), nullptr);
  EXPECT_TRUE(LangProxy::HasInstance());
}

TEST_F(GameConfigTest, WorldLevelsFollowTheLevelListAndIgnoreLevelCount) {
  // The message is built by hand so that levels of both types alternate. The fixture JSON nests
  // its levels under their worlds and cannot express this order directly.
  GameConfigAll all;
  auto addLevel = [&all](int id, const char* type) {
    auto* l = all.add_levels();
    l->set_uid(id);
    l->set_type(type);
    l->set_config(std::string("c") + std::to_string(id));
  };
  addLevel(10, "a");
  addLevel(11, "b");
  addLevel(12, "a");
  addLevel(13, "b");
  addLevel(14, "a");
  auto* w = all.add_worlds();
  w->set_uid(1);
  w->set_type("a");
  w->set_needunlock(true);
  w->set_version(1);
  w->set_unlockstar(0);
  w->set_difficulty("d");
  w->set_langkey("LB_X");
  w->set_levelcount(7);  // differs from the three levels it has
  w->set_blockcolor("FFFFFF");
  std::string raw;
  ASSERT_TRUE(all.SerializeToString(&raw));
  VantorConfig::GetSingleton()->LoadData(Zip(raw));
  const auto* world = VantorConfig::GetWorldConfig(1);
  ASSERT_NE(world, nullptr);
  // Levels are picked by type in list order: from 10a, 11b, 12a, 13b, 14a, world "a" gets 10, 12
  // and 14.
  const auto& levels = VantorConfig::GetLevels(*world);
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0]->uid(), 10);
  EXPECT_EQ(levels[1]->uid(), 12);
  EXPECT_EQ(levels[2]->uid(), 14);
  EXPECT_EQ(VantorConfig::GetConfigs(*world), (std::vector<std::string>{"c10", "c12", "c14"}));
  // GetConfigCount reports the stored levelCount, here 7, while GetConfigs has 3 entries. The
  // count is therefore not a bound for indexing that list.
  EXPECT_EQ(VantorConfig::GetConfigCount(*world), 7);
  EXPECT_EQ(&VantorConfig::GetLevels(*world), &levels);  // kept in the record
}

// Does not use the fixture, whose app is built with the default asset root; this test needs its
// own options.
TEST(GameConfigMissing, MissingResourceStillCallsBack) {
  // An asset root without the packed configuration.
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("no-config-" + std::to_string(::getpid()));
  // The process id in the directory name keeps test processes running at the same time from
  // sharing or deleting each other's directory.
  std::filesystem::create_directories(empty);
  VantorConfig::ResetForTests();
  {
    // The inner scope destroys the app before its asset root is removed at the end.
    engine::testing::TestAppOptions options;
    options.assetRoot = empty.string();
    engine::testing::TestApp app(options);
    bool done = false;
    VantorConfig::GetSingleton()->Init([&done] { done = true; });
    for (int i = 0; i < 30 && !done; ++i) app.StepFrames(1);
    EXPECT_TRUE(done);
    // A failed load still calls back, so a caller has to check getConfig for null and cannot take
    // the callback as success.
    EXPECT_EQ(VantorConfig::getConfig(), nullptr);
    EXPECT_EQ(VantorConfig::GetWorldConfig(1), nullptr);
    EXPECT_EQ(VantorConfig::GetLevelConfig(1), nullptr);
    EXPECT_EQ(VantorConfig::GetDailyMatch(GameConfigDailyMatch::EASY), nullptr);
    VantorConfig::ResetForTests();
  }
  std::filesystem::remove_all(empty);
}

TEST_F(GameConfigTest, BytesThatDoNotDecodeLeaveTheConfigurationAsItWas) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  GameConfigAll incomplete;
  incomplete.add_levels()->set_uid(1);  // required type and config missing
  // The partial form serializes without checking required fields, which is how an incomplete
  // message can be produced at all.
  const std::string partial = incomplete.SerializePartialAsString();
  // Each case fails at a later stage: the first does not decompress, the second decompresses but
  // does not parse, and the third parses but lacks required fields.
  for (const Case& c : {Case{"not zlib", {1, 2, 3, 4}}, Case{"not a message", Zip("\xff\xff\xff\xff")},
                        Case{"missing required fields", Zip(partial)}}) {
    // Starts each case without a configuration, so the null check below belongs to this case
    // alone.
    VantorConfig::ResetForTests();
    engine::Resources::Override(VantorConfig::kResourcePath, c.bytes);
    ASSERT_TRUE(InitAndWait()) << c.name;
    EXPECT_EQ(VantorConfig::getConfig(), nullptr) << c.name;
  }
  // With a configuration loaded, a bad one does not replace it.
  VantorConfig::GetSingleton()->LoadData(Packed());
  auto* before = VantorConfig::getConfig();
  VantorConfig::GetSingleton()->LoadData(std::vector<uint8_t>{9, 9, 9});
  // Comparing the pointer shows that the old object itself stays, so records handed out earlier
  // remain valid after a refused load.
  EXPECT_EQ(VantorConfig::getConfig(), before);
}

TEST_F(GameConfigTest, RepeatedIdsRefuseTheConfiguration) {
  GameConfigAll all;
  // Both levels are complete and share uid 1, so the repeated id is the only reason to refuse
  // them.
  for (int i = 0; i < 2; ++i) {
    auto* l = all.add_levels();
    l->set_uid(1);
    l->set_type("a");
    l->set_config("x");
  }
  std::string raw;
  ASSERT_TRUE(all.SerializeToString(&raw));
  // Before, the configuration was taken and the first level lookup threw out of the game.
  VantorConfig::GetSingleton()->LoadData(Packed());
  auto* before = VantorConfig::getConfig();
  VantorConfig::GetSingleton()->LoadData(Zip(raw));
  EXPECT_EQ(VantorConfig::getConfig(), before);
  // Level 1 now comes from the configuration that was loaded before the refused one.
  EXPECT_NO_THROW(VantorConfig::GetLevelConfig(1));
  // The same for repeated worlds.
  GameConfigAll worlds = GameConfigPacker::Build(config_test::LevelsJson(), config_test::WorldsJson());
  *worlds.add_worlds() = worlds.worlds(0);
  // The message is the valid fixture plus a second copy of world 1, which tests the world check
  // apart from the level check.
  VantorConfig::GetSingleton()->LoadData(Zip(worlds.SerializeAsString()));
  EXPECT_EQ(VantorConfig::getConfig(), before);
}

TEST_F(GameConfigTest, WorldNameIsTheLangKeyText) {
  engine::Resources::Override(VantorConfig::kResourcePath, Packed());
  ASSERT_TRUE(InitAndWait());
  const auto* b = VantorConfig::GetWorldConfig(2);
  ASSERT_NE(b, nullptr);
  // The expected text comes from LangProxy itself, so the test holds whether or not the language
  // list contains the key.
  const std::string name = VantorConfig::GetName(*b);
  // A key the language list lacks comes back as the key itself.
  EXPECT_EQ(name, LangProxy::GetSingleton()->getText("LB_B"));
}

}  // namespace
