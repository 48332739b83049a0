/*
 * Tests the card that shows a game's progress: completed sections, finished levels, a fill bar, an
 * icon and a row of cups. The fixture installs a small catalogue, a cup template and the
 * configuration sources, and resets the saved data. A test then saves progress, creates a card and
 * compares what it shows. Progress has to be saved before the card is made, because the card fills
 * itself once, in its first frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataExtraComponents.h"
#include "data/config/ConfigSources.h"
#include "data/config/GameConfig.h"
#include "data/progress/GameProgressInfo.h"
#include "data/save/GameData.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "game/Game.h"
#include "rewards/honor/SectionCupItem.h"
#include "tests/data/config_fixtures.h"

namespace {

// FILL: five sections of 3, 2, 4, 1 and 2 levels; FLOW: a game without sections.
std::string Catalogue() {
  // The counts add up to 3 + 2 + 4 + 1 + 2 = 12, the total the cards show. Section ids start at 1,
  // while the completed sections are reported by position from 0.
  return R"({"games":[
    {"type":"FILL","name":"Fill","sections":[
      {"id":1,"name":{"en":"A"},"count":3,"url":"f1"},{"id":2,"name":{"en":"B"},"count":2,"url":"f2"},
      {"id":3,"name":{"en":"C"},"count":4,"url":"f3"},{"id":4,"name":{"en":"D"},"count":1,"url":"f4"},
      {"id":5,"name":{"en":"E"},"count":2,"url":"f5"}]},
    {"type":"FLOW","name":"Flow","sections":[]}],"version":1})";
}

// The anchored position 12, 34 must survive on each cup, while the depth of 7 must be reset to 0.
// Cups() checks both.
constexpr const char* kCupTemplate = R"({"name":"Cup","rect":{"anchoredPosition":[12,34]},"position":[0,0,7],
  "components":[{"type":"Image"},{"type":"SectionCupItem","cup":{"ref":""},"cupIcon":"cup-on","cupGray":"cup-off"}]})";

// Each ref names a child further down. The bar starts at 0.5, a value no test expects, so a card
// that never set it would fail.
constexpr const char* kCard = R"({"name":"Card","rect":{},
  "components":[{"type":"GameProgressInfo","gameIcon":{"ref":"icon"},"progressImage":{"ref":"bar"},
    "gameTitle":{"ref":"title"},"sectionDes":{"ref":"sections"},"levelProgressDes":{"ref":"levels"},
    "sectionsCupContent":{"ref":"cups"},"gameIcons":["Sprites/games/connect","Sprites/games/fill"],
    "sectionCupItemPrefb":"Test/Cup"}],
  "children":[{"name":"icon","rect":{},"components":[{"type":"Image"}]},
    {"name":"bar","rect":{},"components":[{"type":"Image","imageType":2,"fillAmount":0.5}]},
    {"name":"title","rect":{},"components":[{"type":"Text"}]},
    {"name":"sections","rect":{},"components":[{"type":"Text"}]},
    {"name":"levels","rect":{},"components":[{"type":"Text"}]},
    {"name":"cups","rect":{}}]})";

class ProgressWidgetTest : public ::testing::Test {
 protected:
  ProgressWidgetTest() : app(Options()) {
    engine::ui::RegisterComponents();
    RegisterDataExtraComponents();
    // The hooks, the cup template and both configurations must be in place before a test creates a
    // card, as the card draws on them when it starts.
    game::InstallLayerHooks();  // the calls the lower layers make upward
    engine::Resources::Override("Test/Cup", kCupTemplate);
    auto global = std::make_shared<GlobalGameConfig>();
    global->gameTypeConfigs.push_back({GameType::FILL, "fill", "katong-fill", true});
    global->gameTypeConfigs.push_back({GameType::FLOW, "connect", "katong-connect", true});
    GlobalGameController::Instance()->Initialize(global);
    config_test::InitCatalogue(JsonHelper::Parse<Orvo::ResponseGames>(Catalogue()));
    RegisterConfigSources();
    // Drops progress left by an earlier test, since SaveProgress adds to the list and does not
    // replace it.
    GameData::ResetForTests();
    root = engine::ui::CreateUiRoot();
  }
  // Undoes the process-wide setup, so later tests in the same program do not meet this catalogue
  // or the cup override.
  ~ProgressWidgetTest() override {
    GameData::ResetForTests();
    UnregisterConfigSources();
    Orvo::GameConfig::ResetForTests();
    engine::Resources::ClearOverrides();
  }
  static engine::testing::TestAppOptions Options() {
    engine::testing::TestAppOptions o;
    o.render = false;
    return o;
  }
  // A saved progress entry: (section id, last completed index) pairs.
  static void SaveProgress(GameType type, const std::vector<std::pair<int, int>>& sections) {
    auto entry = std::make_shared<GameSectionsData>(type);
    for (auto [id, last] : sections) {
      auto s = std::make_shared<GameSectionData>(id, std::nullopt);
      // An index from 0, so a section of three levels is complete at 2.
      s->LastCompletedLevelId = last;
      entry->gameSections.push_back(s);
    }
    entry->gameSections.push_back(nullptr);  // stored lists may hold nulls
    GameData::GetGameLevelData()->mLevelProgress.push_back(entry);
  }
  // A card as the honours view makes it: created, its game type set, then started.
  GameProgressInfo* Card(GameType type) {
    engine::GameObject* go = engine::Template::Instantiate(engine::Json::parse(kCard), root.canvasObject);
    auto* card = go->GetComponent<GameProgressInfo>();
    // Set before the frame below, in which the card starts and reads it. Setting it later would
    // come too late for the fill.
    card->gameType = type;
    app.StepFrames(1);
    return card;
  }
  // Returns which cups are lit, in order, and on the way checks that each cup's picture agrees
  // with its state and that its placement is right.
  static std::vector<bool> Cups(GameProgressInfo* card) {
    std::vector<bool> lit;
    for (auto* cup : card->sectionsCupContent->GetComponentsInChildren<SectionCupItem>(true)) {
      lit.push_back(cup->isGot());
      EXPECT_EQ(cup->cup->spriteName(), cup->isGot() ? "cup-on" : "cup-off");
      // Scale 1 and depth 0 show that the transform was reset under the new parent, while the
      // anchored position still comes from the template.
      EXPECT_EQ(cup->transform().localScale().x, 1);
      EXPECT_EQ(cup->transform().localPosition().z, 0);
      EXPECT_EQ(cup->transform().anchoredPosition().x, 12);
      EXPECT_EQ(cup->transform().anchoredPosition().y, 34);
    }
    return lit;
  }

  engine::testing::TestApp app;
  engine::ui::UiRoot root;
};

TEST_F(ProgressWidgetTest, CountsCompletedSectionsAndLightsTheFirstCups) {
  // The first and third sections are complete, the second is not, 99 is not in the
  // catalogue, and a second entry of the game completes nothing new.
  SaveProgress(GameType::FILL, {{1, 2}, {2, 0}, {3, 3}, {99, 5}});
  // Belongs to another game. Index 0 would complete FILL's section 4, which has one level, so
  // position 3 in the result would mean that the games were mixed up.
  SaveProgress(GameType::FLOW, {{4, 0}});
  // Ids 1 and 3 give positions 0 and 2. Section 2 has one of its two levels done, and id 99
  // matches nothing.
  EXPECT_EQ(GameProgressInfo::GetAllCompletedSectionIndexs(GameType::FILL), (std::vector<int>{0, 2}));

  GameProgressInfo* card = Card(GameType::FILL);
  EXPECT_EQ(card->sectionDes->text, "2 / 5");
  // Each last index plus one gives the finished levels: 3 + 1 + 4 = 8. The unfinished section
  // counts here too, and the unknown id 99 adds nothing.
  EXPECT_EQ(card->levelProgressDes->text, "8/12");
  EXPECT_FLOAT_EQ(card->progressImage->fillAmount, 8.f / 12.f);
  EXPECT_EQ(card->gameTitle->text, "Fill");
  EXPECT_EQ(card->gameIcon->spriteName(), "Sprites/games/fill");
  // The number of completed sections decides, not which ones they are: positions 0 and 2 are
  // complete, yet cups 0 and 1 light up.
  EXPECT_EQ(Cups(card), (std::vector<bool>{true, true, false, false, false}));

  // Filled once: later progress does not change the card.
  SaveProgress(GameType::FILL, {{4, 0}});
  app.StepFrames(2);
  EXPECT_EQ(card->sectionDes->text, "2 / 5");
  EXPECT_EQ(Cups(card).size(), 5u);
}

TEST_F(ProgressWidgetTest, WithoutProgressOrLevelsTheCardIsEmpty) {
  struct Case {
    GameType type;
    const char* sections;
    const char* levels;
    size_t cups;
  };
  // FILL has sections but no progress, while FLOW has no sections at all, so its total is 0.
  for (const Case& c : {Case{GameType::FILL, "0 / 5", "0/12", 5}, Case{GameType::FLOW, "0 / 0", "0/0", 0}}) {
    GameProgressInfo* card = Card(c.type);
    EXPECT_EQ(card->sectionDes->text, c.sections);
    EXPECT_EQ(card->levelProgressDes->text, c.levels);
    // For FLOW the share would be 0 / 0, so the card has to give 0 without dividing.
    EXPECT_EQ(card->progressImage->fillAmount, 0.f);
    const auto lit = Cups(card);
    EXPECT_EQ(lit, std::vector<bool>(c.cups, false));
  }
}

TEST_F(ProgressWidgetTest, IconsAreFoundByPictureName) {
  GameProgressInfo& info = *Card(GameType::FLOW);
  info.gameIcons = {"Sprites/games/fill", "Sprites/other/fill", "connect"};
  // Two entries end in fill, and the first in the list wins.
  EXPECT_EQ(info.GetSprite("fill"), "Sprites/games/fill");
  EXPECT_EQ(info.GetSprite("connect"), "connect");
  // A full path is matched as a whole, which reaches the second entry that the short name cannot.
  EXPECT_EQ(info.GetSprite("Sprites/other/fill"), "Sprites/other/fill");
  EXPECT_EQ(info.GetSprite("kami"), std::nullopt);
  // Part of a path matches neither the last segment nor the whole entry, so nothing is found.
  EXPECT_EQ(info.GetSprite("games/fill"), std::nullopt);
}

}  // namespace
