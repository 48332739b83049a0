/*
 * Follows a translated string from the raw table to the caller: the line parser, LanguagesData
 * with one table per loaded language, LanguagesManager with the stored choice, and the MultiUtils
 * lookup on top. The fixture opens a new preferences file for each test, so a test starts with no
 * language stored and an English device. The last two tests read the shipped assets and fail when
 * a translation is incomplete. Tests that look for log messages call LogAll first, because LogUtil
 * lines are otherwise held back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Resources.h"
#include "framework/text/LanguagesManager.h"
#include "framework/text/Localization.h"
#include "framework/text/MultiUtils.h"
#include "util_fixture.h"

namespace {

// The languages that have a table of their own. The value system is absent because it resolves to
// one of these.
constexpr enLanguage kTableLanguages[] = {enLanguage::id, enLanguage::de, enLanguage::en, enLanguage::es,
                                          enLanguage::fr, enLanguage::pt, enLanguage::ru, enLanguage::tr,
                                          enLanguage::zh, enLanguage::zf};

TEST(LanguageTableParserTest, LineFormat) {
  // The input starts with a UTF-8 byte order mark; were it left in place it would become part of
  // the first key, and looking up "first" would fail. It also mixes both line endings, outer
  // spaces, a blank line and a last line without a newline.
  auto t = LanguagesData::parseLanguageStr(
      "\xEF\xBB\xBF"
      "first[@]First line[@]Arial\n"
      "  spaced[@]Trimmed[@]Arial  \r\n"
      "\n"
      "nofont[@]No font[@]\n"
      "onesep[@]ignored\n"
      "two[@]Line one{newline}Line two[@]Arial\n"
      "first[@]Second copy[@]Other\n"
      "extra[@]Text[@]Arial[@]more[@]pieces\n"
      "emptytext[@][@]Arial\n"
      "last[@]No newline at the end[@]WenQuanYi Micro Hei");
  ASSERT_TRUE(t);
  struct Case {
    const char* key;
    const char* text;
    const char* font;
  } cases[] = {{"first", "First line", "Arial"},
               {"spaced", "Trimmed", "Arial"},
               {"nofont", "No font", ""},
               {"two", "Line one\nLine two", "Arial"},
               {"extra", "Text", "Arial"},
               {"emptytext", "", "Arial"},
               {"last", "No newline at the end", "WenQuanYi Micro Hei"}};
  // For the repeated key the first line wins, {newline} turns into a real line break, and fields
  // after the third are dropped. An empty text or font is a valid value and does not make the line
  // invalid.
  for (const auto& c : cases) {
    const Language* l = t->GetLanguage(c.key);
    ASSERT_NE(l, nullptr) << c.key;
    EXPECT_EQ(l->Str, c.text) << c.key;
    EXPECT_EQ(l->FontName, c.font) << c.key;
  }
  EXPECT_EQ(t->GetLanguage("onesep"), nullptr) << "a line with one separator is ignored";
  EXPECT_EQ(t->GetLanguage("First"), nullptr) << "keys are case-sensitive";
  // Nine lines are not blank and "onesep" is refused, which leaves eight entries for seven
  // different keys.
  EXPECT_EQ(t->languages.size(), 8u) << "the duplicate is kept in the table but never found first";
  // Each font is listed once, in order of first appearance. The empty name counts, and so does
  // "Other", which only the duplicate line uses.
  EXPECT_EQ(t->GetFontNames(), (std::vector<std::string>{"Arial", "", "Other", "WenQuanYi Micro Hei"}));
  EXPECT_EQ(t->languages[0].ToString(), "first-First line-Arial");
  EXPECT_NE(t->ToString().find("===========fonts==============\nArial\n"), std::string::npos);
}

class LanguagesTest : public fwtest::FrameworkTest {
 protected:
  LanguagesManager* M() { return LanguagesManager::Instance(); }
};

TEST_F(LanguagesTest, DeviceLanguageMapping) {
  struct Case {
    const char* device;
    enLanguage language;
  } cases[] = {{"fr", enLanguage::fr},    {"ja", enLanguage::en}, {"zh-CN", enLanguage::zh},
               {"zh-TW", enLanguage::zf}, {"de", enLanguage::de}, {"id", enLanguage::id},
               {"pt", enLanguage::pt},    {"ru", enLanguage::ru}, {"es", enLanguage::es},
               {"tr", enLanguage::tr},    {"en", enLanguage::en}, {"ko", enLanguage::en}};
  // Japanese and Korean have no table and end at English, while Chinese is split by region into zh
  // and zf. An explicit language such as ru comes back unchanged whatever the device reports.
  for (const auto& c : cases) {
    engine::Platform::SetLanguageOverride(c.device);
    EXPECT_EQ(Localization::GetSystemLocalization(), c.language) << c.device;
    EXPECT_EQ(M()->GetLanguageType(enLanguage::system), c.language) << c.device;
    EXPECT_EQ(M()->GetLanguageType(enLanguage::ru), enLanguage::ru);
  }
}

TEST_F(LanguagesTest, NothingStoredFollowsTheDevice) {
  engine::Platform::SetLanguageOverride("fr");
  // The reload fetches the table of the language the device now resolves to. LanguageType then
  // still gives the choice, system, and GetLanguageType the language behind it.
  M()->ReloadLanguageConfig();
  EXPECT_EQ(M()->LanguageType(), enLanguage::system);
  EXPECT_EQ(M()->GetLanguageType(), enLanguage::fr);
  EXPECT_EQ(MultiUtils::GetString("str_Continue"), "Continuer");

  engine::Platform::SetLanguageOverride("ja");
  M()->ReloadLanguageConfig();
  EXPECT_EQ(M()->GetLanguageType(), enLanguage::en);
  EXPECT_EQ(MultiUtils::GetString("str_Continue"), "Continue");
}

TEST_F(LanguagesTest, DamagedStoredChoiceReadsAsSystem) {
  // The choice is stored by its name, so a name that matches no language is read as system and
  // raises no error.
  engine::Prefs::SetString("KEY_LANGUAGETYPE", "klingon");
  EXPECT_EQ(M()->LanguageType(), enLanguage::system);
  engine::Prefs::SetString("KEY_LANGUAGETYPE", "zf");
  EXPECT_EQ(M()->LanguageType(), enLanguage::zf);
}

TEST_F(LanguagesTest, ChangeLanguageStoresReloadsAndNotifiesStoredChoices) {
  std::vector<std::pair<enLanguage, enLanguage>> seen;
  int owner = 0;
  // The handler is identified by the address of owner and the number 0; the same handler object is
  // handed to UnRegisterEvent later to take it off the list.
  auto handler = LanguagesManager::ChangeHandler::Keyed(&owner, 0, [&](enLanguage from, enLanguage to) {
    seen.emplace_back(from, to);
    // The new table is in place when handlers run.
    EXPECT_EQ(M()->GetLanguage("str_coins") != nullptr, true);
  });
  LanguagesManager::RegisterEvent(handler);
  M()->ChangeLanguage(enLanguage::de);
  EXPECT_EQ(engine::Prefs::GetString("KEY_LANGUAGETYPE"), "de");
  EXPECT_EQ(MultiUtils::GetString("str_coins"), "Münzen");
  M()->ChangeLanguage(enLanguage::system);
  EXPECT_EQ(MultiUtils::GetString("str_coins"), "coins") << "the device is English";
  LanguagesManager::UnRegisterEvent(handler);
  // Made after the handler was removed, so this change must not add a third pair. The pairs hold
  // choices, not resolved languages: the second one ends in system although the strings were
  // English.
  M()->ChangeLanguage(enLanguage::zh);
  EXPECT_EQ((std::vector<std::pair<enLanguage, enLanguage>>{{enLanguage::system, enLanguage::de},
                                                            {enLanguage::de, enLanguage::system}}),
            seen);
}

TEST_F(LanguagesTest, ChoiceIsStoredWithoutNetwork) {
  engine::Platform::SetReachabilityOverride(false);
  M()->ChangeLanguage(enLanguage::tr);
  // Ends the override, so that reachability is no longer forced to false.
  engine::Platform::SetReachabilityOverride(std::nullopt);
  EXPECT_EQ(engine::Prefs::GetString("KEY_LANGUAGETYPE"), "tr");
  EXPECT_EQ(M()->GetLanguageType(), enLanguage::tr);
}

TEST_F(LanguagesTest, NoFallbackToAnotherLanguage) {
  LogAll();
  // Must precede ChangeLanguage, which loads the table. Spanish then consists of this single line,
  // and str_coins is missing from it.
  engine::Resources::Override("localization/bytes/es", "str_only_spanish[@]Solo español[@]Arial\n");
  M()->ChangeLanguage(enLanguage::es);
  EXPECT_EQ(MultiUtils::GetString("str_only_spanish"), "Solo español");
  // Clearing the capture here and again below ties each log check to the one lookup made after it.
  engine::Log::ClearCaptured();
  EXPECT_EQ(MultiUtils::GetString("str_coins"), "") << "the English table is not asked";
  EXPECT_TRUE(engine::Log::CapturedContains("get string for str_coins failured"));
  // A filled string shows that a failed lookup overwrites the font argument and does not leave the
  // caller's old value.
  std::string font = "stale";
  EXPECT_EQ(MultiUtils::GetString("str_coins", font), "");
  EXPECT_EQ(font, "");
  engine::Log::ClearCaptured();
  EXPECT_EQ(MultiUtils::GetString(""), "");
  EXPECT_TRUE(engine::Log::Captured().empty()) << "an empty key logs nothing";
}

TEST_F(LanguagesTest, MissingLanguageFileKeepsTheOldTable) {
  LogAll();
  LanguagesData data;
  ASSERT_TRUE(data.LoadLanguage(enLanguage::en));
  const Languages* before = data.GetLanguages(enLanguage::en);
  // 42 lies outside the language list and has no file. The failed load returns false and leaves
  // the English table at the same address, so pointers taken earlier still hold.
  EXPECT_FALSE(data.LoadLanguage(static_cast<enLanguage>(42)));
  EXPECT_TRUE(engine::Log::CapturedContains(
      "LoadLanguage config failured,because of the 42 language config was not found!"));
  EXPECT_EQ(data.GetLanguages(enLanguage::en), before);
  EXPECT_EQ(LanguagesData::getResLanguagePath(enLanguage::zh), "localization/bytes/zh");
  // French has a table, but this object was never asked to load it: a lookup gives null and does
  // not load on demand.
  EXPECT_EQ(data.GetLanguage(enLanguage::fr, "str_coins"), nullptr) << "never loaded";
}

TEST_F(LanguagesTest, DisplayNames) {
  EXPECT_EQ(Localization::GetLoacalDisplayName(enLanguage::system), "系统默认");
  EXPECT_EQ(Localization::GetLoacalDisplayName(enLanguage::ru),
            "P\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9");
  EXPECT_EQ(Localization::GetLoacalDisplayName(static_cast<enLanguage>(99)), "UNKNOWN");
  // Eleven names: system and the ten languages with tables.
  ASSERT_EQ(Localization::EditorDisplayNames().size(), 11u);
  EXPECT_EQ(Localization::EditorDisplayNames()[10], "中文繁体");
}

// The shipped tables: every language has every key, the same placeholders, its own texts
// and a font; the keys the framework shows itself are present.
TEST_F(LanguagesTest, ShippedTablesAreCompleteTranslations) {
  LanguagesData data;
  // All ten tables are loaded into one object before the English pointer is taken, as every other
  // table is compared with it.
  for (enLanguage l : kTableLanguages) ASSERT_TRUE(data.LoadLanguage(l)) << ToString(l);
  const Languages* en = data.GetLanguages(enLanguage::en);
  for (const char* key : {"str_coins", "str_hint50off", "str_50off"})
    EXPECT_NE(en->GetLanguage(key), nullptr) << key;
  // The "{n}" placeholders of a text.
  auto placeholders = [](const std::string& s) {
    std::multiset<std::string> out;
    // Only braces around one or more digits count: in "{0} of {x} {}" just "{0}" is collected. The
    // result is a multiset, so a translation may reorder its placeholders but must use each as
    // often as English does.
    for (size_t at = s.find('{'); at != std::string::npos; at = s.find('{', at + 1)) {
      size_t end = s.find('}', at);
      if (end != std::string::npos && end > at + 1 && s.find_first_not_of("0123456789", at + 1) == end)
        out.insert(s.substr(at, end - at + 1));
    }
    return out;
  };
  for (enLanguage l : kTableLanguages) {
    const Languages* t = data.GetLanguages(l);
    std::set<std::string> keys;
    size_t sameAsEnglish = 0;
    for (const auto& e : t->languages) {
      EXPECT_TRUE(keys.insert(e.Key).second) << ToString(l) << " repeats " << e.Key;
      EXPECT_FALSE(e.Str.empty()) << ToString(l) << " " << e.Key;
      EXPECT_FALSE(e.FontName.empty()) << ToString(l) << " " << e.Key;
      const Language* english = en->GetLanguage(e.Key);
      // Has to be an ASSERT, as the next line reads through the pointer.
      ASSERT_NE(english, nullptr) << ToString(l) << " has a key English lacks: " << e.Key;
      EXPECT_EQ(placeholders(e.Str), placeholders(english->Str)) << ToString(l) << " " << e.Key;
      if (e.Str == english->Str) ++sameAsEnglish;
    }
    // The keys are unique and each is known to English, so equal counts prove that no English key
    // is missing.
    EXPECT_EQ(keys.size(), en->languages.size()) << ToString(l);
    if (l != enLanguage::en) {
      // Fewer than a tenth of the texts may equal the English ones: of 200 entries 19 pass (190 <
      // 200) and 20 do not.
      EXPECT_LT(sameAsEnglish * 10, t->languages.size()) << ToString(l) << " copies English";
    }
  }
  EXPECT_EQ(data.GetLanguage(enLanguage::zh, "str_coins")->FontName, "WenQuanYi Micro Hei");
  EXPECT_EQ(data.GetLanguage(enLanguage::ru, "str_coins")->FontName, "Arial");
}

}  // namespace

namespace {

// Collects the "MultiKey" values of every template under a folder.
void CollectTemplateKeys(const nlohmann::json& j, std::set<std::string>& keys) {
  // Walks the whole tree. An object gives up its own "MultiKey" if that is a string with content,
  // and then its values are searched as well, so keys of nested children are found at any depth.
  // Strings, numbers and null end the recursion.
  if (j.is_object()) {
    auto it = j.find("MultiKey");
    if (it != j.end() && it->is_string() && !it->get<std::string>().empty()) keys.insert(it->get<std::string>());
    for (const auto& [k, v] : j.items()) CollectTemplateKeys(v, keys);
  } else if (j.is_array()) {
    for (const auto& v : j) CollectTemplateKeys(v, keys);
  }
}

// Every key a view template shows through a MultiText is in every language table.
TEST_F(LanguagesTest, EveryTemplateKeyIsTranslated) {
  std::set<std::string> keys;
  // With an error code the directory walk throws nothing; an error on opening or advancing ends
  // the loop.
  std::error_code ec;
  for (auto it = fwtest::fs::recursive_directory_iterator(fwtest::SourceAssets(), ec);
       !ec && it != fwtest::fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::ifstream f(it->path());
    // The last argument turns parse exceptions off. Broken JSON gives a discarded value, which the
    // next line skips.
    auto j = nlohmann::json::parse(f, nullptr, false);
    if (!j.is_discarded()) CollectTemplateKeys(j, keys);
  }
  LanguagesData data;
  for (enLanguage l : kTableLanguages) {
    ASSERT_TRUE(data.LoadLanguage(l));
    for (const auto& key : keys) EXPECT_NE(data.GetLanguage(l, key), nullptr) << ToString(l) << " lacks " << key;
  }
}

}  // namespace
