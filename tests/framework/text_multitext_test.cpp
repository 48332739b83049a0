/*
 * Drives label components that take their words or font from language tables, and reads the result
 * off the Text on the same object. A key goes in through SetKey, SetFixedText, SetFormatText or a
 * template, and a language change then reaches the labels through the event list of the shared
 * LanguagesManager. SetUp puts the manager on English, so the expected strings are those of the
 * English table until a test changes language or overrides the table. Components that do their
 * work in Start need a Step before their Text can be checked.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/ui/Ui.h"
#include "framework/text/FontLoader.h"
#include "framework/text/LanguagesManager.h"
#include "framework/text/MultiText.h"
#include "framework/text/OrvoLocalization.h"
#include "framework/text/TextComponents.h"
#include "util_fixture.h"

namespace {

using engine::GameObject;
using engine::ui::Text;

class MultiTextTest : public fwtest::FrameworkTest {
 protected:
  // The base SetUp has to come first: it opens the preferences store, where ChangeLanguage writes
  // the choice, and the engine that serves the tables. Component registration comes before any
  // template that names the types is instantiated.
  void SetUp() override {
    fwtest::FrameworkTest::SetUp();
    engine::ui::RegisterComponents();
    RegisterTextComponents();
    LanguagesManager::Instance()->ChangeLanguage(enLanguage::en);
  }
  // A label with a MultiText, as templates carry it.
  MultiText* Label(const std::string& name = "label", GameObject* parent = nullptr) {
    // Text and MultiText sit on one object, which is what lets TextOf get from the MultiText to
    // the label it writes.
    GameObject* g = engine::GameObject::Create(name, parent, true);
    g->AddComponent<Text>();
    return g->AddComponent<MultiText>();
  }
  static Text* TextOf(MultiText* m) { return m->gameObject()->GetComponent<Text>(); }
  int Loads() { return FontLoader::Instance()->loadCount(); }
};

TEST_F(MultiTextTest, LanguageChangeRefreshesShownAndHiddenLabels) {
  MultiText* shown = Label("shown");
  MultiText* hidden = Label("hidden");
  GameObject* parent = engine::GameObject::Create("panel");
  MultiText* underHiddenParent = Label("nested", parent);
  shown->SetKey("str_coins");
  hidden->SetKey("str_Continue");
  underHiddenParent->SetKey("str_play");
  // Two ways of being hidden are covered: this label is inactive itself, while the nested one
  // stays active under an inactive parent.
  hidden->gameObject()->SetActive(false);
  parent->SetActive(false);

  LanguagesManager::Instance()->ChangeLanguage(enLanguage::zh);
  EXPECT_EQ(TextOf(shown)->text, "金币");
  EXPECT_EQ(TextOf(hidden)->text, "继续") << "refreshed while hidden, not only when shown again";
  EXPECT_EQ(TextOf(underHiddenParent)->text, "开始");
  EXPECT_EQ(TextOf(hidden)->font, "WenQuanYi Micro Hei");

  // A destroyed label leaves the change list.
  engine::Ref<MultiText> gone(shown);
  // The step lets the destruction take effect, after which the Ref reads as empty. Of the three
  // labels that were in the event list, the hidden and the nested one remain, hence the size of 2
  // below.
  engine::GameObject::Destroy(shown->gameObject());
  Step();
  ASSERT_FALSE(gone);
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::fr);
  EXPECT_EQ(TextOf(hidden)->text, "Continuer");
  EXPECT_EQ(LanguagesManager::Instance()->OnLanguageChangedEvent.size(), 2u);
}

TEST_F(MultiTextTest, FixedTextKeepsTheFontOfTheKey) {
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::zh);
  MultiText* m = Label();
  // The key only picks the font here, which is why the Chinese font appears beside a text that is
  // in no table.
  m->SetFixedText("str_coins", "12");
  EXPECT_EQ(TextOf(m)->text, "12");
  EXPECT_EQ(TextOf(m)->font, "WenQuanYi Micro Hei");
  m->SetKey("str_play");
  EXPECT_EQ(TextOf(m)->text, "12") << "the fixed text persists";
}

TEST_F(MultiTextTest, FormatArgumentsPersistAcrossKeys) {
  MultiText* m = Label();
  m->SetFormatText("str_Level", std::vector<FormatArg>{5});
  EXPECT_EQ(TextOf(m)->text, "Level 5");
  // No arguments are passed this time: the 5 kept from SetFormatText fills the placeholder of the
  // new key's text.
  m->SetKey("str_Usehintfor5t");
  EXPECT_EQ(TextOf(m)->text, "Use hints 5 times");
  // A nullopt takes the place of the stored list, and the text of str_coins comes out as it stands
  // in the table.
  m->SetFormatText("str_coins", std::nullopt);
  EXPECT_EQ(TextOf(m)->text, "coins");
}

TEST_F(MultiTextTest, FontIsLoadedOnlyWhenItDiffers) {
  MultiText* m = Label();
  ASSERT_EQ(TextOf(m)->font, "Arial");
  // The loader is a shared instance, so its counter is compared with a starting value and not with
  // zero.
  int before = Loads();
  m->SetKey("str_coins");  // its font is Arial, the label's own
  EXPECT_EQ(Loads(), before) << "the same font: nothing loaded";
  // Writing the font directly makes the label differ from its key's font, so UpdateText has to
  // fetch Arial and the counter rises by one. When the same is done again below, the loader
  // already holds Arial and the counter stays.
  TextOf(m)->font = "Liberation Sans";
  m->UpdateText();
  EXPECT_EQ(TextOf(m)->font, "Arial");
  EXPECT_EQ(Loads(), before + 1);
  TextOf(m)->font = "Liberation Sans";
  m->UpdateText();
  EXPECT_EQ(Loads(), before + 1) << "loaded once, then handed out";
}

TEST_F(MultiTextTest, MissingKeyOrFontKeepsTheLabelUsable) {
  // Replaces the English table by two lines, one naming a font that does not exist and one with an
  // empty font field. The table was loaded in SetUp, so the override shows only after the reload.
  engine::Resources::Override("localization/bytes/en", "str_odd[@]Odd[@]NoSuchFont\nstr_plain[@]Plain[@]\n");
  LanguagesManager::Instance()->ReloadLanguageConfig();
  MultiText* m = Label();
  // Starting from a text that is not empty proves that the missing key clears the label and does
  // not merely leave it alone.
  TextOf(m)->text = "before";
  m->SetKey("str_absent");
  EXPECT_EQ(TextOf(m)->text, "") << "a missing key gives an empty label";
  EXPECT_EQ(TextOf(m)->font, "Arial");
  m->SetKey("str_odd");
  EXPECT_EQ(TextOf(m)->text, "Odd");
  EXPECT_EQ(TextOf(m)->font, "Arial") << "a font that does not exist leaves the label's font";
  m->SetKey("str_plain");
  EXPECT_EQ(TextOf(m)->font, "Arial");
  // fontName gives what the table holds for the key, here nothing, while the label itself still
  // shows Arial.
  EXPECT_EQ(m->fontName(), "");
}

TEST_F(MultiTextTest, FixedFontTextFollowsItsTable) {
  GameObject* g = engine::GameObject::Create("fixed", nullptr, true);
  Text* label = g->AddComponent<Text>();
  label->text = "Kivora";
  label->font = "Liberation Sans";
  auto* f = g->AddComponent<MultiFixedFontText>();
  // The config must be in place before the step, because Start reads it. English has no entry,
  // Chinese has a font and Russian has an empty one, which gives the three outcomes checked below.
  f->multiFontConfig = std::make_shared<MultiFontConfig>();
  f->multiFontConfig->languageFontConfig.dictionary = {{enLanguage::zh, "WenQuanYi Micro Hei"},
                                                       {enLanguage::ru, ""}};
  Step();  // Start
  EXPECT_EQ(label->font, "Arial") << "a language without an entry uses Arial";
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::zh);
  EXPECT_EQ(label->font, "WenQuanYi Micro Hei");
  EXPECT_EQ(label->text, "Kivora") << "the text is the label's own";
  // Must come before the change to Russian: it lets LogUtil lines through and clears the earlier
  // ones, so the message found below belongs to that change.
  LogAll();
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::ru);
  EXPECT_EQ(label->font, "WenQuanYi Micro Hei") << "an empty entry keeps the font";
  EXPECT_TRUE(engine::Log::CapturedContains("MultiFixedFontText.refreshFont:ru"));
}

TEST_F(MultiTextTest, TemplatesCarryTheTextComponents) {
  auto node = engine::Json::parse(R"({
    "name": "Card", "rect": {},
    "children": [
      {"name": "title", "rect": {}, "components": [{"type": "Text"}, {"type": "MultiText", "MultiKey": "str_Level", "parameters": [3]}]},
      {"name": "brand", "rect": {}, "components": [{"type": "Text", "text": "Kivora"},
        {"type": "MultiFixedFontText", "multiFontConfig": {"languageFontConfig": {"keys": ["zh", "zf"], "values": ["WenQuanYi Micro Hei", "WenQuanYi Micro Hei"]}}}]},
      {"name": "tip", "rect": {}, "components": [{"type": "Text"}, {"type": "LocalizedText", "_textID": "Loading"}, {"type": "ResLocalization"}]}
    ]})");
  GameObject* card = engine::Template::Instantiate(node);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->Find("title")->GetComponent<Text>()->text, "Level 3");
  // The title follows at once, as it got its text while the template was instantiated. The brand
  // and tip labels are checked only after the step, so Start sees zf as the language.
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::zf);
  EXPECT_EQ(card->Find("title")->GetComponent<Text>()->text, "第3關");
  Step();
  EXPECT_EQ(card->Find("brand")->GetComponent<Text>()->font, "WenQuanYi Micro Hei");
  EXPECT_EQ(card->Find("tip")->GetComponent<Text>()->text, "加载中……");
  // Saved back, the fields survive.
  engine::Json saved = engine::Template::Save(card);
  // dump() without arguments writes no spaces, so the key and its value can be searched for as one
  // piece.
  EXPECT_NE(saved.dump().find("\"MultiKey\":\"str_Level\""), std::string::npos);
}

TEST_F(MultiTextTest, JsonTableLabelsKeepTheirTextForAMissingId) {
  LogAll();
  GameObject* g = engine::GameObject::Create("tip", nullptr, true);
  g->AddComponent<Text>()->text = "as placed";
  // Unlike a MultiText, which empties its label for a missing key, this component leaves the
  // placed text and logs the id.
  g->AddComponent<Orvo::LocalizedText>()->SetTextID("NoSuchId");
  Step();
  EXPECT_EQ(g->GetComponent<Text>()->text, "as placed");
  EXPECT_TRUE(engine::Log::CapturedContains("NoSuchId"));
  // The JSON table has a language of its own: it is the Chinese file even though SetUp chose
  // English.
  EXPECT_EQ(Orvo::Localization::Instance()->Language(), "Localization/Chinese.json");
  EXPECT_EQ(Orvo::Localization::Instance()->GetText("Retry"), "重试");
}

}  // namespace
