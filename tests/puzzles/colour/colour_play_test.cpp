// The colour-ordering play scene in-process: the board built from a level line, taps and
// drags that swap colours, fixed tiles, hints and resets, the win, the level guide, the
// rules view of a level type, and the level manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/config/GameConfig.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "engine/world/Camera.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/text/LanguagesManager.h"
#include "framework/text/Localization.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIType.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuController.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuLevelManager.h"
#include "tests/puzzles/colour/colour_catalogue.h"
#include "tests/puzzles/common/unknown_types_guard.h"

// Plays the real scene on level text supplied by the fixture, sending taps and drags by object
// path through the test driver and hint or reset requests through the UI event manager. `Play`
// sets the flow state first and then loads the scene, because the controller builds its board from
// that state. Tiles share one run of ids, answer tiles first and tray chips after them, and the
// helpers turn an id or a colour into the tile to touch. Much of the state is static or lives in
// singletons, so the fixture resets it around each test. The later tests skip the input path and
// paint tiles directly to check faces, marks, the ring and sizes.
void RegisterColourOrderModule();

namespace {

// Level 0: the row red..blue with its ends shown; level 1: a clone level; level 2: chaos.
const std::string kRow =
    "0|5|0,0,0,-1,FF0000,1;1,1,0,-1,BF0040,0;2,2,0,-1,800080,0;3,3,0,-1,4000BF,0;4,4,0,-1,0000FF,1";
// Cells 0 and 12 name each other as twins and share a colour. Tile ids follow the order of the
// records, so the twins are tiles 1 and 5, while tile 3 is the one that starts fixed.
const std::string kClone =
    "1|5|0,0,0,12,FF0000,0;1,1,0,-1,808000,0;2,2,0,-1,00FF00,1;7,2,1,-1,008080,0;12,2,2,0,FF0000,0";
// The same cells as the default row with the type digit changed to 3, so differences in the board
// come from the type alone.
const std::string kChaos = "3" + kRow.substr(1);
// The last line repeats level 0. Loading index 3 therefore gives an identical board from a
// different level, and an index past the end falls back to a level of type 0.
const std::string kSection = kRow + "\n" + kClone + "\n" + kChaos + "\n" + kRow + "\n";

// Object numbers start at 1 in both areas; `PathOf` does the conversion from tile ids.
const std::string kAnswer = "BlendokuGame/Canvas/root/content/answerArea/item";
const std::string kChip = "BlendokuGame/Canvas/root/content/selectArea/item";

class BlendokuPlayTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  // Clears what an earlier test may have left in the static managers, then builds the UI root,
  // camera and view managers that the game scene expects to find already present.
  BlendokuPlayTest() {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    LevelManager::ResetForTests();
    RegisterColourOrderModule();
    auto root = engine::ui::CreateUiRoot();
    // `Play` loads a scene after this constructor, and objects without this call would be
    // destroyed by the load.
    engine::GameObject::DontDestroyOnLoad(root.canvasObject);
    if (root.eventSystemObject && !root.eventSystemObject->parent())
      engine::GameObject::DontDestroyOnLoad(root.eventSystemObject);
    engine::GameObject* cam = engine::GameObject::Create("UICamera");
    cam->SetTag("uiCamera");
    cam->AddComponent<engine::Camera>()->clearFlags = engine::CameraClearFlags::Depth;
    engine::GameObject::DontDestroyOnLoad(cam);
    // Destroying before creating gives new managers even if an earlier test left a pair behind.
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    Orvo::UIManager::Create();
    Orvo::ContextManager::Create();
    // Records level types 0 to 4 as already explained, so the rules view does not open over the
    // board and get in the way of taps. The rules test deletes this key.
    OPrefs::SetValue(OPrefs::KEY_BLENDOKU_GUIDE_RECORD, std::string("0,1,2,3,4"));
    OPrefs::DeleteKey(OPrefs::KEY_BLENDOKU_HINT_SHOW_TIMES);
    // Answers with the same four levels for any section number, so the tests do not depend on the
    // shipped level data.
    BlendokuLevelManager::sectionText = [](int) { return kSection; };
    BlendokuController::completionHandler = [this] { ++completions; };
    // A fixed seed makes the deal repeat from run to run. Tests still find chips by colour, so
    // they do not rely on the order it gives.
    BlendokuController::Rng().seed(11);
    // Stores the last state sent for the hint button: 1 for enabled, 0 for disabled, and the
    // starting -1 when no event has come.
    hintButton = OUIEventManager::OnUIEventHandler(
        [this](OUIEvent& e) { hintOn = e.m_eventParams.bool_param1 ? 1 : 0; });
    OUIEventManager::Instance()->AddUIEventListener(enUIEventID::UI_Set_GameHitButtonInteractable,
                                                    hintButton);
  }
  ~BlendokuPlayTest() override {
    // The handler captures this fixture, so it must be cleared before the fixture is destroyed.
    BlendokuController::completionHandler = nullptr;
    BlendokuLevelManager::sectionText = nullptr;
    LevelManager::ResetForTests();
    GameData::ResetForTests();
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    Orvo::GameConfig::ResetForTests();
    ClientVersion::SetIsTestClient(false);
  }

  // `level` counts from 0. The flow state has to be complete before `LoadScene`, since the
  // controller reads the level while the scene starts; the 1.2 seconds then let the board settle
  // before a test touches it.
  BlendokuController* Play(int level, int section = 2) {
    LevelManager::gameType = GameType::BLENDOKU;
    LevelManager::UseModuleManager(GameType::BLENDOKU, std::make_shared<BlendokuLevelManager>());
    LevelManager::currentSection = section;  // not the first catalogue section: no guide
    LevelManager::currentLevel = level;
    engine::SceneManager::LoadScene("BlendokuGame");
    app.StepSeconds(1.2);
    return c();
  }
  // Fetched anew on each use, because loading the scene again replaces the controller and a stored
  // pointer would go stale.
  BlendokuController* c() const { return BlendokuController::Instance.get(); }
  GameItemController* Tile(int id) const { return c()->TileById(id); }
  // Searches the tray by the colour a chip holds now, so the answer changes as chips are emptied
  // and filled. Gives -1 when no chip has that colour.
  int ChipWith(const std::string& colour) const {
    for (auto& t : c()->answerControlList)
      if (t && t->getType() == Blendoku::ItemType::SELECT && t->getFilledColor() == colour) return t->getId();
    return -1;
  }
  // With 5 answer tiles, id 5 is item5 of the answer area, while id 6 becomes item1 and id 8 item3
  // of the tray.
  std::string PathOf(int id) const {
    const int answers = c()->board.answerCount;
    return id <= answers ? kAnswer + std::to_string(id) : kChip + std::to_string(id - answers);
  }
  // Goes through the driver's pointer path, unlike a direct handler call, so a covered or missing
  // tile can fail here. The two frames let the controller act before the next check.
  void Tap(int id) {
    ASSERT_TRUE(app.driver().Tap(PathOf(id))) << id;
    app.StepFrames(2);
  }
  void Send(enUIEventID id) {
    OUIEventManager::Instance()->DispatchUIEvent(id);
    app.StepFrames(2);
  }

  engine::testing::TestApp app;
  int completions = 0;
  int hintOn = -1;
  OUIEventManager::OnUIEventHandler hintButton;
};

TEST_F(BlendokuPlayTest, RecordsOutsideTheBoundsAndUnreadableSectionsAreReported) {
  struct Case {
    std::string text;
    const char* says;
  } cases[] = {
      {"0|99|0,0,0,-1,FF0000,1", "level 0 of section BLENDOKU_2 is refused: grid side 99 is outside 3 to 10"},
      {"0|2147483647|0,0,0,-1,FF0000,1", "grid side 2147483647 is outside 3 to 10"},
      {"0|5|0,7,0,-1,FF0000,1", "cell 0 is not at its place"},
      {"0|5|0,0,0,99,FF0000,1", "names the twin 99"},
      {"9|5|0,0,0,-1,FF0000,1", "unknown level type 9"},
      {"", "section BLENDOKU_2 does not read"},
      {"not|a", "section BLENDOKU_2 does not read"},
  };
  // The numbers break one rule at a time: sides of 99 and 2147483647 exceed 10, column 7 cannot
  // belong to cell 0, and twin 99 lies outside a 5 x 5 grid of 25 cells.
  for (const auto& k : cases) {
    // The lambda captures nothing and may be called after this iteration ends; a static can be
    // read from it at any time.
    static std::string text;
    text = k.text;
    BlendokuLevelManager::sectionText = [](int) { return text; };
    // Without this a message from an earlier case could satisfy the search below.
    engine::Log::ClearCaptured();
    ASSERT_TRUE(Play(0)) << k.text;
    EXPECT_TRUE(app.LogContains(k.says)) << k.text;
    // The scene still opens with a controller; it just holds no level.
    EXPECT_FALSE(c()->currentLevelData) << k.text;
  }
}

TEST_F(BlendokuPlayTest, BoardHoldsAnswerTilesAndChips) {
  ASSERT_TRUE(Play(0));
  // Five answer tiles plus three chips, one for each cell not shown at the start.
  EXPECT_EQ(c()->answerControlList.size(), 8u);
  EXPECT_TRUE(app.driver().FindTarget(kAnswer + "5"));
  EXPECT_TRUE(app.driver().FindTarget(kChip + "3"));
  EXPECT_EQ(Tile(1)->getFilledColor(), "FF0000");
  EXPECT_TRUE(Tile(1)->isFixed());
  EXPECT_EQ(Tile(2)->getFilledColor(), "");
  // Chips sit in the tray area, answer tiles at their cells, left to right.
  EXPECT_LT(Tile(1)->gameObject()->transform().position().x, Tile(2)->gameObject()->transform().position().x);
  // Screen y grows upward, so the smaller value puts the tray below the answers.
  EXPECT_LT(Tile(6)->gameObject()->transform().position().y, Tile(1)->gameObject()->transform().position().y);
}

TEST_F(BlendokuPlayTest, TapsSwapAndTheWinCompletesOnce) {
  ASSERT_TRUE(Play(0));
  Tap(2);  // an empty tile: nothing selected
  EXPECT_FALSE(c()->selectedItem);
  const int chip = ChipWith("800080");
  Tap(chip);
  EXPECT_EQ(c()->selectedItem.get(), Tile(chip));
  EXPECT_TRUE(c()->cycleImage->gameObject()->activeSelf());
  Tap(chip);  // the same tile again: still selected
  EXPECT_EQ(c()->selectedItem.get(), Tile(chip));
  Tap(1);  // a fixed tile shakes and keeps the selection
  EXPECT_TRUE(Tile(1)->isAnimation);
  EXPECT_EQ(c()->selectedItem.get(), Tile(chip));
  Tap(3);
  EXPECT_EQ(Tile(3)->getFilledColor(), "800080");
  // A move is a swap: the empty colour of tile 3 goes back to the chip, which is why the chip can
  // take part in a later move.
  EXPECT_EQ(Tile(chip)->getFilledColor(), "");
  EXPECT_FALSE(c()->selectedItem);
  // An empty chip can be the second tile of a swap.
  Tap(3);
  Tap(chip);
  EXPECT_EQ(Tile(chip)->getFilledColor(), "800080");
  // Tiles 2, 3 and 4 are the cells hidden at the start, each paired with the colour from its
  // record. The chip is looked up again on every pass because earlier swaps changed the tray.
  for (const auto& [colour, cell] :
       std::vector<std::pair<std::string, int>>{{"BF0040", 2}, {"800080", 3}, {"4000BF", 4}}) {
    Tap(ChipWith(colour));
    Tap(cell);
  }
  EXPECT_TRUE(c()->isGameComplete);
  // Leaves time for the completion call to arrive, and for a second one to show up if the win were
  // reported twice.
  app.StepSeconds(1.5);
  EXPECT_EQ(completions, 1);
  Tap(2);  // taps after the win do nothing
  EXPECT_FALSE(c()->selectedItem);
}

TEST_F(BlendokuPlayTest, AHeldPressReleasedOverAnotherTileSwaps) {
  ASSERT_TRUE(Play(0));
  const int chip = ChipWith("BF0040");
  // The press is held for half a second between the two tiles, so this takes the drag path instead
  // of selecting by two separate taps.
  ASSERT_TRUE(app.driver().Drag({PathOf(chip), PathOf(2)}, 0.5));
  app.StepFrames(3);
  EXPECT_EQ(Tile(2)->getFilledColor(), "BF0040");
  EXPECT_EQ(Tile(chip)->getFilledColor(), "");
  EXPECT_FALSE(c()->selectedItem);
  // The pressed tile must be forgotten on release, or it would carry over into the next press.
  EXPECT_FALSE(c()->downController);
  // Released over the background: nothing swaps, nothing stays selected.
  const int other = ChipWith("4000BF");
  // The second point is a screen position instead of an object path, chosen away from the tiles.
  ASSERT_TRUE(app.driver().Drag({PathOf(other), "540,1850"}, 0.5));
  app.StepFrames(3);
  EXPECT_EQ(Tile(other)->getFilledColor(), "4000BF");
  EXPECT_FALSE(c()->selectedItem);
}

TEST_F(BlendokuPlayTest, ClonePlacesBothTwins) {
  ASSERT_TRUE(Play(1));
  const int red = ChipWith("FF0000");
  Tap(red);
  Tap(1);
  EXPECT_EQ(Tile(1)->getFilledColor(), "FF0000");
  // Tile 5 was never touched: placing the colour on one twin fills the other as well.
  EXPECT_EQ(Tile(5)->getFilledColor(), "FF0000");
}

TEST_F(BlendokuPlayTest, HintsWaitForATapSurviveResetsAndAreForgottenByAFreshLoad) {
  ASSERT_TRUE(Play(0));
  Send(enUIEventID::UI_Game_Hint);
  // The hint button is switched off while a hint waits for its cell, and comes back on once the
  // hint is used.
  EXPECT_EQ(hintOn, 0);
  EXPECT_TRUE(c()->hasAwardHint);
  EXPECT_EQ(OPrefs::GetValue<int>(OPrefs::KEY_BLENDOKU_HINT_SHOW_TIMES, 0), 1);  // the banner showed
  Tap(3);                                                                        // the hint goes to this cell
  EXPECT_FALSE(c()->hasAwardHint);
  EXPECT_EQ(hintOn, 1);
  // The hinted tile receives the colour from its own record and becomes fixed, without any chip
  // having been selected.
  EXPECT_EQ(Tile(3)->getFilledColor(), "800080");
  EXPECT_TRUE(Tile(3)->isFixed());
  // With a tile selected the hint is applied at once and no banner is shown.
  const int chip = ChipWith("4000BF");
  Tap(chip);
  Send(enUIEventID::UI_Game_Hint);
  EXPECT_FALSE(c()->hasAwardHint);
  // The target follows from the selected colour: 4000BF belongs to cell 3, which is tile 4.
  EXPECT_EQ(Tile(4)->getFilledColor(), "4000BF");
  EXPECT_EQ(OPrefs::GetValue<int>(OPrefs::KEY_BLENDOKU_HINT_SHOW_TIMES, 0), 1);
  Send(enUIEventID::UI_Game_Reset);
  app.StepFrames(2);
  EXPECT_TRUE(Tile(3)->isFixed());
  EXPECT_EQ(Tile(3)->getFilledColor(), "800080");
  // Three colours were to be placed and two were given by hints, so the reset board deals one
  // chip.
  EXPECT_EQ(c()->board.chipCount(), 1);  // only BF0040 is left to place
  // Level 3 holds the same row as level 0. A hint wrongly kept would show up on tile 3, so the
  // unfixed tile and the three chips prove that the hints were dropped.
  LevelManager::getManager()->playGame(2, 3, GameInfo::MODE::Normal);
  app.StepFrames(2);
  EXPECT_FALSE(Tile(3)->isFixed());
  EXPECT_EQ(c()->board.chipCount(), 3);
}

TEST_F(BlendokuPlayTest, RulesViewOpensOncePerLevelType) {
  // Undoes the fixture's record so that no level type counts as explained yet.
  OPrefs::DeleteKey(OPrefs::KEY_BLENDOKU_GUIDE_RECORD);
  ASSERT_TRUE(Play(2));  // chaos
  app.StepSeconds(0.5);
  // A missing record reads as "0", and opening the chaos level adds its type 3, giving "0,3". Type
  // 0 is therefore treated as explained from the start.
  EXPECT_EQ(OPrefs::GetValue(OPrefs::KEY_BLENDOKU_GUIDE_RECORD, "0"), "0,3");
  ASSERT_TRUE(Orvo::ContextManager::Instance()->PeekOrNull());
  EXPECT_EQ(Orvo::ContextManager::Instance()->PeekOrNull()->ViewType, Orvo::UIType::BlendokuGuideView);
  auto* desc = app.driver().FindTarget("CanvasRoot/BlendokuGuide/panel/desc");
  ASSERT_TRUE(desc);
  EXPECT_NE(app.driver().TextOf(desc).value_or("").find("\r\n"), std::string::npos);
  ASSERT_TRUE(app.driver().Tap("CanvasRoot/BlendokuGuide/panel/okBtn"));
  app.StepSeconds(0.6);
  EXPECT_FALSE(Orvo::ContextManager::Instance()->PeekOrNull());
  // Another load of a chaos level opens nothing; a default level never does.
  LevelManager::getManager()->playGame(2, 2, GameInfo::MODE::Normal);
  app.StepSeconds(0.5);
  EXPECT_FALSE(Orvo::ContextManager::Instance()->PeekOrNull());
  LevelManager::getManager()->playGame(2, 0, GameInfo::MODE::Normal);
  app.StepSeconds(0.5);
  // An unchanged record shows that neither load added a type, so a repeated type is not appended
  // twice.
  EXPECT_EQ(OPrefs::GetValue(OPrefs::KEY_BLENDOKU_GUIDE_RECORD, "0"), "0,3");
}

TEST_F(BlendokuPlayTest, ChaosStartsWithTheColoursOnTheBoardAndEmptyChips) {
  ASSERT_TRUE(Play(2));
  for (int id = 6; id <= 8; ++id) EXPECT_EQ(Tile(id)->getFilledColor(), "") << id;
  // A multiset compares the colours without their order, since the deal is shuffled but must
  // neither lose nor repeat one.
  std::multiset<std::string> dealt;
  for (int id = 2; id <= 4; ++id) dealt.insert(Tile(id)->getFilledColor());
  EXPECT_EQ(dealt, (std::multiset<std::string>{"BF0040", "800080", "4000BF"}));
}

TEST_F(BlendokuPlayTest, AnIndexPastTheEndShowsTheLastLevel) {
  // The section has four levels, so index 40 falls back to index 3, the plain row with its 5
  // answer tiles and 3 chips.
  ASSERT_TRUE(Play(40));
  ASSERT_TRUE(c()->currentLevelData);
  EXPECT_EQ(c()->getGameType(), 0);
  EXPECT_EQ(c()->answerControlList.size(), 8u);
  // The second half loads a section without text over a board that is already filled. The old
  // tiles must go, and the type and section must read 0 instead of keeping the earlier values.
  BlendokuLevelManager::sectionText = [](int) { return std::string(); };
  LevelManager::getManager()->playGame(2, 0, GameInfo::MODE::Normal);
  EXPECT_TRUE(c()->answerControlList.empty());
  EXPECT_EQ(c()->getGameType(), 0);
  EXPECT_EQ(LevelManager::getManager()->GetGameInfo().section, 0);
}

TEST_F(BlendokuPlayTest, TheLevelGuideAdmitsOnlyItsMoveAndEndsWithIt) {
  // The guide level: level 0 of the game's first catalogue section.
  ASSERT_NO_FATAL_FAILURE(LoadRealCatalogue());
  LevelManager::gameType = GameType::BLENDOKU;
  LevelManager::UseModuleManager(GameType::BLENDOKU, std::make_shared<BlendokuLevelManager>());
  const auto& sections = LevelManager::getSectionList();
  ASSERT_FALSE(sections.empty());
  // The guide runs for level 0 of the first section, the combination that `Play` avoids with its
  // default section. This is why the scene is loaded by hand here.
  LevelManager::currentSection = sections.front().Id;
  LevelManager::currentLevel = 0;
  engine::SceneManager::LoadScene("BlendokuGame");
  app.StepSeconds(1.2);
  ASSERT_TRUE(c());
  EXPECT_TRUE(c()->isGuideShowing);
  EXPECT_FALSE(c()->isClickable);
  // Answer ids end at `answerCount`, so the next id is the first chip in the tray.
  const int chip = c()->board.answerCount + 1;
  Tap(chip);
  EXPECT_FALSE(c()->selectedItem);  // nothing is accepted in the first seconds
  app.StepSeconds(4.5);
  EXPECT_TRUE(c()->isClickable);
  EXPECT_EQ(c()->startGuideIndex, chip);
  ASSERT_GT(c()->endGuideIndex, 0);
  EXPECT_TRUE(c()->guideHand);
  Send(enUIEventID::UI_Game_Hint);  // ignored while the guide runs
  EXPECT_FALSE(c()->hasAwardHint);
  // Tries the first open tile that is not the guide's target and stops there; one refused tap is
  // enough to show the rule. Fixed tiles are skipped because they would refuse a colour anyway.
  for (int id = 1; id <= c()->board.answerCount; ++id)
    if (id != c()->endGuideIndex && !Tile(id)->isFixed()) {
      Tap(id);
      EXPECT_EQ(Tile(id)->getFilledColor(), "") << "tile " << id << " took a colour during the guide";
      break;
    }
  // No chip tap was accepted before this, so the guide itself supplies the chip that the move
  // starts from, and one tap on the target completes it.
  Tap(c()->endGuideIndex);
  EXPECT_FALSE(c()->isGuideShowing);
  EXPECT_FALSE(c()->guideHand);
  // `getFilledColor` is what the tile shows now and `getColor` is its answer, so the guide's move
  // must also be a correct one.
  EXPECT_EQ(Tile(c()->endGuideIndex)->getFilledColor(), Tile(c()->endGuideIndex)->getColor());
}

// The guide level tells the colour-ordering puzzle's own goal and move (never the fill
// puzzle's one-line rule), and its text stands above the board: wrapped to its lines, it
// stays inside its box, clear of the answer panel, in every language.
TEST_F(BlendokuPlayTest, TheLevelGuideTellsItsOwnRulesAboveTheBoard) {
  ASSERT_NO_FATAL_FAILURE(LoadRealCatalogue());
  struct Case {
    enLanguage language;
    std::vector<std::string> says;  // each text names one of these
    std::vector<std::string> never;
  };
  // `says` passes when at least one word appears, which allows both English spellings, while no
  // word in `never` may appear.
  const std::vector<Case> cases = {
      {enLanguage::en, {"colour", "color"}, {"line", "block"}},
      {enLanguage::zh, {"色"}, {"一笔", "方块"}},
  };
  for (const Case& c0 : cases) {
    // Set before the scene loads, so the guide's text is first written in this language.
    LanguagesManager::Instance()->ChangeLanguage(c0.language);
    LevelManager::gameType = GameType::BLENDOKU;
    LevelManager::UseModuleManager(GameType::BLENDOKU, std::make_shared<BlendokuLevelManager>());
    LevelManager::currentSection = LevelManager::getSectionList().front().Id;
    LevelManager::currentLevel = 0;
    engine::SceneManager::LoadScene("BlendokuGame");
    std::vector<std::string> shown;
    // The steps add up: the first look is at 1.2 seconds and the second at 5.7, by which time the
    // guide has moved to its second text.
    for (double at : {1.2, 4.5}) {
      app.StepSeconds(at);
      ASSERT_TRUE(c() && c()->isGuideShowing && c()->GudieText);
      engine::ui::Text* text = c()->GudieText.get();
      shown.push_back(text->text);
      const std::string where = ToString(c0.language) + ": \"" + text->text + "\"";
      bool names = false;
      for (const std::string& w : c0.says) names = names || text->text.find(w) != std::string::npos;
      EXPECT_TRUE(names) << where;
      for (const std::string& w : c0.never) EXPECT_EQ(text->text.find(w), std::string::npos) << where;
      // The text's lines, centred in its box, against the top of the answer panel.
      const engine::Rect box = engine::ui::ScreenRectOf(text->gameObject());
      // Screen pixels per unit of the text's own size. `preferredHeight` is in those units and
      // must be scaled before it is compared with the box on screen.
      const float scale = box.height / text->gameObject()->transform().size().y;
      EXPECT_LE(text->preferredHeight() * scale, box.height) << where;
      engine::GameObject* panel = app.driver().FindTarget("BlendokuGame/Canvas/root/content/answerPanel");
      ASSERT_TRUE(panel);
      const engine::Rect board = engine::ui::ScreenRectOf(panel);
      EXPECT_GE(box.yMin(), board.yMax()) << where;  // screen y grows upward
    }
    // Both looks pass the word checks with the same text, so this is needed to prove that the
    // guide moved on.
    EXPECT_NE(shown[0], shown[1]);
  }
  // Every language's two texts fit the box as well.
  engine::ui::Text* text = c()->GudieText.get();
  // No scale is needed in this loop, because the box height and `preferredHeight` are both in the
  // text's own units.
  const float boxHeight = text->gameObject()->transform().size().y;
  for (const auto& config : Localization::configs()) {
    if (config.language == enLanguage::system) continue;
    LanguagesManager::Instance()->ChangeLanguage(config.language);
    for (const char* key : {"str_Condition:Fi", "str_FilltheCOLOR"}) {
      text->text = MultiUtils::GetString(key);
      // Text equal to its key counts as a missing translation, as does empty text.
      EXPECT_FALSE(text->text.empty() || text->text == key) << ToString(config.language) << " " << key;
      EXPECT_LE(text->preferredHeight(), boxHeight) << ToString(config.language) << ": \"" << text->text << "\"";
    }
  }
  // The language manager is a singleton that outlives this test, so the setting is put back for
  // whatever runs next.
  LanguagesManager::Instance()->ChangeLanguage(enLanguage::system);
}

}  // namespace

namespace {

// The tolerance of 0.001 absorbs float rounding but is below one 8-bit colour step, 1 / 255 or
// about 0.0039, so neighbouring byte values still count as different.
bool Near(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
         std::abs(a.a - b.a) < 1e-3f;
}

engine::Color Rgb(int r, int g, int b) { return engine::Color{r / 255.f, g / 255.f, b / 255.f, 1}; }

// Picks one open twin and one fixed tile from the clone level and paints both directly. The cases
// run in order on the same twin, so the last one also shows that a face hidden by an empty paint
// comes back.
TEST_F(BlendokuPlayTest, PaintingKeepsFixedTilesAndEmptiesTheFaceAndTwinMarkOfAnUnfixedOne) {
  ASSERT_TRUE(Play(1));  // the clone level: cells 0 and 12 are twins, cell 2 is shown
  GameItemController* twin = nullptr;
  GameItemController* fixed = nullptr;
  for (auto& t : c()->answerControlList) {
    if (!t || t->getType() != Blendoku::ItemType::ANSWER) continue;
    // A `cloneIndex` of -1 means no twin. Chips were skipped above, so the tile found is a twin on
    // the board that can still be painted.
    if (t->getData()->cloneIndex != -1 && !t->isFixed() && !twin) twin = t.get();
    if (t->isFixed() && !fixed) fixed = t.get();
  }
  ASSERT_TRUE(twin && fixed);
  ASSERT_TRUE(twin->cloneImage && twin->cloneImage->gameObject()->activeSelf());

  struct Case {
    std::string paint;
    bool faceShown;
    engine::Color face;
    const char* mark;
  } cases[] = {
      {"008080", true, Rgb(0x00, 0x80, 0x80), "cloneSprite"},
      {"", false, {}, "cloneWhiteSprite"},
      {"FF0000", true, Rgb(0xFF, 0x00, 0x00), "cloneSprite"},
  };
  for (const Case& k : cases) {
    twin->setImageColor(k.paint, false);
    EXPECT_EQ(twin->getFilledColor(), k.paint);
    EXPECT_EQ(twin->image->gameObject()->activeSelf(), k.faceShown) << k.paint;
    if (k.faceShown) EXPECT_TRUE(Near(twin->image->color, k.face)) << k.paint;
    // Painting a colour uses the normal twin mark and painting empty switches to the white one;
    // the name in the case picks which of the tile's sprite fields to compare with.
    EXPECT_EQ(twin->cloneImage->spriteName(),
              std::string(k.mark) == "cloneSprite" ? twin->cloneSprite : twin->cloneWhiteSprite)
        << k.paint;
  }

  // A fixed tile keeps its shown colour, face and mark whatever is painted.
  const std::string shown = fixed->getFilledColor();
  const engine::Color face = fixed->image->color;
  for (const std::string paint : {"0000FF", ""}) {
    fixed->setImageColor(paint, false);
    EXPECT_EQ(fixed->getFilledColor(), shown) << paint;
    EXPECT_TRUE(fixed->image->gameObject()->activeSelf()) << paint;
    EXPECT_TRUE(Near(fixed->image->color, face)) << paint;
    EXPECT_TRUE(fixed->lockImage->gameObject()->activeSelf()) << paint;
  }

  // A tile without a record just shows the colour painted.
  Blendoku::Level* record = twin->colorItem;
  twin->colorItem = nullptr;
  twin->setImageColor("4000BF", false);
  EXPECT_TRUE(Near(twin->image->color, Rgb(0x40, 0x00, 0xBF)));
  EXPECT_TRUE(twin->image->gameObject()->activeSelf());
  twin->colorItem = record;
}

TEST_F(BlendokuPlayTest, PaintingAColourBouncesTheTileOnlyWhenAsked) {
  ASSERT_TRUE(Play(0));
  GameItemController* tile = Tile(2);
  ASSERT_FALSE(tile->isFixed());
  auto scale = [tile] { return tile->gameObject()->transform().localScale(); };
  // The bounce is measured as a departure from scale 1, so the tile must be at rest before it is
  // painted.
  ASSERT_NEAR(scale().x, 1.f, 1e-3f);
  tile->setImageColor("800080", false);
  app.StepFrames(2);
  EXPECT_NEAR(scale().x, 1.f, 1e-3f);
  EXPECT_NEAR(scale().y, 1.f, 1e-3f);
  tile->setImageColor("BF0040", true);
  app.StepFrames(2);
  // Adding the two differences catches a bounce on either axis, whether the tile is growing or
  // shrinking at this moment.
  EXPECT_GT(std::abs(scale().x - 1.f) + std::abs(scale().y - 1.f), 0.01f);
  // Half a second is enough for the bounce to finish and the scale to return to 1.
  app.StepSeconds(0.5);
  EXPECT_NEAR(scale().x, 1.f, 1e-3f);
  EXPECT_NEAR(scale().y, 1.f, 1e-3f);
  // Painted empty: no face, nothing to bounce.
  tile->setImageColor("", true);
  app.StepFrames(2);
  EXPECT_NEAR(scale().x, 1.f, 1e-3f);
  EXPECT_FALSE(tile->image->gameObject()->activeSelf());
}

TEST_F(BlendokuPlayTest, TheRingTakesTheShownColourLightenedAndSitsOverTheTile) {
  ASSERT_TRUE(Play(0));
  engine::ui::Image* ring = c()->cycleImage.get();
  ASSERT_TRUE(ring);
  GameItemController* tile = Tile(2);
  // The ring adds 100 to each channel and stops at 255. For 804020 that is 128, 64, 32 to 228,
  // 164, 132. For 9C9B00, 156 would reach 256 and is cut to 255, 155 lands exactly on 255, and 0
  // becomes 100.
  struct Case {
    std::string shown;
    engine::Color ring;
  } cases[] = {
      {"000000", Rgb(100, 100, 100)},
      {"FFFFFF", Rgb(255, 255, 255)},
      {"804020", Rgb(0x80 + 100, 0x40 + 100, 0x20 + 100)},
      {"C8AA9B", Rgb(255, 255, 255)},
      {"9C9B00", Rgb(255, 255, 100)},
  };
  for (const Case& k : cases) {
    tile->setImageColor(k.shown, false);
    tile->showCycle(ring, true);
    EXPECT_TRUE(Near(ring->color, k.ring)) << k.shown << " gives " << ring->color.r * 255 << " " << ring->color.g * 255
                                           << " " << ring->color.b * 255 << " " << ring->color.a;
    EXPECT_TRUE(ring->gameObject()->activeSelf());
  }
  const engine::Vec3 at = tile->gameObject()->transform().position();
  const engine::Vec3 ringAt = ring->gameObject()->transform().position();
  EXPECT_NEAR(ringAt.x, at.x, 1e-2f);
  EXPECT_NEAR(ringAt.y, at.y, 1e-2f);
  const engine::Vec2 size = tile->gameObject()->transform().size();
  // The ring is a tenth larger than the tile on both axes, so its edge shows around the tile it
  // sits over.
  EXPECT_NEAR(ring->gameObject()->transform().sizeDelta().x, size.x * 1.1f, 1e-2f);
  EXPECT_NEAR(ring->gameObject()->transform().sizeDelta().y, size.y * 1.1f, 1e-2f);
  // Hiding leaves the colour as it was.
  const engine::Color before = ring->color;
  // The tile is black when the ring is hidden; recomputing the colour would give 100, 100, 100
  // instead of the 255, 255, 100 left by the last case.
  tile->setImageColor("000000", false);
  tile->showCycle(ring, false);
  EXPECT_FALSE(ring->gameObject()->activeSelf());
  EXPECT_TRUE(Near(ring->color, before));
}

TEST_F(BlendokuPlayTest, ATileOfSideOneHundredHasItsMarksAndTrayBackgroundSizedFromIt) {
  ASSERT_TRUE(Play(0));
  GameItemController* tile = Tile(1);
  tile->setCellSize(100);
  // A third of the side in whole units: 100 / 3 gives 33.
  EXPECT_EQ(tile->SELECT_BG_SIZE, 33);
  EXPECT_NEAR(tile->lockImage->gameObject()->transform().sizeDelta().x, 100 / 2.17f, 1e-3f);
  EXPECT_NEAR(tile->lockImage->gameObject()->transform().sizeDelta().y, 46.08f, 1e-2f);
  // The tray background: dark grey, inset by a third of the tile on every side.
  tile->setSelectAreaBg();
  ASSERT_TRUE(tile->bg);
  EXPECT_TRUE(tile->bg->gameObject()->activeSelf());
  EXPECT_TRUE(Near(tile->bg->color, Rgb(0x23, 0x23, 0x23)));
  // A negative size delta makes the background smaller than the tile: 33 taken from both sides is
  // 66, leaving 34 of the 100.
  EXPECT_NEAR(tile->bg->gameObject()->transform().sizeDelta().x, -66.f, 1e-3f);
  EXPECT_NEAR(tile->bg->gameObject()->transform().sizeDelta().y, -66.f, 1e-3f);
}

}  // namespace
