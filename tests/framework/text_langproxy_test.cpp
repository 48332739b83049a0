/*
 * Checks how LangProxy chooses a language table, looks up texts and fills placeholders, and how
 * LangPlist parses and packs the list behind it. Most tests write a small property list with Plist
 * and Table, pack it and install it in place of the resource "Data/Lang". This has to happen
 * before the first text is asked for, because that is when the list is read. Fixture classes
 * differ only in the device language they report, and the last test works on the list kept in the
 * source tree.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "framework/text/LangPlist.h"
#include "framework/text/LangProxy.h"
#include "util_fixture.h"

namespace {

// The body goes in as it is, without escaping, so callers must pass valid XML.
std::string Plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
         "</dict>\n</plist>\n";
}

// Takes a vector of pairs, not a map, so the entries keep the order given; getTexts is checked
// against that order.
std::string Table(const std::string& language,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out = "<key>" + language + "</key>\n<dict>\n";
  for (const auto& [k, v] : entries) out += "<key>" + k + "</key><string>" + v + "</string>\n";
  return out + "</dict>\n";
}

std::vector<uint8_t> Pack(const std::string& xml) { return LangPlist::Compress(xml); }

// A list with ENGLISH and CHINESE, in that order.
std::string TwoLanguages() {
  // Each entry serves a case: a placeholder used twice, a text equal to its own key, and two keys
  // with a common prefix. The CHINESE table leaves out LB_DAILY_MODE_HARD and others to show what
  // a missing key gives.
  return Plist(
      Table("ENGLISH", {{"LB_A", "Apple"},
                        {"LB_MODE", "Mode %mode% and %mode% again"},
                        {"LB_SELF", "LB_SELF"},
                        {"LB_DAILY_MODE_EASY", "Easy"},
                        {"LB_DAILY_MODE_HARD", "Hard"},
                        {"LB_DONE", "Done: %mode%"}}) +
      Table("CHINESE", {{"LB_A", "苹果"}, {"LB_DAILY_MODE_EASY", "简单"}, {"LB_DONE", "已完成：%mode%"}}));
}

class LangProxyTest : public fwtest::FrameworkTest {
 protected:
  // Returns a member, so a derived fixture only needs to assign `device` in its constructor, which
  // runs before SetUp and the test body.
  std::string DeviceLanguage() const override { return device; }
  void Install(const std::string& xml) { engine::Resources::Override("Data/Lang", Pack(xml)); }
  LangProxy* P() { return LangProxy::GetSingleton(); }
  std::string device = "en";
};

class LangProxyChineseTest : public LangProxyTest {
 protected:
  LangProxyChineseTest() { device = "zh-CN"; }
};
class LangProxyJapaneseTest : public LangProxyTest {
 protected:
  LangProxyJapaneseTest() { device = "ja"; }
};

TEST_F(LangProxyChineseTest, SimplifiedChineseDeviceReadsTheChineseTable) {
  Install(TwoLanguages());
  // This first lookup reads the list, so the language, the init flag and the released resource are
  // checked after it.
  EXPECT_EQ(P()->getText("LB_A"), "苹果");
  EXPECT_EQ(P()->currentLang(), "CHINESE") << "narrowed when the list was read";
  EXPECT_TRUE(P()->IsChinese());
  EXPECT_TRUE(LangProxy::isInited);
  EXPECT_FALSE(engine::Resources::IsCached("Data/Lang")) << "the resource is released";
  EXPECT_EQ(P()->getText("LB_DAILY_MODE_HARD"), "LB_DAILY_MODE_HARD")
      << "no fallback for a key the table lacks";
}

TEST_F(LangProxyJapaneseTest, LanguageWithoutTableReadsEnglish) {
  Install(TwoLanguages());
  // The whole table is missing here, which leads to English, whereas a single key missing from an
  // existing table does not.
  EXPECT_EQ(P()->getText("LB_A"), "Apple");
  // Still names the device's language, although the texts come from the English table.
  EXPECT_EQ(P()->currentLang(), "JAPANESE");
  EXPECT_FALSE(P()->IsChinese());
  // The languages come in the order of the list.
  EXPECT_EQ(P()->getAllKey(), (std::vector<std::string>{"ENGLISH", "CHINESE"}));
}

TEST_F(LangProxyTest, PlaceholdersAreReplacedEverywhereInOrder) {
  Install(TwoLanguages());
  LangProxy::Replaces mode{{"mode", "HELL"}};
  EXPECT_EQ(P()->getText("LB_MODE", mode), "Mode HELL and HELL again");
  EXPECT_EQ(P()->getText("LB_missing_%mode%", mode), "LB_missing_HELL") << "the returned key is replaced too";
  // Replacements run one after the other over the whole text: %mode% becomes %other%, which the
  // second pair turns into x. In the opposite order %other% would remain.
  EXPECT_EQ(P()->getText("LB_MODE", LangProxy::Replaces{{"mode", "%other%"}, {"other", "x"}}),
            "Mode x and x again");
  // Pairs of (placeholder, key): the key is looked up first; a value that is no key stays.
  EXPECT_EQ(P()->getText("LB_DONE", std::vector<std::string>{"mode", "LB_DAILY_MODE_EASY"}), "Done: Easy");
  EXPECT_EQ(P()->getText("LB_DONE", std::vector<std::string>{"mode", "World 3"}), "Done: World 3");
  // The cast selects the pointer overload, where null means that there is nothing to replace.
  EXPECT_EQ(P()->getText("LB_A", static_cast<const LangProxy::Replaces*>(nullptr)), "Apple");
}

TEST_F(LangProxyTest, KeysAndListsOfTexts) {
  Install(TwoLanguages());
  EXPECT_TRUE(P()->IsLangKey("LB_A"));
  EXPECT_FALSE(P()->IsLangKey("LB_SELF")) << "a text equal to its key";
  EXPECT_FALSE(P()->IsLangKey("LB_NOPE"));
  // The blanks around the prefix are trimmed, and the texts of all keys that start with it come
  // back in table order.
  EXPECT_EQ(P()->getTexts("  LB_DAILY_MODE_ "), (std::vector<std::string>{"Easy", "Hard"}));
}

TEST_F(LangProxyTest, TableThatIsNotADictionaryFallsBackToEnglish) {
  // GERMAN exists as a key but holds a plain string, and LB_N holds an integer, so one list covers
  // a wrong table and a wrong value.
  Install(
      Plist("<key>ENGLISH</key><dict><key>LB_A</key><string>Apple</string><key>LB_N</key><integer>5</"
            "integer></dict>"
            "<key>GERMAN</key><string>not a table</string>"));
  // Replaces the fixture's "en" and comes before the first use of the proxy, which settles the
  // language when it reads the list.
  engine::Platform::SetLanguageOverride("de");
  EXPECT_EQ(P()->getText("LB_A"), "Apple");
  EXPECT_EQ(P()->currentLang(), "GERMAN");
  EXPECT_EQ(P()->getText("LB_N"), "") << "a value that is not a text gives nothing";
}

TEST_F(LangProxyTest, DamagedOrMissingListGivesEmptyTexts) {
  LogAll();
  engine::Resources::Override("Data/Lang", std::vector<uint8_t>{1, 2, 3, 4});
  // With no readable list the text is empty, while a readable list gives the key itself back for
  // an unknown key.
  EXPECT_EQ(P()->getText("LB_A"), "");
  EXPECT_TRUE(P()->getAllKey().empty());
  EXPECT_TRUE(engine::Log::CapturedContains("not a compressed property list"));
}

TEST_F(LangProxyTest, ShippedListHasEnglishAndChineseForEveryKey) {
  // Reads the XML source from the source tree, so the build has to define KIVORA_SOURCE_DIR.
  auto xml = engine::Files::ReadAllText(std::string(KIVORA_SOURCE_DIR) + "/content/lang/Lang.plist");
  ASSERT_TRUE(xml);
  auto doc = LangPlist::ParseXml(*xml);
  ASSERT_TRUE(doc);
  const LangTable* en = doc->Find("ENGLISH");
  ASSERT_TRUE(en);
  for (const char* key :
       {"LB_DAILY_MODE_EASY", "LB_DAILY_MODE_NORMAL", "LB_DAILY_MODE_HARD", "LB_DAILY_MODE_HELL",
        "LB_Hint_Daily_Mode_Lock", "LB_Hint_Daily_Mode_Has_Done", "LB_COMPLETE_BADGE_TEXT", "LB_WORLD_NAME_1"})
    EXPECT_TRUE(en->Find(key)) << key;
  for (const char* chinese : {"CHINESE", "CHINESETRADITIONAL"}) {
    const LangTable* t = doc->Find(chinese);
    ASSERT_TRUE(t) << chinese;
    // Walks the English entries, so a key added only in English fails here, while one found only
    // in a Chinese table goes unnoticed.
    for (const auto& [key, text] : en->entries) {
      const auto* zh = t->Find(key);
      ASSERT_TRUE(zh) << chinese << " " << key;
      // A translation equal to the English text counts as not translated.
      EXPECT_NE(**zh, *text) << chinese << " " << key;
      // A placeholder must be in both texts or in neither; otherwise the inserted value would be
      // lost or the bare marker shown.
      for (const char* ph : {"%mode%", "%levelName%"})
        EXPECT_EQ(text->find(ph) != std::string::npos, (*zh)->find(ph) != std::string::npos) << key;
    }
  }
  // Packed and read back, the list keeps its order and texts.
  auto back = LangPlist::Unpack(LangPlist::Compress(LangPlist::ToXml(*doc)));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->languages.size(), doc->languages.size());
  for (size_t i = 0; i < doc->languages.size(); ++i) {
    EXPECT_EQ(back->languages[i].first, doc->languages[i].first);
    // Compares the entries as sequences, so a changed order fails as well as a changed text.
    EXPECT_EQ(back->languages[i].second.entries, doc->languages[i].second.entries);
  }
  Install(*xml);
  // LB_WORLD_NAME_3 is a key, so its text "Hard" is looked up first and then takes the place of
  // %levelName%.
  EXPECT_EQ(P()->getText("LB_COMPLETE_BADGE_TEXT", std::vector<std::string>{"levelName", "LB_WORLD_NAME_3"}),
            "Congratulations! You have completed every level of Hard!");
}

}  // namespace
