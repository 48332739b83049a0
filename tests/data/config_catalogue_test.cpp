/*
 * Checks how the game catalogue is parsed, merged, filtered and queried, and how the ciphered text
 * of a section is found and decoded. The catalogue half feeds small JSON catalogues into the
 * GameConfig singleton and reads them back through its static queries. The section half stores
 * ciphered text as a downloaded file, a built-in resource or both, then asks for it by game and
 * section id. GameConfig, the global game settings, the resource overrides and the captured log
 * are shared process state, so a test sets its game settings before the first query and clears the
 * log before the step it inspects.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/config/GameConfig.h"
#include "data/config/PathHelper.h"
#include "data/config/SectionCipher.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/text/LanguagesManager.h"
#include "tests/data/config_fixtures.h"

using namespace config_test;
using Orvo::GameConfig;

namespace {

// Starts each test with FILL switched on and FLOW switched off. TearDown drops the catalogue and
// the overrides but leaves the global game settings, which the next SetUp replaces.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientVersion::isTestClient = true;  // LogUtil writes
    SetGlobalGames(false);
  }
  void TearDown() override {
    ClientVersion::isTestClient = false;
    GameConfig::ResetForTests();
    engine::Resources::ClearOverrides();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so the singletons and
  // overrides are cleared while the app still exists.
  engine::testing::TestApp app;
};

TEST_F(CatalogueTest, ParsesTheCatalogueJsonWithDefaultsForMissingMembers) {
  auto games = Catalogue(4);
  // Parsing keeps all three games, including the switched-off FLOW and the unparsable NOPE. The
  // filtering happens later, when GameConfig builds its own list.
  ASSERT_EQ(games->games.size(), 3u);
  EXPECT_EQ(games->Version, 4);
  const auto& fill = *games->games[0];
  EXPECT_EQ(fill.GameType, "FILL");
  EXPECT_EQ(fill.EGameType(), GameType::FILL);
  ASSERT_EQ(fill.Sections.size(), 3u);
  const auto& s = *fill.Sections[0];
  EXPECT_EQ(s.Id, 7);
  EXPECT_EQ(s.Count, 20);
  EXPECT_EQ(s.UnlockCoins, 20);
  EXPECT_TRUE(s.NeedUnlock());
  EXPECT_FALSE(s.IsExtend());
  EXPECT_EQ(s.difficulty, "beginner");
  const auto& ext = *fill.Sections[2];
  EXPECT_EQ(ext.Version, 0);  // absent: the constructor's default
  EXPECT_TRUE(ext.IsExtend());
  // Section 9 has only a "zh" name. GetEnName answers a placeholder for that, whereas Name()
  // answers an empty string when neither the current language nor English is present.
  EXPECT_EQ(ext.GetEnName(), "UNKNOWN");
  // The type text is converted only when asked for, so an unknown type does not stop the catalogue
  // from parsing; the call throws instead.
  EXPECT_THROW(games->games[2]->EGameType(), std::invalid_argument);

  // A response without a games member still gets an empty, non-null list, so a caller can read
  // Games without a null check.
  auto data = JsonHelper::Parse<Orvo::ResponseData>(R"({"msg":"x"})");
  EXPECT_EQ(data->Code, -1);
  ASSERT_TRUE(data->Games);
  EXPECT_TRUE(data->Games->games.empty());
}

TEST_F(CatalogueTest, JsonAndProtocolBufferFormsRoundTrip) {
  auto games = Catalogue(5);
  auto back = JsonHelper::Parse<Orvo::ResponseGames>(games->GetJsonString());
  auto fromPb = Orvo::DeserializeGames(Orvo::SerializeGames(*games));
  // The JSON copy and the protocol buffer copy must pass the same checks, so a field carried by
  // one form but dropped by the other shows up here.
  for (const auto& copy : {back, fromPb}) {
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Version, 5);
    ASSERT_EQ(copy->games.size(), 3u);
    EXPECT_EQ(copy->games[0]->Names.at("zh"), "一笔填色");
    ASSERT_EQ(copy->games[0]->Sections.size(), 3u);
    EXPECT_EQ(copy->games[0]->Sections[1]->Names.at("de"), "Normal");
    EXPECT_EQ(copy->games[0]->Sections[0]->Url, "https://cdn.test/levels/tsec_7");
    EXPECT_EQ(copy->games[0]->Sections[2]->extend, 1);
  }
  // Every byte has its continuation bit set, so the first varint never ends. The failure is
  // reported as a null pointer, not as an exception.
  EXPECT_FALSE(Orvo::DeserializeGames({0xff, 0xff, 0xff}));
}

TEST_F(CatalogueTest, QueriesRaiseBeforeInitialisationAndWithoutBuiltInCatalogue) {
  GameConfig::ResetForTests();
  EXPECT_FALSE(GameConfig::IsInitialized());
  // The inner try compares the message and rethrows, so the outer macro can still check the
  // exception type.
  EXPECT_THROW(
      {
        try {
          GameConfig::GetGames();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "游戏配置没有初始化");
          throw;
        }
      },
      std::runtime_error);
  // Initialize accepts a null built-in catalogue without complaint; the error appears at the first
  // query. IsInitialized therefore has three outcomes: false before Initialize, true after a
  // usable one, and an exception when there was no catalogue.
  InitCatalogue(nullptr);
  EXPECT_THROW(
      {
        try {
          GameConfig::IsInitialized();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "游戏关卡数据为空!!!");
          throw;
        }
      },
      std::runtime_error);
}

TEST_F(CatalogueTest, NewerCachedCatalogueWinsAndATieGoesToTheBuiltInOne) {
  struct Case {
    int builtIn, cached;
    bool expectCached;
  };
  // The cached catalogue must be strictly newer: 4 beats 3, while 3 against 3 and 4 against 5 both
  // keep the built-in one.
  for (const Case& c : {Case{3, 3, false}, Case{3, 4, true}, Case{5, 4, false}}) {
    auto res = Catalogue(c.builtIn);
    auto cache = Catalogue(c.cached);
    InitCatalogue(res, cache);
    ASSERT_FALSE(GameConfig::GetGames().empty());
    // The two catalogues differ only in their version number, so the test compares object
    // identity. This also requires GetGames to hand out the catalogue's own game objects, not
    // copies.
    EXPECT_EQ(GameConfig::GetGames()[0].get() == cache->games[0].get(), c.expectCached)
        << c.builtIn << " vs " << c.cached;
  }
}

TEST_F(CatalogueTest, SwitchedOffAndUnparsableGamesAreUnknownToEveryQuery) {
  engine::Log::ClearCaptured();
  InitCatalogue(Catalogue());
  // The first query builds the filtered list: FLOW is dropped as switched off and NOPE as
  // unparsable, which leaves FILL alone.
  const auto& games = GameConfig::GetGames();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0]->GameType, "FILL");
  EXPECT_FALSE(GameConfig::HasGame(GameType::FLOW));
  EXPECT_EQ(GameConfig::GetSectionsCount(GameType::FLOW), 0);
  EXPECT_EQ(GameConfig::GetLevelsCount(GameType::FLOW), 0);
  EXPECT_EQ(GameConfig::GetLocalDisplayName(GameType::FLOW), "UNKNOWN");
  // Section 1 of FLOW does exist in the JSON, but a game that is switched off answers as if it had
  // none.
  EXPECT_EQ(GameConfig::GetSection(GameType::FLOW, 1), nullptr);
  // Logged once, when the list was built; nothing for the type that does not parse.
  int lines = 0;
  for (const auto& l : engine::Log::Captured()) {
    if (l.text.find("the gameType [FLOW] is not client config") != std::string::npos) ++lines;
    EXPECT_EQ(l.text.find("NOPE"), std::string::npos);
  }
  EXPECT_EQ(lines, 1);
  SetGlobalGames(true);  // the list is fixed for the run
  EXPECT_FALSE(GameConfig::HasGame(GameType::FLOW));
}

TEST_F(CatalogueTest, WithoutGlobalSettingsEveryGameIsRejectedQuietly) {
  // Replaces the settings from SetUp with none at all. Even FILL is then rejected, and without the
  // log line that a switched-off game produces.
  GlobalGameController::Instance()->Initialize(nullptr);
  engine::Log::ClearCaptured();
  InitCatalogue(Catalogue());
  EXPECT_TRUE(GameConfig::GetGames().empty());
  EXPECT_FALSE(engine::Log::CapturedContains("is not client config"));
}

TEST_F(CatalogueTest, SectionLookups) {
  InitCatalogue(Catalogue());
  const auto F = GameType::FILL;
  EXPECT_EQ(GameConfig::GetSectionsCount(F), 3);
  // The sum over all sections, the extension included: 20 + 30 + 5 = 55.
  EXPECT_EQ(GameConfig::GetLevelsCount(F), 55);
  EXPECT_EQ(GameConfig::GetLevelsCount(F, 3), 30);
  EXPECT_EQ(GameConfig::GetLevelsCount(F, 99), 0);
  // Sections keep the order of the JSON, which is 7, 3, 9. The first one is therefore id 7, not
  // the lowest id.
  EXPECT_EQ(GameConfig::GetFirstSection(F)->Id, 7);
  EXPECT_EQ(GameConfig::GetSection(F, 3)->Count, 30);
  EXPECT_EQ(GameConfig::GetSection(F, 99), nullptr);
  EXPECT_TRUE(GameConfig::IsLastSection(F, 9));
  EXPECT_FALSE(GameConfig::IsLastSection(F, 7));
  EXPECT_EQ(GameConfig::GetNormalSections(F).size(), 2u);
  ASSERT_EQ(GameConfig::GetExtendSections(F).size(), 1u);
  EXPECT_EQ(GameConfig::GetExtendSections(F)[0]->Id, 9);
  EXPECT_TRUE(GameConfig::HasExtendSections(F));

  struct Next {
    int id, expected;
  };
  // The next section follows list order: 7 leads to 3, 3 to the extension 9, and 9 is last and
  // gives -1. The unknown id 42 gives the first section, 7, so a caller cannot take a valid answer
  // as proof that its own id exists.
  for (const Next& n : {Next{7, 3}, Next{3, 9}, Next{9, -1}, Next{42, 7}})
    EXPECT_EQ(GameConfig::GetNextSectionId(F, n.id), n.expected) << n.id;

  // Level positions count from zero, so the last of the 30 levels in section 3 is 29.
  EXPECT_TRUE(GameConfig::IsLastLevelInSection(F, 3, 29));
  EXPECT_FALSE(GameConfig::IsLastLevelInSection(F, 3, 28));
  // Position 9 would be the last of FLOW's 10 levels; the answer is false because FLOW is switched
  // off.
  EXPECT_FALSE(GameConfig::IsLastLevelInSection(GameType::FLOW, 1, 9));

  engine::Log::ClearCaptured();
  EXPECT_TRUE(GameConfig::IsValidSectionId(F, 3));
  EXPECT_FALSE(GameConfig::IsValidSectionId(F, 4));
  EXPECT_TRUE(engine::Log::CapturedContains("failed to verify section information:FILL-4"));

  auto* game = GameConfig::GetGameInfo(F);
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->IsGuideLevel(game->GetSection(7), 0));
  EXPECT_FALSE(game->IsGuideLevel(game->GetSection(3), 0));
  EXPECT_FALSE(game->IsGuideLevel(game->GetSection(7), 1));
  EXPECT_EQ(game->IndexOfSection(game->GetSection(9)), 2);
  {
    Orvo::ResponseSection copy = *game->GetSection(9);
    EXPECT_EQ(game->IndexOfSection(&copy), -1);  // positions compare identity
  }
  EXPECT_EQ(game->ToString(), "Type=FILL,Name=Fill");
}

TEST_F(CatalogueTest, NamesFollowTheLanguageAndFallBack) {
  InitCatalogue(Catalogue());
  auto* manager = LanguagesManager::Instance();
  ASSERT_NE(manager, nullptr);
  auto* game = GameConfig::GetGameInfo(GameType::FILL);
  struct Case {
    enLanguage language;
    const char* game;
    const char* section3;
    const char* section9;
  };
  // A name is looked up in the current language, then in English. Under zh, section 3 has no zh
  // name and gives "Regular"; under de it gives its own "Normal". Section 9 has neither de nor en,
  // so it gives an empty string in both of those languages.
  for (const Case& c : {Case{enLanguage::zh, "一笔填色", "Regular", "扩展"}, Case{enLanguage::de, "Fill", "Normal", ""},
                        Case{enLanguage::en, "Fill", "Regular", ""}}) {
    manager->LanguageType(c.language);
    EXPECT_EQ(game->GetName(), c.game);
    EXPECT_EQ(game->GetSection(3)->Name(), c.section3);
    EXPECT_EQ(game->GetSection(9)->Name(), c.section9);
  }
  // Switching back must bring the zh names back on the same objects, so a name must not be fixed
  // by the first language it was read in.
  manager->LanguageType(enLanguage::zh);
  EXPECT_EQ(game->GetSection(9)->Name(), "扩展");
  EXPECT_EQ(GameConfig::GetLocalDisplayName(GameType::FILL), "一笔填色");
}

TEST_F(CatalogueTest, InitializeRefusesCipherSettingsOfTheWrongSize) {
  struct Case {
    const char* key;
    const char* iv;
    const char* message;
  };
  // The IV must be exactly 8 bytes, so 7 and 9 are both refused. The key has a lower and an upper
  // limit, tried with an empty and an overlong one while the IV is valid, so the message can only
  // come from the key check.
  for (const Case& c : {Case{"k", "1234567", "Invalid IV size."}, Case{"k", "123456789", "Invalid IV size."},
                        Case{"", "12345678", "Invalid key size."},
                        Case{"0123456789012345678901234567890123456789012345678901234567", "12345678",
                             "Invalid key size."}}) {
    GameConfig::ResetForTests();
    auto res = Catalogue();
    try {
      // Calls Initialize directly because InitCatalogue always passes the valid test key and IV.
      GameConfig::Instance()->Initialize(res, nullptr, c.iv, c.key, false);
      ADD_FAILURE() << "no failure for iv " << c.iv;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // The catalogues were stored before the cipher failed.
    EXPECT_EQ(GameConfig::Instance()->ResGames(), res);
  }
}

// Adds a loaded catalogue and helpers that prepare section text. The base SetUp runs first because
// its game settings decide whether FILL is listed when the first query comes.
class SectionTextTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    InitCatalogue(Catalogue());
  }
  // Uses the same key and IV that InitCatalogue gives to GameConfig, so the text can be deciphered
  // by it.
  std::string Cipher(const std::string& plain) const { return SectionCipher(kKey, kIv).EncodeText(plain); }
  std::string CachePath(const std::string& name) const {
    return PathHelper::Combine(PathHelper::CACHE_LEVELDATA_ROOT(), name + ".data");
  }
  void WriteCache(const std::string& name, const std::string& text) {
    ASSERT_TRUE(FileHelper::WriteAllText(CachePath(name), text));
  }
};

TEST_F(SectionTextTest, DownloadedCopyWinsAndIsReadOnce) {
  // The two sources hold different texts, so the answer tells which one was read.
  engine::Resources::Override("leveldata/tsec_7", Cipher("built-in"));
  WriteCache("tsec_7", Cipher("downloaded\nline 2\n"));
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 7), "downloaded\nline 2\n");
  // With the file gone, a second read from disk would end at "built-in"; the unchanged answer
  // shows that the text came from memory.
  ASSERT_TRUE(engine::Files::Delete(CachePath("tsec_7")));
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 7), "downloaded\nline 2\n");  // kept for the run
}

TEST_F(SectionTextTest, BuiltInResourceIsUsedWithoutADownloadedCopy) {
  engine::Resources::Override("leveldata/tsec_3", Cipher("{\"length\":3}"));
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 3), "{\"length\":3}");
}

// An empty file counts as no download, unlike a damaged one, which does not fall back.
TEST_F(SectionTextTest, EmptyDownloadedCopyFallsBackToTheBuiltInOne) {
  engine::Resources::Override("leveldata/tsec_3", Cipher("built-in"));
  WriteCache("tsec_3", "");
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 3), "built-in");
}

TEST_F(SectionTextTest, DamagedDownloadedCopyAnswersEmptyWithoutTheBuiltInOne) {
  engine::Resources::Override("leveldata/tsec_3", Cipher("built-in"));
  for (const char* damaged : {"not base64 !!", "QUJD"}) {  // bad Base64; 3 bytes, no whole block
    // Drops the texts kept so far, so the second damaged file is really read and not answered from
    // the first round.
    GameConfig::Instance()->cacheSections.clear();
    WriteCache("tsec_3", damaged);
    engine::Log::ClearCaptured();
    EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 3), "") << damaged;
    EXPECT_TRUE(engine::Log::CapturedContains("ex:")) << damaged;
    // The colon after GetSectionStr is the full-width character, and the search is an exact match,
    // so an ASCII colon here would not be found.
    EXPECT_TRUE(engine::Log::CapturedContains("GetSectionStr：FILL-3-")) << damaged;
  }
}

// A built-in text that cannot be deciphered is returned as it stands, where a damaged download
// gives an empty string.
TEST_F(SectionTextTest, DamagedBuiltInResourceAnswersItsUndecipheredText) {
  engine::Resources::Override("leveldata/tsec_3", "plain, not ciphered");
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 3), "plain, not ciphered");
}

TEST_F(SectionTextTest, NulPaddingAndNulsInsideAreRemoved) {
  SectionCipher cipher(kKey, kIv);
  // The explicit length is needed because the literal contains a NUL, and the constructor without
  // a length would stop after "ab".
  const std::string plain("ab\0cd", 5);  // 5 bytes: the cipher pads three more NULs
  engine::Resources::Override("leveldata/tsec_3", cipher.EncodeText(plain));
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 3), "abcd");
}

// With neither a download nor a resource the text is empty, and GetSectionObject then returns null
// without calling the parser.
TEST_F(SectionTextTest, MissingTextLogsAndTheObjectIsNull) {
  engine::Log::ClearCaptured();
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 3), "");
  EXPECT_TRUE(engine::Log::CapturedContains("get sectionstr failured FILL-3"));
  int parses = 0;
  Orvo::SectionStringToObject<std::string> parse = [&parses](const std::string& t) {
    ++parses;
    return std::make_shared<std::string>(t);
  };
  EXPECT_EQ(GameConfig::GetSectionObject<std::string>(GameType::FILL, 3, parse), nullptr);
  EXPECT_TRUE(engine::Log::CapturedContains("GetSectionObject failure:FILL-3"));
  EXPECT_EQ(parses, 0);
  // An unknown section fails inside the guard and answers empty.
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 99), "");
}

TEST_F(SectionTextTest, ParsedObjectsAreKeptPerGameAndSection) {
  engine::Resources::Override("leveldata/tsec_3", Cipher("text"));
  int parses = 0;
  Orvo::SectionStringToObject<std::string> parse = [&parses](const std::string& t) {
    ++parses;
    return std::make_shared<std::string>(t + "!");
  };
  auto a = GameConfig::GetSectionObject<std::string>(GameType::FILL, 3, parse);
  auto b = GameConfig::GetSectionObject<std::string>(GameType::FILL, 3, parse);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, "text!");
  // Both calls return the same shared object, so a change made through one holder is visible to
  // the others.
  EXPECT_EQ(a, b);
  EXPECT_EQ(parses, 1);
  Orvo::SectionStringToObject<int> other = [](const std::string&) { return std::make_shared<int>(1); };
  // The kept object is a string, and the key is only game and section. Asking for the same section
  // as another type throws and does not run the new parser, so one section must be read with one
  // type throughout.
  EXPECT_THROW(GameConfig::GetSectionObject<int>(GameType::FILL, 3, other), std::bad_cast);

  // A parse that answers null is asked again next time.
  int nullParses = 0;
  Orvo::SectionStringToObject<int> failing = [&nullParses](const std::string&) {
    ++nullParses;
    return std::shared_ptr<int>();
  };
  // Moves to section 7 because section 3 already holds a parsed string, which would throw before
  // the failing parser ran.
  engine::Resources::Override("leveldata/tsec_7", Cipher("x"));
  EXPECT_EQ(GameConfig::GetSectionObject<int>(GameType::FILL, 7, failing), nullptr);
  EXPECT_EQ(GameConfig::GetSectionObject<int>(GameType::FILL, 7, failing), nullptr);
  EXPECT_EQ(nullParses, 2);
}

TEST_F(SectionTextTest, UnsafeFileNamesNeverReachAPath) {
  // The file name is what follows the last slash: ".." for the first url and nothing for the
  // second. Both are refused before any lookup, and the caller gets an empty text.
  auto games = JsonHelper::Parse<Orvo::ResponseGames>(
      R"({"games":[{"type":"FILL","name":"F","sections":[{"id":1,"name":{"en":"x"},"count":1,"url":"https://x/.."},
                                                        {"id":2,"name":{"en":"y"},"count":1,"url":"a/b/"}]}],"version":1})");
  InitCatalogue(games);
  engine::Log::ClearCaptured();
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 1), "");
  EXPECT_EQ(GameConfig::GetSectionStr(GameType::FILL, 2), "");
  EXPECT_TRUE(engine::Log::CapturedContains("unsafe file name"));
}

}  // namespace
