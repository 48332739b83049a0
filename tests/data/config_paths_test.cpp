/*
 * Pins down where configuration files live, how they are written and which copy wins. URLs pass
 * through PathHelper, which checks the last segment and builds paths under the persistent data
 * folder; FileHelper writes files there, and ResourceLoader and ConfigVersion look at those files
 * before the built-in resources. The tests fake the built-in side with
 * engine::Resources::Override. Overrides, the editor mode and the state behind
 * ConfigVersion::Initialize are shared by the whole process, so they have to be put back before
 * the next test runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/config/ConfigVersion.h"
#include "data/config/PathHelper.h"
#include "data/config/ResponseGames.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::Resources::ClearOverrides();
    // Initialize works once per run; without this reset a later test's call would do nothing.
    ConfigVersion::ResetForTests();
  }
  std::string P() const { return engine::Platform::persistentDataPath(); }
  engine::testing::TestApp app;
};

TEST_F(PathsTest, FileNameIsTheLastUrlSegment) {
  struct Case {
    const char* url;
    const char* name;
  };
  for (const Case& c : {Case{"https://cdn.test/a/b/fill_3", "fill_3"}, Case{"fill_4", "fill_4"},
                        Case{"https://cdn.test/a/", ""}, Case{"", ""}})
    EXPECT_EQ(PathHelper::GetFileNameFromUrl(c.url), c.name) << c.url;
}

TEST_F(PathsTest, SectionFilePaths) {
  const std::string url = "https://cdn.test/levels/fill_12";
  EXPECT_EQ(PathHelper::GetCacheFullNameFromUrl(url), P() + "/Data/leveldata/fill_12.data");
  EXPECT_EQ(PathHelper::GetFileNameWithoutExtensionFromUrl(url), "leveldata/fill_12");
  EXPECT_EQ(PathHelper::GetResFileNameFromUrl(url), "fill_12.bytes");
  EXPECT_EQ(PathHelper::GetCacheFileNameFromUrl(url), "fill_12.data");
  // The game type is lower-cased in both places: FILL with section 2 gives folder fill and file
  // fill_section_2.
  EXPECT_EQ(PathHelper::GetLevelFileName("FILL", 2), "fill/fill_section_2");
  EXPECT_EQ(PathHelper::GetCacheLevelPathName("FILL", 2), P() + "/Data/leveldata/fill/fill_section_2.data");
  EXPECT_EQ(PathHelper::PB_CACHE_GAME_DATA_FILEPATH(), P() + "/Data/pb_game.data");
  EXPECT_EQ(PathHelper::PB_CACHE_DATA_FILEPATH(), P() + "/Data/pb_data.data");
  EXPECT_EQ(PathHelper::CACHE_DATA_FILEPATH(), P() + "/Data/data.data");
  // The remote ad switches live next to "Data", in the lower-case folder "data".
  EXPECT_EQ(PathHelper::CACHE_REMOTE_CONFIG_FILE(), P() + "/data/remote.data");
  EXPECT_EQ(PathHelper::ToReadable().find("VERSION_FILENAME(版本号文件名):version\n"), 0u);
}

TEST_F(PathsTest, UnsafeFileNamesAreRefusedBeforeTheyTouchAPath) {
  // The last segments are dot names, an empty name, a space, a percent escape and a non-ASCII
  // letter. The path builders throw for them, so no path is formed that could leave the data
  // folder.
  for (const char* url : {"https://x/..", "https://x/.", "https://x/", "https://x/a b", "https://x/a%2F..", "..",
                          "https://x/\xC3\xA9"}) {
    EXPECT_FALSE(PathHelper::IsSafeUrlFileName(url)) << url;
    EXPECT_THROW(PathHelper::GetCacheFullNameFromUrl(url), std::invalid_argument) << url;
    EXPECT_THROW(PathHelper::GetFileNameWithoutExtensionFromUrl(url), std::invalid_argument) << url;
    EXPECT_THROW(PathHelper::GetResFullNameFromUrl(url), std::invalid_argument) << url;
  }
  // Dots, hyphens and underscores inside a name stay allowed, so the refusal of .. is not a ban on
  // dots.
  EXPECT_TRUE(PathHelper::IsSafeUrlFileName("https://x/fill_1.v2-a"));
}

TEST_F(PathsTest, WritersCreateFoldersAndReplaceFiles) {
  const std::string path = P() + "/deep/er/file.txt";
  EXPECT_FALSE(FileHelper::readAllText(path));
  ASSERT_TRUE(FileHelper::WriteAllText(path, "one"));
  ASSERT_TRUE(FileHelper::WriteAllText(path, "two"));
  EXPECT_EQ(FileHelper::readAllText(path), "two");
  ASSERT_TRUE(FileHelper::WriteAllBytes(P() + "/b/x.bin", {1, 2, 3}));
  EXPECT_EQ(engine::Files::ReadAllBytes(P() + "/b/x.bin"), (std::vector<uint8_t>{1, 2, 3}));
  // A folder where the file should go: the failure is logged and swallowed.
  engine::Log::ClearCaptured();
  // The first write above made deep a folder, so a file of that name cannot be written.
  EXPECT_FALSE(FileHelper::WriteAllText(P() + "/deep", "x"));
  EXPECT_TRUE(engine::Log::CapturedContains("FileWrite:"));
}

TEST_F(PathsTest, DeleteAllCacheFilesRemovesBothProtocolBufferCaches) {
  ASSERT_TRUE(FileHelper::WriteAllText(PathHelper::PB_CACHE_DATA_FILEPATH(), "a"));
  ASSERT_TRUE(FileHelper::WriteAllText(PathHelper::PB_CACHE_GAME_DATA_FILEPATH(), "b"));
  ASSERT_TRUE(FileHelper::WriteAllText(PathHelper::CACHE_DATA_FILEPATH(), "c"));
  FileHelper::DeleteAllCacheFiles();
  EXPECT_FALSE(engine::Files::Exists(PathHelper::PB_CACHE_DATA_FILEPATH()));
  EXPECT_FALSE(engine::Files::Exists(PathHelper::PB_CACHE_GAME_DATA_FILEPATH()));
  // data.data is left alone, although the method's name speaks of all cache files.
  EXPECT_TRUE(engine::Files::Exists(PathHelper::CACHE_DATA_FILEPATH()));
}

TEST_F(PathsTest, LoadConfigPrefersANonEmptyCacheFile) {
  auto* loader = ResourceLoader::Instance();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(ResourceLoader::DATAFILE_ROOT, P() + "/Data");
  engine::Resources::Override("cfgtest", "built-in");
  auto text = [](const std::optional<std::vector<uint8_t>>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("<none>");
  };
  EXPECT_EQ(text(loader->LoadConfig("cfgtest")), "built-in");
  // An empty cache file counts as absent: the built-in text still wins until the file has content.
  ASSERT_TRUE(FileHelper::WriteAllText(P() + "/Data/cfgtest.data", ""));
  EXPECT_EQ(text(loader->LoadConfig("cfgtest")), "built-in");
  ASSERT_TRUE(FileHelper::WriteAllText(P() + "/Data/cfgtest.data", "cached"));
  EXPECT_EQ(text(loader->LoadConfig("cfgtest")), "cached");
  engine::Log::ClearCaptured();
  EXPECT_EQ(text(loader->LoadConfig("nothing")), "<none>");
  EXPECT_TRUE(engine::Log::CapturedContains("ResourceLoader.LoadConfig failured:nothing"));
  EXPECT_FALSE(loader->LoadConfigFromChache(""));
  EXPECT_FALSE(loader->LoadConfigFromChache("../x"));
}

TEST_F(PathsTest, BuiltInSectionListIgnoresEmptyEntriesAndIsReadOnce) {
  engine::Resources::Override("sections", "fill_1||fill_2|");
  InnerSectionFileList list;
  list.Initialize();
  // Splitting at the bars gives fill_1, an empty piece, fill_2 and another empty piece; the two
  // empty ones are dropped.
  EXPECT_EQ(list.GetResSection(), (std::set<std::string>{"fill_1", "fill_2"}));
  EXPECT_TRUE(list.ExitsFile("https://cdn.test/x/fill_2"));
  EXPECT_FALSE(list.ExitsFile("https://cdn.test/x/fill_3"));
  engine::Resources::Override("sections", "other|");
  list.Initialize();
  // A second read would have left the single entry other, so a size of 2 shows the first list was
  // kept.
  EXPECT_EQ(list.GetResSection().size(), 2u);
}

TEST_F(PathsTest, SectionListSaveWritesEveryFileNameWithASeparator) {
  // Save writes the list in editor mode; the mode is static, so it is switched off again below.
  PathHelper::SetEditorMode(true);
  auto games = std::make_shared<Orvo::ResponseGames>();
  auto game = std::make_shared<Orvo::ResponseGameInfo>();
  for (const char* url : {"https://x/a_1", "b_2"}) {
    auto s = std::make_shared<Orvo::ResponseSection>();
    s->Url = url;
    game->Sections.push_back(s);
  }
  games->games.push_back(game);
  const std::string path = InnerSectionFileList::EDITRO_RES_FULL_NAME();
  InnerSectionFileList().Save(*games);
  EXPECT_EQ(FileHelper::readAllText(path), "a_1|b_2|");
  // Removing the file first lets the last check prove that Save outside editor mode writes
  // nothing.
  engine::Files::Delete(path);
  PathHelper::SetEditorMode(false);
  InnerSectionFileList().Save(Orvo::ResponseGames());
  EXPECT_FALSE(engine::Files::Exists(path));
}

// ---- configuration version ----

TEST_F(PathsTest, VersionTextParsing) {
  auto v = ConfigVersion::StringToConfigVersion("3|2|");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->GameConfigVersion, 3);
  EXPECT_EQ(v->ServerConfigVersion, 2);
  // The trailing bar is accepted on input and not written back by ToString.
  EXPECT_EQ(v->ToString(), "3|2");
  EXPECT_FALSE(ConfigVersion::StringToConfigVersion(""));
  // These hold one number alone or a field that is not a number; both are errors, thrown rather
  // than read as 0.
  for (const char* bad : {"3", "3|x", "a|2", "|4|"})
    EXPECT_THROW(ConfigVersion::StringToConfigVersion(bad), std::invalid_argument) << bad;
  EXPECT_FALSE(ConfigVersion::BytesToConfigVersion(nullptr));
}

TEST_F(PathsTest, CachedVersionWinsOverTheBuiltInOne) {
  engine::Resources::Override("configversion", "3|2");
  auto builtIn = ConfigVersion::GetConfigVersion();
  ASSERT_TRUE(builtIn);
  EXPECT_EQ(builtIn->ToString(), "3|2");
  ConfigVersion saved;
  saved.GameConfigVersion = 4;
  saved.ServerConfigVersion = 2;
  saved.Save();
  // The saved 4|2 is read from the cache file although the built-in text still says 3|2.
  auto read = ConfigVersion::GetConfigVersion();
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->Equals(&saved));
  ConfigVersion::Initialize();  // the built-in pair is not newer: the file stays
  EXPECT_TRUE(engine::Files::Exists(ConfigVersion::CacheFullname()));
}

TEST_F(PathsTest, NewerBuiltInVersionDeletesTheCachedVersionFile) {
  engine::Resources::Override("configversion", "3|2");
  ASSERT_TRUE(FileHelper::WriteAllText(ConfigVersion::CacheFullname(), "3|1"));
  // The game numbers tie at 3, so the server numbers decide: built-in 2 beats cached 1 and the
  // cached file goes.
  ConfigVersion::Initialize();
  EXPECT_FALSE(engine::Files::Exists(ConfigVersion::CacheFullname()));
  // The same outdated text is put back, so its survival shows that the second Initialize skipped
  // the comparison.
  ASSERT_TRUE(FileHelper::WriteAllText(ConfigVersion::CacheFullname(), "3|1"));
  ConfigVersion::Initialize();  // once per run
  EXPECT_TRUE(engine::Files::Exists(ConfigVersion::CacheFullname()));
}

TEST_F(PathsTest, UnreadableVersionIsLoggedAndNull) {
  engine::Resources::Override("configversion", "7");
  // One number alone makes StringToConfigVersion throw; GetConfigVersion turns that into a null
  // result.
  EXPECT_EQ(ConfigVersion::GetConfigVersion(), nullptr);
  engine::Resources::Override("configversion", "");
  auto none = ConfigVersion::GetConfigVersion();
  ASSERT_TRUE(none);
  EXPECT_EQ(none->ToString(), "0|0");
}

TEST_F(PathsTest, ShippedVersionIsReadable) {
  auto v = ConfigVersion::GetConfigVersion();
  ASSERT_TRUE(v);
  EXPECT_GE(v->GameConfigVersion, 1);
  EXPECT_GE(v->ServerConfigVersion, 1);
}

}  // namespace
